/*
 * Creates an instance of a template on enable and keeps its handle, through which onDestroy()
 * removes it.
 */
#include "game/scenery/spawn_crowd.h"

#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

void SpawnCrowd::onEnable() {
  if (CrowdTemplate) a = world().instantiate(*CrowdTemplate, nullptr);
}

void SpawnCrowd::onDestroy() {
  // The handle is empty when no template was set.
  if (Object* crowd = a.get()) world().destroy(crowd);
}

void SpawnCrowd::describe(TypeBuilder<SpawnCrowd>& b) { b.field("CrowdTemplate", &SpawnCrowd::CrowdTemplate); }

}  // namespace vrinko::game

using vrinko::game::SpawnCrowd;
VRINKO_COMPONENT(SpawnCrowd)

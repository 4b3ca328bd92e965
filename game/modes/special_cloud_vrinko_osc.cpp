#include "game/modes/special_cloud_vrinko_osc.h"

#include "game/stage/character.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"

namespace vrinko::game {

void SpecialCloudVrinkoOSC::onEnable() {
  if (!character) character = object().getComponent<Character>();
  // It starts startHeight above the place it was put, so the descent ends on its own slot
  // wherever the stage has its slot row (a start at world height startHeight would leave it
  // hanging above a row that is not at height 0).
  Vec3 p = transform().position();
  p.y += startHeight;
  transform().setPosition(p);
  if (Character* c = character.get()) c->MoveDown(startHeight, nullptr);
}

void SpecialCloudVrinkoOSC::describe(TypeBuilder<SpecialCloudVrinkoOSC>& b) {
  b.field("startHeight", &SpecialCloudVrinkoOSC::startHeight);
  b.field("character", &SpecialCloudVrinkoOSC::character);
}

}  // namespace vrinko::game

using vrinko::game::SpecialCloudVrinkoOSC;
VRINKO_COMPONENT(SpecialCloudVrinkoOSC)

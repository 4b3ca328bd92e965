#pragma once
// SpawnCrowd: a crowd that exists while its spawner does: each enabling creates one at the scene
// root; destroying the spawner removes the last one created.
#include <memory>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/template.h"

namespace vrinko {
template <class T>
class TypeBuilder;
}  // namespace vrinko

namespace vrinko::game {

class SpawnCrowd : public Component {
 public:
  std::shared_ptr<ObjectTemplate> CrowdTemplate;
  Handle<Object> a;  // the last crowd created

  void onEnable() override;
  void onDestroy() override;
  static void describe(TypeBuilder<SpawnCrowd>& b);
};

}  // namespace vrinko::game

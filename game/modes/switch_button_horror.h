#pragma once
// SwitchButtonHorror: the icon tray's side of the horror switch.
//
// It swaps every icon's pictures between the cute set (captured from the icons the first time it
// is used) and the horror set given by the scene, recolours two tray decorations, shows or hides a
// dark layer on each icon (its child "Dark") and can make the icons wobble. The horror lists are
// in icon order (the tray's icons in hierarchy order, inactive ones included) and may be shorter
// than the icon list: the icons past their end keep their pictures. The scene binds the
// operations to the clock's onHorror / onCute and to icons' drag events.
#include <memory>
#include <vector>

#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Image;
class Sprite;
}  // namespace vrinko

namespace vrinko::game {

class DargDropUI;

class SwitchButtonHorror : public Component {
 public:
  bool _init = false;
  std::vector<std::shared_ptr<Sprite>> _horrror;          // horror "enabled" picture per icon
  std::vector<std::shared_ptr<Sprite>> _horrrorDisables;  // horror "disabled" picture per icon
  std::vector<Handle<Image>> _imageUI;                    // the two recoloured tray decorations
  std::vector<std::shared_ptr<Sprite>> _normal;
  std::vector<std::shared_ptr<Sprite>> _normalDisables;
  std::vector<Handle<DargDropUI>> _dargDrops;
  std::vector<Handle<Object>> darkLayers;  // per icon its child "Dark", or empty
  bool buttonShakeActive = false;
  RoutineHandle buttonShakeCor;

  void Switch(bool horror);
  void SetDarkLayersActive(bool v);
  void SetButtonShakeActive(bool v);
  std::shared_ptr<Sprite> GetHorrorIcons(int i) const;
  std::shared_ptr<Sprite> GetDisabledHorrorIcons(int i) const;
  void SetHorrorIcons(std::vector<std::shared_ptr<Sprite>> enabledSprites,
                      std::vector<std::shared_ptr<Sprite>> disabledSprites);

  static void describe(TypeBuilder<SwitchButtonHorror>& b);

 private:
  // Collects the icons and their cute pictures, once per lifetime.
  void Init();
  void recolourDecorations(bool horror);
  // How many icons the horror lists cover; logs when the lists do not fit the tray.
  std::size_t coveredIcons() const;
  Routine buttonShake();
};

}  // namespace vrinko::game

/*
 * Starts one endless-style motion per tray icon and lets a single flag decide whether it shows.
 * AnimateIcons, run from start, sorts the icons into black and other and gives each its tween.
 * SetBlackDragIconUI, called on the stage's horror and cute events, sets horrorMode, which the
 * tween callbacks read on each update. The tweens are therefore not stopped by a switch to horror;
 * their output is replaced by a still pose.
 */
#include "game/modes/special_quorpa.h"

#include "game/stage/beat_manager.h"
#include "game/stage/darg_drop_ui.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/sprite.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

void SpecialQuorpa::awake() {
  if (BeatManager* bm = beatManager.get()) {
    bm->onHorror.add([this] { SetBlackDragIconUI(true); }, this);
    bm->onCute.add([this] { SetBlackDragIconUI(false); }, this);
  }
}

void SpecialQuorpa::onDestroy() {
  if (BeatManager* bm = beatManager.get()) {
    bm->onHorror.removeOwner(this);
    bm->onCute.removeOwner(this);
  }
}

void SpecialQuorpa::start() { AnimateIcons(); }

void SpecialQuorpa::AnimateIcons() {
  Handle<RectTransform> shaker;  // the first one found serves every black icon
  for (const auto& h : icons) {
    DargDropUI* icon = h.get();
    if (!icon) continue;
    if (icon->Black) {
      // SetBlackDragIconUI repaints this icon, so it has none to repaint until this loop has run.
      // With several black icons the last one is kept.
      blackDragDropUI = icon;
      if (!shaker)
        for (Object* child : icon->object().children())
          if (child->name() == "Shaker") {
            shaker = child->getComponent<RectTransform>();
            break;
          }
      RectTransform* rt = shaker.get();
      // Without a Shaker child the icon does not tremble, but it still changes its picture.
      if (!rt) continue;
      // Offsets are added to this fixed place, so they never pile up: from rest (10, 0) an offset
      // of (2, -1) gives (12, -1), and the next offset counts from (10, 0) again.
      const Vec2 rest = rt->anchoredPosition;
      shakeTween = Tween::shake(*this, shakeSettings, [this, shaker, rest](Vec3 offset) {
        if (RectTransform* r = shaker.get())
          r->setAnchoredPosition(horrorMode ? rest : rest + Vec2{offset.x, offset.y});
      });
    } else {
      // The x and y angles are kept from here because horror zeroes all three; the cute stage puts
      // them back around the swaying z.
      const Vec3 euler = icon->transform().localEulerAngles();
      Handle<DargDropUI> target(icon);
      rotateTween = Tween::value(*this, rotationAnimSettings, [this, target, euler](float z) {
        if (DargDropUI* i = target.get())
          i->transform().setLocalEulerAngles(horrorMode ? Vec3{0, 0, 0} : Vec3{euler.x, euler.y, z});
      });
    }
  }
}

void SpecialQuorpa::SetBlackDragIconUI(bool h) {
  if (DargDropUI* black = blackDragDropUI.get()) {
    black->Enabled_Icon = h ? blackHorrorEnabledIcon : blackCuteEnabledIcon;
    black->SetActiveSprite(black->Enabled_Icon);
  }
  // Set even when there is no black icon, since the other icons' sway depends on it too.
  horrorMode = h;
}

void SpecialQuorpa::describe(TypeBuilder<SpecialQuorpa>& b) {
  b.field("icons", &SpecialQuorpa::icons);
  b.field("beatManager", &SpecialQuorpa::beatManager);
  b.field("blackHorrorEnabledIcon", &SpecialQuorpa::blackHorrorEnabledIcon);
  b.field("blackCuteEnabledIcon", &SpecialQuorpa::blackCuteEnabledIcon);
  b.field("shakeSettings", &SpecialQuorpa::shakeSettings);
  b.field("rotationAnimSettings", &SpecialQuorpa::rotationAnimSettings);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("AnimateIcons", &SpecialQuorpa::AnimateIcons);
  b.op("SetBlackDragIconUI", &SpecialQuorpa::SetBlackDragIconUI);
}

}  // namespace vrinko::game

using vrinko::game::SpecialQuorpa;
VRINKO_COMPONENT(SpecialQuorpa)

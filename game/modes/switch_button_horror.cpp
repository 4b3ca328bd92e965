/*
 * Switches a tray of icons between its cute and horror pictures, together with two decorations,
 * and can darken or wobble the icons. Init records the icons and their cute pictures once, and
 * Switch, SetDarkLayersActive and SetButtonShakeActive each call it first, so they work in any
 * order. The recorded lists run parallel: index i means the same icon in all of them and in the
 * horror pictures handed in by SetHorrorIcons. Switch writes either set onto the icons, while the
 * wobble is a routine steered by the buttonShakeActive flag.
 */
#include "game/modes/switch_button_horror.h"

#include <algorithm>

#include "game/stage/beat_manager.h"
#include "game/stage/darg_drop_ui.h"
#include "game/stage/stage_context.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

namespace {
constexpr Color kHorrorRed{1, 0, 0, 1};
constexpr Color kCuteFaint{1, 1, 1, 90.0f / 255.0f};

// Gives null both when there is no child i and when that child has no Image, so callers need one
// test.
Image* imageOnChild(const Image& parent, std::size_t i) {
  const auto& kids = parent.object().children();
  return i < kids.size() ? kids[i]->getComponent<Image>() : nullptr;
}
}  // namespace

void SwitchButtonHorror::Init() {
  // Must not run again after a switch: Enabled_Icon would then hold the horror picture, which
  // would be recorded as the cute one.
  if (_init) return;
  _init = true;
  _dargDrops.clear();
  _normal.clear();
  _normalDisables.clear();
  darkLayers.clear();
  for (DargDropUI* icon : object().getComponentsInChildren<DargDropUI>(true)) {
    _dargDrops.emplace_back(icon);
    _normal.push_back(icon->Enabled_Icon);
    _normalDisables.push_back(icon->Disaled_Icon);
    Object* dark = nullptr;
    for (Object* child : icon->object().children()) {
      if (child->name() == "Dark") {
        dark = child;
        break;
      }
    }
    // Added even when null, so that darkLayers keeps the same indexes as _dargDrops.
    darkLayers.emplace_back(dark);
  }
}

void SwitchButtonHorror::recolourDecorations(bool horror) {
  // The table below describes exactly two decorations, so a list of another length is left
  // untouched.
  if (_imageUI.size() != 2) return;
  // Picture i of a decoration: (decoration, child index, cute colour).
  struct Picture {
    std::size_t decoration, child;
    Color cute;
  };
  static constexpr Picture kPictures[] = {{0, 0, kCuteFaint}, {0, 1, Color::white()}, {1, 0, Color::white()}};
  // Children each decoration must have, by decoration index: the first uses children 0 and 1, the
  // second only child 0. These must agree with kPictures.
  static constexpr std::size_t kChildrenNeeded[] = {2, 1};
  for (std::size_t d = 0; d < 2; ++d) {
    Image* deco = _imageUI[d].get();
    if (!deco) continue;
    if (deco->object().children().size() < kChildrenNeeded[d]) {
      Log::error(str("SwitchButtonHorror on ", object().path(), ": decoration ", deco->object().path(), " needs ",
                     kChildrenNeeded[d], " child pictures and has ", deco->object().children().size(),
                     "; left as it is"));
      continue;
    }
    for (const Picture& p : kPictures) {
      if (p.decoration != d) continue;
      if (Image* img = imageOnChild(*deco, p.child)) img->color = horror ? kHorrorRed : p.cute;
    }
  }
}

std::size_t SwitchButtonHorror::coveredIcons() const {
  // The shortest list sets the limit, so Switch can index all of them. With 5 horror pictures, 4
  // disabled ones and 6 icons, n is 4 and the second message is logged; with 7, 6 and 6, n is 6
  // and the first is logged. Equal picture lists shorter than the icon list pass without a
  // message.
  const std::size_t n = std::min({_horrror.size(), _horrrorDisables.size(), _dargDrops.size()});
  if (_horrror.size() > _dargDrops.size() || _horrrorDisables.size() > _dargDrops.size()) {
    Log::error(str("SwitchButtonHorror on ", object().path(), ": ", _horrror.size(), " horror pictures and ",
                   _horrrorDisables.size(), " disabled ones for ", _dargDrops.size(),
                   " icons; the extra ones are ignored"));
  } else if (_horrrorDisables.size() != _horrror.size()) {
    Log::error(str("SwitchButtonHorror on ", object().path(), ": ", _horrror.size(), " horror pictures but ",
                   _horrrorDisables.size(), " disabled ones; only ", n, " icons switch"));
  }
  return n;
}

void SwitchButtonHorror::Switch(bool horror) {
  Init();
  recolourDecorations(horror);
  // The same limit holds in both directions: icons beyond it are changed neither to horror nor
  // back.
  const std::size_t n = coveredIcons();
  for (std::size_t i = 0; i < n; ++i) {
    DargDropUI* icon = _dargDrops[i].get();
    if (!icon) continue;
    const std::shared_ptr<Sprite>& enabled = horror ? _horrror[i] : _normal[i];
    icon->Enabled_Icon = enabled;
    icon->Disaled_Icon = horror ? _horrrorDisables[i] : _normalDisables[i];
    // The horror picture draws even outside the tray's mask.
    const auto& kids = icon->object().children();
    // The icon's fields alone do not repaint its first child, so the picture shown is set here as
    // well. An icon without children, or whose first child has no Image, gets only the fields.
    if (Image* picture = kids.empty() ? nullptr : kids.front()->getComponent<Image>()) {
      picture->sprite = enabled;
      picture->maskable = !horror;
    }
  }
}

void SwitchButtonHorror::SetDarkLayersActive(bool v) {
  Init();
  for (const auto& h : darkLayers)
    if (Object* dark = h.get()) dark->setActive(v);
}

void SwitchButtonHorror::SetButtonShakeActive(bool v) {
  Init();
  // A wobble cannot be started on the horror stage, but turning it off goes through in either
  // mode.
  if (StageContext::of(object()).Horrormode && v) return;
  // Turning off only clears the flag; the routine sees it on its next pass and straightens the
  // icons itself.
  buttonShakeActive = v;
  if (v) buttonShakeCor = startRoutine(buttonShake());
}

Routine SwitchButtonHorror::buttonShake() {
  for (;;) {
    // Read once per pass, so the icons and the exit test below act on the same value.
    const bool active = buttonShakeActive;
    for (const auto& h : _dargDrops) {
      DargDropUI* icon = h.get();
      if (!icon) continue;
      Vec3 e = icon->transform().localEulerAngles();
      e.z = active ? Random::range(-3.0f, 3.0f) : 0.0f;
      icon->transform().setLocalEulerAngles(e);
    }
    // The frame that finds the wobble off leaves every icon straight and ends the routine.
    if (!active) co_return;
    co_await wait::nextFrame();
  }
}

// An index outside the list, negative ones included, gives null rather than an error.
std::shared_ptr<Sprite> SwitchButtonHorror::GetHorrorIcons(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < _horrror.size() ? _horrror[static_cast<std::size_t>(i)] : nullptr;
}

std::shared_ptr<Sprite> SwitchButtonHorror::GetDisabledHorrorIcons(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < _horrrorDisables.size() ? _horrrorDisables[static_cast<std::size_t>(i)]
                                                                         : nullptr;
}

void SwitchButtonHorror::SetHorrorIcons(std::vector<std::shared_ptr<Sprite>> enabledSprites,
                                        std::vector<std::shared_ptr<Sprite>> disabledSprites) {
  // Only the lists are replaced; the icons on screen keep their pictures until the next Switch.
  _horrror = std::move(enabledSprites);
  _horrrorDisables = std::move(disabledSprites);
}

void SwitchButtonHorror::describe(TypeBuilder<SwitchButtonHorror>& b) {
  b.field("_horrror", &SwitchButtonHorror::_horrror);
  b.field("_horrrorDisables", &SwitchButtonHorror::_horrrorDisables);
  b.field("_imageUI", &SwitchButtonHorror::_imageUI);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Switch", &SwitchButtonHorror::Switch);
  b.op("SetDarkLayersActive", &SwitchButtonHorror::SetDarkLayersActive);
  b.op("SetButtonShakeActive", &SwitchButtonHorror::SetButtonShakeActive);
}

}  // namespace vrinko::game

using vrinko::game::SwitchButtonHorror;
VRINKO_COMPONENT(SwitchButtonHorror)

/*
 * Places the slot overlays on screen and decides which slot, if any, has the solo.
 * InstantiateVocelCanvases builds the overlays, start connects their callbacks, and lateUpdate
 * moves this object over Target. A solo click arrives at OnOnlyMeClicked and a change of mutes at
 * UpdateMutedCharacters; both act through focusedButton, the one record of the solo. Vocel calls
 * in as well when a performer is placed or dismissed.
 */
#include "game/stage/world_position.h"

#include "game/stage/buttons_vocel.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/camera.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

void WorldPosition::awake() { StageContext::of(object()).worldPosition = this; }

void WorldPosition::start() {
  canvas = object().getComponentInParent<Canvas>();
  // The overlays must have been built by now: this class calls Init nowhere else, so one created
  // later would have no callbacks.
  for (const auto& h : buttonsVocel)
    if (ButtonsVocel* b = h.get())
      b->Init([this](ButtonsVocel* focused) { OnOnlyMeClicked(focused); }, [this] { UpdateMutedCharacters(); });
}

void WorldPosition::onDisable() { onFocusButtonReset.removeAllListeners(); }

void WorldPosition::onDestroy() {
  StageContext& st = StageContext::of(object());
  // Clears the entry only if it still points here, so another instance registered since then is
  // kept.
  if (st.worldPosition.get() == this) st.worldPosition.reset();
}

void WorldPosition::InstantiateVocelCanvases(int vocelCount) {
  // A negative count is treated as zero.
  buttonsVocel.assign(static_cast<std::size_t>(vocelCount > 0 ? vocelCount : 0), Handle<ButtonsVocel>());
  if (buttonsVocel.empty()) return;
  // Slot 0 uses the scene template itself, so a count of 3 makes two copies. If the asset is
  // missing, the later entries stay empty.
  if (Object* first = vocelCanvasTemplate.get()) buttonsVocel[0] = first->getComponentInChildren<ButtonsVocel>(true);
  for (std::size_t k = 1; k < buttonsVocel.size(); ++k) {
    if (!vocelCanvasTemplateAsset) {
      Log::error("WorldPosition: no overlay template to build the overlay of slot " + std::to_string(k));
      break;
    }
    Object* copy = world().instantiate(*vocelCanvasTemplateAsset, &object());
    if (copy) buttonsVocel[k] = copy->getComponentInChildren<ButtonsVocel>(true);
  }
  for (std::size_t k = 0; k < buttonsVocel.size(); ++k)
    if (ButtonsVocel* b = buttonsVocel[k].get()) b->index = static_cast<int>(k);
}

void WorldPosition::lateUpdate() {
  // The overlays follow the tapped slot's holder once the slot row has moved this frame.
  Object* target = Target.get();
  if (!target) return;
  object().transform().setPosition(worldToUISpace(canvas.get(), target->transform().position() + offset));
}

Vec3 WorldPosition::worldToUISpace(Canvas* parentCanvas, Vec3 worldPos) const {
  Camera* cam = Camera::main();
  if (!cam) return worldPos;
  const Vec3 screen = cam->worldToScreenPoint(worldPos);
  const Vec3 uiWorld = screenToUiWorld(screen.xy());
  if (!parentCanvas) return uiWorld;
  // The point is flattened in the canvas's own space and then taken back to world space, so it
  // lies in the canvas plane even if the canvas is rotated or scaled.
  Vec3 local = parentCanvas->transform().inverseTransformPoint(uiWorld);
  local.z = 0;
  return parentCanvas->transform().transformPoint(local);
}

void WorldPosition::OnOnlyMeClicked(ButtonsVocel* button) {
  // A second click on the soloed button turns the solo off.
  if (button && focusedButton.get() == button) {
    ResetFocusedButton(true);
    return;
  }
  focusedButton = button;
  for (const auto& h : buttonsVocel)
    if (ButtonsVocel* b = h.get()) b->SetFocus(b == button, true);
}

void WorldPosition::ResetFocusedButton(bool muteOnLoseFocus) {
  ButtonsVocel* focused = focusedButton.get();
  if (!focused) return;
  focused->SetFocus(false, muteOnLoseFocus);
  // Cleared before the event is raised, so listeners already find no slot focused.
  focusedButton.reset();
  // Every slot listens with UnMuteAll, so all occupied slots end audible, the soloed one too.
  if (muteOnLoseFocus) onFocusButtonReset.invoke();
}

bool WorldPosition::IsSomeVocelFocused() const { return focusedButton.alive(); }

bool WorldPosition::IsVocelFocused(const Vocel* vocel) const {
  const ButtonsVocel* focused = focusedButton.get();
  return focused && vocel && focused->GetVocel() == vocel;
}

void WorldPosition::UpdateMutedCharacters() {
  ButtonsVocel* audible = nullptr;
  int count = 0;
  for (const auto& h : buttonsVocel) {
    ButtonsVocel* b = h.get();
    Vocel* v = b ? b->GetVocel() : nullptr;
    // Free slots are left out, since they are not muted yet have no voice.
    if (v && v->ImOccupied && !b->GetIsMuted()) {
      ++count;
      audible = b;
    }
  }
  // One audible slot among several occupied ones amounts to a solo, so it is handled like a click
  // on its button. With none, or with two or more, the focus is dropped without muting anyone.
  if (count == 1) OnOnlyMeClicked(audible);
  else ResetFocusedButton(false);
}

void WorldPosition::describe(TypeBuilder<WorldPosition>& b) {
  b.field("Target", &WorldPosition::Target);
  b.field("vocelCanvasTemplate", &WorldPosition::vocelCanvasTemplate);
  b.field("vocelCanvasTemplateAsset", &WorldPosition::vocelCanvasTemplateAsset);
  b.field("offset", &WorldPosition::offset);
  b.field("onFocusButtonReset", &WorldPosition::onFocusButtonReset);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("InstantiateVocelCanvases", &WorldPosition::InstantiateVocelCanvases);
  b.op("UpdateMutedCharacters", &WorldPosition::UpdateMutedCharacters);
  b.op("ResetFocusedButton", &WorldPosition::ResetFocusedButton);
}

}  // namespace vrinko::game

using vrinko::game::WorldPosition;
VRINKO_COMPONENT(WorldPosition)

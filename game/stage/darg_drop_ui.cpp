/*
 * Lets the player drag a sound icon and tells the stage which performer it carries.
 * DargDropUIDragEvents turns pointer events into BeginDrag, Drag and EndDrag. Those publish the
 * template for the current mode in StageContext and, while dragging, as the event system's
 * payload, and have the drop's pictures prepared ahead. After the drag the icon returns to its
 * place and resetRoutine withdraws the template a moment later.
 */
#include "game/stage/darg_drop_ui.h"

#include "game/stage/beat_manager.h"
#include "game/stage/drop_preparation.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

StageContext& DargDropUI::stage() const { return StageContext::of(object()); }

void DargDropUI::awake() {
  rectTransform = object().getComponent<RectTransform>();
  canvasGroup = object().getComponent<CanvasGroup>();
  canvas = object().getComponentInParent<Canvas>();
  // A sprite assigned by the scene wins; the child named "Active" is only a fallback.
  if (!activeSprite)
    if (Transform* t = transform().find("Active")) activeSprite = t->object().getComponent<Image>();
  // Pointer events arrive through this helper, so it is added when the scene has none.
  if (!object().getComponent<DargDropUIDragEvents>()) object().addComponent<DargDropUIDragEvents>();
}

void DargDropUI::onDisable() {
  ForgetDrop();
  onBeginDrag.removeAllListeners();
  onEndDrag.removeAllListeners();
}

std::shared_ptr<ObjectTemplate> DargDropUI::templateForMode() const {
  return stage().Horrormode ? Template_Horror : Template_Cute;
}

void DargDropUI::publishDrag() {
  std::shared_ptr<ObjectTemplate> performer = templateForMode();
  // Drag calls this on each move, so a payload is made only at the start or when the mode changes
  // the template. A change makes a new IconDrag, leaving holders of the earlier one with what they
  // received.
  if (drag_ && drag_->performer == performer) return;
  drag_ = std::make_shared<IconDrag>();
  drag_->icon = this;
  drag_->performer = std::move(performer);
  if (EventSystem* es = world().services().get<EventSystem>()) es->setDragPayload(drag_);
}

Vec3 DargDropUI::localPointOf(Vec2 screen) const {
  const Vec3 uiWorld = screenToUiWorld(screen);
  // Positions are kept in the canvas's space, so its scale is already accounted for. Without a
  // canvas the UI world point is returned as it is.
  if (Canvas* c = canvas.get()) return c->transform().inverseTransformPoint(uiWorld);
  return uiWorld;
}

void DargDropUI::BeginDrag(Vec2 screen) {
  if (Haptics* h = Haptics::get()) h->selection();
  originalPosition = transform().localPosition();
  if (CanvasGroup* g = canvasGroup.get()) {
    g->alpha = 0.6f;
    g->blocksRaycasts = false;  // the slots and the stage can be hit under the icon
  }
  const Vec3 point = localPointOf(screen);
  // Keeps the grip under the pointer: an icon at x 100 pressed at 90 gives an offset of 10, and a
  // pointer at 150 then puts it at 160.
  offset = {originalPosition.x - point.x, originalPosition.y - point.y, originalPosition.z};
  SetVocels(templateForMode());
  PrepareDrop();
  onBeginDrag.invoke();
}

void DargDropUI::Drag(Vec2 screen) {
  if (!canvas) return;
  const Vec3 point = localPointOf(screen);
  transform().setLocalPosition({point.x + offset.x, point.y + offset.y, 0});
  SetVocels(templateForMode());  // a switch during the drag is honoured
  publishDrag();
  PrepareDrop();
  stage().IsDragging = true;
  onDrag.invoke();
}

void DargDropUI::EndDrag() {
  if (CanvasGroup* g = canvasGroup.get()) {
    g->alpha = 1.0f;
    g->blocksRaycasts = true;
  }
  transform().setLocalPosition(originalPosition);
  // Cleared before onEndDrag is raised, so its listeners already see the drag as over.
  stage().IsDragging = false;
  ForgetDrop();
  drag_.reset();  // the drop that follows has its own copy
  onEndDrag.invoke();
  startRoutine(resetRoutine());
}

void DargDropUI::PrepareDrop() {
  const std::shared_ptr<ObjectTemplate> performer = templateForMode();
  // The keeper is tested as well because a mode without a template compares equal to an empty
  // preparedFor_; without that test the disabled icon would not be prepared for it.
  if (dropKeeper_ && preparedFor_.lock() == performer) return;
  // A new keeper: what was asked for another variant is let go.
  dropKeeper_ = std::make_shared<int>(0);
  // Held weakly, so remembering the template does not keep it alive.
  preparedFor_ = performer;
  if (performer) prepareDrop(world(), stage(), *performer, dropKeeper_);
  if (Image* img = activeSprite.get(); img && Disaled_Icon) img->prepare(*Disaled_Icon, dropKeeper_, true);
}

// Dropping the keeper gives up this icon's claim on the prepared pictures; the next PrepareDrop
// starts afresh.
void DargDropUI::ForgetDrop() {
  dropKeeper_.reset();
  preparedFor_.reset();
}

Routine DargDropUI::resetRoutine() {
  // The template stays published a little after the drag; then this icon takes back what it
  // published, unless another icon has published since (two drags at once).
  co_await wait::endOfFrame();
  co_await wait::seconds(0.1);
  SetVocels(nullptr);
}

void DargDropUI::SetVocels(std::shared_ptr<ObjectTemplate> tmpl) {
  StageContext& st = stage();
  // Only a withdrawal is checked for ownership; a real template always takes over. If icon A is
  // released and B begins within 0.1 s, dragDropUI is B when A's null arrives, and B's template
  // stays.
  if (!tmpl && st.dragDropUI && st.dragDropUI.get() != this) return;
  st.CurrentCharacter = std::move(tmpl);
  st.dragDropUI = this;
  // Raised on every accepted call, so also on each drag move with an unchanged template.
  onVocel.invoke();
}

void DargDropUI::SetActiveSprite(std::shared_ptr<Sprite> sprite) {
  if (Image* img = activeSprite.get()) img->sprite = std::move(sprite);
}

Image* DargDropUI::GetActiveSprite() const { return activeSprite.get(); }

void DargDropUI::describe(TypeBuilder<DargDropUI>& b) {
  b.field("activeSprite", &DargDropUI::activeSprite);
  b.field("Template_Cute", &DargDropUI::Template_Cute);
  b.field("Template_Horror", &DargDropUI::Template_Horror);
  b.field("Disaled_Icon", &DargDropUI::Disaled_Icon);
  b.field("Enabled_Icon", &DargDropUI::Enabled_Icon);
  b.field("Black", &DargDropUI::Black);
  b.field("onBeginDrag", &DargDropUI::onBeginDrag);
  b.field("onDrag", &DargDropUI::onDrag);
  b.field("onEndDrag", &DargDropUI::onEndDrag);
  b.field("onVocel", &DargDropUI::onVocel);
}

void DargDropUIDragEvents::onBeginDrag(const PointerEventData& e) {
  // The grip is where the press began: a drag begins only after the pointer has moved, and
  // measuring the grip there would shift the icon by the whole first move.
  if (DargDropUI* d = object().getComponent<DargDropUI>(); d && d->isActiveAndEnabled()) {
    d->BeginDrag(e.pressPosition);
    // Brings the icon up to the pointer in the same event and publishes the payload, which
    // BeginDrag leaves to Drag. Pressed at x 200 and first reported at 212, the icon moves by
    // those 12 at once.
    d->Drag(e.position);
  }
}
void DargDropUIDragEvents::onDrag(const PointerEventData& e) {
  if (DargDropUI* d = object().getComponent<DargDropUI>(); d && d->isActiveAndEnabled()) d->Drag(e.position);
}
void DargDropUIDragEvents::onEndDrag(const PointerEventData&) {
  if (DargDropUI* d = object().getComponent<DargDropUI>(); d && d->isActiveAndEnabled()) d->EndDrag();
}

}  // namespace vrinko::game

using vrinko::game::DargDropUI;
VRINKO_COMPONENT(DargDropUI)

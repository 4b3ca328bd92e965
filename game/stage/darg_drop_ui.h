#pragma once
// DargDropUI: one sound icon in the tray below the stage.
//
// While dragged the icon follows the finger, half transparent and letting pointer events through,
// and publishes the performer template it stands for (cute or horror, after the stage's horror
// flag) in the stage's CurrentCharacter. Its drag carries the icon and that template to wherever
// it is let go (an IconDrag payload on the drag's events): the slot under the finger receives the
// drop and takes it, after the icon has jumped back to its place. The icon never learns which
// slot took it.
#include <memory>

#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/math.h"
#include "vrinko/core/routine.h"
#include "vrinko/core/template.h"
#include "vrinko/ui/pointer_events.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Sprite;
}  // namespace vrinko

namespace vrinko::game {

struct IconDrag;
struct StageContext;

class DargDropUI : public Component {
 public:
  Handle<Canvas> canvas;
  Handle<RectTransform> rectTransform;
  Handle<CanvasGroup> canvasGroup;
  Handle<Image> activeSprite;  // the child "Active" when not set
  Vec3 originalPosition;
  Vec3 offset;
  std::shared_ptr<ObjectTemplate> Template_Cute, Template_Horror;
  std::shared_ptr<Sprite> Disaled_Icon, Enabled_Icon;
  bool Black = false;
  Event<> onBeginDrag, onDrag, onEndDrag, onVocel;

  // Publishes the performer this icon would place in the stage's CurrentCharacter (and this icon
  // as the stage's dragDropUI); none clears what this icon published.
  void SetVocels(std::shared_ptr<ObjectTemplate> tmpl);
  // The performer for the stage's variant now: horror or cute.
  std::shared_ptr<ObjectTemplate> templateForMode() const;
  void SetActiveSprite(std::shared_ptr<Sprite> sprite);
  Image* GetActiveSprite() const;

  // The drag steps, from the finger's screen position (pixels, origin top left). The interface's
  // drag events reach them through DargDropUIDragEvents, which the icon adds to its object (the
  // handler methods would otherwise clash with the event lists onBeginDrag, onDrag, onEndDrag).
  void BeginDrag(Vec2 screen);
  void Drag(Vec2 screen);
  void EndDrag();

  // While the icon is in hand (dragged, or taken with the keyboard) what its drop needs is made in
  // the background: the performer's pictures at the free slots' size and its loops' samples
  // (drop_preparation.h), and the icon's greyed picture. The pictures are kept until ForgetDrop,
  // which the drag's end calls (a placed performer keeps its own poses from then on; pictures of
  // a drag let go elsewhere are dropped by the renderer's cache once unused). Asking again for
  // the same performer does nothing; a switch of variant asks for the other one.
  void PrepareDrop();
  void ForgetDrop();

  void awake() override;
  void onDisable() override;

  static void describe(TypeBuilder<DargDropUI>& b);

 private:
  StageContext& stage() const;
  // Hands the drag in progress what its drop places: this icon and its performer now.
  void publishDrag();
  std::shared_ptr<IconDrag> drag_;
  // The finger's position as a point in the local space of the icon's parent.
  Vec3 localPointOf(Vec2 screen) const;
  Routine resetRoutine();
  std::shared_ptr<const void> dropKeeper_;
  std::weak_ptr<const ObjectTemplate> preparedFor_;
};

// Receives the interface's drag events for the DargDropUI on the same object.
class DargDropUIDragEvents : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void onBeginDrag(const PointerEventData& e) override;
  void onDrag(const PointerEventData& e) override;
  void onEndDrag(const PointerEventData& e) override;
};

}  // namespace vrinko::game

// Pointer events driven the way a scripted session drives them: Input injection, then frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_fixture.h"
#include "vrinko/input/collider2d.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/canvas_space.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/input_field.h"

namespace vrinko::testing {
namespace {

using Journal = std::vector<std::string>;

// Builds entries such as "down Button @3": the event, the object's name and the frame in which the
// handler ran.
std::string at(const Component& c, const char* what) {
  return std::string(what) + " " + c.object().name() + " @" + std::to_string(c.world().time().frameCount);
}

// Records every pointer event it gets.
class Probe : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  // Not owned, and used by the handlers without a null check, so it must be set before the first
  // event arrives.
  Journal* journal = nullptr;
  void onPointerDown(const PointerEventData&) override { journal->push_back(at(*this, "down")); }
  void onPointerUp(const PointerEventData&) override { journal->push_back(at(*this, "up")); }
  void onPointerClick(const PointerEventData&) override { journal->push_back(at(*this, "click")); }
};

// A draggable icon in the manner of the tray's icons: half transparent and see-through for hits
// while dragged, following the pointer on the canvas, back home at the end; at the end it asks
// which 2D collider lies under the pointer.
class DragIcon : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Journal* journal = nullptr;
  Canvas* canvas = nullptr;
  Vec3 home;
  std::string dropTarget;
  std::shared_ptr<const DragPayload> payload;  // handed to the drag when it begins, if set
  void onBeginDrag(const PointerEventData& e) override {
    journal->push_back(at(*this, "beginDrag"));
    if (payload) world().services().get<EventSystem>()->setDragPayload(payload);
    home = transform().localPosition();
    the<CanvasGroup>().alpha = 0.6f;
    the<CanvasGroup>().blocksRaycasts = false;
    follow(e);
  }
  void onDrag(const PointerEventData& e) override {
    journal->push_back(at(*this, "drag"));
    follow(e);
  }
  void onEndDrag(const PointerEventData& e) override {
    journal->push_back(at(*this, "endDrag"));
    the<CanvasGroup>().alpha = 1;
    the<CanvasGroup>().blocksRaycasts = true;
    transform().setLocalPosition(home);
    const Vec3 w = Camera::main()->screenToWorldPoint({e.position.x, e.position.y, 0});
    if (Collider2D* c = Physics2D::raycast(w.xy())) dropTarget = c->object().name();
  }

 private:
  // Shorthand for a component on the icon's own object; the drag handlers rely on a CanvasGroup
  // being there.
  template <class T>
  T& the() { return UiWorld::the<T>(&object()); }
  // Converts the pointer's screen position into the canvas's local space. That equals the icon's
  // local position only while the icon is a direct child of the canvas, as SetUp makes it.
  void follow(const PointerEventData& e) {
    Vec2 local;
    screenPointToLocalPointInRectangle(UiWorld::rectOf(&canvas->object()), e.position, e.pressCamera, local);
    transform().setLocalPosition({local.x, local.y, 0});
  }
};

// Stands on a world object rather than on the canvas, and notes that a press reached its collider.
class ColliderProbe : public Component, public IColliderPointerDown {
 public:
  Journal* journal = nullptr;
  void onPointerDownCollider() override { journal->push_back(at(*this, "colliderDown")); }
};

// What the test's drags carry.
struct Parcel : DragPayload {
  std::string label;
};

// A drop target in the world: records the drags that come over it, leave it and are dropped on
// it, with the label of the parcel each carries.
class DropProbe : public Component, public IColliderDropHandler {
 public:
  Journal* journal = nullptr;
  void onColliderDragEnter(const PointerEventData& e) override { note("enter", e); }
  void onColliderDragExit(const PointerEventData& e) override { note("exit", e); }
  void onColliderDrop(const PointerEventData& e) override { note("drop", e); }

 private:
  void note(const char* what, const PointerEventData& e) {
    const Parcel* p = e.payloadAs<Parcel>();
    journal->push_back(at(*this, what) + " " + (p ? p->label : "-"));
  }
};

class PointerEventsTest : public UiWorld {
 protected:
  Journal journal;
  Object* canvasObj = nullptr;
  Button* button = nullptr;
  Object* icon = nullptr;
  DragIcon* drag = nullptr;
  Object* target = nullptr;

  // Builds a button and a draggable icon on a canvas and a collider target in the world, all
  // writing to one journal, so a test can compare the order of events across objects.
  void SetUp() override {
    UiWorld::SetUp();
    makeCamera(1.5f);  // 100 px per unit
    canvasObj = makeCanvas();
    Image* bimg = makeImage("Button", canvasObj, {-150, 100}, {80, 40}, Color::white());
    bimg->object().addComponent<Probe>()->journal = &journal;
    button = bimg->object().addComponent<Button>();
    // The tap test expects the probe's own click entry ahead of this one.
    button->onClick.add([this] { journal.push_back("onClick @" + std::to_string(world.time().frameCount)); });
    Image* iimg = makeImage("Icon", canvasObj, {-150, -100}, {60, 60}, Color{0, 1, 0, 1});
    icon = &iimg->object();
    // Needed by DragIcon, which changes the group's alpha and hit blocking during a drag.
    icon->addComponent<CanvasGroup>();
    drag = icon->addComponent<DragIcon>();
    drag->journal = &journal;
    drag->canvas = &the<Canvas>(canvasObj);
    // The slot: a world object at (1, 0), screen (300, 150).
    target = world.createObject("Slot");
    // At 100 px per unit, x = 1 lies 100 px right of the world origin, which puts the origin at
    // screen (200, 150).
    target->transform().setPosition({1, 0, 0});
    // One unit square around (1, 0): world x from 0.5 to 1.5 and y from -0.5 to 0.5, on screen
    // (250, 100) to (350, 200).
    target->addComponent<BoxCollider2D>()->size = {1, 1};
    target->addComponent<ColliderProbe>()->journal = &journal;
    world.step();
    // Anything noted during the first frame is dropped, so each test starts with an empty journal.
    journal.clear();
  }
  std::uint64_t frameNow() const { return world.time().frameCount; }
  // The same suffix that at() writes, so expected entries can be put together from a frame number.
  std::string f(std::uint64_t frame) const { return " @" + std::to_string(frame); }
};

TEST_F(PointerEventsTest, ATapClicksTheButtonOnTheFrameOfTheRelease) {
  const Vec2 c = centreOf(&button->object());
  input->injectPointerDown(c);
  input->injectPointerUp();  // queued together: still two frames
  world.step();
  const auto pressFrame = frameNow();
  world.step();
  // One frame beyond the release, to show that nothing else follows it.
  world.step();
  EXPECT_EQ(journal, (Journal{"down Button" + f(pressFrame), "up Button" + f(pressFrame + 1),
                              "click Button" + f(pressFrame + 1), "onClick" + f(pressFrame + 1)}));
}

TEST_F(PointerEventsTest, ReleasingAwayFromThePressedObjectIsNoClick) {
  input->injectPointerDown(centreOf(&button->object()));
  world.step();
  // Queued before the release, so the pointer has left the button by the time it goes up.
  input->injectPointerMove({390, 290});
  input->injectPointerUp();
  world.stepFrames(2);
  ASSERT_EQ(journal.size(), 2u);
  // rfind with position 0 tests for a prefix, leaving the frame number open. The pressed object
  // still gets the release, but no click follows.
  EXPECT_EQ(journal[1].rfind("up Button", 0), 0u);
}

TEST_F(PointerEventsTest, ADragOntoTheColliderTargetArrivesInOrder) {
  const Vec2 start = centreOf(icon);
  input->injectPointerDown(start);
  world.step();
  const auto pressFrame = frameNow();
  // Four pixels do not start a drag. This takes up frame pressFrame + 1, which is why the expected
  // entries begin at pressFrame + 2.
  input->injectPointerMove(start + Vec2{4, 0});  // under the threshold: no drag yet
  world.step();
  EXPECT_TRUE(journal.empty());
  // Move to the slot in frame steps, as the session's drag does.
  const Vec2 end{300, 150};
  // Five equal moves, one a frame: i = 1 lands in pressFrame + 2 and i = 5, exactly on the slot,
  // in pressFrame + 6.
  for (int i = 1; i <= 5; ++i) {
    input->injectPointerMove(start + (end - start) * (static_cast<float>(i) / 5));
    world.step();
    // Looked at while the drag is under way, since alpha and position are both restored at its
    // end.
    if (i == 1) {
      EXPECT_FLOAT_EQ(the<CanvasGroup>(icon).alpha, 0.6f);
      // The icon follows the pointer.
      EXPECT_NEAR(centreOf(icon).x, start.x + (end.x - start.x) / 5, 0.5f);
    }
  }
  input->injectPointerUp();
  world.step();
  const auto upFrame = frameNow();
  world.step();
  // The move that starts the drag gives beginDrag and drag in the same frame. The release frame
  // has no move, so it adds endDrag without another drag.
  const Journal expected = {
      "beginDrag Icon" + f(pressFrame + 2),
      "drag Icon" + f(pressFrame + 2),
      "drag Icon" + f(pressFrame + 3),
      "drag Icon" + f(pressFrame + 4),
      "drag Icon" + f(pressFrame + 5),
      "drag Icon" + f(pressFrame + 6),
      "endDrag Icon" + f(upFrame),
  };
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(drag->dropTarget, "Slot");
  EXPECT_FLOAT_EQ(the<CanvasGroup>(icon).alpha, 1.0f);
  EXPECT_NEAR(centreOf(icon).x, start.x, 0.01f) << "the icon goes back to its place";
}

// A fast flick: the press, one big move and the release all arrive before one frame. Each reaches
// the interface in order, the press where it happened: the drag begins on the icon, goes to the
// slot while the pointer is still held and ends there.
TEST_F(PointerEventsTest, AFlickWithinOneFrameArrivesAsPressMoveAndRelease) {
  const Vec2 start = centreOf(icon);
  const Vec2 end{300, 150};
  input->injectPointerDown(start);
  input->injectPointerMove(end);
  input->injectPointerUp();
  // The three queued inputs are spread over three frames: press, move, release. The checks after
  // each step follow that order.
  world.step();
  const auto pressFrame = frameNow();
  EXPECT_TRUE(input->pointerPressedThisFrame());
  // The move to the slot is already queued here, but it must not shift the press away from the
  // icon.
  EXPECT_EQ(input->pointerPosition(), start) << "the press is seen where it happened";
  world.step();
  EXPECT_TRUE(input->pointerHeld());
  EXPECT_EQ(input->pointerPosition(), end);
  world.step();
  EXPECT_TRUE(input->pointerReleasedThisFrame());
  world.step();
  // A single large move passes the threshold, so one frame holds both beginDrag and drag, and the
  // release comes one frame later.
  const Journal expected = {
      "beginDrag Icon" + f(pressFrame + 1),
      "drag Icon" + f(pressFrame + 1),
      "endDrag Icon" + f(pressFrame + 2),
  };
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(drag->dropTarget, "Slot");
}

// The world's objects are drop targets as the interface's are: a drag is told to each collider it
// comes over and leaves, and the one under the release gets the drop, after the dragged icon has
// ended its drag, with what the icon gave its drag to carry.
TEST_F(PointerEventsTest, ADragCarriesItsPayloadOverCollidersAndDropsItOnTheOneUnderTheRelease) {
  target->addComponent<DropProbe>()->journal = &journal;
  Object* near = world.createObject("Near");  // screen (200, 150)
  near->addComponent<BoxCollider2D>()->size = {0.9f, 0.9f};
  near->addComponent<DropProbe>()->journal = &journal;
  auto parcel = std::make_shared<Parcel>();
  parcel->label = "blue";
  drag->payload = parcel;

  const Vec2 start = centreOf(icon);
  input->injectPointerDown(start);
  world.step();
  const auto pressFrame = frameNow();
  for (Vec2 p : {Vec2{200, 150}, Vec2{205, 150}, Vec2{300, 150}}) {
    input->injectPointerMove(p);
    world.step();
  }
  input->injectPointerUp();
  world.step();
  const auto upFrame = frameNow();
  const Journal expected = {
      "beginDrag Icon" + f(pressFrame + 1),
      "drag Icon" + f(pressFrame + 1),
      "enter Near" + f(pressFrame + 1) + " blue",
      "drag Icon" + f(pressFrame + 2),
      "drag Icon" + f(pressFrame + 3),
      "exit Near" + f(pressFrame + 3) + " blue",
      "enter Slot" + f(pressFrame + 3) + " blue",
      "endDrag Icon" + f(upFrame),
      "drop Slot" + f(upFrame) + " blue",
  };
  EXPECT_EQ(journal, expected);

  // A drag let go over nothing leaves the last collider it was over, and drops nothing; the next
  // drag carries nothing of the last one's.
  journal.clear();
  drag->payload.reset();
  input->injectPointerDown(start);
  world.step();
  input->injectPointerMove({200, 150});
  world.step();
  const auto overFrame = frameNow();
  input->injectPointerMove({20, 20});
  input->injectPointerUp();
  world.stepFrames(3);
  const Journal cancelled = {
      "beginDrag Icon" + f(overFrame),
      "drag Icon" + f(overFrame),
      "enter Near" + f(overFrame) + " -",
      "drag Icon" + f(overFrame + 1),
      "exit Near" + f(overFrame + 1) + " -",
      "endDrag Icon" + f(overFrame + 2),
  };
  EXPECT_EQ(journal, cancelled);
}

TEST_F(PointerEventsTest, APressOnTheColliderNotifiesItsObject) {
  input->injectPointerDown({300, 150});
  world.step();
  const auto pressFrame = frameNow();
  input->injectPointerUp();
  input->injectPointerDown({20, 20});  // nothing there
  // The release and the second press take a frame each; the third frame leaves room for a late
  // notification, which must not come.
  world.stepFrames(3);
  EXPECT_EQ(journal, (Journal{"colliderDown Slot" + f(pressFrame)}));
  // The box ends at x = 1.5 and y = 0.5, so (1.4, 0.4) is inside and (1.6, 0) is outside.
  EXPECT_EQ(Physics2D::raycast({1.4f, 0.4f}), target->getComponent<Collider2D>());
  EXPECT_EQ(Physics2D::raycast({1.6f, 0}), nullptr);
}

TEST_F(PointerEventsTest, TheTopMostColliderTakesTheRay) {
  Object* over = world.createObject("Over");
  over->transform().setPosition({1.2f, 0, 0});
  // The circle spans x from 0.7 to 1.7 and the box from 0.5 to 1.5, so both contain x = 1.1 and
  // only the circle contains 1.65.
  over->addComponent<CircleCollider2D>()->radius = 0.5f;
  // Later in the hierarchy: on top while the drawing orders are equal.
  EXPECT_EQ(&Physics2D::raycast({1.1f, 0})->object(), over);
  auto* sr = target->addComponent<SpriteRenderer>();
  // A higher drawing order outranks the later place in the hierarchy, so the same ray now returns
  // the slot.
  sr->sortingOrder = 5;
  EXPECT_EQ(&Physics2D::raycast({1.1f, 0})->object(), target);
  EXPECT_EQ(&Physics2D::raycast({1.65f, 0})->object(), over);  // only the circle reaches there
}

// blocks and interactable are set on the group; overUi and clicked are the results expected from
// them.
struct GroupCase {
  const char* what;
  bool blocks, interactable;
  bool overUi, clicked;
};

TEST_F(PointerEventsTest, CanvasGroupsBlockHitsAndInteractionForTheirDescendants) {
  // A group that is not interactable still catches the pointer but gives no click. One that does
  // not block lets the pointer through, so the button is neither hit nor clicked.
  const GroupCase cases[] = {
      {"open", true, true, true, true},
      {"not interactable", true, false, true, false},
      {"not blocking", false, true, false, false},
  };
  // Wrap the button in a group.
  Object* holder = makeRect("Holder", canvasObj, {0, 0}, {400, 300});
  auto* group = holder->addComponent<CanvasGroup>();
  // The button may end up elsewhere on the screen, so the loop asks for its centre again instead
  // of keeping an earlier one.
  button->transform().setParent(&holder->transform());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    group->blocksRaycasts = c.blocks;
    group->interactable = c.interactable;
    int clicks = 0;
    const ListenerId id = button->onClick.add([&clicks] { ++clicks; });
    input->injectPointerDown(centreOf(&button->object()));
    world.step();
    auto* es = world.services().get<EventSystem>();
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->isPointerOverUI(), c.overUi);
    // Both ways of asking must agree, and they are asked while the pointer is still down on the
    // button.
    EXPECT_EQ(EventSystem::pointerOverUI(), c.overUi);
    input->injectPointerUp();
    world.stepFrames(2);
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
    // The listener refers to this round's clicks, so it has to go before that variable does; a
    // later click would otherwise write to a dead local.
    button->onClick.remove(id);
  }
}

TEST_F(PointerEventsTest, TheButtonTintsWhilePressedAndDimsWhenNotInteractable) {
  input->injectPointerDown(centreOf(&button->object()));
  world.step();
  auto& img = the<Image>(&button->object());
  EXPECT_EQ(img.tint, button->pressedColor);
  input->injectPointerUp();
  world.step();
  EXPECT_EQ(img.tint, button->normalColor);
  button->interactable = false;
  // The change of interactable shows in the tint after a frame has run.
  world.step();
  EXPECT_EQ(img.tint, button->disabledColor);
}

TEST(InputTest, MouseAndTouchDriveOnePointer) {
  Input in;
  in.enqueue({RawInput::Kind::TouchDown, {10, 20}, 7, 0, {}, Key::Backspace});
  in.beginFrame();
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_TRUE(in.pointerPressedThisFrame());
  EXPECT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.pointerPosition(), (Vec2{10, 20}));
  in.enqueue({RawInput::Kind::TouchMove, {15, 20}, 7, 0, {}, Key::Backspace});
  // Both moves arrive in one frame. The touch decides the position, giving a delta of (5, 0),
  // while the mouse's (99, 99) is kept for later.
  in.enqueue({RawInput::Kind::MouseMove, {99, 99}, 0, 0, {}, Key::Backspace});
  in.beginFrame();
  EXPECT_FALSE(in.pointerPressedThisFrame());
  EXPECT_EQ(in.pointerPosition(), (Vec2{15, 20})) << "the first finger wins over the mouse";
  EXPECT_EQ(in.pointerDelta(), (Vec2{5, 0}));
  in.enqueue({RawInput::Kind::TouchUp, {15, 20}, 7, 0, {}, Key::Backspace});
  // A release and a new press cannot share a frame, so this press stays queued until the next
  // beginFrame.
  in.injectPointerDown({50, 60});
  in.beginFrame();
  EXPECT_TRUE(in.pointerReleasedThisFrame());
  EXPECT_FALSE(in.pointerHeld()) << "the press waits for the next frame";
  // With the finger gone, the position falls back to the last one the mouse reported.
  EXPECT_EQ(in.pointerPosition(), (Vec2{99, 99}));
  in.beginFrame();
  EXPECT_TRUE(in.pointerPressedThisFrame());
  // An injected press counts as the mouse button, not as a touch, so the touch count stays 0.
  EXPECT_TRUE(in.mouseButtonHeld());
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.pointerPosition(), (Vec2{50, 60}));
}

class InputFieldTest : public UiWorld {};

TEST_F(InputFieldTest, AClickFocusesTypingFillsUpToTheLimitInSixteenBitUnits) {
  Object* canvas = makeCanvas();
  Object* fieldObj = &makeImage("Field", canvas, {0, 0}, {300, 60}, Color::white())->object();
  auto* label = makeRect("Text", fieldObj, {0, 0}, {280, 50})->addComponent<Text>();
  auto* field = fieldObj->addComponent<InputField>();
  field->textComponent = label;
  // Counted in UTF-16 units, not in bytes or visible characters.
  field->characterLimit = 5;
  std::vector<std::string> changes;
  field->onValueChanged.add([&](std::string v) { changes.push_back(std::move(v)); });
  std::string ended;
  field->onEndEdit.add([&](std::string v) { ended = std::move(v); });
  world.step();

  // Queued ahead of the press that gives focus, so it must leave no trace in the text.
  input->injectText("ignored");  // not focused yet
  input->injectPointerDown(centreOf(fieldObj));
  input->injectPointerUp();
  world.stepFrames(2);
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(field->text, "");
  // The literal is split because c and d are hex digits and would otherwise be read as part of the
  // \xB5 escape. With a limit of 5, a and b take 2 units, the note 2 and c 1, so d is dropped.
  input->injectText("ab\xF0\x9F\x8E\xB5" "cd");  // a, b, a note (two units), c, d
  world.step();
  EXPECT_EQ(field->text, "ab\xF0\x9F\x8E\xB5" "c");
  EXPECT_EQ(InputField::utf16Length(field->text), 5);
  EXPECT_EQ(label->text, field->text);
  // Removes c alone and leaves the four bytes of the note whole.
  input->injectKey(Key::Backspace);
  world.step();
  EXPECT_EQ(field->text, "ab\xF0\x9F\x8E\xB5");
  input->injectKey(Key::Return);
  world.step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, "ab\xF0\x9F\x8E\xB5");
  // One entry for the whole injected text and one for Backspace; gaining focus and pressing Return
  // add none.
  EXPECT_EQ(changes, (std::vector<std::string>{"ab\xF0\x9F\x8E\xB5" "c", "ab\xF0\x9F\x8E\xB5"}));
}

TEST(HapticsTest, PatternsAreRecordedInOrderAndNotWhenSwitchedOff) {
  Haptics h;
  h.selection();
  h.failure();
  h.enabled = false;
  h.warning();
  h.enabled = true;
  h.mediumImpact();
  // The warning is missing because it came while haptics were off; earlier entries stay, so
  // mediumImpact is at index 2.
  EXPECT_EQ(h.played(), (std::vector<HapticPattern>{HapticPattern::Selection, HapticPattern::Failure,
                                                     HapticPattern::MediumImpact}));
  EXPECT_STREQ(hapticPatternName(h.played()[2]), "mediumImpact");
}

}  // namespace
}  // namespace vrinko::testing

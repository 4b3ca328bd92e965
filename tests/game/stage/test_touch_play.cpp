// The shipped stage played with fingers on a touch screen, with no mouse events at all: one
// finger drags an icon onto a slot and taps the singer as the mouse does; two fingers drag two
// icons at once and each places its own performer on its own slot; a third finger that comes
// down while two drags are in flight changes neither of them.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/navigation_world.h"
#include "game/stage/character.h"
#include "game/stage/darg_drop_ui.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/input/input.h"

namespace vrinko::game::test {
namespace {

class TouchPlayTest : public NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    load("scenes/stage_original.json");
    steps(3);
    slots = world.findObjectsOfType<Vocel>();
    ASSERT_GE(slots.size(), 3u);
  }
  Input& input() { return *world.services().get<Input>(); }
  Vec2 centre(const std::string& path) {
    Object* o = world.findObject(path);
    EXPECT_TRUE(o) << path;
    const auto r = o ? host().screenRect(*o) : std::nullopt;
    EXPECT_TRUE(r) << path;
    return r ? r->center() : Vec2{};
  }
  Vec2 slotCentre(std::size_t i) {
    const auto r = host().screenRect(slots[i]->object());
    EXPECT_TRUE(r);
    return r ? r->center() : Vec2{};
  }
  void finger(RawInput::Kind kind, long long id, Vec2 at) {
    RawInput e;
    e.kind = kind;
    e.finger = id;
    e.position = at;
    input().enqueue(e);
  }
  // A finger moving in steps, a frame each, as a real one does.
  void slide(long long id, Vec2 from, Vec2 to, int stepsCount = 8) {
    for (int i = 1; i <= stepsCount; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(stepsCount);
      finger(RawInput::Kind::TouchMove, id, from + (to - from) * t);
      steps(1);
    }
  }
  std::string performerOn(std::size_t i) {
    for (Object* ch : slots[i]->object().parent()->children())
      if (ch->getComponent<Character>()) return ch->name();
    return "";
  }
  int performers() { return static_cast<int>(world.findObjectsOfType<Character>().size()); }
  std::vector<Vocel*> slots;
};

TEST_F(TouchPlayTest, OneFingerDragsAnIconOntoASlotAndTapsTheSinger) {
  const Vec2 icon = centre("Icon_Orange");
  const Vec2 slot = slotCentre(2);
  finger(RawInput::Kind::TouchDown, 7, icon);
  steps(1);
  slide(7, icon, slot);
  finger(RawInput::Kind::TouchUp, 7, slot);
  steps(3);
  ASSERT_TRUE(slots[2]->ImOccupied) << "the finger's drop placed a performer";
  EXPECT_EQ(performers(), 1);

  seconds(2);
  finger(RawInput::Kind::TouchDown, 8, slot);
  steps(1);
  finger(RawInput::Kind::TouchUp, 8, slot);
  steps(2);
  EXPECT_TRUE(slots[2]->OverlayShown()) << "a tap on the singer opens its overlay";
}

TEST_F(TouchPlayTest, TwoFingersPlaceTwoPerformersEachOnItsOwnSlot) {
  const Vec2 a = centre("Icon_Orange"), b = centre("Icon_Blue");
  const Vec2 to1 = slotCentre(1), to4 = slotCentre(4);
  finger(RawInput::Kind::TouchDown, 1, a);
  steps(1);
  slide(1, a, (a + to1) * 0.5f, 4);
  finger(RawInput::Kind::TouchDown, 2, b);  // the second finger joins while the first drags
  steps(1);
  for (int i = 1; i <= 8; ++i) {  // both move in the same frames
    const float t = static_cast<float>(i) / 8.0f;
    finger(RawInput::Kind::TouchMove, 1, (a + to1) * 0.5f + (to1 - (a + to1) * 0.5f) * t);
    finger(RawInput::Kind::TouchMove, 2, b + (to4 - b) * t);
    steps(1);
  }
  // A third finger comes down on another icon and moves over a third slot: nothing in flight
  // changes, and it places nothing.
  const Vec2 c = centre("Icon_Green"), to2 = slotCentre(2);
  finger(RawInput::Kind::TouchDown, 3, c);
  steps(1);
  slide(3, c, to2, 4);
  finger(RawInput::Kind::TouchUp, 1, to1);
  steps(2);
  finger(RawInput::Kind::TouchUp, 2, to4);
  steps(2);
  finger(RawInput::Kind::TouchUp, 3, to2);
  steps(3);
  EXPECT_TRUE(slots[1]->ImOccupied) << "the first finger's performer";
  EXPECT_TRUE(slots[4]->ImOccupied) << "the second finger's performer";
  EXPECT_FALSE(slots[2]->ImOccupied) << "the third finger placed nothing";
  EXPECT_EQ(performers(), 2);
  EXPECT_NE(performerOn(1), performerOn(4)) << "each finger placed its own icon's performer";
  EXPECT_EQ(StageContext::of(world).ActiveCount, 2);
}

}  // namespace
}  // namespace vrinko::game::test

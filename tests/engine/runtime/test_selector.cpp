// Selectors: a path from a root, the first object of a name at any depth, and the i-th active
// object carrying a registered component type.
#include <gtest/gtest.h>

#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/runtime/selector.h"

namespace vrinko::runtime {

// It has no fields, since these tests only need a component type that can be looked up by name.
struct SelectorMarker : Component {
  static void describe(TypeBuilder<SelectorMarker>&) {}
};
VRINKO_COMPONENT(SelectorMarker)

namespace {

// Canvas
//   Tray (marker)
//     Icon          (marker)
//     Hidden        (marker, inactive)
//   Slot
//     Icon          (a second Icon, deeper in hierarchy order)
// Board (marker)
//   Icon
class SelectorTest : public ::testing::Test {
 protected:
  // The order of creation fixes the order among siblings, and with it both the first match at any
  // depth and the index of a type selector.
  SelectorTest() {
    canvas = world.createObject("Canvas");
    tray = world.createObject("Tray", canvas);
    trayIcon = world.createObject("Icon", tray);
    hidden = world.createObject("Hidden", tray);
    slot = world.createObject("Slot", canvas);
    slotIcon = world.createObject("Icon", slot);
    board = world.createObject("Board");
    boardIcon = world.createObject("Icon", board);
    for (Object* o : {tray, trayIcon, hidden, board}) o->addComponent<SelectorMarker>();
    hidden->setActive(false);
  }
  World world{std::make_unique<FixedStepTimeSource>(60)};
  Object *canvas, *tray, *trayIcon, *hidden, *slot, *slotIcon, *board, *boardIcon;
};

TEST_F(SelectorTest, EachKindFindsItsObject) {
  const std::vector<std::pair<std::string, Object**>> cases = {
      {"Canvas", &canvas},          {"Canvas/Tray/Icon", &trayIcon}, {"Canvas/Slot/Icon", &slotIcon},
      {"Board/Icon", &boardIcon},   {"**/Icon", &trayIcon},          {"**/Slot/Icon", &slotIcon},
      {"**/Hidden", &hidden},       {"SelectorMarker[0]", &tray},    {"SelectorMarker[1]", &trayIcon},
      {"SelectorMarker[2]", &board},
  };
  for (const auto& [text, want] : cases) {
    const Selection s = select(world, text);
    EXPECT_EQ(s.object, *want) << text << ": " << s.error;
  }
}

// Once Hidden is active the order is Tray 0, Icon 1, Hidden 2, Board 3. Switching Tray off removes
// the first three at once, and Board moves up to 0.
TEST_F(SelectorTest, TypeIndexCountsOnlyActiveObjects) {
  hidden->setActive(true);
  EXPECT_EQ(select(world, "SelectorMarker[2]").object, hidden);
  tray->setActive(false);  // takes its children with it
  EXPECT_EQ(select(world, "SelectorMarker[0]").object, board);
}

TEST_F(SelectorTest, NothingMatchedSaysWhy) {
  struct Miss {
    const char* text;
    const char* says;
  };
  for (const Miss m : {Miss{"Canvas/Nope", "no object at the path Canvas/Nope"},
                       Miss{"Tray", "no object at the path Tray"},
                       Miss{"**/Nope", "no object named Nope at any depth"},
                       Miss{"**/Tray/Slot", "no object named Tray/Slot at any depth"},
                       Miss{"SelectorMarker[3]", "at index 3 (there are 3)"},
                       Miss{"NoSuchType[0]", "no active object with a NoSuchType component"},
                       Miss{"Canvas//Tray", "an empty name"}, Miss{"**/", "an empty name"},
                       Miss{"Marker[x]", "whole index"}, Miss{"", "an empty selector"}}) {
    const Selection s = select(world, m.text);
    EXPECT_EQ(s.object, nullptr) << m.text;
    EXPECT_NE(s.error.find(m.says), std::string::npos) << m.text << ": " << s.error;
  }
}

// No step follows destroy(), so the object must vanish from selections at once. Its children go
// with it: the first Icon is now the one under Slot.
TEST_F(SelectorTest, AnObjectBeingDestroyedIsNotSelected) {
  world.destroy(tray);
  EXPECT_EQ(select(world, "Canvas/Tray").object, nullptr);
  EXPECT_EQ(select(world, "**/Icon").object, slotIcon);
}

// parseSelector works on the text alone and is given no world, so whether a type or an object
// exists is decided only by select().
TEST(SelectorParse, KindsAndIndex) {
  Selector s;
  std::string err;
  ASSERT_TRUE(parseSelector("Vocel[12]", s, err));
  EXPECT_EQ(s.kind, Selector::Kind::TypeIndex);
  EXPECT_EQ(s.path, "Vocel");
  EXPECT_EQ(s.index, 12u);
  ASSERT_TRUE(parseSelector("**/A/B", s, err));
  EXPECT_EQ(s.kind, Selector::Kind::AnyDepth);
  EXPECT_EQ(s.path, "A/B");
  // A bracket inside a path is part of a name, not a type index.
  ASSERT_TRUE(parseSelector("Canvas/Item[0]", s, err));
  EXPECT_EQ(s.kind, Selector::Kind::Path);
}

}  // namespace
}  // namespace vrinko::runtime

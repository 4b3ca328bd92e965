// Two drags that overlap on the shipped stage, through scripted input: the first icon is let go
// over a slot and the second is picked up before the first one's reset a tenth of a second
// later. That reset takes back only what the first icon published: the second icon's performer
// stays published while it is in hand, and its drop places it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/shipped_stage.h"
#include "game/stage/darg_drop_ui.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/ui/canvas.h"

namespace vrinko::game {
namespace {

class OverlappingDragsTest : public ::testing::Test {
 protected:
  testing::ShippedStage stage{"vrinko_overlapping_drags"};
  World& world = stage.world;

  void SetUp() override {
    ASSERT_EQ(stage.open(), "");
    ASSERT_EQ(stage.run("wait 1\n"), "");  // the stage has grown in
  }
  DargDropUI& icon(const std::string& name) {
    Object* o = world.findPath("Canvas/Tray/Icons/" + name);
    DargDropUI* d = o ? o->getComponent<DargDropUI>() : nullptr;
    EXPECT_TRUE(d) << name;
    return *d;
  }
  Vocel& slot(int holder) {
    Object* o = world.findPath("PositionParent/Holder" + std::to_string(holder) + "/Vocel");
    Vocel* v = o ? o->getComponent<Vocel>() : nullptr;
    EXPECT_TRUE(v) << holder;
    return *v;
  }
};

TEST_F(OverlappingDragsTest, AReleasedDragsResetLeavesTheIconStillInHandPublished) {
  DargDropUI& purple = icon("Icon_Purple");
  StageContext& st = StageContext::of(world);

  // Orange is let go over slot 1; Purple is picked up a frame later and carried to slot 2. Every
  // frame while Purple is in hand, after Orange's reset has fallen due as well, Purple's
  // performer is the one published.
  int framesHeld = 0, framesWrong = 0;
  ASSERT_EQ(stage.run("drag **/Icon_Orange PositionParent/Holder1/Vocel\n"
                      "down **/Icon_Purple\n"
                      "move PositionParent/Holder2/Vocel\n"
                      "wait 0.3\n",
                      [&] {
                        // Purple in hand: it turns half transparent while dragged.
                        if (!purple.canvasGroup || purple.canvasGroup->alpha == 1.0f) return;
                        ++framesHeld;
                        if (st.CurrentCharacter != purple.Template_Cute || st.dragDropUI.get() != &purple)
                          ++framesWrong;
                      }),
            "");
  EXPECT_TRUE(slot(1).ImOccupied) << "Orange's drop";
  ASSERT_GT(framesHeld, 12) << "Purple was in hand past Orange's reset";
  EXPECT_EQ(framesWrong, 0) << "Orange's reset cleared Purple's drag";
  EXPECT_EQ(st.CurrentCharacter, purple.Template_Cute);

  ASSERT_EQ(stage.run("up\nwait 0.2\n"), "");
  EXPECT_TRUE(slot(2).ImOccupied) << "Purple's drop";
  EXPECT_FALSE(st.CurrentCharacter) << "Purple's own reset takes back what it published";
}

}  // namespace
}  // namespace vrinko::game

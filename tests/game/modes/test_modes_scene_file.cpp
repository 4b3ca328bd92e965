// The new components as a stage scene names them: every field and binding of the example scene
// (data/scenes/modes_components.json, the shape the stage files use) is read as written.
#include <gtest/gtest.h>

#include "game/animation/swf_wrapper.h"
#include "game/layout/aspect_ratio_corrector.h"
#include "game/layout/scroll_grid_layout.h"
#include "game/modes/special_black_and_white.h"
#include "game/modes/special_quorpa.h"
#include "game/scenery/clouds_animator.h"
#include "game/scenery/star_event_after_time.h"
#include "game/scenery/star_event_true_false.h"
#include "game/stage/swf_vocel_wrapper.h"
#include "game/stage/vocel_swf_switch.h"
#include "stage/stage_fixture.h"
#include "vrinko/anim/vector_clip.h"
#include "vrinko/scene/resources.h"
#include "vrinko/scene/scene_manager.h"
#include "vrinko/ui/layout.h"

namespace vrinko::game::test {
namespace {

// Loads the example scene into the stage's world and checks what the components hold afterwards.
// One test compares plain fields by value and references by address, which shows that a path in
// the scene resolved to the very object or component it names. The other lets time run, so that a
// bound event travels from one timer component to another.
class ModesSceneFile : public StageTest {
 protected:
  void SetUp() override {
    auto& res = Resources::install(world);
    // The root must be added before the load, because the scene is named by a path relative to it.
    res.addRoot(std::string(VRINKO_SOURCE_DIR) + "/tests/game/modes/data");
    auto& scenes = SceneManager::install(world);
    // A failed load is fatal here, and gtest then skips the test body, so no test looks for
    // objects in a world without its scene.
    ASSERT_EQ(scenes.loadSceneNow("scenes/modes_components.json"), "");
  }
  // Throws both for a missing object and for a missing component, so callers can use the reference
  // unchecked; gtest reports the exception as a failure of that test.
  template <class T>
  T& at(const std::string& path) {
    Object* o = world.findPath(path);
    T* t = o ? o->getComponent<T>() : nullptr;
    if (!t) throw std::runtime_error("no component at " + path);
    return *t;
  }
};

TEST_F(ModesSceneFile, EveryFieldIsReadAsWritten) {
  auto& vocel = at<Vocel>("PositionParent/Holder0/Vocel0");
  EXPECT_TRUE(vocel.isSwfVocel);
  auto& cute = at<SwfVocelWrapper>("PositionParent/Holder0/Vocel0/Cute");
  EXPECT_EQ(vocel.swfWrapperCute.get(), &cute);
  EXPECT_EQ(cute.animationRanges, (std::vector<Vec2i>{{0, 23}, {24, 47}}));
  EXPECT_EQ(cute.delayRange, (Vec2{1, 3}));
  EXPECT_FLOAT_EQ(cute.vocelAppearSettings.startValue, -1.5f);
  EXPECT_EQ(cute.vocelAppearSettings.ease, Ease::OutBack);
  EXPECT_EQ(at<VocelSwfSwitch>("PositionParent/Holder0/Vocel0").horror.get(),
            world.findPath("PositionParent/Holder0/Vocel0/Horror"));

  auto& wrapper = at<SwfWrapper>("Performer");
  EXPECT_EQ(wrapper.secondLoopFrame, 120);
  // Fatal on a wrong size, because the next lines index element 0.
  ASSERT_EQ(wrapper.frameEvents.size(), 1u);
  EXPECT_EQ(wrapper.frameEvents[0].index, 60);
  EXPECT_EQ(wrapper.frameEvents[0].eventToExecute.size(), 1u);
  // The character and the wrapper must share one clip instance; two equal copies would fail.
  EXPECT_EQ(at<Character>("Performer").vectorClip.get(), wrapper.clip.get());
  EXPECT_EQ(wrapper.muteSprite->object().name(), "Muted");

  auto& pager = at<ScrollGridLayout>("Canvas/Pager");
  EXPECT_EQ(pager.layouts.size(), 2u);
  EXPECT_FLOAT_EQ(pager.maxBound, 800);
  EXPECT_EQ(pager.ease, Ease::Linear);

  auto& wave = at<SpecialBlackAndWhite>("Dressing");
  EXPECT_EQ(wave.vocels.size(), 1u);
  EXPECT_EQ(wave.gridLayout.get(), &at<GridLayoutGroup>("Canvas/Tray"));
  EXPECT_FLOAT_EQ(wave.waveDuration, 0.15f);
  EXPECT_EQ(at<AspectRatioCorrector>("Dressing").mods, Mods::Trebbo);
  EXPECT_EQ(at<SpecialQuorpa>("Dressing").rotationAnimSettings.cycleMode, CycleMode::BackAndForth);
  EXPECT_EQ(at<CloudsAnimator>("Sky").start_.get(), world.findPath("Sky/From"));
}

TEST_F(ModesSceneFile, BoundEventsReachTheirTargets) {
  auto& yesNo = at<StarEventTrueFalse>("Timers");
  // Both outcomes go into one list, so the final comparison with a single true catches a wrong
  // branch, a second firing and no firing at all.
  std::vector<bool> seen;
  yesNo.corvexEventTrue.add([&] { seen.push_back(true); });
  yesNo.corvexEventFalse.add([&] { seen.push_back(false); });
  stepUntil(2.2);
  EXPECT_TRUE(yesNo.isTrue) << "the after-time timer set it through its bound event";
  // Called only after the timer has set isTrue, as that flag decides which of the two events is
  // expected.
  yesNo.StartEvent();
  stepUntil(3.0);
  EXPECT_EQ(seen, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace vrinko::game::test

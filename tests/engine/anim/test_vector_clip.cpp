// The vector clip player (current frame clamped, the frame-changed notification at once and
// re-entrant) and its controller (auto-play, go-to-and-stop, go-to-and-play, exact frame times).
#include "anim_fixture.h"
#include "vrinko/anim/vector_clip.h"

using namespace vrinko;
using namespace vrinko::test;

namespace {

// Clips whose frames are numbered markers instead of sprites.
std::shared_ptr<VectorClip> clipOf(int frames, float fps) {
  // Frames are held as shared_ptr<void>, so the path itself can stand in for a loaded drawing and
  // no sprite files are needed.
  auto fetch = [](const std::string&, const std::string& path) -> std::shared_ptr<void> {
    return std::make_shared<std::string>(path);
  };
  std::string json = R"({"frameRate": )" + std::to_string(fps) + R"(, "frames": [)";
  // The separator goes before each name but the first, since JSON allows no trailing comma: three
  // frames give "f0", "f1", "f2".
  for (int i = 0; i < frames; ++i) json += (i ? ", " : "") + std::string("\"f") + std::to_string(i) + "\"";
  return VectorClip::parse(json + "]}", "test", fetch);
}

class VectorClips : public AnimWorld {
 protected:
  VectorClipPlayer& makePlayer(int frames, float fps = 10) {
    obj_ = world_.createObject("Clip");
    player_ = obj_->addComponent<VectorClipPlayer>();
    player_->setClip(clipOf(frames, fps));
    // Subscribed after setClip, so seen_ holds only changes made by the test or the controller,
    // not anything raised while the clip is set.
    player_->frameChanged.add([this](int f) { seen_.push_back(f); });
    return *player_;
  }
  VectorClipPlayer* player_ = nullptr;
  std::vector<int> seen_;
};

TEST_F(VectorClips, CurrentFrameIsClampedToTheClip) {
  VectorClipPlayer& p = makePlayer(10);
  EXPECT_EQ(p.frameCount(), 10);
  const std::pair<int, int> cases[] = {{3, 3}, {-5, 0}, {9, 9}, {10, 9}, {42, 9}, {0, 0}};
  for (auto [set, expected] : cases) {
    p.setCurrentFrame(set);
    EXPECT_EQ(p.currentFrame(), expected) << "set " << set;
  }
  // Listeners get the clamped frame, and every set is reported even if the frame stays the same:
  // 9, 10 and 42 give three 9s in a row.
  EXPECT_EQ(seen_, (std::vector<int>{3, 0, 9, 9, 9, 0}));
}

TEST_F(VectorClips, TheNotificationIsRaisedInsideTheSetter) {
  VectorClipPlayer& p = makePlayer(10);
  // -1 is no valid frame, so a 4 afterwards proves that the listener ran before the setter
  // returned and already saw the new frame.
  int seenBeforeReturn = -1;
  p.frameChanged.add([&](int) { seenBeforeReturn = p.currentFrame(); });
  p.setCurrentFrame(4);
  EXPECT_EQ(seenBeforeReturn, 4);
  EXPECT_EQ(seen_, (std::vector<int>{4}));
}

TEST_F(VectorClips, AListenerThatSetsTheFrameAgainHasItsChangeDeliveredToo) {
  VectorClipPlayer& p = makePlayer(200);
  // At the end frame a listener jumps back to frame 1, as a looping wrapper does.
  p.frameChanged.add([&](int f) {
    // The condition ends the exchange: 192 triggers the jump, and the notification for 1 triggers
    // nothing more.
    if (f == 192) p.setCurrentFrame(1);
  });
  p.setCurrentFrame(192);
  EXPECT_EQ(p.currentFrame(), 1);
  EXPECT_EQ(seen_, (std::vector<int>{192, 1}));
}

TEST_F(VectorClips, ALongChainOfListenerChangesNeitherOverflowsNorLosesNotifications) {
  VectorClipPlayer& p = makePlayer(5000);
  // Each notification asks for the next frame, up to 4000, which makes 4001 in all. Delivery
  // nested inside delivery would go thousands of calls deep.
  p.frameChanged.add([&](int f) {
    if (f < 4000) p.setCurrentFrame(f + 1);
  });
  p.setCurrentFrame(0);
  EXPECT_EQ(p.currentFrame(), 4000);
  ASSERT_EQ(seen_.size(), 4001u);
  // ASSERT stops at the first wrong entry instead of reporting thousands.
  for (int i = 0; i <= 4000; ++i) ASSERT_EQ(seen_[static_cast<std::size_t>(i)], i);
}

TEST_F(VectorClips, ControllerAutoPlaysAtTheClipFrameRateShowingEveryFrameAtItsDueTime) {
  makePlayer(10, 10);
  auto* c = obj_->addComponent<VectorClipController>();
  std::vector<double> dues;
  player_->frameChanged.add([&](int) { dues.push_back(world_.time().dueTime()); });
  stepBy(0.01);  // start(): auto-play from frame 0, due at this frame's time
  stepBy(0.5);   // one long frame: frames 1..5 all shown, in order
  EXPECT_TRUE(c->isPlaying());
  EXPECT_EQ(seen_, (std::vector<int>{1, 2, 3, 4, 5}));
  ASSERT_EQ(dues.size(), 5u);
  // Playback starts at 0.01, so at 10 fps frame 1 is due at 0.11 and frame 5 at 0.51, just when
  // the long step ends. Frame 0 was already showing and raises no notification.
  for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(dues[k], 0.01 + 0.1 * static_cast<double>(k + 1), 1e-12);
  // Up to 1.01 s, frames 6 to 9 follow, and the tenth change, due at 1.01, brings back frame 0.
  stepBy(0.5);  // wraps after the last frame
  EXPECT_EQ(player_->currentFrame(), 0);
}

TEST_F(VectorClips, GotoAndStopHoldsAndGotoAndPlayRunsFromTheFrame) {
  makePlayer(20, 10);
  auto* c = obj_->addComponent<VectorClipController>();
  // Must be cleared before the first step, because auto-play begins in start().
  c->autoPlay = false;
  stepBy(0.5);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_EQ(player_->currentFrame(), 0);

  c->gotoAndPlay(12);
  EXPECT_EQ(player_->currentFrame(), 12);
  // From 12 at 0.5 s, the changes fall at 0.6, 0.7 and 0.8; 0.85 is too early for frame 16.
  stepBy(0.35);
  EXPECT_EQ(player_->currentFrame(), 15);

  c->gotoAndStop(3);
  stepBy(1.0);
  EXPECT_EQ(player_->currentFrame(), 3);
  EXPECT_EQ(seen_, (std::vector<int>{12, 13, 14, 15, 3}));
}

TEST_F(VectorClips, AJumpMadeByAListenerIsWhereTheControllerGoesOn) {
  makePlayer(100, 10);
  auto* c = obj_->addComponent<VectorClipController>();
  c->autoPlay = false;
  // The controller has to go on from the player's current frame. One that kept its own count would
  // show 9 after the jump from 8 to 2.
  player_->frameChanged.add([&](int f) {
    if (f == 8) player_->setCurrentFrame(2);
  });
  c->gotoAndPlay(6);
  stepBy(0.45);  // 7, 8 -> 2, then 3, 4
  EXPECT_EQ(seen_, (std::vector<int>{6, 7, 8, 2, 3, 4}));
}

TEST_F(VectorClips, NumberedFramesHoldTheirDrawingUntilTheNextNumber) {
  auto fetch = [](const std::string&, const std::string& path) -> std::shared_ptr<void> {
    return std::make_shared<std::string>(path);
  };
  // frameCount goes past the last number given, so "a" fills frames 0 to 2 and "b" fills 3 to 5.
  auto clip = VectorClip::parse(R"({"frameRate": 12, "frameCount": 6,
      "frames": [{"frame": 0, "sprite": "a"}, {"frame": 3, "sprite": "b"}]})", "n", fetch);
  ASSERT_EQ(clip->frameCount(), 6);
  const char* expected[] = {"a", "a", "a", "b", "b", "b"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(*std::static_pointer_cast<std::string>(clip->frames[static_cast<std::size_t>(i)]), expected[i]) << i;
}

}  // namespace

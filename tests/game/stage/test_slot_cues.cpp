// What the shipped stage's slots tell the player around a drop, over whole seconds of frames: the
// slot under a dragged icon is the only one lit, the idle shine never looks like that highlight
// and rests while an icon is in hand, and a performer dropped on a slot shows that it is waiting
// for the clock until its first voice starts, and no longer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shipped_stage.h"
#include "game/stage/character.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {
namespace {

class SlotCuesTest : public ::testing::Test {
 protected:
  testing::ShippedStage stage{"vrinko_slot_cues"};
  World& world = stage.world;

  void SetUp() override {
    ASSERT_EQ(stage.open(), "");
    ASSERT_EQ(stage.run("wait 1\n"), "");  // the stage has grown in
  }
  std::vector<Vocel*> slots() {
    std::vector<Vocel*> out;
    for (const auto& h : StageContext::of(world).vocels)
      if (Vocel* v = h.get()) out.push_back(v);
    return out;
  }
  // The file name of the picture a free slot shows now.
  static std::string picture(const Vocel& v) {
    const SpriteRenderer* s = v.spriteRenderer.get();
    return s && s->sprite ? s->sprite->file.filename().string() : "";
  }
  static bool lit(const Vocel& v) { return picture(v).find("selected") != std::string::npos; }
};

TEST_F(SlotCuesTest, OnlyTheSlotUnderADraggedIconLooksLit) {
  const struct {
    const char* what;
    std::string script;
    int hovered;  // the slot under the icon, -1 for none
  } cases[] = {
      {"no icon in hand", "wait 20\n", -1},
      {"an icon held over slot 3", "down **/Icon_Orange\nmove PositionParent/Holder3/Vocel\nwait 20\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Vocel*> row = slots();
    ASSERT_EQ(row.size(), 7u);
    int litOthers = 0, varied = 0;
    bool hoveredLit = false;
    ASSERT_EQ(
        stage.run(c.script,
                  [&] {
                    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
                      const Vocel& v = *row[static_cast<std::size_t>(i)];
                      if (i == c.hovered) {
                        hoveredLit = lit(v);
                        continue;
                      }
                      litOthers += lit(v) ? 1 : 0;
                      // While an icon is in hand the other slots rest on their plain idle state.
                      if (StageContext::of(world).IsDragging && v.animator && v.animator->currentStateName() != "Idle")
                        ++varied;
                    }
                  }),
        "");
    EXPECT_EQ(litOthers, 0) << "a slot not under the icon showed the drop highlight";
    if (c.hovered >= 0) {
      EXPECT_TRUE(hoveredLit) << "the slot under the icon is not lit";
      EXPECT_EQ(varied, 0) << "an idle variation played while an icon was in hand";
    }
    ASSERT_EQ(stage.run("up\nwait 0.5\n"), "");
  }
}

// A drop before the clock's first boundary: from the drop frame until the frame its voice starts
// the slot shows its waiting cue; from then on the cue is gone. A performer dismissed while it
// waits takes the cue with it.
TEST_F(SlotCuesTest, ADropShowsItIsWaitingUntilItsFirstVoiceStarts) {
  const struct {
    const char* what;
    const char* afterDrop;
    bool sings;
  } cases[] = {
      {"left to sing", "wait 8\n", true},
      {"dismissed while waiting",
       "wait 0.3\ntap PositionParent/Holder3/Vocel\nwait 0.2\ntap PositionParent/Holder3/Vocel\nwait 3\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Object* holder = slots()[3]->object().parent();
    ASSERT_TRUE(holder);
    AudioPlayer* voice = holder->getComponent<AudioPlayer>();
    ASSERT_TRUE(voice);
    auto cueShown = [&] {
      for (Object* child : holder->children())
        if (child->name() == "WaitingCue" && child->activeInHierarchy()) return true;
      return false;
    };
    bool placed = false, sang = false;
    int waitingFrames = 0, framesWithoutCue = 0, cueAfterVoice = 0;
    ASSERT_EQ(stage.run(std::string("drag **/Icon_Orange PositionParent/Holder3/Vocel\n") + c.afterDrop,
                        [&] {
                          const Vocel& v = *slots()[3];
                          if (!placed && !v.ImOccupied) return;
                          placed = true;
                          sang = sang || voice->isPlaying();
                          const bool waiting = v.ImOccupied && !sang;
                          if (waiting) {
                            ++waitingFrames;
                            framesWithoutCue += cueShown() ? 0 : 1;
                          } else if (cueShown()) {
                            ++cueAfterVoice;
                          }
                        }),
              "");
    ASSERT_TRUE(placed);
    EXPECT_EQ(sang, c.sings);
    EXPECT_GT(waitingFrames, 10) << "the drop did not wait for a boundary";
    EXPECT_EQ(framesWithoutCue, 0) << "frames of waiting showed no cue";
    EXPECT_EQ(cueAfterVoice, 0) << "the cue stayed once the voice had started, or after the dismissal";
    if (slots()[3]->ImOccupied) {
      ASSERT_EQ(stage.run("tap PositionParent/Holder3/Vocel\nwait 0.2\ntap PositionParent/Holder3/Vocel\nwait 3\n"),
                "");
    }
  }
}

}  // namespace
}  // namespace vrinko::game

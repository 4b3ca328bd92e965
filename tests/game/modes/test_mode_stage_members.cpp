// The special members a mode's stage carries, on the stage as the build writes it: each stage is
// loaded and played the way a player would (drags on the tray, the switch to horror) and each
// member must show its one effect there, through the scene's own wiring.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "catalogue/navigation_world.h"
#include "game/common/mods.h"
#include "game/stage/beat_manager.h"
#include "game/stage/character.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/render/renderer.h"
#include "vrinko/render/sprite.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/runtime/script.h"
#include "vrinko/runtime/script_runner.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

class StageMembers;

struct MemberCase {
  Mods mode;
  const char* key;  // the scene's address key
  bool builtin;     // in the build; otherwise packed into the shipped catalogue
  std::function<void(StageMembers&)> check;
};

class StageMembers : public NavigationTest {
 public:
  using NavigationTest::world;

  void open(const MemberCase& c) {
    const fs::path generated = VRINKO_GENERATED_DIR;
    load(c.builtin ? std::string("scenes/") + c.key + ".json"
                   : fs::weakly_canonical(generated / ".." / "stage_downloads" / c.key / "scenes" /
                                          (std::string(c.key) + ".json"))
                         .string());
    openedAt = world.time().time;
    // Nothing here looks at pixels: frames are not drawn, which keeps the stages cheap.
    world.services().get<Renderer>()->setDrawOnDemand(true);
    // The stage before it goes at the end of the frame: until then a drag could find its icons.
    steps(2);
  }
  double openedAt = 0;

  // Runs a few lines of the session script language (drags, pointer moves, waits) to the end.
  void play(const std::string& lines) {
    ScriptRunner runner(world, host(), parseScript(lines), dataDir());
    while (runner.advance() == ScriptRunner::Status::Running) world.step();
    ASSERT_NE(runner.status(), ScriptRunner::Status::Failed) << runner.error();
  }

  Object& at(const std::string& path) {
    Object* o = world.findPath(path);
    if (!o) throw std::runtime_error("the stage has no " + path);
    return *o;
  }
  bool active(const std::string& path) { return at(path).activeInHierarchy(); }
  float y(const std::string& path) { return at(path).transform().position().y; }
  std::string spriteOf(const std::string& path) {
    const Sprite* s = at(path).getComponent<SpriteRenderer>()->sprite.get();
    return s ? s->name : "";
  }
  BeatManager& clock() { return *world.findObjectOfType<BeatManager>(); }
  // Steps until the condition holds; fails the test after `limit` seconds of game time.
  void expectWithin(double limit, const std::function<bool()>& done, const char* what) {
    EXPECT_TRUE(until(done, limit)) << what;
  }
};

// Zindle: Orange's fans come up from under the stage with it and dance at its feet.
void zindleCrowd(StageMembers& t) {
  EXPECT_EQ(t.world.findPath("Crowd_Candy"), nullptr) << "no crowd before its dancer";
  t.play("drag **/Icon_Orange PositionParent/Holder1/Vocel\n");
  ASSERT_NE(t.world.findPath("Crowd_Candy"), nullptr) << "the dancer brought its crowd";
  EXPECT_LT(t.y("Crowd_Candy"), -1.0f) << "it starts under the stage";
  t.expectWithin(
      1, [&] { return t.y("Crowd_Candy") >= 0; }, "the crowd rose to its place");
  // Then it bobs: its height keeps changing while Orange is on.
  std::set<float> heights;
  t.expectWithin(
      1,
      [&] {
        heights.insert(t.y("Crowd_Candy"));
        return heights.size() > 5;
      },
      "the crowd bobs");
}

// Fradel: the audience is there from the start.
void fradelAudience(StageMembers& t) {
  ASSERT_NE(t.world.findPath("Audience_Desert"), nullptr);
  EXPECT_TRUE(t.active("Audience_Desert"));
}

// Mullox: SkyBlue rides down onto its slot; carrying the black icon turns the screen to static
// with a hiss; in horror the eyes in the wood blink.
void mulloxMembers(StageMembers& t) {
  const float slot = t.y("PositionParent/Holder2");
  t.play("drag **/Icon_SkyBlue PositionParent/Holder2/Vocel\n");
  const std::string rider = "PositionParent/Holder2/Performer_SkyBlue_Cute";
  EXPECT_GT(t.y(rider), slot + 5) << "it comes from the sky";
  t.expectWithin(
      2, [&] { return std::abs(t.y(rider) - slot) < 1e-3f; }, "it lands on its slot");

  EXPECT_FALSE(t.active("Canvas_DragFX/FXPanel"));
  t.play("down **/Icon_Black\nmove PositionParent/Holder3/Vocel\nwait 0.1\n");
  EXPECT_TRUE(t.active("Canvas_DragFX/FXPanel")) << "static while the icon is carried";
  auto* hiss = t.at("Canvas/Tray/Icons/Icon_Black").getComponent<AudioPlayer>();
  ASSERT_TRUE(hiss->clip);
  EXPECT_EQ(hiss->clip->name(), "glitch");
  EXPECT_TRUE(hiss->isPlaying());
  t.play("move PositionParent/Holder2/Vocel\nup\nwait 0.1\n");  // let go over the taken slot
  EXPECT_FALSE(t.active("Canvas_DragFX/FXPanel"));
  EXPECT_FALSE(hiss->isPlaying());

  t.clock().Switch_to_Horror();
  std::set<std::string> seen;
  t.expectWithin(
      3,
      [&] {
        seen.insert(t.spriteOf("Background/HorrorPicture/Eyes0"));
        return seen.size() == 3;
      },
      "the eyes blink: open, half shut, shut");
}

// Kelv5: the evening star comes out 3 s in; the switch screams through the black panel, the rest of
// the stage muted under it; the red moon rises as the panel lifts (1.2 s) and sets again after the
// way back.
void kelv5Sky(StageMembers& t) {
  t.expectWithin(
      4, [&] { return t.active("Background/Picture/EveningStar"); }, "the star comes out");
  EXPECT_NEAR(t.world.time().time - t.openedAt, 3.0, 0.1);

  t.clock().Switch_to_Horror();
  auto* scream = t.at("Canvas_Jumpscare").getComponent<AudioPlayer>();
  EXPECT_TRUE(scream->isPlaying()) << "the stage's own scream";
  EXPECT_TRUE(scream->ignoreListenerVolume) << "heard over the black panel";
  EXPECT_FLOAT_EQ(t.world.services().get<AudioEngine>()->listenerVolume(), 0.0f)
      << "the rest of the stage stays muted under the panel";
  const double switched = t.world.time().time;
  EXPECT_FALSE(t.active("BloodMoon"));
  t.expectWithin(
      2, [&] { return t.active("BloodMoon"); }, "the moon rises");
  EXPECT_NEAR(t.world.time().time - switched, 1.2, 0.1);
  t.clock().Back_to_Cute();
  EXPECT_TRUE(t.active("BloodMoon")) << "until the panel lifts again";
  t.expectWithin(
      2, [&] { return !t.active("BloodMoon"); }, "the moon sets");
}

// Trebbo: the black icon's picture trembles in its place while the icon stays put; Lime flashes
// the stage white as it sings.
void trebboMembers(StageMembers& t) {
  auto* shaker = t.at("Canvas/Tray/Icons/Icon_Black/Shaker").getComponent<RectTransform>();
  auto* icon = t.at("Canvas/Tray/Icons/Icon_Black").getComponent<RectTransform>();
  const Vec2 iconAt = icon->anchoredPosition;
  std::set<std::pair<float, float>> offsets;
  t.expectWithin(
      1,
      [&] {
        offsets.insert({shaker->anchoredPosition.x, shaker->anchoredPosition.y});
        return offsets.size() > 5;
      },
      "the black icon's picture trembles");
  EXPECT_EQ(icon->anchoredPosition, iconAt) << "the icon itself keeps its place";

  EXPECT_FALSE(t.active("WhiteFlash"));
  t.play("drag **/Icon_Lime PositionParent/Holder4/Vocel\n");
  t.expectWithin(
      9, [&] { return t.active("WhiteFlash"); }, "Lime flashes the stage");
  t.expectWithin(
      0.5, [&] { return !t.active("WhiteFlash"); }, "a flash is brief");
}

const MemberCase kCases[] = {
    {Mods::Zindle, "stage_zindle", true, zindleCrowd},     {Mods::Mullox, "stage_mullox", false, mulloxMembers},
    {Mods::Fradel, "stage_fradel", false, fradelAudience}, {Mods::Kelv5, "stage_kelv5", false, kelv5Sky},
    {Mods::Trebbo, "stage_trebbo", false, trebboMembers},
};

// One world plays the stages one after the other, as a player going through the catalogue would:
// one start of the engine for all of them keeps the test cheap.
TEST_F(StageMembers, EachModeStageShowsItsMembers) {
  for (const MemberCase& c : kCases) {
    SCOPED_TRACE(c.key);
    open(c);
    EXPECT_EQ(clock().mods, c.mode) << "the stage of its own mode";
    try {
      c.check(*this);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
}  // namespace vrinko::game::test

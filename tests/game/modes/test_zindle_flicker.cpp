// Zindle's flickering horror backdrop on the real stage: glimpses of another picture through the
// candy land's horror, while the black icon is carried and when the stage turns. Flickering
// light must not become a strobe: a player with photosensitivity meets at most two glimpses in
// any second, and only for a moment; then the backdrop holds still, however long the stage stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/shipped_stage.h"
#include "game/stage/stage_context.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {
namespace {

class ZindleFlickerTest : public ::testing::Test {
 protected:
  testing::ShippedStage stage{"vrinko_zindle_flicker"};
  World& world = stage.world;
  SpriteRenderer* horror = nullptr;
  std::shared_ptr<Sprite> steady;  // the backdrop's own horror picture

  void SetUp() override {
    ASSERT_EQ(stage.open("scenes/stage_zindle.json"), "");
    Object* o = world.findPath("Background/HorrorPicture");
    ASSERT_TRUE(o);
    horror = o->getComponent<SpriteRenderer>();
    ASSERT_TRUE(horror && horror->sprite);
    steady = horror->sprite;
    ASSERT_EQ(stage.run("wait 1\n"), "");
  }

  // Runs the script and returns the times (s) at which the horror backdrop, on screen, turned to
  // a picture other than its own.
  std::vector<double> glimpses(const std::string& script) {
    std::vector<double> at;
    bool glimpsing = false;
    EXPECT_EQ(stage.run(script,
                        [&] {
                          const bool shown = horror->object().activeInHierarchy() && horror->sprite != steady;
                          if (shown && !glimpsing) at.push_back(world.time().time);
                          glimpsing = shown;
                        }),
              "");
    return at;
  }
};

// At most two glimpses begin in any one second, and none after the first few seconds.
void expectNoStrobe(const std::vector<double>& at, double from, double briefFor) {
  for (std::size_t i = 0; i + 2 < at.size(); ++i)
    EXPECT_GT(at[i + 2] - at[i], 1.0) << "three glimpses within a second from " << at[i] << " s";
  int late = 0;
  for (double t : at)
    if (t > from + briefFor) ++late;
  EXPECT_EQ(late, 0) << "of " << at.size() << " glimpses, " << late << " came more than " << briefFor
                     << " s after the flicker began";
}

TEST_F(ZindleFlickerTest, TheFlickerIsBriefAndNeverAStrobe) {
  const struct {
    const char* when;
    std::string script;
  } cases[] = {
      {"while the black icon is held over the cute stage for 10 s",
       "down **/Icon_Black\nmove PositionParent/Holder3/Vocel\nwait 10\nup\nwait 0.5\n"},
      {"for 20 s of horror after the switch",
       "drag **/Icon_Orange PositionParent/Holder1/Vocel\ndrag **/Icon_Black PositionParent/Holder3/Vocel\n"
       "waitfor PositionParent/Holder3/Performer_Black_Horror 20\nwait 20\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    const double from = world.time().time;
    const std::vector<double> at = glimpses(c.script);
    // In horror the flicker begins at the switch, which comes a few seconds into the script.
    const double begins = StageContext::of(world).Horrormode ? world.time().time - 20 : from;
    expectNoStrobe(at, begins, 3.0);
  }
}

}  // namespace
}  // namespace vrinko::game

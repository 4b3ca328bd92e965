// Ambient scenery: drifting clouds, the stepping background, the scrolling texture, the crowd
// spawner and the two timers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/scenery/clouds_animator.h"
#include "game/scenery/random_background.h"
#include "game/scenery/spawn_crowd.h"
#include "game/scenery/sprite_scroller.h"
#include "game/scenery/star_event_after_time.h"
#include "game/scenery/star_event_true_false.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/template.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/render/sprite.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game::test {
namespace {

// A frame of 1/64 s is exact in binary, so sums of frames carry no rounding error and the tests
// can compare times such as 0.5 or 3 with plain equality.
constexpr double kFps = 64;
constexpr double kFrame = 1 / kFps;

// GoogleTest builds a new fixture for each test, so every test has its own world and clock.
class SceneryTest : public ::testing::Test {
 protected:
  World world{std::make_unique<FixedStepTimeSource>(kFps)};
  // Returns on the first frame at or past t, and at once if t has already been reached. A t
  // between frames overshoots by less than one: 1.1 s is 70.4 frames, so 71 are run.
  void stepUntil(double t) {
    while (world.time().time + 1e-9 < t) world.step();
  }
  // Creates a component whose fields are set before it wakes.
  template <class T>
  T* make(const std::string& name, std::function<void(T&)> setUp = {}, Object* parent = nullptr) {
    // Whatever setUp adds, such as a renderer or child objects, is also created inside this
    // bracket, so it is in place before the component wakes.
    world.engine().beginConstruction();
    Object* o = world.createObject(name, parent);
    T* c = o->addComponent<T>();
    if (setUp) setUp(*c);
    world.engine().endConstruction();
    return c;
  }
  // The pictures look identical; only the pointer or the name tells them apart.
  static std::shared_ptr<Sprite> pic(const std::string& n) { return Sprite::solid(Color::white(), {4, 4}, n); }
};

TEST_F(SceneryTest, ACloudPastTheExitJumpsBackToTheStartAndKeepsItsSpeed) {
  // Fixes the random draws so a failure repeats; the checks rely only on the ranges, not on
  // particular values.
  Random::seed(5);
  Object* from = world.createObject("Start");
  from->transform().setPosition({-10, 3, 0});
  Object* to = world.createObject("End");
  to->transform().setPosition({10, 0, 0});
  auto cloudSprite = pic("cloud");
  Object* sky = nullptr;
  auto* clouds = make<CloudsAnimator>("Sky", [&](CloudsAnimator& c) {
    sky = &c.object();
    c.start_ = from;
    c.end = to;
    c.cloudSprite = cloudSprite;
    c.speedRange = {2, 4};
    c.sizeRange = {0.5f, 1.5f};
    for (int i = 0; i < 3; ++i) {
      Object* cl = world.createObject("Cloud" + std::to_string(i), sky);
      cl->addComponent<SpriteRenderer>();
      // The clouds stand at x = 9.9, 8.9 and 7.9 with the exit at 10, so the first is the one to
      // cross soon.
      cl->transform().setPosition({9.9f - static_cast<float>(i), 1, 0});
    }
    Object* hidden = world.createObject("Hidden", sky);
    hidden->addComponent<SpriteRenderer>();
    hidden->setActive(false);
  });
  world.step();
  ASSERT_EQ(clouds->clouds.size(), 3u) << "an inactive cloud is not one";
  for (std::size_t i = 0; i < 3; ++i) {
    SpriteRenderer& r = *clouds->clouds[i];
    EXPECT_EQ(r.sprite, cloudSprite);
    EXPECT_GE(r.transform().localScale().x, 0.5f);
    EXPECT_LE(r.transform().localScale().x, 1.5f);
    EXPECT_GE(clouds->randSpeeds[i], 2.0f);
    EXPECT_LE(clouds->randSpeeds[i], 4.0f);
  }
  Transform& first = clouds->clouds[0]->transform();
  const float speed = clouds->randSpeeds[0];
  // Cloud 0 starts 0.1 short of the line: it crosses within a frame or two, then starts again.
  float before = first.position().x;
  bool jumped = false;
  // At the slowest speed a frame covers 2 / 64 = 0.03125, so 0.1 takes at most four frames; ten
  // leaves room. The only way x can drop is the jump back.
  for (int i = 0; i < 10 && !jumped; ++i) {
    world.step();
    const float x = first.position().x;
    if (x < before) {
      jumped = true;
      EXPECT_FLOAT_EQ(x, -10.0f + speed * static_cast<float>(kFrame)) << "from the start point, one step on";
      // The height comes from the start point too: the cloud was placed at y = 1.
      EXPECT_FLOAT_EQ(first.position().y, 3.0f);
    }
    // Also updated on the frame of the jump, so the check after the loop measures exactly one
    // frame of travel.
    before = x;
  }
  ASSERT_TRUE(jumped);
  world.step();
  EXPECT_NEAR(first.position().x - before, speed * kFrame, 1e-5) << "same speed after the jump";
}

TEST_F(SceneryTest, TheBackgroundStepsThroughItsPicturesInListOrder) {
  std::vector<std::shared_ptr<Sprite>> sprites{pic("a"), pic("b"), pic("c")};
  SpriteRenderer* renderer = nullptr;
  make<RandomBackground>("Bg", [&](RandomBackground& b) {
    renderer = b.object().addComponent<SpriteRenderer>();
    b.sprites = sprites;
    b.flickerDuration = 0.5f;
  });
  world.step();  // its start at t = 0
  std::vector<std::pair<double, std::string>> changes;
  // Null matches the renderer's empty state, so the first entry, at 0.5, also shows that no
  // picture appears at the start: one full duration passes first.
  Sprite* last = nullptr;
  while (world.time().time < 3.2) {
    world.step();
    if (renderer->sprite.get() != last) {
      last = renderer->sprite.get();
      changes.emplace_back(world.time().time, last->name);
    }
  }
  const std::vector<std::pair<double, std::string>> want{
      {0.5, "a"}, {1.0, "b"}, {1.5, "c"}, {2.0, "a"}, {2.5, "b"}, {3.0, "c"}};
  EXPECT_EQ(changes, want);
}

TEST_F(SceneryTest, AnEmptyBackgroundShowsNothing) {
  SpriteRenderer* renderer = nullptr;
  make<RandomBackground>("Bg", [&](RandomBackground& b) { renderer = b.object().addComponent<SpriteRenderer>(); });
  stepUntil(1);
  EXPECT_EQ(renderer->sprite, nullptr);
}

TEST_F(SceneryTest, WithADelayTheTextureScrollsOneFramesWorthPerStep) {
  world.step();  // the very first frame has no length
  // A component made between two steps starts in the next one, hence one frame later than now.
  const double started = world.time().time + kFrame;
  SpriteRenderer* renderer = nullptr;
  auto* s = make<SpriteScroller>("Water", [&](SpriteScroller& sc) {
    renderer = sc.object().addComponent<SpriteRenderer>();
    sc.scrollSpeed = {0.64f, 0};
    sc.delay = 1;
  });
  world.step();
  // The delay sets how often it scrolls, not how far: each scroll is 0.64 / 64 = 0.01, and three
  // of them make 0.03.
  const float step = 0.64f * static_cast<float>(kFrame);
  EXPECT_FLOAT_EQ(renderer->textureOffset.x, step);
  stepUntil(started + 0.9);
  EXPECT_FLOAT_EQ(renderer->textureOffset.x, step) << "nothing between two steps";
  stepUntil(started + 2.5);
  EXPECT_FLOAT_EQ(renderer->textureOffset.x, 3 * step) << "steps at 0, 1 and 2 s after its start";
  s->setEnabled(false);
  s->setEnabled(true);
  // An absolute time, late enough that the scrolls at 3 and 4 s after the start would have shown
  // had disabling not ended them.
  stepUntil(5);
  EXPECT_FLOAT_EQ(renderer->textureOffset.x, 3 * step) << "disabled once, it scrolls no more";
}

TEST_F(SceneryTest, EachEnablingMakesACrowdAndDestroyingRemovesOnlyTheLast) {
  int made = 0;
  auto crowd = std::make_shared<CodeTemplate>("Crowd", [&made](World& w, Object* parent) {
    ++made;
    return w.createObject("Crowd", parent);
  });
  auto* spawner = make<SpawnCrowd>("Spawner", [&](SpawnCrowd& s) { s.CrowdTemplate = crowd; });
  // Waking inside make already enabled the spawner once. Each crowd gets its own handle here, so
  // the two can be checked separately after the destroy.
  Handle<Object> first = spawner->a;
  ASSERT_TRUE(first);
  // With no parent, a crowd does not go away merely as a child of the spawner; the component has
  // to remove it.
  EXPECT_EQ(first->parent(), nullptr);
  spawner->setEnabled(false);
  spawner->setEnabled(true);
  Handle<Object> second = spawner->a;
  EXPECT_EQ(made, 2);
  world.destroy(&spawner->object());
  world.step();
  EXPECT_TRUE(first) << "the first crowd stays";
  EXPECT_FALSE(second);
}

TEST_F(SceneryTest, TwoStartsASecondApartRaiseTheEventAtThreeAndFourSeconds) {
  std::vector<double> raised;
  auto* t = make<StarEventAfterTime>("Timer", [&](StarEventAfterTime& e) {
    e.timer = 3;
    // Records the moment the timer fell due rather than the time of the frame that ran it.
    e.corvexEvent.add([&] { raised.push_back(world.time().dueTime()); });
  });
  world.step();
  const double first = world.time().time;
  t->StartEvent();
  stepUntil(first + 1);
  // Started while the first run still has two seconds left: the runs are independent, so neither
  // restarts nor cancels the other.
  t->StartEvent();
  stepUntil(first + 5);
  EXPECT_EQ(raised, (std::vector<double>{first + 3, first + 4}));
}

TEST_F(SceneryTest, OnStartTheTimerRunsFromTheFirstFrame) {
  std::vector<double> raised;
  make<StarEventAfterTime>("Timer", [&](StarEventAfterTime& e) {
    e.timer = 0.5f;
    e._onStart = true;
    e.corvexEvent.add([&] { raised.push_back(world.time().dueTime()); });
  });
  // Nothing calls StartEvent here; _onStart alone sets the timer going at t = 0, so it falls due
  // at 0.5.
  stepUntil(1);
  EXPECT_EQ(raised, (std::vector<double>{0.5}));
}

TEST_F(SceneryTest, TheTrueFalseTimerReadsItsFlagWhenItFallsDue) {
  std::vector<std::string> raised;
  auto* t = make<StarEventTrueFalse>("Timer", [&](StarEventTrueFalse& e) {
    e.timer = 1;
    e.corvexEventTrue.add([&] { raised.push_back("true"); });
    e.corvexEventFalse.add([&] { raised.push_back("false"); });
  });
  world.step();
  t->StartEvent();
  t->isTrue = true;  // changed while the timer runs
  // The extra 0.1 s carries the clock past the one-second timer, so the first run has ended before
  // the flag changes again.
  stepUntil(world.time().time + 1.1);
  t->isTrue = false;
  t->StartEvent();
  stepUntil(world.time().time + 1.1);
  EXPECT_EQ(raised, (std::vector<std::string>{"true", "false"}));
}

}  // namespace
}  // namespace vrinko::game::test

// The random idle behaviour on a state machine state, and the clip-event relay that lets a
// state-machine performer start its sounds in step with its pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/animation/animator_event_character.h"
#include "game/animation/ranom_state.h"
#include "game/stage/character.h"
#include "performer_world.h"
#include "vrinko/anim/animator.h"
#include "vrinko/core/random.h"
#include "vrinko/core/world_engine.h"

namespace vrinko::game::testing {
namespace {

// Runs small state machines, written as JSON in the tests, to check two helpers: a behaviour that
// jumps to a randomly picked state after a delay, and a relay that passes clip events on to the
// performer as sounds. For the first, a test enters a state, steps the world past the delay and
// reads the state it ended up in. For the second, it plays a clip with events and compares the
// samples on which the voices start. Both fixtures install the animator system on the world before
// they create an Animator.
class RandomIdle : public PerformerWorld {
 protected:
  void SetUp() override {
    PerformerWorld::SetUp();
    // A fixed seed gives the same picks on every run, so a failure can be repeated.
    Random::seed(7);
    Animator::install(*world_);
  }
  Animator& animator(const std::string& controllerJson) {
    auto* a = world_->createObject("Slot")->addComponent<Animator>();
    a->controller = AnimatorController::parse(controllerJson);
    animator_ = a;
    return *a;
  }
  // The state at each frame from now until `until`, collapsed to the runs of one state.
  std::vector<std::pair<std::string, double>> stateRuns(double until) {
    std::vector<std::pair<std::string, double>> runs;
    // The small margin keeps rounding in the summed frame times from adding one step beyond the
    // end.
    while (world_->time().time < until - 1e-9) {
      world_->step();
      const std::string s = animator_->currentStateName();
      // A run is stamped with the first frame that shows its state, so its start can lie up to a
      // frame after the jump itself.
      if (runs.empty() || runs.back().first != s) runs.emplace_back(s, world_->time().time);
    }
    return runs;
  }
  Animator* animator_ = nullptr;
};

// Equal bounds in delayMaxRange take the chance out of the delay: it is 0.5 s, so 0.45 s lies
// before the jump and 0.6 s after it.
TEST_F(RandomIdle, JumpsOnTheUpdateThatFindsTheDelayReached) {
  Animator& a = animator(R"({"default": "Idle", "states": [
    {"name": "Idle", "behaviours": [{"type": "RanomState", "fields": {"state": ["Idle1"], "delayMaxRange": [0.5, 0.5]}}]},
    {"name": "Idle1"}]})");
  // One step lets the machine enter Idle; the timer, the delay and the picked name are read after
  // that.
  world_->step();
  auto* r = a.behaviour<RanomState>("Idle");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->triggerTimer);
  EXPECT_FLOAT_EQ(r->delayMax, 0.5f);
  EXPECT_EQ(r->stateName, "Idle1");
  runUntil(0.45);
  EXPECT_EQ(a.currentStateName(), "Idle") << "updates before the jump only add their frame time";
  EXPECT_NEAR(r->currentDelay, 0.45, 1.5 / kFps);
  runUntil(0.6);
  EXPECT_EQ(a.currentStateName(), "Idle1");
  // The jump stops the timer and clears the summed time, so the next entry counts from zero.
  EXPECT_FALSE(r->triggerTimer);
  EXPECT_EQ(r->currentDelay, 0.0f);
}

// With a single name the rule against repeats cannot hold, so the same name must be picked again
// on each entry instead of none.
TEST_F(RandomIdle, ASingleNameIsChosenOnEveryEntry) {
  Animator& a = animator(R"({"default": "Idle", "states": [
    {"name": "Idle", "behaviours": [{"type": "RanomState", "fields": {"state": ["Nap"], "delayMaxRange": [0.1, 0.1]}}]},
    {"name": "Nap"}]})");
  for (int i = 0; i < 3; ++i) {
    a.play("Idle");
    runUntil(world_->time().time + 0.3);
    EXPECT_EQ(a.currentStateName(), "Nap") << "entry " << i;
  }
}

TEST_F(RandomIdle, NeverPicksTheSameNameTwiceInARow) {
  Animator& a = animator(R"({"default": "Idle", "states": [
    {"name": "Idle", "behaviours": [{"type": "RanomState", "fields": {"state": ["Idle1", "Idle2", "Idle3"], "delayMaxRange": [0.05, 0.05]}}]},
    {"name": "Idle1"}, {"name": "Idle2"}, {"name": "Idle3"}]})");
  std::vector<std::string> picks;
  for (int i = 0; i < 30; ++i) {
    a.play("Idle");
    // The window is counted from the current time because the clock keeps running between entries;
    // 0.15 s is enough for the 0.05 s delay.
    runUntil(world_->time().time + 0.15);
    picks.push_back(a.currentStateName());
  }
  for (std::size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]) << "entry " << i;
  // Makes sure that the last name in the list can be picked at all.
  EXPECT_GT(std::count(picks.begin(), picks.end(), "Idle3"), 0);
}

TEST_F(RandomIdle, ReenteringBeforeTheJumpReplacesThePendingOne) {
  Animator& a = animator(R"({"default": "Idle", "states": [
    {"name": "Idle", "behaviours": [{"type": "RanomState", "fields": {"state": ["Idle1", "Idle2"], "delayMaxRange": [1, 1]}}]},
    {"name": "Idle1"}, {"name": "Idle2"}]})");
  world_->step();
  auto* r = a.behaviour<RanomState>("Idle");
  runUntil(0.5);
  // Kept as a copy, because entering the state again overwrites stateName.
  const std::string first = r->stateName;
  a.play("Idle");
  runUntil(0.55);
  EXPECT_NE(r->stateName, first) << "a new name for the new entry";
  runUntil(1.3);
  EXPECT_EQ(a.currentStateName(), "Idle") << "the earlier entry's jump is gone";
  runUntil(1.65);
  EXPECT_EQ(a.currentStateName(), r->stateName);
}

// Each state's behaviour jumps to the other state, so a jump made during one update must leave the
// next state's timer working. At 0.25 s a run, 2.0 s has room for about eight; six are required,
// since each handover may take extra frames.
TEST_F(RandomIdle, IdleStatesHandOverToEachOtherFromInsideTheirUpdates) {
  Animator& a = animator(R"({"default": "IdleA", "states": [
    {"name": "IdleA", "behaviours": [{"type": "RanomState", "fields": {"state": ["IdleB"], "delayMaxRange": [0.25, 0.25]}}]},
    {"name": "IdleB", "behaviours": [{"type": "RanomState", "fields": {"state": ["IdleA"], "delayMaxRange": [0.25, 0.25]}}]}]})");
  (void)a;
  const auto runs = stateRuns(2.0);
  ASSERT_GE(runs.size(), 6u);
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].first, i % 2 == 0 ? "IdleA" : "IdleB") << i;
  // Starts at 2 because run 0 is stamped at the first step and not at a jump, so its length is no
  // measure of the delay.
  for (std::size_t i = 2; i < runs.size(); ++i)
    EXPECT_NEAR(runs[i].second - runs[i - 1].second, 0.25, 2.5 / kFps) << "run " << i;
}

TEST_F(RandomIdle, InactiveBehaviourDoesNothing) {
  Animator& a = animator(R"({"default": "Idle", "states": [
    {"name": "Idle", "behaviours": [{"type": "RanomState", "fields": {"state": ["Idle1"], "delayMaxRange": [0.1, 0.1], "isActive": false}}]},
    {"name": "Idle1"}]})");
  runUntil(0.5);
  EXPECT_EQ(a.currentStateName(), "Idle");
  auto* r = a.behaviour<RanomState>("Idle");
  ASSERT_NE(r, nullptr);
  r->SetActive(true);
  // The state is entered again after activation, so the test covers a fresh entry and says nothing
  // about an entry already under way.
  a.play("Idle");
  runUntil(0.8);
  EXPECT_EQ(a.currentStateName(), "Idle1");
}

// A state-machine performer: the picture's clips raise PlaySound_1 / PlaySound_2 through the relay.
class EventRelay : public PerformerWorld {
 protected:
  void SetUp() override {
    PerformerWorld::SetUp();
    Animator::install(*world_);
    // The whole tree is put together between beginConstruction and endConstruction. The picture
    // hangs below the performer and the performer below the holder with the audio player, which
    // lets the relay find its Character further up.
    world_->engine().beginConstruction();
    Object* holder = world_->createObject("SlotHolder");
    holder->addComponent<AudioPlayer>()->playOnAwake = false;
    Object* performer = world_->createObject("Performer", holder);
    character_ = performer->addComponent<Character>();
    character_->Sound1 = clip("sing1");
    character_->Sound2 = clip("sing2");
    Object* picture = world_->createObject("Picture", performer);
    auto* a = picture->addComponent<Animator>();
    // The clip repeats every 5 s with events at 0 and 2.5 s, so the two sounds take turns every
    // 2.5 s.
    a->controller = AnimatorController::parse(R"({"default": "Idle", "states": [{"name": "Idle"},
      {"name": "Loop1", "clip": {"length": 5, "loop": true, "events": [
        {"time": 0, "function": "PlaySound_1"}, {"time": 2.5, "function": "PlaySound_2"}]}}]})");
    relay_ = picture->addComponent<AnimatorEventCharacter>();
    world_->engine().endConstruction();
  }
  Character* character_ = nullptr;
  AnimatorEventCharacter* relay_ = nullptr;
};

TEST_F(EventRelay, FindsThePerformerAboveIt) { EXPECT_EQ(relay_->_character.get(), character_); }

TEST_F(EventRelay, ClipEventsStartBothSoundsOnTheirExactSamples) {
  // Starting at 1.0 s puts the first sound at 1, 6 and 11 s and the second at 3.5 and 8.5 s, which
  // gives three and two voices by 11.5 s.
  character_->invoke([this] { character_->Play("Loop1"); }, 1.0);
  runUntil(11.5);
  const auto all = voices();
  const auto s1 = named(all, "sing1");
  const auto s2 = named(all, "sing2");
  ASSERT_EQ(s1.size(), 3u);
  ASSERT_EQ(s2.size(), 2u);
  const std::int64_t start = s1[0].sample;
  // Voices start a fixed kSchedulingDelay after the event's time. The checks below are relative to
  // this first voice, so the delay cancels out: 2.5 s * 48000 = 120000 samples.
  EXPECT_EQ(start, std::llround(1.0 * 48000) + AudioEngine::kSchedulingDelay);
  EXPECT_EQ(s2[0].sample - start, 120000);
  EXPECT_EQ(s1[1].sample - start, 240000);
  EXPECT_EQ(s2[1].sample - start, 360000);
  EXPECT_EQ(s1[2].sample - start, 480000);
}

}  // namespace
}  // namespace vrinko::game::testing

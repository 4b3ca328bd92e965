/*
 * Checks when routines and scheduled calls resume, and what stops them. Waiter's routines write
 * due times, frame numbers or step counts into its fields or a caller's log, and the tests compare
 * those after stepping the world. Most tests step once before starting a routine; a routine then
 * runs at once up to its first wait, and later steps resume it. Timed waits count from the due
 * time of the moment they begin rather than from the frame that happens to serve them.
 */
#include <gtest/gtest.h>

#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

using namespace vrinko;

namespace {

// A component whose routines note the due time at which they resumed.
class Waiter : public Component {
 public:
  std::vector<double> dues;
  int steps = 0;

  // Each wait begins at the due time of the one before, so lateness within a frame is not added
  // up: dues come out as start + seconds, start + 2 * seconds and so on.
  Routine waitMany(double seconds, int count) {
    for (int i = 0; i < count; ++i) {
      co_await wait::seconds(seconds);
      dues.push_back(world().time().dueTime());
    }
  }
  Routine forever() {
    for (;;) {
      co_await wait::nextFrame();
      ++steps;
    }
  }
  // The log is held by reference across the wait, so the caller's vector must outlive the
  // suspended routine.
  Routine child(std::vector<std::string>& log) {
    log.push_back("child begins");
    co_await wait::seconds(0.25);
    log.push_back("child ends");
  }
  Routine parent(std::vector<std::string>& log) {
    log.push_back("parent begins");
    co_await child(log);
    log.push_back("parent resumes");
    dues.push_back(world().time().dueTime());
  }
  // Leaves one entry on each side of its waits, so the log shows the frame in which each part ran.
  Routine frames(std::vector<std::string>& log) {
    log.push_back("run " + std::to_string(world().time().frameCount));
    co_await wait::nextFrame();
    log.push_back("next " + std::to_string(world().time().frameCount));
    co_await wait::endOfFrame();
    log.push_back("end " + std::to_string(world().time().frameCount));
  }
  bool flag = false;
  Routine untilFlag(std::vector<std::string>& log) {
    co_await wait::until([this] { return flag; });
    log.push_back("flag seen " + std::to_string(world().time().frameCount));
  }
};

}  // namespace

struct DriftCase {
  const char* name;
  bool irregular;
};

class DriftFree : public ::testing::TestWithParam<DriftCase> {};

TEST_P(DriftFree, ThousandHalfSecondWaitsAreDueAtExactly500Seconds) {
  auto manual = std::make_unique<ManualTimeSource>();
  // Taken before the move, because the unique_ptr is empty afterwards; the world owns the clock
  // from then on.
  ManualTimeSource* clock = manual.get();
  World w(std::move(manual));
  auto* c = w.createObject("W")->addComponent<Waiter>();
  w.step();
  c->startRoutine(c->waitMany(0.5, 1000));
  // One round of these steps adds up to about 0.1023 s, so frames do not line up with the
  // half-second marks.
  const double steps[] = {1.0 / 60, 0.004, 0.031, 1.0 / 30, 0.0173};
  int i = 0;
  // The 600 s limit ends the loop if waits get lost; 1000 waits of 0.5 s need only 500 s.
  while (c->dues.size() < 1000 && w.time().time < 600) {
    clock->setNextStep(GetParam().irregular ? steps[i++ % 5] : 1.0 / 60);
    w.step();
  }
  ASSERT_EQ(c->dues.size(), 1000u);
  // Exact comparison is sound here because multiples of 0.5 of this size have no rounding error in
  // a double.
  EXPECT_EQ(c->dues.back(), 500.0);
  for (std::size_t k = 0; k < c->dues.size(); ++k) ASSERT_EQ(c->dues[k], 0.5 * static_cast<double>(k + 1));
}

// The generator's text becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Steps, DriftFree, ::testing::Values(DriftCase{"fixed", false}, DriftCase{"irregular", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Routines, WaitInsideACallbackCountsFromItsDueTime) {
  World w;  // 60 fps: frames at k/60
  auto* c = w.createObject("W")->addComponent<Waiter>();
  w.step();
  // Started from a callback due at 0.01 s (as a clip event inside a frame would be).
  {
    // The scope must be open when the routine starts, since its first wait begins inside
    // startRoutine: 0.01 + 0.1 is 0.11, then 0.21, although frames fall at 7/60 and 13/60.
    DueTimeScope due(w, 0.01);
    c->startRoutine(c->waitMany(0.1, 2));
  }
  w.stepSeconds(0.5);
  ASSERT_EQ(c->dues.size(), 2u);
  EXPECT_DOUBLE_EQ(c->dues[0], 0.11);
  EXPECT_DOUBLE_EQ(c->dues[1], 0.21);
}

TEST(Routines, StoppedByDisableAndByDestroy) {
  World w;
  Object* o = w.createObject("W");
  auto* c = o->addComponent<Waiter>();
  w.step();
  RoutineHandle h = c->startRoutine(c->forever());
  w.stepFrames(3);
  EXPECT_EQ(c->steps, 3);
  c->setEnabled(false);
  EXPECT_FALSE(h.running());
  w.stepFrames(3);
  EXPECT_EQ(c->steps, 3);

  c->setEnabled(true);
  h = c->startRoutine(c->forever());
  o->setActive(false);  // deactivating the object stops it too
  EXPECT_FALSE(h.running());
  o->setActive(true);
  h = c->startRoutine(c->forever());
  // The handle is checked only after a step, once the destruction has been carried out.
  w.destroy(o);
  w.step();
  EXPECT_FALSE(h.running());
}

TEST(Routines, AStoppedHandleStopsOnlyItsRoutine) {
  World w;
  auto* c = w.createObject("W")->addComponent<Waiter>();
  w.step();
  RoutineHandle a = c->startRoutine(c->forever());
  RoutineHandle b = c->startRoutine(c->forever());
  a.stop();
  w.stepFrames(2);
  EXPECT_FALSE(a.running());
  EXPECT_TRUE(b.running());
  // Both routines add to the same counter, so two frames would give 4 if the stopped one still
  // ran.
  EXPECT_EQ(c->steps, 2);
}

TEST(Routines, ARoutineWaitsForTheChildItStarts) {
  std::vector<std::string> log;
  World w;
  auto* c = w.createObject("W")->addComponent<Waiter>();
  w.step();
  c->startRoutine(c->parent(log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
  w.stepSeconds(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent resumes"}));
  ASSERT_EQ(c->dues.size(), 1u);
  EXPECT_DOUBLE_EQ(c->dues[0], 0.25) << "the parent resumes at the child's due time";
}

TEST(Routines, NextFrameEndOfFrameAndUntil) {
  std::vector<std::string> log;
  World w;
  auto* c = w.createObject("W")->addComponent<Waiter>();
  w.step();  // frame 1
  c->startRoutine(c->frames(log));
  c->startRoutine(c->untilFlag(log));
  w.step();  // frame 2
  // Set between frames 2 and 3, so the condition first holds when it is tested in frame 3.
  c->flag = true;
  w.step();  // frame 3
  EXPECT_EQ(log, (std::vector<std::string>{"run 1", "next 2", "end 2", "flag seen 3"}));
}

TEST(Routines, StartingOnAnInactiveComponentIsRefused) {
  World w;
  Object* o = w.createObject("W");
  auto* c = o->addComponent<Waiter>();
  o->setActive(false);
  EXPECT_FALSE(c->startRoutine(c->forever()));
}

TEST(ScheduledCalls, RunOnceAtTheirDueTimeAndSurviveDisable) {
  World w;
  auto* c = w.createObject("W")->addComponent<Waiter>();
  w.step();
  std::vector<double> at;
  c->invoke([&] { at.push_back(w.time().dueTime()); }, 1.0);
  // Disabling stops routines but leaves an invoked call in place, so it still runs at 1.0 s.
  c->setEnabled(false);
  w.stepSeconds(2.0);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_DOUBLE_EQ(at[0], 1.0);
}

TEST(ScheduledCalls, DroppedWhenTheObjectIsDestroyedFirst) {
  World w;
  Object* o = w.createObject("W");
  auto* c = o->addComponent<Waiter>();
  w.step();
  int calls = 0;
  c->invoke([&] { ++calls; }, 0.5);
  w.destroy(o);
  w.stepSeconds(1.0);
  EXPECT_EQ(calls, 0);
}

/*
 * Checks listener order, removal and replacement for the event types, then the ranges and
 * repeatability of the random source and the capture of log lines. The event tests record calls in
 * local lists or counters that the listeners capture by reference. The random and log tests work
 * on state shared by the whole process, so they seed it first or put the switches back afterwards.
 */
#include <gtest/gtest.h>

#include "vrinko/core/event.h"
#include "vrinko/core/log.h"
#include "vrinko/core/random.h"

using namespace vrinko;

TEST(Events, ListenersRunInOrderWithPersistentOnesFirst) {
  Event<int> ev;
  std::vector<std::string> calls;
  ev.add([&](int v) { calls.push_back("code1:" + std::to_string(v)); });
  ev.addPersistent([&](int v) { calls.push_back("scene:" + std::to_string(v)); });
  ev.add([&](int v) { calls.push_back("code2:" + std::to_string(v)); });
  ev.invoke(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"scene:7", "code1:7", "code2:7"}));
}

TEST(Events, MutationDuringInvocationDoesNotDisturbIt) {
  Event<> ev;
  std::vector<std::string> calls;
  ListenerId second = 0;
  ev.add([&] {
    calls.push_back("first");
    // The id is captured by reference because it is assigned only after this listener has been
    // added.
    ev.remove(second);                          // removed now: still called by this invocation
    ev.add([&] { calls.push_back("added"); });  // added now: not called by this invocation
  });
  second = ev.add([&] { calls.push_back("second"); });
  ev.invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  // The first listener runs again and adds another copy, which waits for a later invocation, so
  // "added" appears once.
  ev.invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Events, RemoveAllAndByOwnerKeepSceneBindings) {
  Event<> ev;
  int scene = 0, mine = 0, other = 0;
  int ownerA = 0, ownerB = 0;
  ev.addPersistent([&] { ++scene; });
  ev.add([&] { ++mine; }, &ownerA);
  ev.add([&] { ++other; }, &ownerB);
  ev.removeOwner(&ownerA);
  ev.invoke();
  // The other owner's listener ran in the first invocation only, hence 1, while the persistent one
  // survives both removals and reaches 2.
  ev.removeAllListeners();
  ev.invoke();
  EXPECT_EQ(scene, 2);
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(other, 1);
}

TEST(Events, TwoArgumentEventsAndSlotsAndActions) {
  Event<int, std::string> two;
  std::string got;
  two.add([&](int n, std::string s) { got = s + std::to_string(n); });
  two.invoke(3, "x");
  EXPECT_EQ(got, "x3");

  Slot<int> slot;
  int a = 0, b = 0;
  slot.invoke(1);  // nothing assigned: no call, no crash
  slot = [&](int v) { a = v; };
  slot = [&](int v) { b = v; };  // assignment replaces
  slot.invoke(5);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 5);

  Action<> action;
  int x = 0, y = 0;
  action.add([&] { ++x; });
  action.add([&] { ++x; });
  action.replace([&] { ++y; });
  action.invoke();
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 1);
}

TEST(Random, IntegerRangeExcludesUpperRealRangeIncludesBounds) {
  Random::seed(42);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawLow |= v == 0;
    // The float arguments pick the real overload, whose upper bound may be drawn.
    const float f = Random::range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawLow);
  // An empty integer range gives back its bound.
  EXPECT_EQ(Random::range(5, 5), 5);
  Random::seed(7);
  const int first = Random::range(0, 1000000);
  Random::seed(7);
  EXPECT_EQ(Random::range(0, 1000000), first) << "the same seed gives the same draws";
}

TEST(LogCapture, CapturesExactTextsAndHonoursTheSwitch) {
  Log::setStderr(false);
  Log::beginCapture();
  Log::info("one");
  Log::setEnabled(false);
  Log::error("hidden");
  // Switching back on before the capture ends shows that "hidden" was dropped when it was logged,
  // not filtered out at the end.
  Log::setEnabled(true);
  Log::warning("two");
  auto lines = Log::endCapture();
  Log::setStderr(true);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "one");
  EXPECT_EQ(lines[1].level, LogLevel::Warning);
}

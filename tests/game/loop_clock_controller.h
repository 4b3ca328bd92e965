#pragma once
// The loop clock's animator controller for tests, as the stage and the soundboards carry it:
// a two-beat loop whose boundaries free the waiting list, loop 1 on the first, loop 2 on the
// second, in the cute and the horror clip alike.
namespace vrinko::game::test {

inline const char* kClockController = R"({
  "default": "Inactive",
  "states": [
    {"name": "Inactive"},
    {"name": "Loop", "clip": {"name": "Loop", "length": 2, "loop": true, "events": [
      {"time": 0, "function": "FreeUp_WaitingList", "arg": "Loop1"},
      {"time": 1, "function": "FreeUp_WaitingList", "arg": "Loop2"}]}},
    {"name": "Loop_Horror", "clip": {"name": "Loop_Horror", "length": 2, "loop": true, "events": [
      {"time": 0, "function": "FreeUp_WaitingList", "arg": "Loop1"},
      {"time": 1, "function": "FreeUp_WaitingList", "arg": "Loop2"}]}}
  ]})";

}  // namespace vrinko::game::test

// Animation and tween costs: one frame of 200 animators with 5 tracks each plus 100 running
// tweens (the target is under 1 ms a frame).
#include <benchmark/benchmark.h>

#include <string>

#include "vrinko/anim/animator.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/tween/tween.h"

using namespace vrinko;

namespace {

// A looping performer picture: five tracks on the object and two children, one event a loop.
const char* kController = R"({"states": [{"name": "Loop", "clip": {"length": 2.0, "loop": true,
  "tracks": [
    {"path": "", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 0.2, 0], "interp": "OutQuad"}, {"t": 2, "v": [0, 0, 0]}]},
    {"path": "", "property": "localScale", "keys": [{"t": 0, "v": 1}, {"t": 0.5, "v": 1.05}, {"t": 1, "v": 1}, {"t": 1.5, "v": 0.95}, {"t": 2, "v": 1}]},
    {"path": "Head", "property": "rotationZ", "keys": [{"t": 0, "v": -5}, {"t": 1, "v": 5, "interp": "InOutSine"}, {"t": 2, "v": -5}]},
    {"path": "Head", "property": "localPosition.y", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 1.1}, {"t": 2, "v": 1}]},
    {"path": "Arm", "property": "active", "keys": [{"t": 0, "v": true}, {"t": 1.9, "v": false}]}],
  "events": [{"time": 1.0, "function": "PlayIfNotPlaying", "arg": "Loop"}]}}]})";

void BM_Frame200Animators5TracksAnd100Tweens(benchmark::State& state) {
  Log::setEnabled(false);
  World w(std::make_unique<FixedStepTimeSource>(60));
  Animator::install(w);
  Tween::install(w);
  // One parsed controller is shared by the 200 animators, and parsing happens once before the
  // timed loop, so no JSON cost reaches the measured frames.
  auto controller = AnimatorController::parse(kController);
  for (int i = 0; i < 200; ++i) {
    Object* o = w.createObject("Performer" + std::to_string(i));
    // The child names must match the "Head" and "Arm" paths in kController, because three of the
    // five tracks address their target by that name.
    w.createObject("Head", o);
    w.createObject("Arm", o);
    auto* a = o->addComponent<Animator>();
    a->controller = controller;
    // Speeds run from 1.00 to 1.06 in seven steps, so the animators drift apart and their loop
    // events spread over several frames instead of all landing on one.
    a->speed = 1.0f + static_cast<float>(i % 7) * 0.01f;
  }
  std::vector<Object*> tweened;
  for (int i = 0; i < 100; ++i) tweened.push_back(w.createObject("Tweened" + std::to_string(i)));
  auto startTweens = [&] {
    for (int i = 0; i < 100; ++i) {
      Object& o = *tweened[static_cast<std::size_t>(i)];
      // Even indexes make 50 local moves and odd ones 50 value tweens that set the rotation
      // through a callback, so both kinds are measured. The callback's [&o] refers to the world's
      // Object itself, not to a loop variable, so it stays valid after this iteration ends.
      if (i % 2 == 0) Tween::moveLocal(o, {1, 2, 0}, 1000.0).setEase(Ease::InOutCubic).setCycles(-1, CycleMode::BackAndForth);
      else Tween::value(o, 0.0f, 1.0f, 1000.0, [&o](float v) { o.transform().setLocalRotationZ(v); });
    }
  };
  startTweens();
  // One untimed frame first, so work done only on the first step stays out of the result.
  w.step();
  for (auto _ : state) w.step();
  state.SetLabel("one frame: 200 animators x 5 tracks + 100 tweens");
  // The log switch is static and outlives this function, so it is turned back on here.
  Log::setEnabled(true);
}
BENCHMARK(BM_Frame200Animators5TracksAnd100Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

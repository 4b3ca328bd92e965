// Engine core costs: the frame overhead of many updating components, and instantiating and
// destroying template copies.
#include <benchmark/benchmark.h>

#include "vrinko/core/log.h"
#include "vrinko/core/world.h"

using namespace vrinko;

namespace {

// Does little more than one transform read and one write, so the measured time is mostly the
// engine's own cost per component.
class Spinner : public Component {
 public:
  void update() override { transform().setLocalRotationZ(transform().localRotationZ() + 1.0f); }
};

void BM_FrameWith10kUpdatingObjects(benchmark::State& state) {
  World w;
  for (int i = 0; i < 10000; ++i) w.createObject("O" + std::to_string(i))->addComponent<Spinner>();
  // The first step runs before timing, which keeps one-time start-up work out of the per-frame
  // figure.
  w.step();
  for (auto _ : state) w.step();
  state.SetLabel("one frame, 10,000 objects with one updating component each");
}
BENCHMARK(BM_FrameWith10kUpdatingObjects)->Unit(benchmark::kMillisecond);

// Builds a root and nine children, each with a Spinner. Every third child hangs from the root and
// the others from the child before them: 0, 3 and 6 start chains, giving three chains of three
// objects.
CodeTemplate tenObjects("Ten", [](World& world, Object* parent) {
  Object* root = world.createObject("Root", parent);
  root->addComponent<Spinner>();
  Object* prev = root;
  for (int i = 0; i < 9; ++i) {
    Object* o = world.createObject("Child", i % 3 == 0 ? root : prev);
    o->addComponent<Spinner>();
    prev = o;
  }
  return root;
});

// Each iteration fills a fresh world with 1000 copies, 10,000 objects in all. Creating and freeing
// the world happen while the timer is paused, and no step runs, so only instantiation is counted.
void BM_Instantiate1000TenObjectTemplates(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) w->instantiate(tenObjects);
    benchmark::DoNotOptimize(w->objectCount());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate1000TenObjectTemplates)->Unit(benchmark::kMillisecond);

void BM_Destroy1000TenObjectTemplates(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    std::vector<Object*> made;
    for (int i = 0; i < 1000; ++i) made.push_back(w->instantiate(tenObjects));
    // Steps once before timing, so the copies have been through a frame before they are destroyed.
    w->step();
    state.ResumeTiming();
    // Only the roots are passed to destroy; their children go with them.
    for (Object* o : made) w->destroy(o);
    w->step();  // destruction happens at the end of the frame
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Destroy1000TenObjectTemplates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

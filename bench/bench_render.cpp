// Drawing costs: one frame of a stage-sized scene (300 sprites, 100 interface elements, 20 texts)
// at 1920x1080, and the time from an empty world to the first frame drawn.
//
// Offscreen by default; VRINKO_BENCH_WINDOW=1 draws into a window instead (run under
// `xvfb-run -a -s '-screen 0 1920x1080x24'`). VRINKO_BENCH_SHOT=FILE.png saves the scene's frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/input/input.h"
#include "vrinko/render/camera.h"
#include "vrinko/render/renderer.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

using namespace vrinko;

namespace {

const std::filesystem::path kArt = std::filesystem::path(VRINKO_GENERATED_DIR) / "art";

// The cache is static, so sprites outlive each world and are shared by later iterations and
// benchmarks. A picture is loaded on its first request; a null result is not treated as cached and
// is tried again on the next call.
std::shared_ptr<Sprite> art(const std::string& rel) {
  static std::map<std::string, std::shared_ptr<Sprite>> cache;
  auto& s = cache[rel];
  if (!s) s = Sprite::load(kArt / rel, rel);
  return s;
}

// Only the variable's presence counts: setting it to 0 or to nothing still selects the window.
bool windowed() { return std::getenv("VRINKO_BENCH_WINDOW") != nullptr; }

// Performers bob a little every frame, as a stage's do.
class Bob : public Component {
 public:
  float phase = 0;
  Vec3 home;
  // Takes the resting position once, so an object must be placed before its first frame; update()
  // overwrites any later move.
  void start() override { home = transform().localPosition(); }
  void update() override {
    phase += 0.1f;
    // The offset is added to home and not to the current position, so the motion cannot drift. At
    // 0.1 a frame one full bob takes about 63 frames.
    transform().setLocalPosition(home + Vec3{0, 0.05f * std::sin(phase), 0});
  }
};

void buildStage(World& w) {
  const char* ids[] = {"Barkel", "Blue", "Orange", "Purple", "Gold", "Green", "Yellow", "Pink", "Red", "White"};
  const char* keys[] = {"idle", "mouth_open", "lean_left", "blink"};
  Object* camObj = w.createObject("Main Camera");
  camObj->setTag("MainCamera");
  camObj->addComponent<Camera>()->orthographicSize = 5.4f;
  Object* bg = w.createObject("Background");
  auto* bgr = bg->addComponent<SpriteRenderer>();
  bgr->sprite = art("backgrounds/bg_Original_cute.svg");
  bgr->sortingOrder = -10;
  for (int i = 0; i < 300; ++i) {
    Object* o = w.createObject("Performer" + std::to_string(i));
    // A grid of 30 columns and 10 rows: x runs from -8.5 to 8.9 and y from -3.5 to 3.7.
    o->transform().setPosition({-8.5f + static_cast<float>(i % 30) * 0.6f, -3.5f + static_cast<float>(i / 30) * 0.8f, 0});
    o->transform().setLocalScale(0.5f);
    auto* sr = o->addComponent<SpriteRenderer>();
    // The column picks the performer and the row the pose, which gives 40 different pictures. For
    // i = 37 the indexes are 7 and 3, so the file is performers/Pink_cute_blink.svg.
    sr->sprite = art(std::string("performers/") + ids[i % 10] + "_cute_" + keys[(i / 10) % 4] + ".svg");
    // The row number is the order, 0 to 9, which stays above the background's -10.
    sr->sortingOrder = i / 30;
    o->addComponent<Bob>()->phase = static_cast<float>(i);
  }
  Object* canvasObj = w.createObject("Canvas");
  canvasObj->addComponent<Canvas>();
  // Creates a child with a RectTransform already placed and sized; callers add the graphic to the
  // returned object.
  auto rect = [&](const std::string& name, Object* parent, Vec2 pos, Vec2 size) {
    Object* o = w.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  };
  Object* tray = rect("Tray", canvasObj, {0, -430}, {1920, 220});
  tray->addComponent<Image>()->sprite = art("ui/tray.svg");
  // Counts the images and not the texts: the tray, 49 icons with an overlay each, then the bar and
  // its fill, 1 + 98 + 2 = 101.
  int elements = 1;
  for (int i = 0; i < 49; ++i) {
    // The first 25 icons form the upper row and the other 24 the lower one, with x from -900 to at
    // most 900.
    Object* icon = rect("Icon" + std::to_string(i), tray, {-900.0f + static_cast<float>(i % 25) * 75, i < 25 ? 40.0f : -40.0f}, {70, 70});
    icon->addComponent<Image>()->sprite = art(std::string("icons/icon_") + ids[i % 10] + "_cute_enabled.svg");
    icon->addComponent<Button>();
    Object* dark = rect("Dark", icon, {0, 0}, {70, 70});
    // This image has no sprite, only a translucent black over the whole icon, so it adds blending
    // work.
    auto* d = dark->addComponent<Image>();
    d->color = Color{0, 0, 0, 0.2f};
    elements += 2;
  }
  Object* bar = rect("Progress", canvasObj, {0, 480}, {600, 40});
  bar->addComponent<Image>()->sprite = art("ui/progress_bg.svg");
  auto* fill = rect("Fill", bar, {0, 0}, {600, 40})->addComponent<Image>();
  fill->sprite = art("ui/progress_fill.svg");
  fill->type = ImageType::Filled;
  fill->fillAmount = 0.4f;
  elements += 2;
  for (int i = 0; i < 20; ++i) {
    // Five columns and four rows, with x from -760 to 760 and y from 300 down to 120.
    auto* t = rect("Text" + std::to_string(i), canvasObj, {-760.0f + static_cast<float>(i % 5) * 380, 300.0f - static_cast<float>(i / 5) * 60}, {360, 50})
                  ->addComponent<Text>();
    // Each string is different and carries bold markup, so no two texts share the same content.
    t->text = i == 0 ? "<b>00:42</b> recording" : "Performer " + std::to_string(i) + " <b>loop</b>";
    t->fontSize = 30;
    t->color = Color::white();
  }
  benchmark::DoNotOptimize(elements);
}

// What the runtime installs for a stage: input, the renderer and the interface's event system.
Renderer* installStageModules(World& w) {
  Haptics::install(w);
  Input::install(w);
  Renderer* r = Renderer::install(w, RenderOptions{windowed(), {1920, 1080}});
  EventSystem::install(w);
  return r;
}

void BM_StageFrame1080p(benchmark::State& state) {
  Log::setStderr(false);
  World w(std::make_unique<FixedStepTimeSource>(60.0));
  Renderer* r = installStageModules(w);
  // Without a renderer there is nothing to measure, so the benchmark reports an error and returns
  // before the stage is built.
  if (!r) { state.SkipWithError("no renderer"); return; }
  buildStage(w);
  // These untimed frames let start() run and the pictures reach their sizes before the
  // rasterisation count is taken.
  w.stepFrames(3);
  // Saved before the timed loop, so writing the file does not affect the frame time.
  if (const char* shot = std::getenv("VRINKO_BENCH_SHOT")) r->screenshot(shot);
  const int rasterisedBefore = r->rasterisations();
  for (auto _ : state) w.step();
  // Describes the last frame only; it is not a sum over the iterations.
  state.counters["draw_calls"] = r->lastDrawCount();
  // Pictures rasterised while measuring (0 when every size is stable).
  state.counters["rasterised"] = r->rasterisations() - rasterisedBefore;
  state.SetLabel(std::string(windowed() ? "window" : "offscreen") + ", 300 sprites, 100 UI elements, 20 texts");
}
BENCHMARK(BM_StageFrame1080p)->Unit(benchmark::kMillisecond);

// From nothing to the first frame: renderer start, the stage built, its pictures rasterised.
void BM_StartToFirstFrame(benchmark::State& state) {
  Log::setStderr(false);
  for (auto _ : state) {
    // The world is local to the loop body, so its destruction is timed as well. Sprites stay in
    // art()'s cache, so only the first use in the process pays for loading them.
    World w(std::make_unique<FixedStepTimeSource>(60.0));
    installStageModules(w);
    buildStage(w);
    w.step();
  }
  state.SetLabel(windowed() ? "window" : "offscreen");
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

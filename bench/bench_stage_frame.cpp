// The real stage, frame by frame: the shipped scene loaded and performers dropped through the
// game's own code (a scripted session dragging icons onto holders), then every frame drawn
// offscreen at 720p, 1080p, 1440p and 4K with 0, 1, 4 and 7 performers, and with the settings
// panel open. Each case times single frames and reports their min, median and max.
//
// VRINKO_SDL_BLITS=1 draws with SDL's own software blitters instead of our pixel loops (the path
// frames took before); VRINKO_FULL_REDRAW=1 draws every frame whole instead of only where it
// changed; VRINKO_SDL_SCALING=1 leaves pictures drawn at another size than their raster's to
// SDL's software renderer (as before our scaled copy); scripts/bench-stage-frame.sh runs them
// side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "game/game_setup.h"
#include "game/stage/character.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "runtime/src/engine_host.h"
#include "vrinko/core/log.h"
#include "vrinko/core/random.h"
#include "vrinko/core/world.h"
#include "vrinko/render/renderer.h"
#include "vrinko/runtime/script.h"
#include "vrinko/runtime/script_runner.h"

using namespace vrinko;

namespace {

constexpr int kFrames = 120;  // frames timed per case

// Icons and holders in the order performers are dropped.
const char* const kDrops[][2] = {{"Icon_Orange", "Holder1"}, {"Icon_Purple", "Holder2"}, {"Icon_Blue", "Holder3"},
                                 {"Icon_Red", "Holder4"},    {"Icon_Daybo", "Holder5"},  {"Icon_Green", "Holder0"},
                                 {"Icon_Pink", "Holder6"}};

std::string sessionScript(int performers, bool settings) {
  std::string s = "wait 1\n";
  for (int i = 0; i < performers; ++i)
    s += std::string("drag **/") + kDrops[i][0] + " PositionParent/" + kDrops[i][1] + "/Vocel\n";
  s += "wait 3\n";
  if (settings) s += "tap Canvas/SettingsButton\nwait 0.5\n";
  return s;
}

void BM_StageFrame(benchmark::State& state, Vec2i size, int performers, bool settings) {
  Log::setStderr(false);
  Random::seed(1);
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("vrinko_bench_stage_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  World world(std::make_unique<FixedStepTimeSource>(60.0));
  EngineSetup setup;
  setup.headless = true;
  setup.width = size.x;
  setup.height = size.y;
  setup.dataDir = data.string();
  std::string error;
  auto host = EngineHost::install(world, setup, error);
  if (!host) {
    state.SkipWithError(error.c_str());
    return;
  }
  game::installGame(world);
  if (const std::string e = host->loadScene("scenes/stage_original.json"); !e.empty()) {
    state.SkipWithError(e.c_str());
    return;
  }
  Renderer* renderer = world.services().get<Renderer>();
  ScriptRunner runner(world, *host, parseScript(sessionScript(performers, settings)), data);
  // The scripted session draws every frame, as a window would: the stage's grow-in, each
  // performer's drop and the settings panel opening. Its slowest frame after the first (the
  // start-up's, measured by bench_startup.py) is session_max_ms, and session_waited_frames
  // counts its frames that waited for a raster.
  renderer->setDrawOnDemand(false);
  double sessionMax = 0;
  int sessionWaited = 0;
  // A drop frame is one at whose end a slot holds one more performer than before it; the frame
  // after it is counted with it (the performer's start runs there).
  auto performersOnStage = [&world] {
    int n = 0;
    for (const auto& h : game::StageContext::of(world).vocels)
      if (const game::Vocel* v = h.get(); v && v->TempCharacter) ++n;
    return n;
  };
  double dropMax = 0, afterDropMax = 0;
  int dropWaited = 0, drops = 0;
  bool lastWasDrop = false;
  // VRINKO_BENCH_PACED=1: the session's frames start 1/60 s apart, as a window's display paces
  // them, so what is made in the background has the time it has in play (a drag lasts 0.3 s);
  // without it they follow each other as fast as they are made.
  const char* pacedSetting = std::getenv("VRINKO_BENCH_PACED");
  const bool paced = pacedSetting && *pacedSetting == '1';
  auto due = std::chrono::steady_clock::now();
  // The frame that shows the settings panel opened: its time, and the rasters it waited for.
  const Object* panel = world.findObject("SettingsPanel");
  double openingMs = 0;
  int openingWaited = 0;
  for (int frame = 0; runner.advance() == ScriptRunner::Status::Running; ++frame) {
    if (paced) {
      std::this_thread::sleep_until(due);
      due += std::chrono::microseconds(16667);
    }
    const int waitedBefore = renderer->urgentRasterisations();
    const int onStageBefore = performersOnStage();
    const bool panelShown = panel && panel->activeSelf();
    const auto t0 = std::chrono::steady_clock::now();
    world.step();
    const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const bool waitedNow = renderer->urgentRasterisations() != waitedBefore;
    if (panel && !panelShown && panel->activeSelf()) {
      openingMs = t;
      openingWaited = renderer->urgentRasterisations() - waitedBefore;
    }
    const bool drop = performersOnStage() > onStageBefore;
    if (drop) {
      ++drops;
      dropMax = std::max(dropMax, t);
    } else if (lastWasDrop) {
      afterDropMax = std::max(afterDropMax, t);
    }
    if (drop || lastWasDrop) dropWaited += waitedNow;
    lastWasDrop = drop;
    if (frame == 0) continue;
    sessionMax = std::max(sessionMax, t);
    sessionWaited += waitedNow;
  }
  if (runner.status() == ScriptRunner::Status::Failed) {
    state.SkipWithError(runner.error().c_str());
    return;
  }
  for (int i = 0; i < 5; ++i) world.step();
  std::vector<double> ms, steady;  // every frame; frames that rasterised no new picture
  ms.reserve(kFrames);
  int rasterising = 0, waited = 0;
  double redrawn = 0;
  for (auto _ : state) {
    const int before = renderer->rasterisations(), waitedBefore = renderer->urgentRasterisations();
    const auto t0 = std::chrono::steady_clock::now();
    world.step();
    const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ms.push_back(t);
    waited += renderer->urgentRasterisations() != waitedBefore;
    if (renderer->rasterisations() == before) steady.push_back(t);
    else ++rasterising;
    redrawn += static_cast<double>(renderer->lastRedrawnPixels());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["min_ms"] = ms.front();
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  // Frames that asked for a new raster (most of them in the background now; waited_frames
  // counts those that waited for one); the worst frame without one shows the drawing alone.
  state.counters["rasterising_frames"] = rasterising;
  state.counters["waited_frames"] = waited;
  state.counters["session_max_ms"] = sessionMax;
  state.counters["session_waited_frames"] = sessionWaited;
  if (drops > 0) {
    state.counters["drop_max_ms"] = dropMax;
    state.counters["after_drop_max_ms"] = afterDropMax;
    // Drop frames and the frames right after them that waited for a raster.
    state.counters["drop_waited_frames"] = dropWaited;
  }
  if (settings) {
    state.counters["opening_ms"] = openingMs;
    state.counters["opening_waited_rasters"] = openingWaited;
  }
  state.counters["max_ms_no_raster"] = steady.empty() ? 0.0 : *std::max_element(steady.begin(), steady.end());
  state.counters["redrawn_share"] = redrawn / static_cast<double>(ms.size()) / (static_cast<double>(size.x) * size.y);
  state.counters["draw_calls"] = renderer->lastDrawCount();
  auto on = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v == '1';
  };
  std::string label = on("VRINKO_SDL_BLITS") ? "SDL blitters"
                                             : (on("VRINKO_FULL_REDRAW") ? "own pixels, whole frames" : "default path");
  if (on("VRINKO_SDL_SCALING")) label += ", SDL scaling";
  if (paced) label += ", session paced";
  state.SetLabel(label);
  host->shutdown();
  std::filesystem::remove_all(data);
}

void registerCases() {
  const struct {
    const char* name;
    Vec2i size;
  } screens[] = {{"720p", {1280, 720}}, {"1080p", {1920, 1080}}, {"1440p", {2560, 1440}}, {"4K", {3840, 2160}}};
  for (const auto& screen : screens) {
    for (int performers : {0, 1, 4, 7})
      benchmark::RegisterBenchmark(
          (std::string("StageFrame/") + screen.name + "/performers:" + std::to_string(performers)).c_str(),
          BM_StageFrame, screen.size, performers, false)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(kFrames);
    benchmark::RegisterBenchmark((std::string("StageFrame/") + screen.name + "/performers:7/settings").c_str(),
                                 BM_StageFrame, screen.size, 7, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kFrames);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerCases();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

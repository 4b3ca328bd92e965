// Loading a stage-sized scene: 300 objects, 1,000 components, 20 templates, with colours, lists
// of records, object and component references and bound buttons. "Cold" reads and checks the
// templates again on every load; "warm" finds them in the cache, as a second visit does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vrinko/core/event.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/scene/resources.h"
#include "vrinko/scene/scene_manager.h"

using namespace vrinko;

namespace {

// Generates a stage as JSON in a temporary folder and times how long the scene manager takes to
// load it. The record and component types exist to be filled from that JSON: their describe
// functions give the field names, which the string builders must spell alike. The builders' text
// is put on disk by BenchAssets, and loadStage loads it once untimed before the timed loads.
// References go by object name, so renaming a part, slot or group means changing the strings that
// point to it.
struct BenchKey {
  std::string name;
  int frame = 0;
  float weight = 1;
  static void describe(RecordBuilder<BenchKey>& b) {
    b.field("name", &BenchKey::name).field("frame", &BenchKey::frame).field("weight", &BenchKey::weight);
  }
};

class BenchSprite : public Component {
 public:
  Color color;
  int sortingOrder = 0;
  bool flipX = false;
  Vec2 pivot{0.5f, 0.5f};
  std::vector<BenchKey> keys;
  void Show() { ++shown; }
  int shown = 0;
  static void describe(TypeBuilder<BenchSprite>& b) {
    b.field("color", &BenchSprite::color)
        .field("sortingOrder", &BenchSprite::sortingOrder)
        .field("flipX", &BenchSprite::flipX)
        .field("pivot", &BenchSprite::pivot)
        .field("keys", &BenchSprite::keys);
    // Buttons in the generated JSON reach this method by the name "Show", so the two spellings
    // must agree.
    b.op("Show", &BenchSprite::Show);
  }
};

class BenchLink : public Component {
 public:
  // In the JSON both handles are written as an object name or path; for `sprite` the named object
  // must carry a BenchSprite, as Part1 does.
  Handle<Object> target;
  Handle<BenchSprite> sprite;
  static void describe(TypeBuilder<BenchLink>& b) { b.field("target", &BenchLink::target).field("sprite", &BenchLink::sprite); }
};

class BenchButton : public Component {
 public:
  Event<> onClick;
  static void describe(TypeBuilder<BenchButton>& b) { b.field("onClick", &BenchButton::onClick); }
};

}  // namespace

VRINKO_COMPONENT(BenchSprite)
VRINKO_COMPONENT(BenchLink)
VRINKO_COMPONENT(BenchButton)

namespace {

// sprite(3) gives sortingOrder 3 and otherwise the same text; key "a" leaves out its weight, while
// "b" writes it.
std::string sprite(int i) {
  std::ostringstream s;
  s << R"({"type": "BenchSprite", "fields": {"color": [1, 0.5, 0.25, 1], "sortingOrder": )" << i
    << R"(, "flipX": true, "pivot": [0.5, 0], "keys": [{"name": "a", "frame": 1}, {"name": "b", "frame": 12, "weight": 0.5}]}})";
  return s.str();
}

// Each template: a root and four children, three components each (15 components, 5 objects).
std::string templateFile(int t) {
  std::ostringstream s;
  s << R"({"objects": [{"name": "Performer)" << t << R"(", "components": [)" << sprite(0) << ", "
    << R"({"type": "BenchLink", "fields": {"target": "Part0", "sprite": "Part1"}}, )"
    << R"({"type": "BenchButton", "fields": {"onClick": [{"target": "Part2", "component": "BenchSprite", "method": "Show"}]}}], "children": [)";
  // The root's link and button name Part0, Part1 and Part2, so at least three children are needed.
  // Part2 gets sprites with sorting orders 2 and 3.
  for (int c = 0; c < 4; ++c) {
    s << (c ? ", " : "") << R"({"name": "Part)" << c << R"(", "transform": {"position": [)" << c << R"(, 1]}, "components": [)"
      << sprite(c) << ", " << sprite(c + 1) << R"(, {"type": "BenchLink", "fields": {"target": ""}}]})";
  }
  s << "]}]}";
  return s.str();
}

// 20 template instances (100 objects, 300 components) and 200 plain objects with 700 components.
std::string sceneFile() {
  std::ostringstream s;
  s << R"({"objects": [)";
  for (int t = 0; t < 20; ++t)
    s << (t ? ", " : "") << R"({"template": "templates/Bench)" << t << R"(.json", "name": "Slot)" << t
      << R"(", "transform": {"position": [)" << t << R"(, 0]}, "overrides": {"Part0": {"BenchSprite": {"sortingOrder": 9}}}})";
  // Group 3 links to Slot3/Part1, so there must be at least as many slots as groups. The leading
  // comma relies on the template instances written before it.
  for (int g = 0; g < 20; ++g) {
    s << R"(, {"name": "Group)" << g << R"(", "components": [)" << sprite(g) << ", " << sprite(g) << ", "
      << R"({"type": "BenchLink", "fields": {"target": "Slot)" << g << R"(/Part1", "sprite": "Slot)" << g << R"(/Part1"}}], "children": [)";
    // Even items get a second sprite: 9 × 3 + 5 = 32 components, and 35 with the group's own
    // three; 20 groups make 700.
    for (int c = 0; c < 9; ++c) {
      s << (c ? ", " : "") << R"({"name": "Item)" << c << R"(", "components": [)" << sprite(c) << ", "
        << R"({"type": "BenchLink", "fields": {"target": "Group)" << g << R"("}}, )"
        << R"({"type": "BenchButton", "fields": {"onClick": [{"target": "Group)" << g << R"(", "component": "BenchSprite", "method": "Show"}]}})"
        << (c % 2 == 0 ? ", " + sprite(c) : "") << "]}";
    }
    s << "]}";
  }
  s << "]}";
  return s.str();
}

struct BenchAssets {
  BenchAssets() {
    dir = std::filesystem::temp_directory_path() / ("vrinko-bench-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "scenes");
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before anything loads it.
    for (int t = 0; t < 20; ++t) std::ofstream(dir / ("templates/Bench" + std::to_string(t) + ".json")) << templateFile(t);
    std::ofstream(dir / "scenes/bench_stage.json") << sceneFile();
  }
  ~BenchAssets() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

void loadStage(benchmark::State& state, bool cold) {
  // Declared before the world so that it is destroyed after it: the files outlive whatever loaded
  // them.
  BenchAssets assets;
  World world;
  auto& res = Resources::install(world);
  res.addRoot(assets.dir);
  auto& scenes = SceneManager::install(world);
  // This untimed load fills the template cache for the warm case and shows a broken scene before
  // timing starts.
  if (const std::string e = scenes.loadSceneNow("scenes/bench_stage.json"); !e.empty()) {
    state.SkipWithError(e.c_str());
    return;
  }
  std::size_t components = 0;
  for (Object* r : world.activeScene().roots) components += r->getComponentsInChildren<Component>(true).size();
  for (auto _ : state) {
    // Clearing happens inside the timed loop, so its cost is part of the cold figure.
    if (cold) res.clearCache();
    const std::string e = scenes.loadSceneNow("scenes/bench_stage.json");
    benchmark::DoNotOptimize(e);
  }
  state.counters["objects"] = static_cast<double>(world.objectCount());
  state.counters["components"] = static_cast<double>(components);
}

void BM_LoadStageSceneCold(benchmark::State& state) { loadStage(state, true); }
void BM_LoadStageSceneWarm(benchmark::State& state) { loadStage(state, false); }
BENCHMARK(BM_LoadStageSceneCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStageSceneWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

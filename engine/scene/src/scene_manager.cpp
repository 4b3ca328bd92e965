/*
 * Turns a scene name, path or build index into a file path and has the engine change to that
 * scene, queued or at once. Both routes meet in change(), which packs the work into callbacks:
 * prepare reads, checks and trial-builds the file, build makes the real objects from the same
 * plan, and onError or onLoaded records the result. The build list, read on first use and then
 * kept, is where indexes and short names are looked up.
 */
#include "vrinko/scene/scene_manager.h"

#include <charconv>

#include "json_document.h"
#include "scene_builder.h"
#include "scene_plan.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/scene/resources.h"

namespace vrinko {

namespace {
constexpr const char* kBuildListPath = "scenes/build.json";

// The whole text must be a number: "12" gives 12, while "12a", "+3" and a number too big for int
// are refused and end up treated as names. "-1" does parse, so the caller has to check the range.
bool parseIndex(const std::string& s, int& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string stemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }
}  // namespace

SceneManager::SceneManager(World& world, Resources& resources) : world_(world), res_(resources) {}

SceneManager& SceneManager::install(World& world) {
  if (SceneManager* m = world.services().get<SceneManager>()) return *m;
  auto m = std::make_shared<SceneManager>(world, Resources::install(world));
  world.engine().services().set<SceneManager>(m);
  return *m;
}

SceneManager* SceneManager::of(World& world) { return world.services().get<SceneManager>(); }

const std::vector<std::string>& SceneManager::buildList() {
  if (buildListRead_) return buildList_;
  // Set before reading, so a missing or malformed file is not read again on each lookup. Entries
  // read before a bad one stay in the list.
  buildListRead_ = true;
  const auto file = res_.resolve(kBuildListPath);
  if (file.empty()) return buildList_;
  try {
    auto doc = JsonDocument::read(kBuildListPath, file.string());
    const auto& root = doc->root();
    auto scenes = root.is_object() ? root.find("scenes") : root.end();
    if (!root.is_object() || scenes == root.end() || !scenes->is_array())
      doc->fail(root, "an object {\"scenes\": [\"scenes/x.json\", ...]}");
    for (const auto& s : *scenes) {
      if (!s.is_string()) doc->fail(s, "a scene path");
      buildList_.push_back(s.get<std::string>());
    }
  } catch (const SourceError& e) {
    Log::error(e.what());
  }
  return buildList_;
}

std::string SceneManager::scenePath(const std::string& nameOrPath) {
  int index = 0;
  if (parseIndex(nameOrPath, index)) {
    const auto& list = buildList();
    // An empty result means the number is outside the list: with three scenes, "2" gives the last
    // one and "3" gives "".
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : "";
  }
  if (nameOrPath.find('/') != std::string::npos || nameOrPath.ends_with(".json")) return nameOrPath;
  for (const auto& p : buildList())
    if (stemOf(p) == nameOrPath) return p;
  return "scenes/" + nameOrPath + ".json";
}

int SceneManager::buildIndexOf(const std::string& nameOrPath) {
  const std::string path = scenePath(nameOrPath);
  const auto& list = buildList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == path) return static_cast<int>(i);
  return -1;
}

void SceneManager::loadScene(int buildIndex) { loadScene(std::to_string(buildIndex)); }
std::string SceneManager::loadSceneNow(int buildIndex) { return loadSceneNow(std::to_string(buildIndex)); }

void SceneManager::loadScene(const std::string& nameOrPath) {
  const std::string path = scenePath(nameOrPath);
  // -2 marks a number outside the build list, and its text then travels as the path for the error
  // message. -1 is a path that is not listed, which can still load.
  change(path.empty() ? nameOrPath : path, path.empty() ? -2 : buildIndexOf(path), false);
}

std::string SceneManager::loadSceneNow(const std::string& nameOrPath) {
  const std::string path = scenePath(nameOrPath);
  return change(path.empty() ? nameOrPath : path, path.empty() ? -2 : buildIndexOf(path), true);
}

std::string SceneManager::change(const std::string& path, int buildIndex, bool now) {
  // What prepare() reads and checks, kept for build() (the change may run a frame later).
  auto plan = std::make_shared<FilePlan>();
  SceneChange c;
  c.name = stemOf(path);
  c.path = path;
  c.buildIndex = buildIndex;
  c.prepare = [this, plan, path, buildIndex]() -> std::string {
    if (buildIndex == -2) return "no scene with build index " + path + " (the build list has " +
                                  std::to_string(buildList().size()) + ")";
    const auto file = res_.resolve(path);
    if (file.empty()) return path + ": expected a scene file (not found in the asset folders)";
    try {
      *plan = compileFile(JsonDocument::read(path, file.string()), res_);
    } catch (const SourceError& e) {
      return e.what();
    }
    return SceneBuilder::trial(world_, res_, SceneBuilder::Mode::Scene, [&](SceneBuilder& b, Object* holder) {
      for (const auto& root : plan->roots) b.buildSceneRoot(root, *plan->doc, holder);
    });
  };
  // The plan's field values point into plan->doc, so both callbacks share one plan that keeps it
  // alive. finish() comes after the last root so that references between roots can resolve.
  c.build = [this, plan](World& w) {
    SceneBuilder b(w, res_, SceneBuilder::Mode::Scene);
    for (const auto& root : plan->roots) b.buildSceneRoot(root, *plan->doc, nullptr);
    b.finish();
  };
  // Shared with the callback because a queued change runs after this function has returned. For an
  // immediate change it stays empty unless onError ran.
  auto error = std::make_shared<std::string>();
  c.onError = [this, error](const std::string& e) {
    *error = e;
    lastError_ = e;
    loadFailed.invoke(e);
  };
  c.onLoaded = [this] {
    lastError_.clear();
    sceneLoaded.invoke(world_.activeScene());
  };
  if (!now) {
    world_.engine().requestSceneChange(std::move(c));
    return "";
  }
  world_.engine().changeSceneNow(std::move(c));
  return *error;
}

}  // namespace vrinko

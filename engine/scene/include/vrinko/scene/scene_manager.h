#pragma once
// Scene management: scenes from JSON files, by build index or by path or name.
//
// Provides: the build list (assets/scenes/build.json: index 0 main menu, 1 mode catalogue, 2
// saved-beats library, 3 backdrop, 4 soundboard selection), deferred loads carried out at the end
// of the frame, immediate loads for start-up and tests. Loading replaces the current scene; kept
// objects (World::dontDestroyOnLoad) stay with their routines. A scene that cannot be read,
// checked or trial-built is refused with "file:line:column: expected ..." and the current
// scene stays.
// Depends on: Resources (installed on demand), the core's SceneChange (world_engine.h).
#include <functional>
#include <string>
#include <vector>

#include "vrinko/core/event.h"

namespace vrinko {

class World;
class Resources;
struct Scene;

class SceneManager {
 public:
  SceneManager(World& world, Resources& resources);
  // The world's SceneManager service (and Resources), created when absent.
  static SceneManager& install(World& world);
  static SceneManager* of(World& world);

  // Deferred to the end of the frame; a failure logs its error and keeps the current scene.
  void loadScene(int buildIndex);
  void loadScene(const std::string& nameOrPath);
  // Now; returns the error text, or "" when the scene loaded.
  std::string loadSceneNow(int buildIndex);
  std::string loadSceneNow(const std::string& nameOrPath);

  // The build list, as asset paths ("scenes/main_menu.json").
  const std::vector<std::string>& buildList();
  int sceneCountInBuild() { return static_cast<int>(buildList().size()); }
  // -1 when the scene is not in the build list.
  int buildIndexOf(const std::string& nameOrPath);
  // The asset path a name, path or number text stands for ("" when it is a bad build index).
  std::string scenePath(const std::string& nameOrPath);

  // Told after each successful load, and with the error of each failed one.
  Event<const Scene&> sceneLoaded;
  Event<const std::string&> loadFailed;
  const std::string& lastError() const { return lastError_; }

 private:
  std::string change(const std::string& path, int buildIndex, bool now);

  World& world_;
  Resources& res_;
  std::vector<std::string> buildList_;
  bool buildListRead_ = false;
  std::string lastError_;
};

}  // namespace vrinko

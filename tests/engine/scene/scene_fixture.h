#pragma once
// A headless world with Resources and a SceneManager that find the tests' own scenes and
// templates (tests/engine/scene/data) before the game's assets.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scene/scene_test_types.h"
#include "vrinko/core/world.h"
#include "vrinko/scene/resources.h"
#include "vrinko/scene/scene_manager.h"

namespace scenetest {

inline std::string testDataDir() { return std::string(VRINKO_SOURCE_DIR) + "/tests/engine/scene/data"; }

class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture() : res(vrinko::Resources::install(world)), scenes(vrinko::SceneManager::install(world)) {
    res.addRoot(testDataDir());
    res.registerLoader(TextAsset::kAssetKind, [](const std::filesystem::path& file, const std::string&) {
      std::ifstream in(file);
      std::ostringstream s;
      s << in.rdbuf();
      auto a = std::make_shared<TextAsset>();
      a->text = s.str();
      return std::shared_ptr<void>(a);
    });
    awakeLog().clear();
  }
  vrinko::World world;
  vrinko::Resources& res;
  vrinko::SceneManager& scenes;
};

}  // namespace scenetest

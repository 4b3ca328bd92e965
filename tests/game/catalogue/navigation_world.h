#pragma once
// A headless game world with every engine module and the real menu assets, for the loader, the
// catalogue, the library and the menu: the data folder and a catalogue folder are temporary, and
// the run's single objects (loader, kept screens) belong to each test's own world.
#include <gtest/gtest.h>

#include "scratch_dir.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/catalogue/archive_builder.h"
#include "game/ads/ad_break_timer.h"
#include "game/catalogue/mod_selection_manager.h"
#include "game/catalogue/mode_select.h"
#include "game/game_setup.h"
#include "game/loading/remote_load_scene.h"
#include "game/menus/my_beats_manager.h"
#include "game/menus/soundboards_selection_manager.h"
#include "runtime/src/engine_host.h"
#include "vrinko/catalogue/sha256.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/scene/scene_manager.h"
#include "vrinko/store/key_value_store.h"

namespace vrinko::game::test {

namespace fs = std::filesystem;

// Records what the loader asks of the ad-break timer.
class FakeAdBreakTimer : public AdBreakTimer {
 public:
  int offs = 0, ons = 0;
  void DesableAdsTimer() override { ++offs; }
  void EnableeAdsTimer() override { ++ons; }
};

class NavigationTest : public ::testing::Test {
 protected:
  NavigationTest()
      : dir_(vrinko::testing::scratchDir("vrinko_nav")) {}

  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::remove_all(dir_);
    fs::create_directories(catalogueDir());
    EngineSetup s;
    s.headless = true;
    s.width = 640;
    s.height = 360;
    s.dataDir = (dir_ / "data").string();
    s.settings = {{"catalogue.address", catalogueDir().string()}};
    std::string error;
    host_ = EngineHost::install(world, s, error);
    ASSERT_TRUE(host_) << error;
    installGame(world);
  }
  void TearDown() override {
    if (host_) host_->shutdown();
    host_.reset();
    fs::remove_all(dir_);
  }

  fs::path catalogueDir() const { return dir_ / "catalogue"; }
  fs::path dataDir() const { return dir_ / "data"; }
  EngineHost& host() { return *host_; }
  KeyValueStore& store() { return *world.services().get<KeyValueStore>(); }
  SceneManager& scenes() { return *SceneManager::of(world); }
  const Scene& scene() const { return world.activeScene(); }

  void load(const std::string& scene) { ASSERT_EQ(host_->loadScene(scene), "") << scene; }
  void steps(int frames) { world.stepFrames(static_cast<std::uint64_t>(frames)); }
  void seconds(double s) { world.stepSeconds(s); }
  // Steps until the condition holds; false after `limit` seconds of game time.
  bool until(const std::function<bool()>& done, double limit = 5) {
    const double end = world.time().time + limit;
    while (!done()) {
      if (world.time().time > end) return false;
      world.step();
    }
    return true;
  }
  bool loaderIdle() {
    RemoteLoadScene* l = RemoteLoadScene::shared(world).instance.get();
    return l && !l->_open && !l->_root->activeSelf();
  }

  // A downloadable stage in the test catalogue folder: one small scene under an address key.
  void shipStage(const std::string& key, const std::string& marker = "RemoteMarker") {
    const std::string scene = R"({"name": ")" + key + R"(", "objects": [{"name": ")" + marker + R"("}]})";
    const std::string archive =
        cattest::buildArchive({{cattest::ArchiveEntry::File, "scenes/" + key + ".json", scene}});
    std::ofstream(catalogueDir() / (key + ".tar.gz"), std::ios::binary) << archive;
    entries_.push_back({{"key", key},
                        {"archive", key + ".tar.gz"},
                        {"size", archive.size()},
                        {"sha256", Sha256::hex(archive)},
                        {"scene", "scenes/" + key + ".json"}});
    std::ofstream(catalogueDir() / "index.json") << nlohmann::json{{"entries", entries_}}.dump();
  }

  World world{std::make_unique<FixedStepTimeSource>(60.0)};

 private:
  fs::path dir_;
  std::unique_ptr<EngineHost> host_;
  nlohmann::json entries_ = nlohmann::json::array();
};

}  // namespace vrinko::game::test

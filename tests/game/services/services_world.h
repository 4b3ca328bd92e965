#pragma once
// A bare world for the service components: a test clock, the settings, a store in a temporary
// data folder, and fakes of the platform layers installed by each test. The components' shared
// instances belong to each test's own world.
#include <gtest/gtest.h>

#include "scratch_dir.h"
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "game/services/live_user_tracker.h"
#include "game/services/my_analytics.h"
#include "game/services/notification_manager_android.h"
#include "game/services/wifi_check.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/settings/settings.h"
#include "vrinko/store/data_folder.h"
#include "vrinko/store/key_value_store.h"

namespace vrinko::game::test {

// Runs fn on another thread and waits for it: how an SDK's worker delivers an answer.
template <class Fn>
void onWorkerThread(Fn fn) {
  std::thread t(std::move(fn));
  t.join();
}

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest()
      : dir_(vrinko::testing::scratchDir("vrinko_services")) {
    std::filesystem::remove_all(dir_);
    Settings s;
    s.define("presence.databaseUrl", std::string("http://db.test"));
    s.define("connectivity.check", std::string("on"));
    Settings::install(world, std::move(s));
    folder_ = &DataFolder::install(world, dir_);
    KeyValueStore::install(world, *folder_);
    Log::beginCapture();
  }
  ~ServicesTest() override {
    Log::endCapture();
    std::filesystem::remove_all(dir_);
  }

  template <class T>
  T& make(const std::string& name) {
    return *world.createObject(name)->addComponent<T>();
  }
  Settings& settings() { return *const_cast<Settings*>(world.services().get<Settings>()); }
  KeyValueStore& store() { return *world.services().get<KeyValueStore>(); }
  int logCount(const std::string& text) const {
    int n = 0;
    for (const auto& l : Log::captured()) n += l.text == text;
    return n;
  }

  ManualTimeSource* clock_ = new ManualTimeSource;
  World world{std::unique_ptr<TimeSource>(clock_)};

 private:
  std::filesystem::path dir_;
  DataFolder* folder_ = nullptr;
};

}  // namespace vrinko::game::test

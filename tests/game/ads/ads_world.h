#pragma once
// A headless game world for the remote configuration, the ad services and the cross-promotion,
// with a real HTTP server on 127.0.0.1 standing in for the configuration host and the promoted
// games' picture host. Each test starts the world with its own settings (start()), because the
// configuration reader and the ad services are made when the game is installed. What a run shares
// (its single objects, the configuration's values) lives in its world, so each test starts fresh.
#include <gtest/gtest.h>

#include "scratch_dir.h"
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/navigation_world.h"
#include "game/ads/ads_controller.h"
#include "game/ads/ads_mediation.h"
#include "game/ads/consent_manager.h"
#include "game/ads/test_ad_network.h"
#include "game/ads/timer_ads.h"
#include "game/config/apps_images.h"
#include "game/config/show.h"
#include "game/config/show_android.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/scene/resources.h"

namespace vrinko::game::test {

// A 4x3 RGBA PNG.
inline const std::string kSmallPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x03\x08\x06\x00\x00"
    "\x00\xb4\xf4\xae\xc6\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xf8\x1f\xa0\xf1\x1f\x19\x33\x10\x14\x00\x00\xf2"
    "\x4d\x1d\x89\x61\x92\x3b\xb2\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    75);

// A 4x3 JPEG.
inline const std::string kSmallJpeg(
    "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xdb\x00\x43\x00\x14\x0e\x0f"
    "\x12\x0f\x0d\x14\x12\x10\x12\x17\x15\x14\x18\x1e\x32\x21\x1e\x1c\x1c\x1e\x3d\x2c\x2e\x24\x32\x49\x40\x4c\x4b\x47"
    "\x40\x46\x45\x50\x5a\x73\x62\x50\x55\x6d\x56\x45\x46\x64\x88\x65\x6d\x77\x7b\x81\x82\x81\x4e\x60\x8d\x97\x8c\x7d"
    "\x96\x73\x7e\x81\x7c\xff\xdb\x00\x43\x01\x15\x17\x17\x1e\x1a\x1e\x3b\x21\x21\x3b\x7c\x53\x46\x53\x7c\x7c\x7c\x7c"
    "\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c"
    "\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\x7c\xff\xc0\x00\x11\x08\x00\x03\x00\x04\x03"
    "\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xc4\x00\x15\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x04\xff\xc4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\xc4"
    "\x00\x15\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x04\x05\xff\xc4\x00\x14\x11\x01\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\xda\x00\x0c\x03\x01\x00\x02\x11\x03\x11\x00\x3f"
    "\x00\x8c\x05\x70\x9f\xff\xd9",
    287);

// The configuration host and the picture host in one: each path answers what the test set, with
// an optional delay; requests are counted and the "v" values kept.
class ConfigHost {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
  };

  ConfigHost() {
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      Reply r;
      {
        std::lock_guard lock(m_);
        ++hits_[req.path];
        if (req.has_param("v")) vs_.push_back(req.get_param_value("v"));
        auto it = replies_.find(req.path);
        if (it == replies_.end() || it->second.empty()) {
          res.status = 404;
          return;
        }
        r = it->second.front();
        if (it->second.size() > 1) it->second.erase(it->second.begin());  // the last reply stays
      }
      for (auto waited = std::chrono::milliseconds(0); waited < r.delay && !stopping_;
           waited += std::chrono::milliseconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.status = r.status;
      res.set_content(r.body, "application/octet-stream");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ConfigHost() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  ConfigHost(const ConfigHost&) = delete;
  ConfigHost& operator=(const ConfigHost&) = delete;

  // Replies in turn; the last one is repeated from then on.
  void serve(const std::string& path, std::vector<Reply> replies) {
    std::lock_guard lock(m_);
    replies_[path] = std::move(replies);
  }
  int hits(const std::string& path) const {
    std::lock_guard lock(m_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  std::vector<std::string> vValues() const {
    std::lock_guard lock(m_);
    return vs_;
  }
  std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return host() + path; }

 private:
  httplib::Server server_;
  mutable std::mutex m_;
  std::map<std::string, std::vector<Reply>> replies_;
  std::map<std::string, int> hits_;
  std::vector<std::string> vs_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
  std::thread thread_;
};

// A configuration file from its fourteen values (featuring off by default).
struct ConfigFile {
  std::string ads = "true", featured = "false", comment = "Try these";
  // (Every line holds something: an empty line is no line.)
  std::string apps[9] = {"Game One", "none", "none", "Game Two", "none", "none", "Game Three", "none", "none"};
  std::string timer = "30", review = "false";
  std::string text() const {
    std::string t = ads + "\n" + featured + "\n" + comment + "\n";
    for (const std::string& a : apps) t += a + "\n";
    return t + timer + "\n" + review + "\n";
  }
};

class AdsWorldTest : public ::testing::Test {
 protected:
  AdsWorldTest()
      : dir_(vrinko::testing::scratchDir("vrinko_ads")) {}

  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    stop();
    std::filesystem::remove_all(dir_);
  }

  // The world, with these settings over the defaults; the game is installed last, as at start-up.
  void start(std::vector<std::pair<std::string, std::string>> settings = {}) {
    stop();  // one world at a time: the engine's host belongs to the world it was made for
    world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
    EngineSetup s;
    s.headless = true;
    s.width = width;
    s.height = height;
    s.dataDir = (dir_ / "data").string();
    s.settings = std::move(settings);
    std::string error;
    host_ = EngineHost::install(*world, s, error);
    ASSERT_TRUE(host_) << error;
    installGame(*world);
  }
  // The same data folder, a new run: a new world, so nothing the old run shared is left.
  void restart(std::vector<std::pair<std::string, std::string>> settings = {}) {
    stop();
    start(std::move(settings));
  }
  void stop() {
    if (host_) host_->shutdown();
    host_.reset();
    world.reset();
  }

  // Settings for the ad services with the test network, loading quickly.
  static std::vector<std::pair<std::string, std::string>> adSettings(
      std::vector<std::pair<std::string, std::string>> more = {}) {
    std::vector<std::pair<std::string, std::string>> s = {
        {"ads.network", "test"}, {"ads.test.loadSeconds", "0.2"}, {"ads.test.countdownSeconds", "1"}};
    s.insert(s.end(), more.begin(), more.end());
    return s;
  }

  void load(const std::string& scene) { ASSERT_EQ(host_->loadScene(scene), "") << scene; }
  double now() const { return world->time().realtimeSinceStartup; }
  void seconds(double s) { world->stepSeconds(s); }
  // Steps until the condition holds: false after `limit` seconds of game time or 20 s of wall
  // time, whichever comes first (a web reply arrives in wall time).
  bool until(const std::function<bool()>& done, double limit = 30) {
    const double end = world->time().time + limit;
    const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (world->time().time > end || std::chrono::steady_clock::now() > wallEnd) return false;
      world->step();
    }
    return true;
  }
  // Steps game time only while waiting for the web: at most `limit` wall seconds, stepping a
  // frame every millisecond so game time does not race ahead of the server.
  bool untilSlowly(const std::function<bool()>& done, double wallLimit = 20) {
    const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallLimit);
    while (!done()) {
      if (std::chrono::steady_clock::now() > wallEnd) return false;
      world->step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  KeyValueStore& store() { return *world->services().get<KeyValueStore>(); }
  AdsController* ads() { return AdsController::shared(*world).Instance.get(); }
  TestAdNetwork* network() {
    AdsController* a = ads();
    return a ? a->object().getComponent<TestAdNetwork>() : nullptr;
  }
  AdsMediation* mediation() {
    AdsController* a = ads();
    return a ? a->adsMediation.get() : nullptr;
  }

  int width = 640, height = 360;
  std::unique_ptr<World> world;
  EngineHost& host() { return *host_; }
  std::filesystem::path dataDir() const { return dir_ / "data"; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<EngineHost> host_;
};

inline bool shownObject(const Handle<Object>& o) { return o && o->activeSelf(); }

}  // namespace vrinko::game::test

// A headless session with the ad services on (the test network) and the configuration served
// over HTTP from 127.0.0.1: the consent panel at the first start, the menu, the catalogue, the
// stage; the ad break 80 s after the stage loaded with its texts, the interstitial it asks for
// 2 s in, shown as an overlay and closed with its button once its countdown has run; the break
// done 3 s in and closed 7 s in. The music keeps its loop grid in the voice log throughout.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

constexpr std::int64_t kLoop = 240000;  // one loop: 5.0 s at 48 kHz

// The configuration host: ads on, featuring off, a 30 s gap, not in review.
class ConfigServer {
 public:
  ConfigServer() {
    server_.Get("/tkw_data/vrinko_android_v_2_2_config.php", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("// desktop test configuration\ntrue\nfalse\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n30\nfalse\n",
                      "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ConfigServer() {
    server_.stop();
    thread_.join();
  }
  std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::atomic<int> hits{0};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

struct Dumped {
  double time = 0;
  nlohmann::json objects;
  bool active(const std::string& path) const {
    for (const auto& o : objects)
      if (o["path"] == path) return o["active"].get<bool>();
    return false;
  }
};

// Times are counted from the moment the stage is up (the dump right after it appears); the ad
// break's countdown starts within a few frames of it.
const char* kScript = R"(wait 1
screenshot consent.png
dump consent.json
tap Services/Consent/Panel/Agree
wait 0.5
tap Canvas/PlayButton
wait 0.5
tap **/Stages
wait 1.5
tap ModeSelect[0]
waitfor **/Icon_Orange 60
dump stage.json
wait 1
drag **/Icon_Orange PositionParent/Holder1/Vocel
wait 78.2
dump before.json
wait 1.1
dump waiting.json
screenshot ad_break.png
wait 1.9
dump interstitial.json
wait 1.1
dump done.json
screenshot interstitial.png
wait 3.1
dump still_done.json
wait 0.7
dump offered.json
tap Services/Overlay/Close
wait 0.2
dump closed.json
wait 2
quit
)";

TEST(AdsSession, TheAdBreakAndAnInterstitialComeOnTimeAndTheMusicKeepsItsGrid) {
  ConfigServer config;
  SessionFolder folder("ads");
  folder.write("session.txt", kScript);
  const auto r = folder.run(
      "--headless --size 640x360 --data-dir data --script session.txt --voice-log voices.csv --log run.log "
      "--set ads.network=test --set config.host=" +
      config.host());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  const std::string log = folder.read("run.log");
  EXPECT_NE(log.find("Found ... ==>// desktop test configuration"), std::string::npos) << log;
  EXPECT_EQ(config.hits.load(), 1) << "read once, never again";

  const auto dump = [&](const std::string& name) {
    const auto j = nlohmann::json::parse(folder.read(name));
    return Dumped{j["time"].get<double>(), j["objects"]};
  };
  EXPECT_TRUE(dump("consent.json").active("Services/Consent"));
  const Dumped stage = dump("stage.json");
  const auto at = [&](const Dumped& d) { return d.time - stage.time; };
  EXPECT_FALSE(stage.active("Services/Consent")) << "answered";

  const Dumped before = dump("before.json"), waiting = dump("waiting.json"), ad = dump("interstitial.json"),
               done = dump("done.json"), stillDone = dump("still_done.json"), offered = dump("offered.json"),
               closed = dump("closed.json");
  const std::string panel = "TimerAds/AdsBreak_Panel";
  EXPECT_NEAR(at(before), 79.5, 0.1);
  EXPECT_FALSE(before.active(panel)) << "no break before 80 s";
  // 80 s: waiting, with the spinner.
  EXPECT_TRUE(waiting.active(panel));
  EXPECT_TRUE(waiting.active(panel + "/Card/Spinner"));
  EXPECT_FALSE(waiting.active(panel + "/Card/Tick"));
  EXPECT_FALSE(waiting.active("Services/Overlay"));
  // 82 s: the interstitial over the break.
  EXPECT_NEAR(at(ad), 82.5, 0.1);
  EXPECT_TRUE(ad.active("Services/Overlay"));
  EXPECT_FALSE(ad.active("Services/Overlay/Close")) << "its countdown is running";
  EXPECT_TRUE(ad.active(panel + "/Card/Spinner"));
  // 83 s: done, with the tick.
  EXPECT_TRUE(done.active(panel + "/Card/Tick"));
  EXPECT_FALSE(done.active(panel + "/Card/Spinner"));
  EXPECT_NEAR(at(stillDone), 86.7, 0.1);
  EXPECT_TRUE(stillDone.active(panel));
  EXPECT_FALSE(stillDone.active("Services/Overlay/Close")) << "5 s from 82 s";
  EXPECT_TRUE(offered.active("Services/Overlay/Close"));
  // 87 s: the break is over; the player closed the ad.
  EXPECT_FALSE(closed.active(panel));
  EXPECT_FALSE(closed.active("Services/Overlay"));

  // The texts, in order, once each.
  const auto wait = log.find("Ad break: Please Wait...");
  const auto doneLine = log.find("Ad break: Done!  Tap to Close.");
  const auto closedLine = log.find("Ad break: closed");
  ASSERT_NE(wait, std::string::npos) << log;
  ASSERT_NE(doneLine, std::string::npos);
  ASSERT_NE(closedLine, std::string::npos);
  EXPECT_LT(wait, doneLine);
  EXPECT_LT(doneLine, closedLine);
  EXPECT_EQ(log.find("Ad break: Please Wait...", wait + 1), std::string::npos);
  EXPECT_NE(log.find("Ad impression Logged ! interstitial"), std::string::npos);

  // Every voice of the stage's performers sits a whole number of loops after the first one (the
  // menus' click sounds are voices too, off any grid).
  std::istringstream in(folder.read("voices.csv"));
  std::string line;
  std::getline(in, line);
  std::vector<std::int64_t> starts;
  while (std::getline(in, line))
    if (line.find(",PositionParent/") != std::string::npos)
      starts.push_back(std::stoll(line.substr(0, line.find(','))));
  ASSERT_GE(starts.size(), 15u) << "a performer sang through the whole break";
  const std::int64_t first = *std::min_element(starts.begin(), starts.end());
  for (const std::int64_t s : starts) EXPECT_EQ((s - first) % kLoop, 0) << "a voice at sample " << s;
  const std::int64_t last = *std::max_element(starts.begin(), starts.end());
  EXPECT_GE(last - first, 17 * kLoop) << "voices went on through the break and the ad";
}

}  // namespace
}  // namespace vrinko::e2e

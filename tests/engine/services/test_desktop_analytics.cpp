// The desktop analytics file: one JSON object a line with the name, the values in order, the
// layer and the time; rotation at the size cap; batches posted to an address only when one is
// set, the rest at shutdown, a failing address logged once; the dependency check on a worker.
#include <gtest/gtest.h>

#include "scratch_dir.h"
#include <httplib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "vrinko/core/log.h"
#include "vrinko/services/desktop_analytics.h"
#include "vrinko/settings/settings.h"

namespace vrinko {
namespace {

namespace fs = std::filesystem;

// Tests the analytics log through real files and a real HTTP listener on the loopback address. The
// fixture gives a test an emptied directory, make() opens a DesktopAnalytics over it, and lines()
// parses back what reached the disk. Posting tests point the options at a BatchServer and compare
// the batches it took with the file, which must hold the events either way. Where shutdown
// matters, the analytics object sits in an inner block, because its destruction sends what is
// still queued. The settings tests need no directory: they define a key and look at what
// optionsFrom() makes of it.
class AnalyticsFileTest : public ::testing::Test {
 protected:
  AnalyticsFileTest()
      : dir_(vrinko::testing::scratchDir("vrinko_analytics")) {
    // Files left by an earlier run would add to the line counts and to the directory count in the
    // rotation test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~AnalyticsFileTest() override { fs::remove_all(dir_); }

  DesktopAnalytics make(AnalyticsLog::Options o = {}) {
    return DesktopAnalytics(std::make_shared<AnalyticsLog>(DataFolder(dir_), o));
  }
  // ordered_json keeps keys as they stand in the file, which the order checks rely on; plain json
  // would sort them. parse throws on a half-written line, so a torn line fails the test. A missing
  // file gives an empty list.
  std::vector<nlohmann::ordered_json> lines(const std::string& name = AnalyticsLog::kFileName) const {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(dir_ / name);
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::ordered_json::parse(l));
    return out;
  }
  // A missing file counts as 0 bytes, which the rotation loop reads as "not rotated yet".
  std::uintmax_t size(const std::string& name) const { return fs::exists(dir_ / name) ? fs::file_size(dir_ / name) : 0; }

  fs::path dir_;
};

TEST_F(AnalyticsFileTest, EachEventIsOneJsonLineWithItsValuesInOrder) {
  {
    DesktopAnalytics a = make();
    // The keys are deliberately out of alphabetical order: a sorted map would write "a" before "b"
    // and fail the comparison.
    a.logEvent("Level End - PlayTime", {{"Level_2", 1235}, {"b", -1}, {"a", 7}});
    a.addProgressionEvent(ProgressionStatus::Complete, "Level_2", 1235);
    // No score is given here, and the expected line has no "score" key at all, rather than a zero.
    a.addProgressionEvent(ProgressionStatus::Start, "Level_3");
  }
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0]["event"], "Level End - PlayTime");
  EXPECT_EQ(l[0]["values"].dump(), R"({"Level_2":1235,"b":-1,"a":7})");
  EXPECT_EQ(l[0]["sdk"], "analytics");
  const std::string time = l[0]["time"];
  // 10 characters of date, the T, 8 of time, the dot, 3 of milliseconds and the Z make 24.
  EXPECT_EQ(time.size(), 24u) << time;  // 2026-12-23T21:04:05.120Z
  EXPECT_EQ(time.back(), 'Z');
  auto it = l[0].begin();
  EXPECT_EQ(it.key(), "event") << "the name comes first";
  EXPECT_EQ(l[1]["values"].dump(), R"({"status":"Complete","progression":"Level_2","score":1235})");
  EXPECT_EQ(l[2]["values"].dump(), R"({"status":"Start","progression":"Level_3"})");
}

TEST_F(AnalyticsFileTest, ANewRunAppendsToTheFile) {
  // The temporary is destroyed at the end of the statement, so the second one opens a file already
  // closed by the first.
  make().logEvent("first", {});
  make().logEvent("second", {});
  const auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1]["event"], "second");
}

TEST_F(AnalyticsFileTest, TheFileIsRotatedBeforeALineWouldPassTheCap) {
  AnalyticsLog::Options o;
  o.maxBytes = 4096;
  DesktopAnalytics a = make(o);
  const std::string pad(100, 'p');
  int written = 0;
  // Each line is over 100 bytes, so 4096 bytes fill within 41 events; the limit of 1000 only ends
  // the loop if rotation never comes.
  while (size(AnalyticsLog::kRotatedName) == 0 && written < 1000) {
    a.logEvent(pad + std::to_string(written++), {});
    ASSERT_LE(size(AnalyticsLog::kFileName), 4096u);
  }
  // More than 3896 bytes in the rotated file means that less than 200 were still free when it was
  // set aside.
  ASSERT_GT(size(AnalyticsLog::kRotatedName), 4096u - 200) << "rotated when nearly full, not earlier";
  // 60 lines of over 100 bytes are more than 6000 bytes, too much for one file, so a second
  // rotation must happen and replace the older file instead of adding a third.
  for (int i = 0; i < 60; ++i) a.logEvent(pad + std::to_string(written++), {});
  // Two files at most: the current one and the one before; every line whole.
  const auto now = lines(), before = lines(AnalyticsLog::kRotatedName);
  EXPECT_FALSE(now.empty());
  EXPECT_EQ(now.back()["event"], pad + std::to_string(written - 1));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(AnalyticsFileTest, TheDependencyCheckAnswersAvailableFromAWorkerThread) {
  DesktopAnalytics a = make();
  std::thread::id answeredOn;
  // Starts at a value other than the expected one, so a callback that never runs fails the test.
  DependencyStatus status = DependencyStatus::UnavailableOther;
  a.checkAndFixDependenciesAsync([&](DependencyStatus s) {
    status = s;
    answeredOn = std::this_thread::get_id();
  });
  // The callback writes to locals by reference; they may be read only after drain() has waited for
  // it.
  a.drain();
  EXPECT_EQ(status, DependencyStatus::Available);
  EXPECT_NE(answeredOn, std::this_thread::get_id());
}

// Takes posted batches on 127.0.0.1.
class BatchServer {
 public:
  // The handler runs on the server's own threads, hence the lock. It stores the batch before
  // setting the status, so refused posts show up in taken() too.
  explicit BatchServer(int status = 200) {
    server_.Post("/events", [this, status](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      batches.push_back(nlohmann::json::parse(req.body));
      contentType = req.get_header_value("Content-Type");
      res.status = status;
    });
    // The port is bound before the thread starts, so url() already has its number when the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BatchServer() {
    // stop() makes listen_after_bind return; without it join() would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
  std::vector<nlohmann::json> taken() {
    std::lock_guard lock(mutex_);
    return batches;
  }
  std::string contentType;

 private:
  httplib::Server server_;
  std::mutex mutex_;
  std::vector<nlohmann::json> batches;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(AnalyticsFileTest, BatchesArePostedWhenFullAndTheRestAtShutdown) {
  BatchServer server;
  AnalyticsLog::Options o;
  o.postAddress = server.url();
  o.postBatchSize = 3;
  {
    DesktopAnalytics a = make(o);
    // With batches of 3, e0 to e2 and e3 to e5 go out as they fill, and flushPosts() sends e6
    // alone. "last" waits for the end of the block, giving sizes 3, 3, 1 and 1.
    for (int i = 0; i < 7; ++i) a.logEvent("e" + std::to_string(i), {{"n", i}});
    a.log().flushPosts();
    EXPECT_EQ(server.taken().size(), 3u) << "two full batches and the one left, flushed";
    a.logEvent("last", {});
  }
  const auto b = server.taken();
  ASSERT_EQ(b.size(), 4u) << "the last event was posted at shutdown";
  EXPECT_EQ(b[0].size(), 3u);
  EXPECT_EQ(b[0][1]["event"], "e1");
  EXPECT_EQ(b[0][1]["values"]["n"], 1);
  EXPECT_EQ(b[2].size(), 1u);
  EXPECT_EQ(b[3][0]["event"], "last");
  EXPECT_EQ(server.contentType, "application/json");
  EXPECT_EQ(lines().size(), 8u) << "posting keeps the file";
}

TEST_F(AnalyticsFileTest, AFailingAddressIsLoggedOnceAndTheEventsStayInTheFile) {
  BatchServer server(500);
  AnalyticsLog::Options o;
  o.postAddress = server.url();
  // A batch of one makes each event its own post, so the address fails three times for one log
  // line.
  o.postBatchSize = 1;
  Log::beginCapture();
  {
    DesktopAnalytics a = make(o);
    for (int i = 0; i < 3; ++i) a.logEvent("e", {});
    a.log().flushPosts();
  }
  const auto captured = Log::endCapture();
  int failures = 0;
  for (const auto& l : captured) failures += l.text.find("analytics: posting 1 events failed (HTTP 500)") == 0;
  EXPECT_EQ(failures, 1);
  // Three arrivals show that the client keeps posting after the first failure; only the logging
  // stops.
  EXPECT_EQ(server.taken().size(), 3u);
  EXPECT_EQ(lines().size(), 3u);
}

TEST(AnalyticsSettings, PostingIsOffByDefaultAndOnlyOverHttp) {
  Settings s;
  s.define("analytics.postAddress", std::string());
  EXPECT_EQ(AnalyticsLog::optionsFrom(s).postAddress, "");
  s.define("analytics.postAddress", std::string("file:///etc/passwd"));
  Log::beginCapture();
  EXPECT_EQ(AnalyticsLog::optionsFrom(s).postAddress, "");
  Log::endCapture();
  s.define("analytics.postAddress", std::string("https://collect.test/v1"));
  EXPECT_EQ(AnalyticsLog::optionsFrom(s).postAddress, "https://collect.test/v1");
}

// The time-out a post, and every post together at shut-down, may take: a maintainer's setting,
// refused (with one error line) outside (0, 60] seconds.
TEST(AnalyticsSettings, PostTimeOutComesFromTheSettingsWithinItsRange) {
  // 60 is still accepted and 0 is not. NAN is listed because every ordered comparison with it is
  // false, so a check for "too small or too large" would let it pass. A refused value gives way to
  // 10.
  const struct {
    double given, used;
    bool refused;
  } cases[] = {{2.5, 2.5, false}, {60, 60, false}, {0, 10, true}, {-1, 10, true}, {61, 10, true}, {NAN, 10, true}};
  for (const auto& c : cases) {
    Settings s;
    s.define("analytics.postTimeoutSeconds", c.given);
    Log::beginCapture();
    EXPECT_EQ(AnalyticsLog::optionsFrom(s).postTimeoutSeconds, c.used) << c.given;
    EXPECT_EQ(Log::capturedContains("\"analytics.postTimeoutSeconds\""), c.refused) << c.given;
    Log::endCapture();
  }
}

}  // namespace
}  // namespace vrinko

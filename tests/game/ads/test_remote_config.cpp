// The remote configuration: the file format (line ends, blank and comment lines, "true" only in
// lower case, fewer than fourteen lines, a line 12 that is no number), the request's "v" ticks,
// and the reader against a real HTTP server: offline start-up and its 10 s retries, a server
// that fails and then recovers, a slow server, a second reader, and the second file.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ads/ads_world.h"
#include "game/config/config_file.h"
#include "vrinko/core/log.h"

namespace vrinko::game::test {
namespace {

using config::significantLines;

TEST(ConfigFileFormat, SplitsAtEveryLineEndAndDropsBlankAndCommentLines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\nb\nc", {"a", "b", "c"}},
      {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
      {"a\rb\rc", {"a", "b", "c"}},
      {"\n\na\n\r\n\nb\n\n", {"a", "b"}},
      {"// head\na\n# note\nb\n//\n#", {"a", "b"}},
      // Only the very first characters make a comment.
      {"  // kept\n #kept\na//b", {"  // kept", " #kept", "a//b"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(significantLines(c.text), c.lines) << c.text;
}

TEST(ConfigFileFormat, SecondsAreOneWholeFiniteNumber) {
  EXPECT_EQ(config::secondsValue("30"), 30.0f);
  EXPECT_EQ(config::secondsValue("45.5"), 45.5f);
  EXPECT_EQ(config::secondsValue("-1"), -1.0f);
  for (const char* bad : {"", "abc", "30s", " 30", "30 ", "3,5", "nan", "inf", "1e99"})
    EXPECT_FALSE(config::secondsValue(bad)) << bad;
}

TEST(ConfigFileFormat, RequestTicksAreDecimalAndNeverRepeat) {
  std::set<std::string> seen;
  std::string previous;
  for (int i = 0; i < 1000; ++i) {
    const std::string v = config::requestTicks();
    ASSERT_TRUE(std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) << v;
    // Ticks since year 1: 2020 is about 6.37e17, 2100 about 6.62e17.
    ASSERT_EQ(v.size(), 18u) << v;
    ASSERT_GT(v, "637000000000000000");
    ASSERT_LT(v, "662000000000000000");
    if (!previous.empty()) {
      ASSERT_GT(v, previous);
    }
    previous = v;
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(ConfigFileFormat, AddressesOnTheConfigurationHost) {
  EXPECT_EQ(config::fileAddress("", "/p.php", "1"), "");
  EXPECT_EQ(config::fileAddress("bucket.example", "/p.php", "12"), "https://bucket.example/p.php?v=12");
  EXPECT_EQ(config::fileAddress("http://127.0.0.1:8080/", "/p.php", "3"), "http://127.0.0.1:8080/p.php?v=3");
}

// ---------------------------------------------------------------- applying a file

class ConfigApplyTest : public AdsWorldTest {};

TEST_F(ConfigApplyTest, ValuesTakenByPositionOfSignificantLines) {
  start();
  Show* show = Show::shared(*world)._instance.get();
  ASSERT_NE(show, nullptr);
  struct Case {
    const char* what;
    std::string text;
    bool complete;
    bool ads, featured, review;
    float timer;
    std::string app1;  // the first game's name ("" when not read)
  };
  ConfigFile on;
  on.ads = "false";
  on.featured = "true";
  on.timer = "45.5";
  on.review = "true";
  ConfigFile upper;
  upper.ads = "True";
  upper.featured = "TRUE";
  ConfigFile spaced;
  spaced.ads = "true ";
  ConfigFile junk;  // featuring off: lines 2 to 11 may hold anything
  for (std::string& a : junk.apps) a = "true";
  junk.apps[0] = "  // not a comment";
  junk.apps[4] = "12";
  ConfigFile notNumber;
  notNumber.timer = "thirty";
  notNumber.review = "true";
  const std::string thirteen = on.text().substr(0, on.text().rfind("true\n"));
  const Case cases[] = {
      {"all fourteen", on.text(), true, false, true, true, 45.5f, "Game One"},
      {"CRLF and comments between",
       "// config\r\n" + std::string("false\r\n# featured next\r\ntrue\r\n\r\n") +
           on.text().substr(on.text().find("Try")),
       true, false, true, true, 45.5f, "Game One"},
      {"True is not true", upper.text(), true, false, false, false, 30, ""},
      {"no trimming", spaced.text(), true, false, false, false, 30, ""},
      {"featuring off, anything in 2-11", junk.text(), true, true, false, false, 30, ""},
      {"thirteen lines", thirteen, false, false, true, false, 45.5f, "Game One"},
      {"line 12 not a number", notNumber.text(), false, true, false, false, 30, ""},
      {"two lines", "false\ntrue\n", false, false, true, false, 30, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reads into a fresh run's values, with the same reader.
    Show::shared(*world) = Show::Shared{};
    Show::shared(*world)._instance = show;
    EXPECT_EQ(show->Apply(c.text), c.complete);
    EXPECT_EQ(Show::shared(*world).Show_Ads, c.ads);
    EXPECT_EQ(Show::shared(*world).Show_Featured, c.featured);
    EXPECT_EQ(Show::shared(*world).InReview, c.review);
    EXPECT_EQ(Show::shared(*world).TimerAds, c.timer);
    EXPECT_EQ(Show::shared(*world).app1_name, c.app1);
    EXPECT_EQ(show->longStringFromFile, c.text);
  }
}

// A stop before the cross-promotion step leaves it untold; a stop after it does not.
TEST_F(ConfigApplyTest, CrossPromotionIsToldOnlyWhenReadingGotThatFar) {
  start();
  Show* show = Show::shared(*world)._instance.get();
  ASSERT_NE(show, nullptr);
  ConfigFile featured;
  featured.featured = "true";
  featured.apps[1] = "not-a-web-address";
  Log::beginCapture();
  show->Apply("true\ntrue\ncomment\nname\n");  // stops inside lines 2 to 11
  EXPECT_FALSE(Log::capturedContains("Promoted game 1"));
  Log::clearCapture();
  show->Apply(featured.text().substr(0, featured.text().find("30\n")));  // stops at line 12
  seconds(0.1);
  EXPECT_TRUE(Log::capturedContains("Promoted game 1: the picture address is not an http or https address"));
  Log::endCapture();
}

// ---------------------------------------------------------------- against a server

class ConfigFetchTest : public AdsWorldTest {
 protected:
  ConfigHost server;
  static constexpr const char* kFile = "/tkw_data/vrinko_android_v_2_2_config.php";
  static constexpr const char* kSecond = "/tkw_data/vrinko_android_v_1_4_config.php";
  void startOn() { start({{"config.host", server.host()}}); }
};

TEST_F(ConfigFetchTest, OfflineTheDefaultsHoldAndAnAttemptFollowsEvery10Seconds) {
  server.serve(kFile, {{503, "down"}});  // a host is set but nothing useful comes back
  server.serve(kSecond, {{503, "down"}});
  startOn();
  ASSERT_TRUE(untilSlowly([this] { return Show::state(*world) == Show::State::Retrying; }));
  EXPECT_EQ(Show::state(*world), Show::State::Retrying);
  EXPECT_EQ(Show::attempts(*world), 1);
  EXPECT_TRUE(Show::shared(*world).Show_Ads);
  EXPECT_EQ(Show::shared(*world).TimerAds, 30);
  EXPECT_FALSE(Show::shared(*world).Show_Featured);
  EXPECT_FALSE(Show::shared(*world).InReview);
  seconds(9.9);
  EXPECT_EQ(Show::attempts(*world), 1);
  seconds(0.2);
  EXPECT_EQ(Show::attempts(*world), 2);
  // Each failure has to come back from the host before the next 10 s start.
  ASSERT_TRUE(untilSlowly([this] { return Show::attempts(*world) == 4; }, 30));
  EXPECT_EQ(Show::attempts(*world), 4);
  EXPECT_TRUE(ShowAndroid::shared(*world).Show_Original);
}

// No host set is the desktop's normal case, not a failure: one line says so when the game starts,
// the built-in values apply, and nothing is tried again.
TEST_F(ConfigFetchTest, WithNoHostSetOneLineSaysSoAndNothingIsRetried) {
  Log::beginCapture();
  start();  // no host, as on the desktop by default
  seconds(65);
  const auto lines = Log::endCapture();
  int mentions = 0;
  for (const auto& l : lines) {
    if (l.text.find("host") != std::string::npos) ++mentions;
    EXPECT_NE(l.level, LogLevel::Error) << l.text;
    EXPECT_EQ(l.text.rfind("Error ..", 0), std::string::npos) << l.text;
  }
  EXPECT_EQ(mentions, 1) << "one line for the whole run";
  EXPECT_EQ(Show::attempts(*world), 1);
  EXPECT_EQ(Show::state(*world), Show::State::Defaults);
  EXPECT_TRUE(Show::shared(*world).Show_Ads);
  EXPECT_EQ(Show::shared(*world).TimerAds, 30);
  EXPECT_FALSE(Show::shared(*world).Show_Featured);
  EXPECT_FALSE(Show::shared(*world).InReview);
  EXPECT_TRUE(ShowAndroid::shared(*world).Show_Original);
}

TEST_F(ConfigFetchTest, AServerThatFailsThenRecoversIsReadOnTheNextAttemptAndNeverAgain) {
  ConfigFile file;
  file.ads = "false";
  file.timer = "12.5";
  file.review = "true";
  server.serve(kFile, {{503, "down"}, {500, "still down"}, {200, file.text()}});
  startOn();
  ASSERT_TRUE(untilSlowly([this] { return Show::state(*world) == Show::State::Retrying; }));
  EXPECT_TRUE(Show::shared(*world).Show_Ads) << "the defaults while failing";
  const double failedAt = world->time().time;
  // The next attempt comes 10 s after the failure, not before.
  ASSERT_TRUE(until([this] { return Show::attempts(*world) == 2; }))
      << Show::attempts(*world) << " at " << world->time().time;
  EXPECT_GE(world->time().time - failedAt, 10.0 - 1e-9);
  EXPECT_LT(world->time().time - failedAt, 10.1);
  ASSERT_TRUE(untilSlowly([this] { return Show::state(*world) == Show::State::Configured; }));
  EXPECT_EQ(Show::attempts(*world), 3);
  EXPECT_FALSE(Show::shared(*world).Show_Ads);
  EXPECT_EQ(Show::shared(*world).TimerAds, 12.5f);
  EXPECT_TRUE(Show::shared(*world).InReview);
  // Configured for the rest of the run.
  seconds(35);
  EXPECT_EQ(server.hits(kFile), 3);
  const auto vs = server.vValues();
  EXPECT_EQ(std::set<std::string>(vs.begin(), vs.end()).size(), vs.size()) << "a new v on every request";
}

TEST_F(ConfigFetchTest, ASlowServerLeavesTheDefaultsUntilItAnswers) {
  ConfigFile file;
  file.timer = "50";
  server.serve(kFile, {{200, file.text(), std::chrono::milliseconds(600)}});
  startOn();
  world->step();
  EXPECT_EQ(Show::state(*world), Show::State::Defaults);
  EXPECT_EQ(Show::shared(*world).TimerAds, 30);
  const std::uint64_t frameBefore = world->time().frameCount;
  ASSERT_TRUE(untilSlowly([this] { return Show::state(*world) == Show::State::Configured; }));
  EXPECT_GT(world->time().frameCount, frameBefore + 10) << "the game ran on while the reply was on its way";
  EXPECT_EQ(Show::shared(*world).TimerAds, 50);
  EXPECT_EQ(Show::attempts(*world), 1);
}

TEST_F(ConfigFetchTest, ASecondReaderDestroysItselfAndFetchesNothing) {
  server.serve(kFile, {{200, ConfigFile{}.text(), std::chrono::milliseconds(200)}});
  startOn();
  Show* first = Show::shared(*world)._instance.get();
  Show::Init(*world);                          // the run has one: nothing is made
  Resources::of(*world)->instantiate("Show");  // a copy made anyway, as a reloaded scene would
  world->step();
  EXPECT_EQ(Show::shared(*world)._instance.get(), first);
  EXPECT_EQ(world->findObjectsOfType<Show>().size(), 1u);
  ASSERT_TRUE(untilSlowly([this] { return Show::state(*world) == Show::State::Configured; }));
  EXPECT_EQ(server.hits(kFile), 1);
}

TEST_F(ConfigFetchTest, TheSecondFileSetsItsOneFlagOnce) {
  struct Case {
    int status;
    std::string body;
    bool original;
  };
  const Case cases[] = {
      {200, "# second\nfalse\n", false},
      {200, "true", true},
      {200, "True", false},
      {500, "false", true},            // an error sets the flag back to true
      {200, "\n// nothing\n", false},  // no significant line: unchanged from the false set below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    server.serve(kSecond, {{c.status, c.body}});
    const int before = server.hits(kSecond);  // the request leaves while the game is installed
    restart({{"config.host", server.host()}});
    ShowAndroid::shared(*world).Show_Original = false;
    Log::beginCapture();
    const std::string answered =
        c.status == 200 ? "Found ... ==>" + c.body + "<==" : "Error .. HTTP " + std::to_string(c.status);
    ASSERT_TRUE(untilSlowly([&] { return Log::capturedContains(answered); }));
    Log::endCapture();
    EXPECT_EQ(ShowAndroid::shared(*world).Show_Original, c.original);
    seconds(15);
    EXPECT_EQ(server.hits(kSecond), before + 1) << "no retry";
  }
}

}  // namespace
}  // namespace vrinko::game::test

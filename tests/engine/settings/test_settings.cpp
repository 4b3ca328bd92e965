// Settings: defaults, the user's file and --set, each overriding the one before; mistakes are
// reported with where they came from and leave the earlier value.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "store/temp_dir.h"
#include "vrinko/core/log.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/settings/settings.h"

using namespace vrinko;

namespace {

// Writes small settings files into a temporary folder, loads them together with --set pairs, and
// checks both the resulting values and the captured log lines. The defaults settle which keys
// exist and what type each has; the user's file and then --set may only replace those values. A
// refused value costs one error line and leaves what the earlier layer gave. The last test uses no
// files: it fills Settings through define() and checks the limits that WebRequests applies when it
// reads them.
TEST(Settings, LayersOverrideInOrderAndMistakesAreReportedAndIgnored) {
  storetest::TempDir dir;
  const auto defaults = dir.path() / "defaults.json";
  const auto user = dir.path() / "user.json";
  // One key of each type: truth value, whole number, number and text. The stream is a temporary,
  // so the file is closed and complete before load() reads it.
  std::ofstream(defaults) << R"({"ads.enabled": false, "web.maxBytes": 1000, "web.timeoutSeconds": 1.5, "host": "a.example"})";
  std::ofstream(user) << R"({"web.maxBytes": 2000, "web.timeoutSeconds": 3, "colour": 1, "host": 5})";

  Log::beginCapture();
  // Two good pairs and three bad ones: a word for a number, an unknown key, and a fraction for a
  // whole number.
  Settings s = Settings::load({{"ads.enabled", "true"}, {"web.timeoutSeconds", "soon"}, {"nope", "1"}, {"host", "127.0.0.1:8080"},
                               {"web.maxBytes", "12.5"}},
                              defaults, user);
  const auto lines = Log::endCapture();

  EXPECT_TRUE(s.getBool("ads.enabled"));
  EXPECT_EQ(s.sourceOf("ads.enabled"), "--set");
  // Traced through the layers: 1000 from the defaults, 2000 from the user's file, then "12.5" is
  // refused and 2000 stays, along with its source.
  EXPECT_EQ(s.getInt("web.maxBytes"), 2000);
  EXPECT_EQ(s.sourceOf("web.maxBytes"), user.string());
  EXPECT_DOUBLE_EQ(s.getNumber("web.timeoutSeconds"), 3.0);  // a whole number is a number
  // The user's 5 was refused for its type, which does not stop the later --set from replacing the
  // default.
  EXPECT_EQ(s.getString("host"), "127.0.0.1:8080");
  EXPECT_FALSE(s.has("colour"));
  // For a key no layer defines, the caller's fallback is returned.
  EXPECT_EQ(s.getInt("missing", 42), 42);

  std::vector<std::string> texts;
  for (const auto& l : lines) {
    EXPECT_EQ(l.level, LogLevel::Error);
    texts.push_back(l.text);
  }
  // Mistakes in the file come before those in --set, and the latter follow the order in which the
  // pairs were given.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "settings: unknown key \"colour\" in " + user.string() + "; ignored",
                       "settings: \"host\" in " + user.string() + " should be a text; ignored",
                       "settings: \"web.timeoutSeconds\" in --set should be a number, not \"soon\"; ignored",
                       "settings: unknown key \"nope\" in --set; ignored",
                       "settings: \"web.maxBytes\" in --set should be a whole number, not \"12.5\"; ignored",
                   }));
}

TEST(Settings, TheShippedDefaultsHaveTheWebKeys) {
  Settings s = Settings::load({}, Settings::defaultsFile(), {});
  EXPECT_GT(s.getNumber("web.timeoutSeconds"), 0);
  EXPECT_GT(s.getInt("web.maxBytes"), 0);
  // The defaults are named by this word, whereas the user's file is named by its path.
  EXPECT_EQ(s.sourceOf("web.maxBytes"), "defaults");
}

TEST(Settings, UserFileFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied because the changes below may invalidate the pointer; afterwards saved only tells
  // whether the variable was set.
  const std::string keep = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(Settings::userFile(), std::filesystem::path("/cfg/vrinko/settings.json"));
  ::unsetenv("XDG_CONFIG_HOME");
  // Without the variable the path falls back to .config under HOME, which must be set for this
  // test to run.
  EXPECT_EQ(Settings::userFile(), std::filesystem::path(std::getenv("HOME")) / ".config/vrinko/settings.json");
  if (saved) ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

struct HostileValue {
  const char* text;  // as given with --set
};

class HostileSetting : public ::testing::TestWithParam<HostileValue> {};

// Texts that from_chars reads as numbers but no setting means; each is refused with one line
// naming the key, the source and the text, and the earlier value stays.
TEST_P(HostileSetting, IsRefusedAndTheEarlierValueStays) {
  storetest::TempDir dir;
  const auto defaults = dir.path() / "defaults.json";
  std::ofstream(defaults) << R"({"web.timeoutSeconds": 20.0, "web.maxBytes": 1000})";
  Log::beginCapture();
  const Settings s = Settings::load({{"web.timeoutSeconds", GetParam().text}}, defaults, {});
  const auto lines = Log::endCapture();
  EXPECT_DOUBLE_EQ(s.getNumber("web.timeoutSeconds"), 20.0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, std::string("settings: \"web.timeoutSeconds\" in --set should be a number, not \"") +
                               GetParam().text + "\"; ignored");
}

// The spellings vary in case, sign and length; 1e999 is past the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(Cases, HostileSetting,
                         ::testing::Values(HostileValue{"nan"}, HostileValue{"NaN"}, HostileValue{"inf"},
                                           HostileValue{"-infinity"}, HostileValue{"1e999"}, HostileValue{""}));

TEST(Settings, HostileFilesAreRefusedWithOneLineAndNeverBlock) {
  storetest::TempDir dir;
  const auto defaults = dir.path() / "defaults.json";
  std::ofstream(defaults) << R"({"web.timeoutSeconds": 20.0})";
  struct Case {
    std::string name;
    // Puts the troublesome entry at the given path; it runs before the capture starts.
    std::function<void(const std::filesystem::path&)> make;
    const char* mentions;
  };
  // The FIFO has no writer, so a plain open for reading would wait forever. The large file holds
  // 1048577 bytes, one more than the limit.
  const std::vector<Case> cases{
      {"fifo.json", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is not a regular file"},
      {"folder.json", [](const auto& p) { std::filesystem::create_directory(p); }, "is a folder, not a file"},
      {"huge.json", [](const auto& p) { std::ofstream(p) << std::string((1u << 20) + 1, ' '); },
       "is larger than 1048576 bytes"},
      // A number past the double range makes the whole file unreadable, as any other JSON error.
      {"infinite.json", [](const auto& p) { std::ofstream(p) << R"({"web.timeoutSeconds": 1e999})"; },
       "is not a JSON object of settings"},
  };
  for (const auto& c : cases) {
    const auto user = dir.path() / c.name;
    c.make(user);
    Log::beginCapture();
    const Settings s = Settings::load({}, defaults, user);
    const auto lines = Log::endCapture();
    EXPECT_DOUBLE_EQ(s.getNumber("web.timeoutSeconds"), 20.0) << c.name;
    // Checked before lines[0] is read, and also shows that one bad file is reported once, not once
    // per layer or key.
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].text.find(c.mentions), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(user.string()), std::string::npos) << lines[0].text;
  }
}

TEST(Settings, WebTimeOutsOutOfRangeKeepTheirDefaults) {
  Settings s;
  // A finite double, so it passes as a number; it is the range check in optionsFrom that must turn
  // it down.
  s.define("web.timeoutSeconds", 1e308);
  s.define("web.connectTimeoutSeconds", -1.0);
  s.define("web.maxBytes", std::int64_t{-5});
  Log::beginCapture();
  const auto o = WebRequests::optionsFrom(s);
  const auto lines = Log::endCapture();
  // A default-constructed Options holds the values that out-of-range settings must fall back to.
  const WebRequests::Options defaults;
  EXPECT_DOUBLE_EQ(o.timeoutSeconds, defaults.timeoutSeconds);
  EXPECT_DOUBLE_EQ(o.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
  EXPECT_EQ(o.maxBytes, defaults.maxBytes);
  ASSERT_EQ(lines.size(), 3u);
  // The line names the source as defaults because define() was given no other.
  EXPECT_NE(lines[0].text.find("\"web.timeoutSeconds\" from defaults is 1e+308"), std::string::npos) << lines[0].text;
}

}  // namespace

// Settings: defaults, the user's file and --set, each overriding the one before; mistakes are
// reported with where they came from and leave the earlier value.
#include <gtest/gtest.h>

#include <fstream>

#include "store/temp_dir.h"
#include "vrinko/core/log.h"
#include "vrinko/settings/settings.h"

using namespace vrinko;

namespace {

TEST(Settings, LayersOverrideInOrderAndMistakesAreReportedAndIgnored) {
  storetest::TempDir dir;
  const auto defaults = dir.path() / "defaults.json";
  const auto user = dir.path() / "user.json";
  std::ofstream(defaults) << R"({"ads.enabled": false, "web.maxBytes": 1000, "web.timeoutSeconds": 1.5, "host": "a.example"})";
  std::ofstream(user) << R"({"web.maxBytes": 2000, "web.timeoutSeconds": 3, "colour": 1, "host": 5})";

  Log::beginCapture();
  Settings s = Settings::load({{"ads.enabled", "true"}, {"web.timeoutSeconds", "soon"}, {"nope", "1"}, {"host", "127.0.0.1:8080"},
                               {"web.maxBytes", "12.5"}},
                              defaults, user);
  const auto lines = Log::endCapture();

  EXPECT_TRUE(s.getBool("ads.enabled"));
  EXPECT_EQ(s.sourceOf("ads.enabled"), "--set");
  EXPECT_EQ(s.getInt("web.maxBytes"), 2000);
  EXPECT_EQ(s.sourceOf("web.maxBytes"), user.string());
  EXPECT_DOUBLE_EQ(s.getNumber("web.timeoutSeconds"), 3.0);  // a whole number is a number
  EXPECT_EQ(s.getString("host"), "127.0.0.1:8080");
  EXPECT_FALSE(s.has("colour"));
  EXPECT_EQ(s.getInt("missing", 42), 42);

  std::vector<std::string> texts;
  for (const auto& l : lines) {
    EXPECT_EQ(l.level, LogLevel::Error);
    texts.push_back(l.text);
  }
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
  EXPECT_EQ(s.sourceOf("web.maxBytes"), "defaults");
}

TEST(Settings, UserFileFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string keep = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(Settings::userFile(), std::filesystem::path("/cfg/vrinko/settings.json"));
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(Settings::userFile(), std::filesystem::path(std::getenv("HOME")) / ".config/vrinko/settings.json");
  if (saved) ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

}  // namespace

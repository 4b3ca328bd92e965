// The command line: every option lands in its field, and what is not understood is refused with
// a message that names it.
#include <gtest/gtest.h>

#include "vrinko/runtime/options.h"

namespace vrinko::runtime {
namespace {

// No arguments at all is a valid command line. The frame limit is an empty optional, which a
// caller can tell apart from a limit of 0.
TEST(RunOptions, DefaultsAreAWindowAtFullHdAndSixtyFrames) {
  const auto p = parseOptions(std::vector<std::string>{});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_FALSE(p.options.headless);
  EXPECT_EQ(p.options.width, 1920);
  EXPECT_EQ(p.options.height, 1080);
  EXPECT_DOUBLE_EQ(p.options.fps, 60);
  EXPECT_FALSE(p.options.frames.has_value());
}

// Each value differs from the default checked above, so an option that was accepted but never
// stored would show up here.
TEST(RunOptions, EveryOptionReachesItsField) {
  const auto p = parseOptions(std::vector<std::string>{
      "--headless", "--script", "s.txt", "--frames", "10", "--data-dir", "/tmp/d", "--seed", "42", "--size",
      "1280x720", "--fps", "30", "--mix-out", "m.wav", "--voice-log", "v.csv", "--log", "l.txt", "--set",
      "ads.host=127.0.0.1", "--set", "timeout=3", "--scene", "Menu"});
  ASSERT_TRUE(p.ok()) << p.error;
  const RunOptions& o = p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scriptFile, "s.txt");
  EXPECT_EQ(o.frames, 10u);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_DOUBLE_EQ(o.fps, 30);
  EXPECT_EQ(o.mixOut, "m.wav");
  EXPECT_EQ(o.voiceLog, "v.csv");
  EXPECT_EQ(o.logFile, "l.txt");
  // Repeating --set adds entries in command line order instead of replacing the earlier one. The
  // assertion also keeps the two indexed reads below in range.
  ASSERT_EQ(o.settings.size(), 2u);
  EXPECT_EQ(o.settings[0], (std::pair<std::string, std::string>{"ads.host", "127.0.0.1"}));
  EXPECT_EQ(o.settings[1], (std::pair<std::string, std::string>{"timeout", "3"}));
  EXPECT_EQ(o.startScene, "Menu");
}

// The text is cut at its first equals sign: query=a=b becomes the key query and the value a=b.
TEST(RunOptions, SettingValuesMayHoldEqualsSigns) {
  const auto p = parseOptions(std::vector<std::string>{"--set", "query=a=b"});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.options.settings.at(0).second, "a=b");
}

// --headless alone is refused further down for want of a script, yet together with --help it
// passes, so asking for help lifts that requirement.
TEST(RunOptions, DemoAndHelpNeedNothingElse) {
  EXPECT_EQ(parseOptions(std::vector<std::string>{"--demo", "out"}).options.demoDir, "out");
  EXPECT_TRUE(parseOptions(std::vector<std::string>{"--help"}).options.help);
  EXPECT_TRUE(parseOptions(std::vector<std::string>{"--headless", "--help"}).ok());
}

// mentions is a piece of the expected message, not the whole of it, so the wording around it can
// change without breaking a case.
struct BadLine {
  std::vector<std::string> args;
  const char* mentions;
};

class RefusedCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(RefusedCommandLine, NamesWhatIsWrong) {
  const auto p = parseOptions(GetParam().args);
  ASSERT_FALSE(p.ok());
  EXPECT_NE(p.error.find(GetParam().mentions), std::string::npos) << p.error;
}

// Several cases sit at an edge. 46341 squared is 2147488281, just past the largest signed 32-bit
// integer, so a limit checked on a 32-bit product could overflow. 8193 is one past the largest
// side. A frame count of -3 must not wrap round to a huge unsigned number, and nan needs care
// because every ordered comparison with it is false. Two cases concern combinations: --demo
// excludes --script, and --headless requires it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(BadLine{{"--bogus"}, "--bogus"}, BadLine{{"--script"}, "needs a value"},
                      BadLine{{"--frames", "ten"}, "ten"}, BadLine{{"--frames", "-3"}, "-3"},
                      BadLine{{"--size", "1920"}, "WIDTHxHEIGHT"}, BadLine{{"--size", "0x10"}, "0x10"},
                      BadLine{{"--fps", "0"}, "frame rate"}, BadLine{{"--fps", "fast"}, "fast"},
                      BadLine{{"--seed", "1.5"}, "1.5"}, BadLine{{"--set", "novalue"}, "key=value"},
                      BadLine{{"--set", "=x"}, "key=value"}, BadLine{{"--demo", "o", "--script", "s"}, "--demo"},
                      BadLine{{"--headless"}, "--script"},
                      // Sizes and rates are bounded here, before the renderer asks for the memory.
                      BadLine{{"--size", "46341x46341"}, "46341x46341"}, BadLine{{"--size", "8193x10"}, "8192x8192"},
                      BadLine{{"--size", "99999999999x1"}, "99999999999x1"}, BadLine{{"--size", "-5x5"}, "-5x5"},
                      BadLine{{"--fps", "nan"}, "nan"}, BadLine{{"--fps", "inf"}, "inf"},
                      BadLine{{"--fps", "1e-9"}, "1e-9"}, BadLine{{"--fps", "1001"}, "1001"},
                      BadLine{{"--frames", "99999999999999999999999"}, "99999999999999999999999"}));

// The counterpart of the refused 8193x10: the limit of 8192 is inclusive, and both sides may reach
// it at once.
TEST(RunOptions, TheLargestScreenIsAccepted) {
  const auto p = parseOptions(std::vector<std::string>{"--size", "8192x8192"});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.options.width, 8192);
  EXPECT_EQ(p.options.height, 8192);
}

}  // namespace
}  // namespace vrinko::runtime

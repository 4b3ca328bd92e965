// The executable's command line and scripted sessions: how a session ends, and how a bad line
// stops it with the line named.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

// GoogleTest builds a new fixture object for each test, so each one works with its own
// SessionFolder. Files a run leaves behind are read back through the same folder by relative path.
class SessionTest : public ::testing::Test {
 protected:
  SessionFolder folder{"session"};
  // The text must be on disk before the run, because the command line names session.txt. Options
  // in extra come last, so a test can add one such as --fps 25.
  SessionFolder::Result script(const std::string& text, const std::string& extra = "") {
    folder.write("session.txt", text);
    return folder.run("--headless --data-dir data --script session.txt " + extra);
  }
};

TEST_F(SessionTest, FixedFrameCountEndsNormally) {
  const auto r = folder.run("--headless --frames 10 --data-dir data --log run.log");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(folder.read("run.log").find("first frame drawn"), std::string::npos);
}

TEST_F(SessionTest, DataDirHoldsTheStoreAndUnknownSettingsAreReported) {
  const auto r = folder.run("--headless --frames 1 --data-dir saved/here --set no.such.key=1");
  // An unknown key is reported but does not fail the run: the exit code stays 0 while the output
  // names the key.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(folder.path("saved/here/store.sqlite3"))) << r.output;
  EXPECT_NE(r.output.find("no.such.key"), std::string::npos) << r.output;
}

// The terminal shows warnings and errors only; every line goes to the run log in the state
// folder, whose previous run is kept; --verbose prints everything, --log writes where asked.
TEST_F(SessionTest, PlainLinesGoToTheRunLogAndTheTerminalStaysQuiet) {
  const std::string runLog = "state/vrinko/vrinko.log";
  const auto first = folder.run("--headless --frames 3 --data-dir data --set no.such.key=1");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(first.output.find("first frame drawn"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("no.such.key"), std::string::npos) << "warnings still reach the terminal";
  // Held in memory because the next run starts a new log under this name; the whole text is
  // compared with the kept copy below.
  const std::string firstLog = folder.read(runLog);
  EXPECT_NE(firstLog.find("first frame drawn"), std::string::npos) << firstLog;
  EXPECT_NE(firstLog.find("no.such.key"), std::string::npos);

  // The unknown setting is left out this time, so finding its name in the new log would mean that
  // the old lines were still there.
  const auto second = folder.run("--headless --frames 3 --data-dir data --verbose");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("first frame drawn"), std::string::npos) << second.output;
  EXPECT_EQ(folder.read("state/vrinko/vrinko.previous.log"), firstLog) << "the previous run is kept";
  EXPECT_EQ(folder.read(runLog).find("no.such.key"), std::string::npos) << "a fresh log for each run";

  // A capped log stops growing and says so.
  const auto capped = folder.run("--headless --frames 3 --data-dir data --set log.maxBytes=64");
  ASSERT_EQ(capped.exitCode, 0) << capped.output;
  const std::string cappedLog = folder.read(runLog);
  // The 64 bytes are used up before the first frame is drawn: the line about the cap is present,
  // and the frame line that the first run logged is missing.
  EXPECT_NE(cappedLog.find("size cap"), std::string::npos) << cappedLog;
  EXPECT_EQ(cappedLog.find("first frame drawn"), std::string::npos) << cappedLog;
}

TEST_F(SessionTest, HelpAndRefusedOptions) {
  const auto help = folder.run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  const auto bad = folder.run("--size huge");
  // A refused option has its own exit code, 2, and the message repeats the option together with
  // its value.
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("--size huge"), std::string::npos) << bad.output;
}

// One script that must fail and the text its output must contain. Both point to string literals,
// which live as long as the program.
struct BadSession {
  const char* script;
  const char* mentions;
};

// Takes script() and the folder from SessionTest, and GetParam() from the parameter interface.
class BadSessionLine : public SessionTest, public ::testing::WithParamInterface<BadSession> {};

TEST_P(BadSessionLine, ExitsNonZeroNamingTheLine) {
  // The call is to the inherited method; the argument is the field of the same name. These scripts
  // have no quit, so the bad line itself has to end the run with a failure.
  const auto r = script(GetParam().script);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find(GetParam().mentions), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSessionLine,
    ::testing::Values(BadSession{"wait 0.1\n# fine so far\njump 3\n", "line 3: `jump 3`: unknown command jump"},
                      BadSession{"wait 0.1\ntap **/NoSuchObject\n", "line 2: `tap **/NoSuchObject`"},
                      BadSession{"drag Canvas/A NotThere[0]\n", "line 1: `drag Canvas/A NotThere[0]`"},
                      BadSession{"wait 0.1\ndump missing/dir/state.json\n",
                                 "line 2: `dump missing/dir/state.json`: cannot write"},
                      BadSession{"wait 0.1\nscreenshot missing/dir/shot.png\n",
                                 "line 2: `screenshot missing/dir/shot.png`"},
                      BadSession{"load scenes/no_such_scene.json\n", "line 1: `load scenes/no_such_scene.json`"}));

TEST_F(SessionTest, AMissingScriptFileIsAnError) {
  // Runs the program directly, since script() would write a script file first.
  const auto r = folder.run("--headless --script nowhere.txt");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("nowhere.txt"), std::string::npos) << r.output;
}

TEST_F(SessionTest, DumpDescribesTheWorldAfterTheWait) {
  const auto r = script("wait 0.5\ndump state.json\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto doc = nlohmann::json::parse(folder.read("state.json"));
  // Frame 30 falls at 30/60 = 0.5 s, so the dump is taken on the very frame that completes the
  // wait.
  EXPECT_DOUBLE_EQ(doc.at("time").get<double>(), 0.5);
  EXPECT_EQ(doc.at("frame").get<int>(), 31);  // frames 0 to 30 at 60 fps
  EXPECT_TRUE(doc.at("objects").is_array());
}

TEST_F(SessionTest, FrameRateSetsTheHeadlessStep) {
  const auto r = script("wait 1\ndump state.json\n", "--fps 25");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // One second at 25 fps covers frames 0 to 25, which makes 26; at the 60 fps of the test above it
  // would be 61.
  EXPECT_EQ(nlohmann::json::parse(folder.read("state.json")).at("frame").get<int>(), 26);
}

}  // namespace
}  // namespace vrinko::e2e

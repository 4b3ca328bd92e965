// The script runner against a recording host: what each command does, in which frame, and how a
// failing line stops the session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "vrinko/core/world.h"
#include "vrinko/runtime/script_runner.h"

namespace vrinko::runtime {
namespace {

namespace fs = std::filesystem;

// Records every call with the frame it happened before; objects are "on screen" where the test
// puts them.
class RecordingHost : public SessionHost {
 public:
  // Keeps a reference to the world, so the world must be built before this host and outlive it.
  explicit RecordingHost(World& w) : world_(w) {}
  // `at` stays at its default for calls that carry no position, such as a pointer release, a key
  // or a resize; tests read it only for presses, moves and fingers.
  struct Call {
    std::string what;
    Vec2 at;
    std::uint64_t frame;
  };
  std::vector<Call> calls;
  // An object with no entry counts as off screen. Canvas never gets one, which gives the failing
  // `tap Canvas` case and the null rect in the dump.
  std::map<const Object*, Rect> rects;
  // Handed back to the runner as the result of the call. Text set here fails the session and ends
  // up after the line in the runner's error.
  std::string screenshotError, loadError;

  void pointerDown(Vec2 p) override { record("down", p); }
  void pointerMove(Vec2 p) override { record("move", p); }
  void pointerUp() override { record("up", {}); }
  // The finger number goes into the recorded text, so calls of different fingers stay
  // distinguishable in one list. Any kind other than down or move is recorded as "up".
  void touch(RawInput::Kind k, long long f, Vec2 p) override {
    const char* what = k == RawInput::Kind::TouchDown ? "down" : k == RawInput::Kind::TouchMove ? "move" : "up";
    record("finger " + std::to_string(f) + " " + what, p);
  }
  void typeText(const std::string& t) override { record("type " + t, {}); }
  void pressKey(Key k) override { record(std::string("key ") + keyName(k), {}); }
  std::string resize(Vec2i s) override {
    record("resize " + std::to_string(s.x) + "x" + std::to_string(s.y), {});
    return {};
  }
  // Records before returning the error, so a failed screenshot still counts as one call.
  std::string screenshot(const fs::path& png) override {
    record("screenshot " + png.string(), {});
    return screenshotError;
  }
  std::optional<Rect> screenRect(const Object& o) override {
    // find rather than operator[], which would insert an empty rect and make the object look on
    // screen at the next lookup.
    auto it = rects.find(&o);
    if (it == rects.end()) return std::nullopt;
    return it->second;
  }
  std::string loadScene(const std::string& scene) override {
    record("load " + scene, {});
    return loadError;
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.what);
    return out;
  }

 private:
  // Reads the frame count at the moment of the call. The runner issues commands before
  // world.step(), so calls with equal numbers are handled by the same coming frame, and a
  // difference of one means a step lay between them.
  void record(std::string what, Vec2 at) { calls.push_back({std::move(what), at, world_.time().frameCount}); }
  World& world_;
};

class PauseProbe : public Component {
 public:
  std::vector<bool> pauses;
  void onApplicationPause(bool p) override { pauses.push_back(p); }
};

class ScriptRunnerTest : public ::testing::Test {
 protected:
  ScriptRunnerTest() {
    canvas = world.createObject("Canvas");
    from = world.createObject("From", canvas);
    to = world.createObject("To", canvas);
    host.rects[from] = {100, 200, 50, 50};  // centre (125, 225)
    host.rects[to] = {400, 500, 100, 100};  // centre (450, 550)
    dir = fs::temp_directory_path() / ("vrinko_runner_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~ScriptRunnerTest() override { fs::remove_all(dir); }

  // Runs the session as the executable's loop does; returns how many frames it stepped.
  std::uint64_t run(const std::string& source, std::uint64_t maxFrames = 10000) {
    // Replaces the runner of an earlier run but keeps the host's calls, so a second run in one
    // test appends to the same list. The runner stays alive afterwards for tests to read its
    // status and error.
    runner = std::make_unique<ScriptRunner>(world, host, parseScript(source), dir);
    std::uint64_t frames = 0;
    // Commands go out before the frame that reads them. The final advance() is not followed by a
    // step, so a script that ends at once returns 0. At the frame cap the loop just stops, with
    // the status still Running.
    while (runner->advance() == ScriptRunner::Status::Running && frames < maxFrames) {
      world.step();
      ++frames;
    }
    return frames;
  }

  // Declaration order matters: host takes a reference to world, and members are destroyed in
  // reverse, so runner and host go before the world they refer to.
  World world{std::make_unique<FixedStepTimeSource>(60)};
  RecordingHost host{world};
  Object *canvas, *from, *to;
  fs::path dir;
  std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptRunnerTest, WaitLetsExactlyThatMuchGameTimePass) {
  run("wait 2\nquit\n");
  EXPECT_EQ(runner->status(), ScriptRunner::Status::Finished);
  EXPECT_DOUBLE_EQ(world.time().time, 2.0);  // frame 120 at 60 fps, not 119 nor 121
  // 121 counted frames span 120 intervals of 1/60 s: one counted frame adds no time, hence 2.0 s
  // and not 121/60.
  EXPECT_EQ(world.time().frameCount, 121u);
}

// waitfor goes on as soon as the object exists (here after a routine-free 30 frames), and a
// selector that never matches stops the session naming the line once its wall time is up.
TEST_F(ScriptRunnerTest, WaitForGoesOnWhenTheObjectAppearsAndFailsWhenItNeverDoes) {
  // Written out instead of calling run(), because the object has to be created in the middle of
  // the loop.
  runner = std::make_unique<ScriptRunner>(world, host, parseScript("waitfor **/Late 60\nquit\n"), dir);
  std::uint64_t frames = 0;
  while (runner->advance() == ScriptRunner::Status::Running && frames < 1000) {
    world.step();
    if (++frames == 30) world.createObject("Late", canvas);
  }
  EXPECT_EQ(runner->status(), ScriptRunner::Status::Finished);
  // Late is created after step 30. The next advance() finds it and runs quit in the same call, so
  // no 31st frame is stepped.
  EXPECT_EQ(frames, 30u);

  // The limit is wall time while frames step as fast as they can. At the default cap of 10000,
  // frames shorter than 5 µs would use up the cap before 0.05 s had passed, so the cap is raised
  // far out of reach.
  run("waitfor **/Never 0.05\nquit\n", 100000000);
  EXPECT_EQ(runner->status(), ScriptRunner::Status::Failed);
  EXPECT_EQ(runner->error(), "line 1: `waitfor **/Never 0.05`: still nothing matches after 0.05 s");
  // The time limit is required and must be a number; both are refused when parsing, before a
  // runner exists.
  EXPECT_FALSE(parseScript("waitfor **/X").ok());
  EXPECT_FALSE(parseScript("waitfor **/X soon").ok());
}

TEST_F(ScriptRunnerTest, TapPressesAndReleasesAtTheCentreOnConsecutiveFrames) {
  run("tap Canvas/From\ntap **/To\n");
  ASSERT_EQ(host.names(), (std::vector<std::string>{"down", "up", "down", "up"}));
  EXPECT_EQ(host.calls[0].at, Vec2(125, 225));
  EXPECT_EQ(host.calls[2].at, Vec2(450, 550));
  // One frame reads each half; the first one waits for a frame to be drawn.
  for (std::size_t i = 1; i < host.calls.size(); ++i) EXPECT_EQ(host.calls[i].frame, host.calls[i - 1].frame + 1);
  EXPECT_EQ(host.calls[0].frame, 1u);
}

TEST_F(ScriptRunnerTest, DragMovesOverAThirdOfASecondInFrameSteps) {
  run("drag Canvas/From Canvas/To\n");
  const auto& c = host.calls;
  // Also guards the subtraction below: with fewer than two calls, c.size() - 2 would wrap around.
  ASSERT_GE(c.size(), 3u);
  EXPECT_EQ(c.front().what, "down");
  EXPECT_EQ(c.front().at, Vec2(125, 225));
  EXPECT_EQ(c.back().what, "up");
  const auto moves = c.size() - 2;
  EXPECT_EQ(moves, 18u);  // 0.3 s at 60 fps
  // Starts at the first move, compared with the press, so that move must already have left the
  // start point one frame later. The bound leaves out the release, which carries no position.
  for (std::size_t i = 1; i + 1 < c.size(); ++i) {
    EXPECT_EQ(c[i].what, "move");
    EXPECT_EQ(c[i].frame, c[i - 1].frame + 1);
    EXPECT_GT(c[i].at.x, c[i - 1].at.x);  // steadily towards the target
    EXPECT_GT(c[i].at.y, c[i - 1].at.y);
  }
  EXPECT_EQ(c[c.size() - 2].at, Vec2(450, 550));  // the last move lands on the target
}

TEST_F(ScriptRunnerTest, AFlickQueuesPressMoveAndReleaseForOneFrameAndKeysReachTheHost) {
  run("flick Canvas/From Canvas/To\nkey Return\nkey ?\nresize 1440x1080\n");
  // The bare `?` checks that a punctuation key is parsed and named back the same way as a named
  // key.
  ASSERT_EQ(host.names(), (std::vector<std::string>{"down", "move", "up", "key Return", "key ?", "resize 1440x1080"}));
  EXPECT_EQ(host.calls[0].at, Vec2(125, 225));
  EXPECT_EQ(host.calls[1].at, Vec2(450, 550));
  EXPECT_EQ(host.calls[2].frame, host.calls[0].frame) << "all before the same frame";
  EXPECT_EQ(host.calls[3].frame, host.calls[0].frame + 1);
  EXPECT_EQ(host.calls[4].frame, host.calls[3].frame + 1);
}

TEST_F(ScriptRunnerTest, PointerTextAndSceneCommandsReachTheHost) {
  // A relative screenshot path is resolved against the session folder and an absolute one is kept.
  // The script has no quit: running out of lines also finishes the session.
  run("down **/From\nmove **/To\nup\ntype héllo\nload Menu\nscreenshot a.png\nscreenshot /abs/b.png\n");
  EXPECT_EQ(host.names(), (std::vector<std::string>{"down", "move", "up", "type héllo", "load Menu",
                                                     "screenshot " + (dir / "a.png").string(),
                                                     "screenshot /abs/b.png"}));
  EXPECT_EQ(runner->status(), ScriptRunner::Status::Finished);
}

TEST_F(ScriptRunnerTest, PauseAndResumeSendTheApplicationNotifications) {
  auto* probe = canvas->addComponent<PauseProbe>();
  run("pause\nwait 0.1\nresume\n");
  // The wait has to elapse while paused; otherwise run() would stop at its frame cap with only
  // `true` recorded. Comparing the whole list also rules out repeated notifications.
  EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
}

TEST_F(ScriptRunnerTest, QuitEndsTheSessionBeforeLaterLines) {
  run("quit\ntap Canvas/From\n");
  EXPECT_EQ(runner->status(), ScriptRunner::Status::Finished);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ScriptRunnerTest, DumpWritesEveryObjectWithPathStateTypesAndRect) {
  // Made inactive to check that the dump lists inactive objects too, with their state, rather than
  // leaving them out.
  to->setActive(false);
  run("dump state.json\n");
  // Asserted before the file is opened, so a failed dump shows the runner's error instead of a
  // JSON parse exception.
  ASSERT_EQ(runner->status(), ScriptRunner::Status::Finished) << runner->error();
  std::ifstream in(dir / "state.json");
  const auto doc = nlohmann::json::parse(in);
  const auto& objs = doc.at("objects");
  ASSERT_EQ(objs.size(), 3u);
  EXPECT_EQ(objs[0].at("path"), "Canvas");
  EXPECT_TRUE(objs[0].at("rect").is_null());
  EXPECT_EQ(objs[1].at("path"), "Canvas/From");
  EXPECT_EQ(objs[1].at("rect"), (nlohmann::json{100, 200, 50, 50}));
  EXPECT_EQ(objs[2].at("path"), "Canvas/To");
  EXPECT_FALSE(objs[2].at("active").get<bool>());
  EXPECT_TRUE(objs[2].at("components").is_array());
}

struct FailingLine {
  const char* script;
  const char* error;
};

class ScriptRunnerFailure : public ScriptRunnerTest, public ::testing::WithParamInterface<FailingLine> {};

TEST_P(ScriptRunnerFailure, StopsWithTheLineNamed) {
  // Set for every case, but only the one that runs `load` gets to see it.
  host.loadError = "no scene named Nowhere";
  run(GetParam().script);
  EXPECT_EQ(runner->status(), ScriptRunner::Status::Failed);
  EXPECT_EQ(runner->error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRunnerFailure,
    ::testing::Values(
        FailingLine{"wait 0.1\ntap **/Nope\n", "line 2: `tap **/Nope`: no object named Nope at any depth"},
        FailingLine{"drag Canvas/From Canvas/Gone\n",
                    "line 1: `drag Canvas/From Canvas/Gone`: no object at the path Canvas/Gone"},
        FailingLine{"tap Canvas\n", "line 1: `tap Canvas`: Canvas is not on screen"},
        FailingLine{"# x\nload Nowhere\n", "line 2: `load Nowhere`: no scene named Nowhere"},
        FailingLine{
            "dump /no/such/dir/state.json\n",
            "line 1: `dump /no/such/dir/state.json`: cannot write /no/such/dir/state.json (No such file or directory)"},
        FailingLine{"wait 1\nfly away\n", "line 2: `fly away`: unknown command fly"}));

TEST_F(ScriptRunnerTest, FingersComeDownMoveAndLiftEachOnItsOwnFrame) {
  // Finger 1 lifts without a place and must report where it went down, (450, 550). Finger 0 names
  // one, so it lifts at From although its last move was to To.
  run("finger 0 down Canvas/From\nfinger 1 down **/To\nfinger 0 move **/To\nfinger 1 up\nfinger 0 up Canvas/From\n");
  ASSERT_EQ(runner->status(), ScriptRunner::Status::Finished) << runner->error();
  const std::vector<std::string> expected{"finger 0 down", "finger 1 down", "finger 0 move", "finger 1 up",
                                          "finger 0 up"};
  EXPECT_EQ(host.names(), expected);
  ASSERT_EQ(host.calls.size(), 5u);
  EXPECT_EQ(host.calls[0].at, Vec2(125, 225));
  EXPECT_EQ(host.calls[1].at, Vec2(450, 550));
  EXPECT_EQ(host.calls[2].at, Vec2(450, 550));
  EXPECT_EQ(host.calls[3].at, Vec2(450, 550)) << "an up without a place lifts the finger where it is";
  EXPECT_EQ(host.calls[4].at, Vec2(125, 225));
  for (std::size_t i = 1; i < host.calls.size(); ++i) EXPECT_EQ(host.calls[i].frame, host.calls[i - 1].frame + 1);
}

TEST_F(ScriptRunnerTest, AFingerLineThatIsNotOneIsRefusedWithItsLine) {
  const char* bad[] = {"finger down Canvas/From", "finger 12 down Canvas/From", "finger 0 press Canvas/From",
                       "finger 0 down", "finger 0 move"};
  for (const char* line : bad) {
    const Script s = parseScript(std::string(line) + "\n");
    EXPECT_FALSE(s.ok()) << line;
    // All five mistakes give the same usage text, so only that part is matched: no number, a
    // number of two digits, an unknown action, and a down or move without a place.
    EXPECT_NE(s.error.find("expected finger N down SEL"), std::string::npos) << line << ": " << s.error;
  }
}

TEST_F(ScriptRunnerTest, AFailedScreenshotNamesTheLineAndLaterLinesDoNotRun) {
  host.screenshotError = "cannot write x.png";
  run("screenshot x.png\ntap Canvas/From\n");
  EXPECT_EQ(runner->error(), "line 1: `screenshot x.png`: cannot write x.png");
  // The one call is the screenshot itself; a tap that still ran would add more.
  EXPECT_EQ(host.names().size(), 1u);
}

TEST_F(ScriptRunnerTest, AParseErrorRunsNothing) {
  const auto frames = run("tap Canvas/From\nwhat\n");
  EXPECT_EQ(frames, 0u);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(runner->error(), "line 2: `what`: unknown command what");
}

}  // namespace
}  // namespace vrinko::runtime

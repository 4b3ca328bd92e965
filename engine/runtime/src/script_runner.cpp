/*
 * Plays a parsed script against a world, sending input through the SessionHost. The caller steps
 * the world between calls to advance(), which first carries on the wait or gesture in progress and
 * then runs commands until one needs a frame to pass. run() carries out one command and tells
 * advance() whether to go on, to return for a frame or to stop. Waits and drags follow game time,
 * while waitfor is limited by real time. The first failure ends the script, with its line in
 * error_.
 */
#include "vrinko/runtime/script_runner.h"

#include <algorithm>

#include "vrinko/core/file_io.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/runtime/object_dump.h"
#include "vrinko/runtime/selector.h"

namespace vrinko {

namespace {

// Game time is computed from frame indices, so a wait of 2 s at 60 fps ends on frame 120 exactly;
// the slack only absorbs the rounding of times that are not whole multiples of the step.
constexpr double kTimeSlack = 1e-9;

// Commands that look at the screen need one frame drawn first.
bool needsDrawnFrame(CommandKind k) {
  switch (k) {
    case CommandKind::Tap:
    case CommandKind::Drag:
    case CommandKind::Flick:
    case CommandKind::Down:
    case CommandKind::Move:
    case CommandKind::Finger:
    case CommandKind::Screenshot:
    case CommandKind::Dump:
      return true;
    default:
      return false;
  }
}

}  // namespace

// A script that did not parse starts out as Failed, so not even the commands before the bad line
// are run.
ScriptRunner::ScriptRunner(World& world, SessionHost& host, Script script, std::filesystem::path outputDir)
    : world_(world), host_(host), script_(std::move(script)), outputDir_(std::move(outputDir)) {
  if (!script_.ok()) {
    status_ = Status::Failed;
    error_ = script_.error;
  }
}

ScriptRunner::Status ScriptRunner::advance() {
  // Once finished or failed, further calls change nothing and return the same status.
  if (status_ != Status::Running) return status_;
  const double now = world_.time().time;

  switch (progress_) {
    case Progress::None:
      break;
    case Progress::Waiting:
      // When the time is reached, control falls through to the command loop, so the next command
      // runs in this same call. A wait of 2 begun at time 1 ends at the first call with time 3 or
      // later.
      if (now + kTimeSlack < until_) return status_;
      progress_ = Progress::None;
      break;
    case Progress::WaitingFor:
      // The look comes before the deadline test, so an object that appears just in time still
      // counts. It only has to match the selector; being on screen is not required.
      if (!select(world_, waitingFor_->args[0]).object) {
        if (std::chrono::steady_clock::now() < waitDeadline_) return status_;
        fail(*waitingFor_, "still nothing matches after " + waitingFor_->args[1] + " s");
        return status_;
      }
      progress_ = Progress::None;
      break;
    // The release comes one call after the press or the last move, and the next command one call
    // after that, so the world can see each as a separate step.
    case Progress::TapUp:
    case Progress::DragUp:
      host_.pointerUp();
      progress_ = Progress::None;
      return status_;
    case Progress::Dragging: {
      // Progress follows game time, not the number of calls: halfway through kDragSeconds t is 0.5
      // and the pointer is midway. The clamp makes the last move land on to_ even when a frame
      // overshoots.
      const float t = static_cast<float>(std::clamp((now - dragStart_) / kDragSeconds, 0.0, 1.0));
      host_.pointerMove({lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)});
      if (t >= 1.0f) progress_ = Progress::DragUp;
      return status_;
    }
  }

  while (next_ < script_.commands.size()) {
    const ScriptCommand& c = script_.commands[next_];
    // Tested before next_ moves on, so the same command is tried again at the next call.
    if (needsDrawnFrame(c.kind) && world_.time().frameCount == 0) return status_;
    ++next_;
    // Next runs another command within the same frame, Frame returns so that the world can step,
    // and Stop returns with status_ already set by run() or fail().
    switch (run(c)) {
      case Step::Next: continue;
      case Step::Frame: return status_;
      case Step::Stop: return status_;
    }
  }
  // Reached only with nothing in progress: a script that ends in a wait or a drag finishes after
  // that is complete.
  status_ = Status::Finished;
  return status_;
}

// Returns Stop so that run() can record the error and leave in one statement.
ScriptRunner::Step ScriptRunner::fail(const ScriptCommand& c, const std::string& what) {
  status_ = Status::Failed;
  error_ = lineError(c.line, c.text, what);
  return Step::Stop;
}

// Looks the object up when the command runs, so it sees the current layout. It fails when nothing
// is selected or the object has no screen rectangle, and then leaves out untouched.
bool ScriptRunner::centreOf(const std::string& selector, Vec2& out, std::string& why) {
  const Selection s = select(world_, selector);
  if (!s.object) {
    why = s.error;
    return false;
  }
  const auto rect = host_.screenRect(*s.object);
  if (!rect) {
    why = s.object->path() + " is not on screen";
    return false;
  }
  out = rect->center();
  return true;
}

std::filesystem::path ScriptRunner::outputPath(const std::string& name) const {
  const std::filesystem::path p(name);
  return p.is_absolute() ? p : outputDir_ / p;
}

ScriptRunner::Step ScriptRunner::run(const ScriptCommand& c) {
  std::string why;
  Vec2 at;
  switch (c.kind) {
    case CommandKind::Wait:
      // A wait of 0 costs no frame.
      if (c.seconds <= 0) return Step::Next;
      until_ = world_.time().time + c.seconds;
      progress_ = Progress::Waiting;
      return Step::Frame;
    case CommandKind::WaitFor:
      // Points into script_.commands, which must therefore not change while the wait lasts.
      waitingFor_ = &c;
      // Real time, so the limit holds however fast game time runs. Even `waitfor X 0` gets one
      // look, at the next call.
      waitDeadline_ = std::chrono::steady_clock::now() +
                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(std::min(c.seconds, 3600.0)));
      progress_ = Progress::WaitingFor;
      return Step::Frame;
    case CommandKind::Load:
      why = host_.loadScene(c.args[0]);
      if (!why.empty()) return fail(c, why);
      return Step::Frame;  // the new scene starts and is drawn before the next command
    case CommandKind::Tap:
      if (!centreOf(c.args[0], at, why)) return fail(c, why);
      host_.pointerDown(at);
      progress_ = Progress::TapUp;
      return Step::Frame;
    case CommandKind::Drag:
      // Both ends are found before the press, so a missing target does not leave the pointer down.
      // They stay fixed for the whole drag, even if the objects move.
      if (!centreOf(c.args[0], from_, why) || !centreOf(c.args[1], to_, why)) return fail(c, why);
      host_.pointerDown(from_);
      dragStart_ = world_.time().time;
      progress_ = Progress::Dragging;
      return Step::Frame;
    case CommandKind::Down:
    case CommandKind::Move:
      if (!centreOf(c.args[0], at, why)) return fail(c, why);
      if (c.kind == CommandKind::Down) host_.pointerDown(at);
      else host_.pointerMove(at);
      return Step::Frame;
    case CommandKind::Up:
      host_.pointerUp();
      return Step::Frame;
    // Unlike drag, the press, the move and the release are all sent within one frame.
    case CommandKind::Flick: {
      Vec2 from, to;
      if (!centreOf(c.args[0], from, why) || !centreOf(c.args[1], to, why)) return fail(c, why);
      host_.pointerDown(from);
      host_.pointerMove(to);
      host_.pointerUp();
      return Step::Frame;
    }
    case CommandKind::Finger: {
      const std::string& action = c.args[1];
      // Keeps the last place of each finger, so `finger 0 up` without a selector lifts it where it
      // was last put.
      Vec2& place = fingerAt_[static_cast<std::size_t>(c.finger)];
      if (c.args.size() > 2 && !centreOf(c.args[2], place, why)) return fail(c, why);
      // parseScript lets only down, move and up through, so the last branch is up.
      const RawInput::Kind kind = action == "down"   ? RawInput::Kind::TouchDown
                                  : action == "move" ? RawInput::Kind::TouchMove
                                                     : RawInput::Kind::TouchUp;
      host_.touch(kind, c.finger, place);
      return Step::Frame;
    }
    case CommandKind::Resize:
      why = host_.resize({c.width, c.height});
      if (!why.empty()) return fail(c, why);
      return Step::Frame;  // the next frame is laid out at the new size
    case CommandKind::Key: {
      Key key = Key::Return;
      keyFromName(c.args[0], key);  // checked when the script was read
      host_.pressKey(key);
      return Step::Frame;
    }
    case CommandKind::Type:
      host_.typeText(c.args[0]);
      return Step::Frame;
    case CommandKind::Pause:
    case CommandKind::Resume:
      world_.engine().notifyPause(c.kind == CommandKind::Pause);
      return Step::Next;
    // Neither screenshot nor dump lets a frame pass, so the two written one after the other show
    // the same moment of the game.
    case CommandKind::Screenshot:
      why = host_.screenshot(outputPath(c.args[0]));
      if (!why.empty()) return fail(c, why);
      return Step::Next;
    case CommandKind::Dump:
      why = dump(outputPath(c.args[0]));
      if (!why.empty()) return fail(c, why);
      return Step::Next;
    case CommandKind::Quit:
      // Ends as a success; the commands after quit are not run.
      status_ = Status::Finished;
      return Step::Stop;
  }
  return Step::Next;
}

std::string ScriptRunner::dump(const std::filesystem::path& file) {
  std::string why;
  if (!writeWholeFile(file, dumpObjects(world_, host_) + "\n", why))
    return "cannot write " + file.string() + " (" + why + ")";
  return {};
}

}  // namespace vrinko

#pragma once
// Runs a session script against a world, one frame at a time: before each frame the loop calls
// advance(), which carries out commands until one of them needs a frame to pass (a wait, each
// half of a tap, every step of a drag). The same runner serves the headless loop and the window.
#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include "vrinko/core/math.h"
#include "vrinko/runtime/script.h"
#include "vrinko/runtime/session_host.h"

namespace vrinko {
class World;
}

namespace vrinko {

class ScriptRunner {
 public:
  enum class Status { Running, Finished, Failed };

  // A drag moves from the first object to the second over this much game time.
  static constexpr double kDragSeconds = 0.3;

  // Relative file names in screenshot and dump are taken relative to outputDir.
  ScriptRunner(World& world, SessionHost& host, Script script, std::filesystem::path outputDir);

  // Call before each frame; Running means "step a frame and call again".
  Status advance();
  Status status() const { return status_; }
  // The failing line and why ("line 4: `tap **/Nope`: no object named Nope at any depth").
  const std::string& error() const { return error_; }

 private:
  enum class Step { Next, Frame, Stop };
  Step run(const ScriptCommand& c);
  Step fail(const ScriptCommand& c, const std::string& what);
  bool centreOf(const std::string& selector, Vec2& out, std::string& why);
  std::filesystem::path outputPath(const std::string& name) const;
  std::string dump(const std::filesystem::path& file);

  World& world_;
  SessionHost& host_;
  Script script_;
  std::filesystem::path outputDir_;
  std::size_t next_ = 0;
  Status status_ = Status::Running;
  std::string error_;

  // The command in progress across frames.
  enum class Progress { None, Waiting, WaitingFor, TapUp, Dragging, DragUp };
  Progress progress_ = Progress::None;
  double until_ = 0;
  double dragStart_ = 0;
  const ScriptCommand* waitingFor_ = nullptr;  // the waitfor in progress
  std::chrono::steady_clock::time_point waitDeadline_;
  Vec2 from_, to_;
  std::array<Vec2, 10> fingerAt_{};  // where each finger of `finger` is, for an up without a place
};

}  // namespace vrinko

#pragma once
// The one place where the executable meets the engine's modules: it installs them into a world
// and adapts them to what the session runner and the window loop need. When a module changes,
// this file changes and nothing else in runtime/ does.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vrinko/runtime/session_host.h"

namespace vrinko {
class Input;
class Renderer;
class SceneManager;
class World;
}  // namespace vrinko

namespace vrinko {

struct EngineSetup {
  bool headless = false;
  int width = 1920, height = 1080;
  double fps = 60;
  std::string dataDir;
  std::vector<std::pair<std::string, std::string>> settings;
  std::string mixOut, voiceLog;
  // Window mode: where the window's place is kept between runs (empty: not kept), and whether
  // the size was asked for on the command line (it then wins over the remembered one).
  std::string windowStateFile;
  bool sizeGiven = false;
};

// What the window reported since the last poll (F11 and Alt+Enter are handled by the window).
struct WindowReport {
  bool quit = false;              // the close button, or the desktop asked the game to end
  std::optional<bool> minimised;  // the last change: minimised or lost focus (true), back (false)
};

class EngineHost final : public SessionHost {
 public:
  // Installs every engine module into the world. On failure, error says which module and why.
  static std::unique_ptr<EngineHost> install(World& world, const EngineSetup& setup, std::string& error);
  ~EngineHost() override;

  WindowReport pollWindow();
  // Ends output: the audio device stops, the mix and voice log files are closed. Returns why an
  // output was not written in full ("" when all is well).
  std::string shutdown();

  void pointerDown(Vec2 screen) override;
  void pointerMove(Vec2 screen) override;
  void pointerUp() override;
  void touch(RawInput::Kind kind, long long finger, Vec2 screen) override;
  void typeText(const std::string& text) override;
  void pressKey(Key key) override;
  std::string resize(Vec2i size) override;
  std::string screenshot(const std::filesystem::path& png) override;
  std::optional<Rect> screenRect(const Object& obj) override;
  std::string loadScene(const std::string& scene) override;

 private:
  EngineHost(World& world, EngineSetup setup) : world_(world), setup_(std::move(setup)) {}
  World& world_;
  EngineSetup setup_;
  Renderer* renderer_ = nullptr;
  Input* input_ = nullptr;
  SceneManager* scenes_ = nullptr;
};

}  // namespace vrinko

#pragma once
// What a scripted session needs from the engine's modules: pointer and keyboard input, the
// screen, and scene loading. The script runner talks only to this, so that it can be tested with
// a recording host and so that the modules behind it can change without touching the runner.
// The real host (engine_host.cpp) adapts the renderer, the input service and the scene manager.
#include <filesystem>
#include <optional>
#include <string>

#include "vrinko/core/math.h"
#include "vrinko/input/input.h"

namespace vrinko {
class Object;
}

namespace vrinko {

class SessionHost {
 public:
  virtual ~SessionHost() = default;

  // Screen pixels, origin at the top left; read by the next frame's input step.
  virtual void pointerDown(Vec2 screen) = 0;
  virtual void pointerMove(Vec2 screen) = 0;
  virtual void pointerUp() = 0;
  // A finger of a touch screen: down, moved or lifted at a place; apart from the mouse.
  virtual void touch(RawInput::Kind kind, long long finger, Vec2 screen) = 0;
  virtual void typeText(const std::string& text) = 0;
  virtual void pressKey(Key key) = 0;
  // A new screen size (the window is asked for it; headless, the screen is made anew). An error
  // text, or "" when done.
  virtual std::string resize(Vec2i size) = 0;

  // Writes the last frame drawn as a PNG file; an error text, or "" when written.
  virtual std::string screenshot(const std::filesystem::path& png) = 0;
  // Where the object is on screen (pixels, origin top left); nothing when it is not drawn or
  // has no extent the renderer knows of.
  virtual std::optional<Rect> screenRect(const Object& obj) = 0;

  // Carries out a scene change now: a build index, a scene name or a scene file's path.
  // An error text (and the current scene stays), or "" when loaded.
  virtual std::string loadScene(const std::string& scene) = 0;
};

}  // namespace vrinko

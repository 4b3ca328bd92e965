#pragma once
// The application window and its event pump.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vrinko/core/math.h"
#include "vrinko/platform/raw_input.h"

namespace vrinko {

// What the window reported since the last poll.
struct WindowEvents {
  bool quit = false;    // the window was closed
  bool pause = false;   // minimised or lost focus: the application pauses
  bool resume = false;  // restored or focused again
  bool resized = false;
};

class Window {
 public:
  // A resizable window, scaled down to fit the display when the display is smaller than the
  // size; nullptr (and the reason in error) when none can be opened.
  static std::unique_ptr<Window> open(Vec2i size, const std::string& title, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The platform's id of the window (a back end finds its native window by it).
  std::uint32_t id() const { return id_; }
  // The size in window coordinates (smaller than the drawable size on high-density screens).
  Vec2i size() const;

  // True when the change took effect.
  bool setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }

  // Reads the platform's pending events: pointer, touch, wheel, key and text input go to `send`
  // with positions in drawable pixels (drawableSize: the back end's output size); F11 and
  // Alt+Enter toggle full screen.
  WindowEvents pollEvents(Vec2i drawableSize, const std::function<void(RawInput)>& send);

 private:
  explicit Window(std::uint32_t id) : id_(id) {}
  std::uint32_t id_ = 0;
  bool fullscreen_ = false;
};

// Starts the platform layer once per process (video: the display too; without a display the
// dummy video driver is chosen). False, with the reason in error, when it cannot start.
bool startPlatform(bool video, std::string& error);

}  // namespace vrinko

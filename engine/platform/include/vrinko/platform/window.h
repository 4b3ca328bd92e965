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

// Where a window stands on the desktop: position and size in screen coordinates (the drawing
// area, without the frame), and whether it is full screen.
struct WindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;
  bool hasPosition = false;  // false: centred
  bool fullscreen = false;
};

// A display's usable area: the screen less its panels and docks.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// Below this a window cannot be made smaller (the stage and its tray stay readable).
inline constexpr Vec2i kMinimumWindowSize{640, 480};

// The placement a window opens with: the wanted one (a remembered one, or just a size), made to
// fit the usable area with room for the frame (`frame`: its left, top, right and bottom sizes):
// never larger than the area, never reaching outside it or under a panel, never below the
// minimum size unless the area itself is smaller. A new window (no remembered size) takes the
// wanted size scaled down to at most nine tenths of the area; a remembered one keeps its size when
// it fits. Without a position it is centred.
WindowPlacement fitWindow(const WindowPlacement& wanted, const ScreenArea& usable, const ScreenArea& frame,
                          bool remembered, Vec2i minimum = kMinimumWindowSize);

class Window {
 public:
  // A resizable window of the size, or of the remembered placement, fitted to the usable area
  // of the display it is on (fitWindow); nullptr (and the reason in error) when none can be
  // opened.
  static std::unique_ptr<Window> open(Vec2i size, const std::string& title, std::string& error,
                                      const WindowPlacement* remembered = nullptr);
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
  bool setSize(Vec2i size);
  // Where the window stands now; while full screen, the place it returns to.
  WindowPlacement placement() const;

  // Reads the platform's pending events: pointer, touch, wheel, key and text input go to `send`
  // with positions in drawable pixels (drawableSize: the back end's output size); F11 and
  // Alt+Enter toggle full screen. A game controller's buttons arrive as keys: the D-pad as the
  // arrows, A Return, B Escape, X M (mute), Y O (only me), the left shoulder Delete, Start S
  // (settings), Back F1 (the controls).
  WindowEvents pollEvents(Vec2i drawableSize, const std::function<void(RawInput)>& send);

 private:
  explicit Window(std::uint32_t id) : id_(id) {}
  std::uint32_t id_ = 0;
  bool fullscreen_ = false;
  WindowPlacement windowed_;  // the placement before full screen
};

// Starts the platform layer once per process (video: the display too; without a display the
// dummy video driver is chosen). False, with the reason in error, when it cannot start.
bool startPlatform(bool video, std::string& error);

}  // namespace vrinko

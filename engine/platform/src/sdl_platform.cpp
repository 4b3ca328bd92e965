// The SDL back end of the platform layer: start-up and the window.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "vrinko/platform/window.h"

namespace vrinko {

namespace {
// SDL's init registers on the session bus (screen saver, input methods, thread priority) and
// waits, with no time-out of its own, for the bus to greet it: a bus that accepts and stays
// silent holds start-up for ever. A run without a window needs none of that, so for its init SDL
// is shown an address libdbus refuses at once; SDL then leaves the bus alone for the whole run.
// The desktop notifications keep the real bus: they connect later, with their own time-out.
// This SDL has no hint for it; the address is put back as soon as the init returns.
class SessionBusHiddenFromSdl {
 public:
  explicit SessionBusHiddenFromSdl(bool hide) {
    if (!hide) return;
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = a;
    hidden_ = setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0;
  }
  ~SessionBusHiddenFromSdl() {
    if (!hidden_) return;
    if (saved_) setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  SessionBusHiddenFromSdl(const SessionBusHiddenFromSdl&) = delete;
  SessionBusHiddenFromSdl& operator=(const SessionBusHiddenFromSdl&) = delete;

 private:
  std::optional<std::string> saved_;
  bool hidden_ = false;
};
}  // namespace

bool startPlatform(bool video, std::string& error) {
  static bool base = false, videoUp = false;
  if (!base) {
    const SessionBusHiddenFromSdl hidden(!video);
    if (SDL_Init(0) != 0) { error = SDL_GetError(); return false; }
    base = true;
  }
  if (video && !videoUp) {
    // Without a display SDL would pick an offscreen EGL driver on its own; say what we want.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) { error = SDL_GetError(); return false; }
    // Controllers are optional: a machine without the subsystem plays with keys and the mouse.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    videoUp = true;
  }
  return true;
}

namespace {

// The usable area of the display that holds the point (the first display when none does).
ScreenArea usableAreaAt(int x, int y, bool known) {
  const int displays = std::max(1, SDL_GetNumVideoDisplays());
  int index = 0;
  for (int i = 0; known && i < displays; ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) == 0 && x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) {
      index = i;
      break;
    }
  }
  SDL_Rect u{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(index, &u) != 0 || u.w <= 0 || u.h <= 0) SDL_GetDisplayBounds(index, &u);
  return {u.x, u.y, u.w, u.h};
}

}  // namespace

std::unique_ptr<Window> Window::open(Vec2i size, const std::string& title, std::string& error,
                                     const WindowPlacement* remembered) {
  if (!startPlatform(true, error)) return nullptr;
  WindowPlacement wanted;
  wanted.width = size.x;
  wanted.height = size.y;
  if (remembered && remembered->width > 0 && remembered->height > 0) wanted = *remembered;
  const bool known = remembered && remembered->hasPosition;
  const ScreenArea usable = usableAreaAt(wanted.x + wanted.width / 2, wanted.y + wanted.height / 2, known);
  // The frame is not known before the window exists; a title bar's worth is kept free first.
  ScreenArea frame{0, 32, 0, 0};
  WindowPlacement p = fitWindow(wanted, usable, frame, remembered != nullptr && remembered->width > 0);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), p.x, p.y, p.width, p.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) { error = SDL_GetError(); return nullptr; }
  SDL_SetWindowMinimumSize(window, kMinimumWindowSize.x, kMinimumWindowSize.y);
  // The frame is the window manager's, known only once it has framed the new window: wait for it
  // a little (a desktop without a manager, or a back end that cannot tell, gives up at once or
  // after a quarter of a second).
  int top = 0, left = 0, bottom = 0, right = 0;
  bool framed = false;
  for (int tries = 0; tries < 25 && !framed; ++tries) {
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) break;
    framed = top || left || bottom || right;
    if (!framed) SDL_Delay(10);
  }
  if (framed) {
    // Now that the frame is known: keep all of it on the usable area.
    frame = {left, top, right, bottom};
    const WindowPlacement again = fitWindow(p, usable, frame, true);
    if (again.width != p.width || again.height != p.height) SDL_SetWindowSize(window, again.width, again.height);
    // A window manager puts the frame's corner where a new window asks to be, which leaves the
    // drawing area a frame's width lower and to the right; the kept place is the drawing area's,
    // so the window is moved there now that the frame is known (or it creeps at every launch).
    SDL_SetWindowPosition(window, again.x, again.y);
    SDL_PumpEvents();
    p = again;
  }
  std::unique_ptr<Window> w(new Window(SDL_GetWindowID(window)));
  w->windowed_ = p;
  if (remembered && remembered->fullscreen) w->setFullscreen(true);
  return w;
}

Window::~Window() {
  if (SDL_Window* w = SDL_GetWindowFromID(id_)) SDL_DestroyWindow(w);
}

Vec2i Window::size() const {
  int w = 1, h = 1;
  if (SDL_Window* win = SDL_GetWindowFromID(id_)) SDL_GetWindowSize(win, &w, &h);
  return {w, h};
}

bool Window::setFullscreen(bool on) {
  SDL_Window* w = SDL_GetWindowFromID(id_);
  if (!w) return false;
  if (on && !fullscreen_) windowed_ = placement();  // where it comes back to
  if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  fullscreen_ = on;
  return true;
}

bool Window::setSize(Vec2i size) {
  SDL_Window* w = SDL_GetWindowFromID(id_);
  if (!w || size.x <= 0 || size.y <= 0) return false;
  SDL_SetWindowSize(w, size.x, size.y);
  return true;
}

WindowPlacement Window::placement() const {
  if (fullscreen_) {
    WindowPlacement p = windowed_;
    p.fullscreen = true;
    return p;
  }
  WindowPlacement p;
  if (SDL_Window* w = SDL_GetWindowFromID(id_)) {
    SDL_GetWindowPosition(w, &p.x, &p.y);
    SDL_GetWindowSize(w, &p.width, &p.height);
    p.hasPosition = true;
  }
  return p;
}

}  // namespace vrinko

// The SDL back end of the platform layer: start-up and the window.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "vrinko/platform/window.h"

namespace vrinko {

bool startPlatform(bool video, std::string& error) {
  static bool base = false, videoUp = false;
  if (!base) {
    if (SDL_Init(0) != 0) { error = SDL_GetError(); return false; }
    base = true;
  }
  if (video && !videoUp) {
    // Without a display SDL would pick an offscreen EGL driver on its own; say what we want.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) { error = SDL_GetError(); return false; }
    videoUp = true;
  }
  return true;
}

std::unique_ptr<Window> Window::open(Vec2i size, const std::string& title, std::string& error) {
  if (!startPlatform(true, error)) return nullptr;
  int w = size.x, h = size.y;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
      (usable.w < w || usable.h < h)) {
    const double s = std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h);
    w = std::max(1, static_cast<int>(w * s));
    h = std::max(1, static_cast<int>(h * s));
  }
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) { error = SDL_GetError(); return nullptr; }
  return std::unique_ptr<Window>(new Window(SDL_GetWindowID(window)));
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
  if (!w || SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  fullscreen_ = on;
  return true;
}

}  // namespace vrinko

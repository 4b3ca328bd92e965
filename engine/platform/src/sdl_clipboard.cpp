#include <SDL.h>

#include "vrinko/platform/clipboard.h"

namespace vrinko {

std::string setClipboardText(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return "the window is not open";
  if (SDL_SetClipboardText(text.c_str()) != 0) return SDL_GetError();
  return {};
}

}  // namespace vrinko

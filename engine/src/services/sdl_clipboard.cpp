// The desktop clipboard through SDL (the window's video system must be up).
#include <SDL.h>

#include "vrinko/services/share_sheet.h"

namespace vrinko {

ClipboardShareSheet::Writer ClipboardShareSheet::systemClipboard() {
  return [](const std::string& text) -> std::string {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return "the window is not open";
    if (SDL_SetClipboardText(text.c_str()) != 0) return SDL_GetError();
    return {};
  };
}

}  // namespace vrinko

// The window system's clipboard, through SDL. Without video running SDL has no clipboard, so the
// text stays inside the process, which is what a headless session gets.
#include <SDL.h>

#include "vrinko/platform/clipboard.h"

namespace vrinko {

namespace {
class SdlClipboard final : public Clipboard {
 public:
  bool setText(const std::string& text) override {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
      fallback_ = text;
      return true;
    }
    return SDL_SetClipboardText(text.c_str()) == 0;
  }
  std::string text() const override {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return fallback_;
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
  }

 private:
  std::string fallback_;
};
}  // namespace

std::shared_ptr<Clipboard> Clipboard::system() { return std::make_shared<SdlClipboard>(); }

}  // namespace vrinko

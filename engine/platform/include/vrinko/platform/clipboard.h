#pragma once
// The system clipboard, text only: the window system's (SDL's), or, with no video running
// (headless), a text kept inside the process.
#include <memory>
#include <string>

namespace vrinko {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool setText(const std::string& text) = 0;
  virtual std::string text() const = 0;

  // The platform's clipboard.
  static std::shared_ptr<Clipboard> system();
};

}  // namespace vrinko

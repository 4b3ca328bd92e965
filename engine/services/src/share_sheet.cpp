#include "vrinko/services/share_sheet.h"

namespace vrinko {

ClipboardShareSheet::Writer ClipboardShareSheet::memoryClipboard(std::string* into) {
  return [into](const std::string& text) {
    *into = text;
    return std::string();
  };
}

ShareResult ClipboardShareSheet::shareText(const std::string& subject, const std::string& text) {
  lastSubject_ = subject;
  const std::string error = writer_ ? writer_(text) : std::string("there is no clipboard");
  if (!error.empty()) return {false, "Could not copy the link: " + error};
  return {true, "Copied to the clipboard: paste it to share " + subject};
}

}  // namespace vrinko

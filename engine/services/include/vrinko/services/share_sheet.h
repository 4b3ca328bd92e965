#pragma once
// The share sheet. Phones open the system's sheet; the desktop has none, so sharing a text puts
// it on the clipboard and says so. Headless sessions have a clipboard of their own in memory.
// Reach it as world.services().get<ShareSheet>().
#include <functional>
#include <string>

namespace vrinko {

struct ShareResult {
  bool ok = false;
  std::string message;  // what the player is told ("Copied to the clipboard")
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual ShareResult shareText(const std::string& subject, const std::string& text) = 0;
};

// Shares by copying to a clipboard; the writer returns "" or why it could not copy (the
// runtime hands it the platform's clipboard, setClipboardText).
class ClipboardShareSheet final : public ShareSheet {
 public:
  using Writer = std::function<std::string(const std::string& text)>;
  explicit ClipboardShareSheet(Writer writer) : writer_(std::move(writer)) {}
  // A clipboard that only keeps the text (headless sessions, tests).
  static Writer memoryClipboard(std::string* into);

  ShareResult shareText(const std::string& subject, const std::string& text) override;
  const std::string& lastSubject() const { return lastSubject_; }

 private:
  Writer writer_;
  std::string lastSubject_;
};

}  // namespace vrinko

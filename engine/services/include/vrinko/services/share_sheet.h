#pragma once
// Sharing a file or a text with another application.
//
// Phones have a native share sheet; the desktop has none. The platform decides by which
// ShareSheet service it installs (world.services().get<ShareSheet>()); without one, sharing is
// not available. The desktop sheet puts the shared file's path on the clipboard and opens the
// folder that holds it with the desktop's handler (the runtime gives it the clipboard and the URL
// opener, which starts the handler directly, never through a shell), so the player can take the
// file wherever they want it.
#include <functional>
#include <string>

namespace vrinko {

struct ShareRequest {
  std::string subject;
  std::string text;
  std::string filePath;  // absolute; empty when only a text is shared
  std::string mimeType;
  std::string chooserTitle;
};

// What a share did, so that the screen that asked can tell the player.
struct ShareResult {
  enum class Outcome {
    NotShared,     // nothing left the game; `why` says why when the sheet knows
    Sent,          // handed to the platform's share sheet
    Copied,        // the file's path (or the text) is on the clipboard
    FolderOpened,  // only the file's folder was opened
  };
  Outcome outcome = Outcome::NotShared;
  bool folderOpened = false;  // with Copied: the folder was opened too
  std::string why;
  bool shared() const { return outcome != Outcome::NotShared; }
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // False when nothing could be shared (the reason is in the log).
  virtual bool share(const ShareRequest& request) = 0;
  // The same share, saying what it did. A sheet that knows no more than yes or no says Sent or
  // NotShared.
  virtual ShareResult shareAndTell(const ShareRequest& request) {
    ShareResult r;
    if (share(request)) r.outcome = ShareResult::Outcome::Sent;
    return r;
  }
};

class DesktopShareSheet final : public ShareSheet {
 public:
  using TextSink = std::function<bool(const std::string&)>;
  // copyText: puts a text on the clipboard; openUrl: opens an address with the desktop's handler.
  DesktopShareSheet(TextSink copyText, TextSink openUrl) : copyText_(std::move(copyText)), openUrl_(std::move(openUrl)) {}
  // A file: its path to the clipboard, its folder opened. A text alone: the text to the clipboard.
  bool share(const ShareRequest& request) override { return shareAndTell(request).shared(); }
  ShareResult shareAndTell(const ShareRequest& request) override;

  // The address that opens a folder: "file://" and the path, percent-encoded.
  static std::string folderUrl(const std::string& folder);

 private:
  TextSink copyText_;
  TextSink openUrl_;
};

}  // namespace vrinko

#pragma once
// Sharing a file or a text with another application.
//
// Phones have a native share sheet; the desktop has none. The platform decides by which
// ShareSheet service it installs (world.services().get<ShareSheet>()); without one, sharing is
// not available. The desktop sheet puts the shared file's path on the clipboard and opens the
// folder that holds it with the desktop's handler (through the UrlOpener, never a shell), so the
// player can drag the file wherever they want it.
#include <memory>
#include <string>
#include <vector>

namespace vrinko {

class UrlOpener;

struct ShareRequest {
  std::string subject;
  std::string text;
  std::string filePath;  // absolute; empty when only a text is shared
  std::string mimeType;
  std::string chooserTitle;
};

// The system clipboard (text only).
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool setText(const std::string& text) = 0;
  virtual std::string text() const = 0;
};

// The clipboard of the window system (SDL's; inside the process when there is no display).
std::shared_ptr<Clipboard> makeSystemClipboard();

// A clipboard that only remembers (tests).
class MemoryClipboard final : public Clipboard {
 public:
  bool setText(const std::string& t) override { text_ = t; return true; }
  std::string text() const override { return text_; }

 private:
  std::string text_;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // False when nothing could be shared (the reason is in the log).
  virtual bool share(const ShareRequest& request) = 0;
};

class DesktopShareSheet final : public ShareSheet {
 public:
  DesktopShareSheet(std::shared_ptr<Clipboard> clipboard, std::shared_ptr<UrlOpener> opener)
      : clipboard_(std::move(clipboard)), opener_(std::move(opener)) {}
  // A file: its path to the clipboard, its folder opened. A text alone: the text to the clipboard.
  bool share(const ShareRequest& request) override;

  // The address that opens a folder: "file://" and the path, percent-encoded.
  static std::string folderUrl(const std::string& folder);

 private:
  std::shared_ptr<Clipboard> clipboard_;
  std::shared_ptr<UrlOpener> opener_;
};

}  // namespace vrinko

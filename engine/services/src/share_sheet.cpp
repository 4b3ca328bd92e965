#include "vrinko/services/share_sheet.h"

#include <filesystem>

#include "vrinko/core/log.h"

namespace vrinko {

std::string DesktopShareSheet::folderUrl(const std::string& folder) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (const char ch : folder) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

bool DesktopShareSheet::share(const ShareRequest& request) {
  if (request.filePath.empty()) {
    const bool ok = copyText_ && copyText_(request.text);
    if (ok) Log::info("Shared text copied to the clipboard");
    return ok;
  }
  const std::filesystem::path file(request.filePath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log::error("Cannot share " + request.filePath + ": the file does not exist");
    return false;
  }
  const bool copied = copyText_ && copyText_(file.string());
  const bool opened = openUrl_ && openUrl_(folderUrl(file.parent_path().string()));
  Log::info("Sharing " + file.string() + (copied ? ": path copied to the clipboard" : ": clipboard unavailable") +
            (opened ? ", folder opened" : ", folder not opened"));
  return copied || opened;
}

}  // namespace vrinko

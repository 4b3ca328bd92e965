/*
 * Desktop sharing by hand-off: plain text goes to the clipboard, while for a file the path is
 * copied and its folder's URL is opened. Either half working counts as shared, and an unset
 * callback counts as a failed half.
 */
#include "vrinko/services/share_sheet.h"

#include <filesystem>

#include "percent_encoding.h"
#include "vrinko/core/log.h"

namespace vrinko {

std::string DesktopShareSheet::folderUrl(const std::string& folder) { return "file://" + percentEncodePath(folder); }

bool DesktopShareSheet::share(const ShareRequest& request) {
  if (request.filePath.empty()) {
    const bool ok = copyText_ && copyText_(request.text);
    if (ok) Log::info("Shared text copied to the clipboard");
    return ok;
  }
  const std::filesystem::path file(request.filePath);
  std::error_code ec;
  // With ec, a filesystem error gives false instead of throwing; a directory is refused too.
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

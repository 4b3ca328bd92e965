/*
 * Shares by handing content to the desktop: a request without a file puts its text on the
 * clipboard, one with a file copies its path and opens its folder.
 */
#include "vrinko/services/share_sheet.h"

#include <filesystem>

#include "percent_encoding.h"
#include "vrinko/core/log.h"

namespace vrinko {

std::string DesktopShareSheet::folderUrl(const std::string& folder) { return "file://" + percentEncodePath(folder); }

ShareResult DesktopShareSheet::shareAndTell(const ShareRequest& request) {
  ShareResult r;
  if (request.filePath.empty()) {
    if (copyText_ && copyText_(request.text)) {
      Log::info("Shared text copied to the clipboard");
      r.outcome = ShareResult::Outcome::Copied;
    } else {
      r.why = "the clipboard is not available";
    }
    return r;
  }
  const std::filesystem::path file(request.filePath);
  std::error_code ec;
  // With the error code this does not throw: a folder, or a path that cannot be examined, ends
  // here too.
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log::error("Cannot share " + request.filePath + ": the file does not exist");
    r.why = "the file does not exist";
    return r;
  }
  // Both steps are tried regardless of each other; an unset callback counts as a failed step.
  const bool copied = copyText_ && copyText_(file.string());
  const bool opened = openUrl_ && openUrl_(folderUrl(file.parent_path().string()));
  Log::info("Sharing " + file.string() + (copied ? ": path copied to the clipboard" : ": clipboard unavailable") +
            (opened ? ", folder opened" : ", folder not opened"));
  // Copied wins when both worked, so folderOpened below is what still tells the caller about the
  // folder.
  if (copied) r.outcome = ShareResult::Outcome::Copied;
  else if (opened) r.outcome = ShareResult::Outcome::FolderOpened;
  else r.why = "neither the clipboard nor the file manager is available";
  r.folderOpened = opened;
  return r;
}

}  // namespace vrinko

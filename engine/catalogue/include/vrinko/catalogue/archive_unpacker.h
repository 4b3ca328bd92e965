#pragma once
// Unpacks a downloaded catalogue archive (tar, optionally gzip-compressed) into a folder.
//
// Only regular files and folders are taken, under names that stay inside the destination: an
// absolute name, a ".." part, a link of either kind, a device or an entry bigger than the caps
// refuses the whole archive. The archive is first written into a fresh staging folder beside the
// destination and moved into place only when every entry was good, so a refused or broken
// archive leaves nothing behind.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vrinko {

struct UnpackLimits {
  std::int64_t maxEntryBytes = 64ll << 20;
  std::int64_t maxTotalBytes = 256ll << 20;
  std::size_t maxEntries = 10000;
};

struct UnpackResult {
  bool ok = false;
  std::string error;               // one line: which entry and why
  std::vector<std::string> files;  // the regular files written, relative to the destination
};

// True for an entry name that may be written under a destination folder.
bool isSafeEntryName(std::string_view name);

// Called with the staging folder and the files written, once every entry was good and before the
// destination is replaced; an error text refuses the archive.
using BeforeReplace =
    std::function<std::string(const std::filesystem::path& staging, const std::vector<std::string>& files)>;

// Replaces `destination` (a folder, created with its parents) with the archive's contents. An
// earlier destination is swapped out in one step (renameat2's exchange where the file system has
// it), so at no moment is there no folder of that name.
UnpackResult unpackArchive(std::string_view archiveBytes, const std::filesystem::path& destination,
                           const UnpackLimits& limits = {}, const BeforeReplace& beforeReplace = {});

}  // namespace vrinko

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

// Replaces `destination` (a folder, created with its parents) with the archive's contents.
UnpackResult unpackArchive(std::string_view archiveBytes, const std::filesystem::path& destination,
                           const UnpackLimits& limits = {});

}  // namespace vrinko

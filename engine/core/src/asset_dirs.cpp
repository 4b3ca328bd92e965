#include "vrinko/core/asset_dirs.h"

#include <system_error>

namespace vrinko {

namespace fs = std::filesystem;

AssetDirs assetDirsFor(const fs::path& executable) {
  std::error_code ec;
  if (!executable.empty()) {
    const fs::path share = executable.parent_path().parent_path() / "share" / "vrinko";
    // An installed tree has its settings defaults; a build tree never has this folder.
    if (fs::is_regular_file(share / "assets" / "settings.json", ec))
      return {share / "assets", share / "generated", true};
  }
  return {VRINKO_ASSETS_DIR, VRINKO_GENERATED_DIR, false};
}

const AssetDirs& assetDirs() {
  static const AssetDirs dirs = [] {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return assetDirsFor(ec ? fs::path() : exe);
  }();
  return dirs;
}

}  // namespace vrinko

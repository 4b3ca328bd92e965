// Where the assets are: next to an installed executable, else the source and build trees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "vrinko/core/asset_dirs.h"

namespace vrinko {
namespace {

namespace fs = std::filesystem;

TEST(AssetDirs, AnInstalledExecutableUsesTheShareFolderBesideItsBinFolder) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folders.
  const fs::path prefix = fs::temp_directory_path() / ("vrinko_prefix_" + std::to_string(::getpid()));
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share/vrinko/assets");
  // No file named vrinko is ever created in bin, so the lookup has to work from the path alone.
  const AssetDirs before = assetDirsFor(prefix / "bin/vrinko");
  EXPECT_FALSE(before.installed) << "no installed settings yet: the build tree's folders";
  EXPECT_EQ(before.assets, fs::path(VRINKO_ASSETS_DIR));
  EXPECT_EQ(before.generated, fs::path(VRINKO_GENERATED_DIR));

  // The assets folder already existed for the first lookup, so this file alone flips the result.
  // The temporary stream closes at the end of the statement, which puts the file on disk before
  // the next lookup.
  std::ofstream(prefix / "share/vrinko/assets/settings.json") << "{}";
  const AssetDirs after = assetDirsFor(prefix / "bin/vrinko");
  EXPECT_TRUE(after.installed);
  EXPECT_EQ(after.assets, prefix / "share/vrinko/assets");
  EXPECT_EQ(after.generated, prefix / "share/vrinko/generated");
  fs::remove_all(prefix);

  EXPECT_FALSE(assetDirs().installed) << "the tests run from the build tree";
}

}  // namespace
}  // namespace vrinko

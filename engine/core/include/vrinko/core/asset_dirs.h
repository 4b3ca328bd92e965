#pragma once
// Where the game's assets are: the committed ones (scenes, templates, settings) and the ones the
// build generates (sounds, pictures, performer templates). An installed vrinko finds them next to
// its executable, in ../share/vrinko/assets and ../share/vrinko/generated; a vrinko run from its
// build tree uses the source tree's assets/ and the build's generated/ folder.
#include <filesystem>

namespace vrinko {

struct AssetDirs {
  std::filesystem::path assets;
  std::filesystem::path generated;
  bool installed = false;
};

// Worked out once, from the running executable's place.
const AssetDirs& assetDirs();

// The same choice for a given executable path (tests).
AssetDirs assetDirsFor(const std::filesystem::path& executable);

}  // namespace vrinko

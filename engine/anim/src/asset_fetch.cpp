/*
 * Turns an asset kind and path into a loaded object. The function installed with
 * setDefaultAssetFetch is used if there is one, otherwise a built-in loader that finds the file on
 * disk and knows animation clips and vector clips.
 */
#include "vrinko/anim/asset_fetch.h"

#include <stdexcept>

#include "vrinko/anim/animation_clip.h"
#include "vrinko/anim/vector_clip.h"
#include "vrinko/core/asset_dirs.h"

namespace vrinko {

namespace {
AssetFetch& wiredFetch() {
  static AssetFetch f;
  return f;
}

std::shared_ptr<void> builtinFetch(const std::string& kind, const std::string& path) {
  const auto file = findAssetFile(path);
  if (file.empty()) throw std::runtime_error("asset not found: " + path);
  if (kind == AnimationClip::kAssetKind) return AnimationClip::loadFile(file);
  if (kind == VectorClip::kAssetKind) return VectorClip::loadFile(file);
  throw std::runtime_error("no loader for " + kind + " assets (" + path + ")");
}
}  // namespace

// Installing an empty function brings the built-in loader back.
void setDefaultAssetFetch(AssetFetch fetch) { wiredFetch() = std::move(fetch); }

AssetFetch defaultAssetFetch() {
  if (wiredFetch()) return wiredFetch();
  return &builtinFetch;
}

// A relative path is tried under base, assets, generated, then the working directory; the first
// hit wins. The error_code overloads make a file system error count as not found instead of
// throwing.
std::filesystem::path findAssetFile(const std::string& path, const std::filesystem::path& base) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(path);
  if (p.is_absolute()) return fs::exists(p, ec) ? p : fs::path{};
  if (!base.empty() && fs::exists(base / p, ec)) return base / p;
  for (const fs::path& root : {assetDirs().assets, assetDirs().generated})
    if (fs::exists(root / p, ec)) return root / p;
  if (fs::exists(p, ec)) return p;
  return {};
}

}  // namespace vrinko

/*
 * Teaches the resources service to load animation clips, animator controllers and vector clips,
 * and lets each loader fetch the assets named in its file through that same service.
 */
#include "vrinko/anim/anim_resources.h"

#include <stdexcept>

#include "vrinko/anim/animator_controller.h"
#include "vrinko/anim/vector_clip.h"
#include "vrinko/scene/resources.h"

namespace vrinko {

void registerAnimationLoaders(Resources& resources) {
  // The fetch keeps this raw pointer, so it must not be called once the service is gone.
  Resources* res = &resources;
  const AssetFetch fetch = [res](const std::string& kind, const std::string& path) {
    std::string error;
    auto asset = res->loadAsset(kind, path, &error);
    // AssetFetch promises an asset or an exception, so a null result is turned into a throw here.
    if (!asset) throw std::runtime_error(error.empty() ? "cannot load " + path : error);
    return asset;
  };
  resources.registerLoader(AnimationClip::kAssetKind, [fetch](const std::filesystem::path& file, const std::string&) {
    return std::shared_ptr<void>(AnimationClip::loadFile(file, fetch));
  });
  resources.registerLoader(AnimatorController::kAssetKind, [fetch](const std::filesystem::path& file, const std::string&) {
    return std::shared_ptr<void>(AnimatorController::loadFile(file, fetch));
  });
  resources.registerLoader(VectorClip::kAssetKind, [fetch](const std::filesystem::path& file, const std::string&) {
    return std::shared_ptr<void>(VectorClip::loadFile(file, fetch));
  });
}

}  // namespace vrinko

#pragma once
// How animation assets reach the assets they name (clips named by controllers, sprites named by
// sprite keys and vector clip frames). The game wires the resources service in; without it,
// "animclip" and "vectorclip" paths are read from the asset folders directly, and other kinds
// cannot be loaded.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vrinko {

// Returns the loaded asset or throws std::runtime_error.
using AssetFetch = std::function<std::shared_ptr<void>(const std::string& kind, const std::string& path)>;

void setDefaultAssetFetch(AssetFetch fetch);
// The wired fetch, else the built-in one (animation assets from the asset folders).
AssetFetch defaultAssetFetch();

// Finds an asset path: as given (absolute or relative to the working folder), relative to `base`,
// then under the assets folder and the generated folder. Empty when not found.
std::filesystem::path findAssetFile(const std::string& path, const std::filesystem::path& base = {});

}  // namespace vrinko

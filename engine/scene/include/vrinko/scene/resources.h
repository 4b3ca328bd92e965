#pragma once
// Resources: assets by asset path, with one cache per world.
//
// Provides: asset path resolution over a list of roots (the repository's assets/, then the
// build's generated/ folder, with test roots in front), loaders by asset kind that other modules
// register ("sprite", "audio", "animcontroller", ...), templates ("template", JSON object trees)
// and data tables ("data", JSON files) which this module loads itself.
// Configure: addRoot() puts a folder in front of the defaults.
// Depends on: the core (world services, ObjectTemplate).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vrinko/core/template.h"

namespace vrinko {

class World;
class Object;
struct DataTable;

class Resources {
 public:
  // Reads a file into an asset; returns nullptr or throws (the message becomes the error).
  using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file, const std::string& assetPath)>;

  explicit Resources(World& world);
  // The world's Resources service, created (with the default roots) when it has none.
  static Resources& install(World& world);
  // The world's Resources service, or nullptr.
  static Resources* of(World& world);

  World& world() const { return world_; }

  // Roots added later are searched first.
  void addRoot(std::filesystem::path dir);
  const std::vector<std::filesystem::path>& roots() const { return roots_; }
  // The file an asset path names ("scenes/stage.json"), or an empty path when no root has it.
  // Absolute paths are taken as they are; paths with ".." are refused.
  std::filesystem::path resolve(const std::string& assetPath) const;

  void registerLoader(std::string kind, Loader loader);
  bool hasLoader(const std::string& kind) const;

  // Loads an asset of a kind, or takes it from the cache. On failure returns nullptr and, when
  // error is given, stores why there; otherwise logs the error line.
  std::shared_ptr<void> loadAsset(const std::string& kind, const std::string& assetPath, std::string* error = nullptr);
  template <class T>
  std::shared_ptr<T> load(const std::string& assetPath, std::string* error = nullptr) {
    return std::static_pointer_cast<T>(loadAsset(T::kAssetKind, assetPath, error));
  }

  // A template by name ("Rekko" is templates/Rekko.json) or by asset path.
  std::shared_ptr<ObjectTemplate> loadTemplate(const std::string& nameOrPath, std::string* error = nullptr);
  // A template built by code, found by loadTemplate under this name.
  void registerTemplate(const std::string& name, std::shared_ptr<ObjectTemplate> tmpl);
  // Instantiates a template by name; nullptr (and an error line) when it cannot be loaded.
  Object* instantiate(const std::string& templateName, Object* parent = nullptr);

  // A data table by name ("default_sounds" is data/default_sounds.json) or by asset path.
  std::shared_ptr<const DataTable> loadData(const std::string& nameOrPath, std::string* error = nullptr);

  static std::string templatePath(const std::string& nameOrPath);
  static std::string dataPath(const std::string& nameOrPath);

  void clearCache() { cache_.clear(); }
  std::size_t cachedCount() const { return cache_.size(); }

 private:
  World& world_;
  std::vector<std::filesystem::path> roots_;
  std::map<std::string, Loader> loaders_;
  std::map<std::string, std::shared_ptr<void>> cache_;  // "kind\npath"
  std::set<std::string> loading_;                          // guards templates that contain themselves
};

}  // namespace vrinko

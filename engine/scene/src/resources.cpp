/*
 * Finds asset files in the root folders, loads them with the loader registered for their kind, and
 * caches each result by kind and path. loadTemplate() and loadData() turn short names into paths
 * and go through loadAsset(), which a template load can enter again for the assets its file uses.
 * loading_ holds the keys of loads in progress during that recursion. Failures are not cached, so
 * a later call tries again.
 */
#include "vrinko/scene/resources.h"

#include <fstream>
#include <sstream>

#include "json_document.h"
#include "json_template.h"
#include "vrinko/core/asset_dirs.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/scene/data_table.h"

namespace vrinko {

namespace {
constexpr std::size_t kMaxNesting = 16;

std::shared_ptr<void> loadDataTable(const std::filesystem::path& file, const std::string& assetPath) {
  auto doc = JsonDocument::read(assetPath, file.string());
  auto table = std::make_shared<DataTable>();
  table->assetPath = assetPath;
  // Copies the tree, so the table does not depend on the document, which is released on return.
  table->json = doc->root();
  return table;
}
}  // namespace

Resources::Resources(World& world) : world_(world) {
  roots_ = {assetDirs().assets, assetDirs().generated};
  registerLoader(ObjectTemplate::kAssetKind, [this](const std::filesystem::path& file, const std::string& assetPath) {
    // The pointer becomes an ObjectTemplate before its type is erased, because loadTemplate()
    // casts the void pointer back to exactly that type. The loader also holds this, so the
    // Resources object must stay at one address.
    return std::shared_ptr<void>(std::shared_ptr<ObjectTemplate>(loadTemplateFile(file, assetPath, *this)));
  });
  registerLoader(DataTable::kAssetKind, loadDataTable);
}

Resources& Resources::install(World& world) {
  if (Resources* r = world.services().get<Resources>()) return *r;
  auto r = std::make_shared<Resources>(world);
  world.engine().services().set<Resources>(r);
  return *r;
}

Resources* Resources::of(World& world) { return world.services().get<Resources>(); }

// With roots {assets, generated}, adding t gives {t, assets, generated}. Assets already cached are
// still served from the cache until clearCache().
void Resources::addRoot(std::filesystem::path dir) {
  std::vector<std::filesystem::path> roots;
  roots.reserve(roots_.size() + 1);
  roots.push_back(std::move(dir));
  for (auto& r : roots_) roots.push_back(std::move(r));
  roots_ = std::move(roots);
}

std::filesystem::path Resources::resolve(const std::string& assetPath) const {
  const std::filesystem::path p(assetPath);
  if (assetPath.empty()) return {};
  // Looks at whole path components, so a name like "a..b.json" is accepted. Absolute paths are
  // checked too.
  for (const auto& part : p)
    if (part == "..") return {};
  std::error_code ec;
  if (p.is_absolute()) return std::filesystem::is_regular_file(p, ec) ? p : std::filesystem::path{};
  for (const auto& root : roots_) {
    auto candidate = root / p;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

// Registering a kind again replaces its loader; assets cached earlier stay.
void Resources::registerLoader(std::string kind, Loader loader) { loaders_[std::move(kind)] = std::move(loader); }

bool Resources::hasLoader(const std::string& kind) const { return loaders_.count(kind) > 0; }

std::shared_ptr<void> Resources::loadAsset(const std::string& kind, const std::string& assetPath, std::string* error) {
  const std::string key = kind + "\n" + assetPath;
  // Comes before the loader and file checks, so a cached asset needs neither.
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  std::string why;
  std::shared_ptr<void> asset;
  auto loader = loaders_.find(kind);
  const std::filesystem::path file = resolve(assetPath);
  if (loader == loaders_.end()) {
    why = "no loader for assets of kind \"" + kind + "\"";
  } else if (file.empty()) {
    // An outer load still has its key in loading_, so reaching the same key again means a cycle.
    why = "no file \"" + assetPath + "\" in the asset folders";
  } else if (loading_.count(key)) {
    why = "\"" + assetPath + "\" contains itself";
  } else if (loading_.size() >= kMaxNesting) {
    // Each file's own depth is bounded by its parser; this bounds the chain of files (a
    // template whose template has a template...), which the loader walks recursively.
    why = "\"" + assetPath + "\" is nested " + std::to_string(loading_.size() + 1) + " files deep; at most " +
          std::to_string(kMaxNesting) + " are allowed";
  } else {
    loading_.insert(key);
    try {
      asset = loader->second(file, assetPath);
      if (!asset) why = "the " + kind + " loader could not read " + file.string();
    } catch (const std::exception& e) {
      // Catching here lets the key be erased below; left behind, it would make every later try
      // report that the asset contains itself.
      why = e.what();
    }
    loading_.erase(key);
  }
  if (!asset) {
    if (error) *error = why;
    else Log::error("Cannot load " + kind + " \"" + assetPath + "\": " + why);
    return nullptr;
  }
  cache_[key] = asset;
  return asset;
}

std::string Resources::templatePath(const std::string& nameOrPath) {
  // "Rekko" becomes templates/Rekko.json, while "fx/Rekko" is taken as it stands, with no
  // extension added.
  if (nameOrPath.find('/') != std::string::npos || nameOrPath.ends_with(".json")) return nameOrPath;
  return "templates/" + nameOrPath + ".json";
}

std::string Resources::dataPath(const std::string& nameOrPath) {
  if (nameOrPath.find('/') != std::string::npos || nameOrPath.ends_with(".json")) return nameOrPath;
  return "data/" + nameOrPath + ".json";
}

std::shared_ptr<ObjectTemplate> Resources::loadTemplate(const std::string& nameOrPath, std::string* error) {
  // Templates registered by code are cached under the bare name, files under their full path.
  // Trying the bare name first finds the former and lets them win over a file of that name.
  if (auto it = cache_.find(std::string(ObjectTemplate::kAssetKind) + "\n" + nameOrPath); it != cache_.end())
    return std::static_pointer_cast<ObjectTemplate>(it->second);
  return std::static_pointer_cast<ObjectTemplate>(loadAsset(ObjectTemplate::kAssetKind, templatePath(nameOrPath), error));
}

void Resources::registerTemplate(const std::string& name, std::shared_ptr<ObjectTemplate> tmpl) {
  cache_[std::string(ObjectTemplate::kAssetKind) + "\n" + name] = std::shared_ptr<void>(std::move(tmpl));
}

Object* Resources::instantiate(const std::string& templateName, Object* parent) {
  auto t = loadTemplate(templateName);
  return t ? world_.instantiate(*t, parent) : nullptr;
}

std::shared_ptr<const DataTable> Resources::loadData(const std::string& nameOrPath, std::string* error) {
  return std::static_pointer_cast<const DataTable>(loadAsset(DataTable::kAssetKind, dataPath(nameOrPath), error));
}

}  // namespace vrinko

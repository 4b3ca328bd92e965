#include "vrinko/catalogue/asset_catalogue.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "vrinko/catalogue/sha256.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/scene/resources.h"
#include "vrinko/scene/scene_manager.h"
#include "vrinko/settings/settings.h"
#include "vrinko/store/data_folder.h"

namespace vrinko {

namespace fs = std::filesystem;

namespace {
constexpr const char* kIndexName = "index.json";
// The last tenth of the progress is kept for the scene load itself, which finish() completes by
// setting 1.
constexpr float kDownloadShareOfSceneLoad = 0.9f;

// The cache keeps its own files beside the key folders: "<key>.entry.json" (written through
// "<key>.entry.json.part") and ".staging-<key>" while unpacking. A key named like one of them would
// take that name and break another key for good, so such names are not keys; every name the
// cache uses for itself starts with a dot or ends in one of the record's two names.
constexpr std::string_view kRecordSuffix = ".entry.json";
constexpr std::string_view kPartSuffix = ".part";

bool isKeyName(const std::string& key) {
  if (!isSafeEntryName(key) || key.find('/') != std::string::npos || key.front() == '.') return false;
  return !key.ends_with(kRecordSuffix) && !key.ends_with(std::string(kRecordSuffix) + std::string(kPartSuffix));
}

// Index sizes come from outside: two near the top of an int64 would wrap a plain sum round.
std::int64_t saturatingAdd(std::int64_t total, std::int64_t size) {
  std::int64_t sum = 0;
  return __builtin_add_overflow(total, size, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

// Upper-case digits are refused because fetched() compares the hash as plain text with the
// lower-case output of Sha256.
bool isHexDigest(const std::string& s) {
  return s.size() == 64 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The size is checked before reading, so an oversized file is never loaded into memory. `error` is
// set only when nothing is returned.
std::optional<std::string> readFile(const fs::path& p, std::int64_t maxBytes, std::string& error) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  if (ec) {
    error = "cannot read " + p.string();
    return std::nullopt;
  }
  if (static_cast<std::int64_t>(size) > maxBytes) {
    error = p.string() + " is larger than the limit of " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  if (!in) {
    error = "cannot read " + p.string();
    return std::nullopt;
  }
  return s.str();
}

CatalogueFailure classify(const WebRequest& r) {
  if (r.status() >= 400) return CatalogueFailure::ServerError;
  if (r.error().rfind("timed out", 0) == 0) return CatalogueFailure::TimedOut;
  if (r.error().find("larger than the limit") != std::string::npos) return CatalogueFailure::BadArchive;
  // The server answered and the transfer then broke off: the player is online, the download
  // was cut short.
  if (r.status() > 0 || r.bytesReceived() > 0) return CatalogueFailure::Interrupted;
  return CatalogueFailure::Offline;
}

// What the cache record says was unpacked: each file's path inside the key's folder, its size
// and its content hash.
struct UnpackedFile {
  std::string path;
  std::int64_t size = 0;
  std::string sha256;
};

nlohmann::json toJson(const std::vector<UnpackedFile>& files) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& f : files) list.push_back({{"path", f.path}, {"size", f.size}, {"sha256", f.sha256}});
  return list;
}

// The record's file list; nullopt when it has none (a cache from before files were recorded).
// Throws when the list is there but broken or names a file outside the key's folder.
std::optional<std::vector<UnpackedFile>> filesFrom(const nlohmann::json& record) {
  auto it = record.find("files");
  if (it == record.end()) return std::nullopt;
  if (!it->is_array()) throw std::runtime_error("the file list is not a list");
  std::vector<UnpackedFile> files;
  for (const auto& f : *it) {
    if (!f.is_object()) throw std::runtime_error("a file is not an object");
    auto path = f.find("path"), size = f.find("size"), sha = f.find("sha256");
    if (path == f.end() || !path->is_string() || !isSafeEntryName(path->get<std::string>()))
      throw std::runtime_error("a file is not inside the folder");
    if (size == f.end() || !size->is_number_integer() || size->get<std::int64_t>() < 0)
      throw std::runtime_error("a file size is not a byte count");
    if (sha == f.end() || !sha->is_string() || !isHexDigest(sha->get<std::string>()))
      throw std::runtime_error("a file hash is not 64 hex digits");
    files.push_back({path->get<std::string>(), size->get<std::int64_t>(), sha->get<std::string>()});
  }
  return files;
}

// Writes the stamp that entryFrom reads back. The field names must match there, or a fresh stamp
// fails to parse and the key never counts as cached.
nlohmann::json toJson(const CatalogueEntry& e) {
  return {{"key", e.key},       {"archive", e.archive}, {"size", e.size},
          {"sha256", e.sha256}, {"scene", e.scene},     {"dependencies", e.dependencies}};
}

// One index entry; throws a text naming what is wrong.
CatalogueEntry entryFrom(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("an entry is not an object");
  CatalogueEntry e;
  auto text = [&](const char* k, bool required) {
    auto it = j.find(k);
    if (it == j.end() || it->is_null()) {
      if (required) throw std::runtime_error(std::string("an entry has no \"") + k + "\"");
      return std::string();
    }
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + k + "\" is not a text");
    return it->get<std::string>();
  };
  e.key = text("key", true);
  if (!isKeyName(e.key)) throw std::runtime_error("the key " + quotedOutside(e.key) + " is not a plain name");
  e.archive = text("archive", true);
  if (!isSafeEntryName(e.archive))
    throw std::runtime_error("the archive of " + quotedOutside(e.key) + " is not a plain name");
  e.sha256 = text("sha256", true);
  if (!isHexDigest(e.sha256))
    throw std::runtime_error("the sha256 of " + quotedOutside(e.key) + " is not 64 hex digits");
  e.scene = text("scene", false);
  if (!e.scene.empty() && !isSafeEntryName(e.scene))
    throw std::runtime_error("the scene of " + quotedOutside(e.key) + " is not inside its archive");
  auto size = j.find("size");
  if (size == j.end() || !size->is_number_integer() || size->get<std::int64_t>() < 0)
    throw std::runtime_error("the size of " + quotedOutside(e.key) + " is not a byte count");
  e.size = size->get<std::int64_t>();
  if (auto deps = j.find("dependencies"); deps != j.end()) {
    if (!deps->is_array()) throw std::runtime_error("the dependencies of " + quotedOutside(e.key) + " are not a list");
    for (const auto& d : *deps) {
      if (!d.is_string() || !isKeyName(d.get<std::string>()))
        throw std::runtime_error("a dependency of " + quotedOutside(e.key) + " is not a key");
      e.dependencies.push_back(d.get<std::string>());
    }
  }
  return e;
}
}  // namespace

std::optional<std::map<std::string, CatalogueEntry>> parseCatalogueIndex(std::string_view text, std::string& error) {
  // Not JSON is an answer like any other, not an exception.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "it is not JSON";
    return std::nullopt;
  }
  const auto entries = j.is_object() ? j.find("entries") : j.end();
  if (entries == j.end() || !entries->is_array()) {
    error = "it has no \"entries\" list";
    return std::nullopt;
  }
  std::map<std::string, CatalogueEntry> index;
  try {
    for (const auto& e : *entries) {
      CatalogueEntry entry = entryFrom(e);
      index[entry.key] = std::move(entry);
    }
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  return index;
}

const char* catalogueFailureReason(CatalogueFailure f) {
  switch (f) {
    case CatalogueFailure::None: return "";
    case CatalogueFailure::Offline: return "you seem to be offline";
    case CatalogueFailure::ServerError: return "the server had an error";
    case CatalogueFailure::TimedOut: return "the server took too long";
    case CatalogueFailure::BadArchive: return "the download was damaged";
    case CatalogueFailure::UnknownKey: return "the catalogue does not have it";
    case CatalogueFailure::SceneError: return "the stage could not be opened";
    case CatalogueFailure::Interrupted: return "the download was interrupted";
    case CatalogueFailure::DamagedCache:
      return "its saved copy is damaged and needs a connection to be downloaded again";
  }
  return "";
}

// The wait holds a shared reference, so a caller may drop its own pointer while a routine is still
// waiting. This needs the operation to be owned by a shared_ptr, as the ones made here are.
wait::until CatalogueOperation::untilDone() {
  return wait::until([self = shared_from_this()] { return self->done_; });
}

struct AssetCatalogue::Job {
  std::shared_ptr<CatalogueOperation> op;
  std::string key;
  bool includeKey = true;
  bool loadScene = false;
  std::vector<CatalogueEntry> steps;
  std::size_t next = 0;
  std::int64_t totalBytes = 0;  // of the steps that must be downloaded
  std::int64_t doneBytes = 0;
  std::shared_ptr<WebRequest> request;
  std::string scenePath;
  std::map<std::string, bool> cached;  // per step: the cache holds it intact
  float share() const { return loadScene ? kDownloadShareOfSceneLoad : 1.0f; }
};

// ---------------------------------------------------------------- set-up

fs::path AssetCatalogue::shippedFolder() { return fs::path(VRINKO_GENERATED_DIR) / "catalogue"; }

// Without settings the defaults stand, and the address stays empty, which means the shipped
// folder.
AssetCatalogue::Options AssetCatalogue::optionsFrom(const Settings* s, const fs::path& dataFolder) {
  Options o;
  o.shipped = shippedFolder();
  o.cache = dataFolder / "catalogue";
  if (!s) return o;
  o.address = s->getString("catalogue.address", o.address);
  o.timeoutSeconds = s->getNumber("catalogue.timeoutSeconds", o.timeoutSeconds);
  o.connectTimeoutSeconds = s->getNumber("catalogue.connectTimeoutSeconds", o.connectTimeoutSeconds);
  o.maxArchiveBytes = s->getInt("catalogue.maxArchiveBytes", o.maxArchiveBytes);
  o.unpack.maxTotalBytes = s->getInt("catalogue.maxUnpackedBytes", o.unpack.maxTotalBytes);
  // One entry can never be allowed more than the whole archive: a total of 1 MiB lowers the 64 MiB
  // entry cap to 1 MiB, while a total of 512 MiB leaves it alone.
  o.unpack.maxEntryBytes = std::min(o.unpack.maxEntryBytes, o.unpack.maxTotalBytes);
  return o;
}

AssetCatalogue& AssetCatalogue::install(World& world) {
  const DataFolder* folder = world.services().get<DataFolder>();
  return install(world,
                 optionsFrom(world.services().get<Settings>(), folder ? folder->path() : DataFolder::defaultPath()));
}

AssetCatalogue& AssetCatalogue::install(World& world, Options options) {
  auto c = std::make_shared<AssetCatalogue>(world, std::move(options));
  world.engine().services().set<AssetCatalogue>(c);
  AssetCatalogue* raw = c.get();
  // After the web requests' own delivery, before the frame's routines: a loader waiting for an
  // operation sees it finished in the same frame.
  c->systemId_ = world.engine().addSystem(Phase::Input, [raw, weak = std::weak_ptr<AssetCatalogue>(c)] {
    // The system holds only a weak reference, so it does not keep the catalogue alive, and the raw
    // pointer is used only while the catalogue still exists.
    if (!weak.expired()) raw->poll();
  });
  return *c;
}

AssetCatalogue* AssetCatalogue::of(World& world) { return world.services().get<AssetCatalogue>(); }

AssetCatalogue::AssetCatalogue(World& world, Options options) : world_(world), options_(std::move(options)) {
  // Scene and asset paths that are not absolute are asset paths: a data folder given relative to
  // the current folder (--data-dir data) must not turn the cache into one.
  std::error_code ec;
  if (!options_.cache.empty()) {
    options_.cache = fs::absolute(options_.cache, ec);
    tidyCache();
  }
  if (isHttp()) {
    WebRequests::Options w;
    w.timeoutSeconds = options_.timeoutSeconds;
    w.connectTimeoutSeconds = options_.connectTimeoutSeconds;
    w.maxBytes = options_.maxArchiveBytes;
    web_ = std::make_unique<WebRequests>(std::move(w));
  }
}

// The scene manager's listeners need no removal here: they hold their job weakly, and the jobs
// go with the catalogue (the services may already be half torn down when this runs).
AssetCatalogue::~AssetCatalogue() = default;

bool AssetCatalogue::isHttp() const {
  return options_.address.rfind("http://", 0) == 0 || options_.address.rfind("https://", 0) == 0;
}

std::string AssetCatalogue::resolvedAddress() const {
  std::string a = options_.address;
  if (a.empty()) return options_.shipped.string();
  if (a.rfind("file://", 0) == 0) a = a.substr(7);
  while (a.size() > 1 && a.back() == '/') a.pop_back();
  return a;
}

fs::path AssetCatalogue::folderOf(const std::string& key) const { return options_.cache / key; }
fs::path AssetCatalogue::stampOf(const std::string& key) const {
  return options_.cache / (key + std::string(kRecordSuffix));
}

void AssetCatalogue::tidyCache() {
  // An update swaps the new folder in and then puts its record in place. A game killed between
  // the two leaves the record as "<key>.entry.json.part": it is taken when the folder matches it
  // (the swap was done), dropped otherwise (the old folder and its record are still whole).
  const std::string part = std::string(kRecordSuffix) + std::string(kPartSuffix);
  std::vector<fs::path> staging, records;
  std::error_code ec;
  for (auto it = fs::directory_iterator(options_.cache, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(".staging-")) staging.push_back(it->path());
    else if (name.ends_with(part)) records.push_back(it->path());
  }
  for (const fs::path& p : records) {
    const std::string name = p.filename().string();
    const std::string key = name.substr(0, name.size() - part.size());
    if (isKeyName(key) && fs::is_regular_file(fs::symlink_status(p, ec)) &&
        recordState(p, key, true) == CacheState::Intact) {
      fs::rename(p, stampOf(key), ec);
      if (!ec) continue;
    }
    fs::remove_all(p, ec);
  }
  for (const fs::path& p : staging) fs::remove_all(p, ec);
}

// ---------------------------------------------------------------- the index

void AssetCatalogue::withIndex(Done next) {
  // With the index at hand `next` runs before this returns, so callers must have their state ready
  // before calling.
  if (indexLoaded_) {
    next(CatalogueFailure::None, "");
    return;
  }
  indexWaiters_.push_back(std::move(next));
  // One read of the index serves all who ask meanwhile; they just join the waiters.
  if (indexLoading_) return;
  indexLoading_ = true;
  const std::string base = resolvedAddress();
  if (!isHttp()) {
    std::string error;
    auto text = readFile(fs::path(base) / kIndexName, options_.maxArchiveBytes, error);
    if (!text) finishIndex(CatalogueFailure::Offline, "the catalogue index cannot be read: " + error, "");
    else finishIndex(CatalogueFailure::None, "", *text);
    return;
  }
  indexRequest_ = web_->getText(base + "/" + kIndexName);
  // The callback passes on strings of its own because finishIndex lets go of the request before it
  // uses them.
  indexRequest_->onDone([this](const WebRequest& r) {
    if (!r.succeeded()) finishIndex(classify(r), "the catalogue index " + r.url() + ": " + r.error(), "");
    else finishIndex(CatalogueFailure::None, "", std::string(r.text()));
  });
}

void AssetCatalogue::finishIndex(CatalogueFailure f, const std::string& error, const std::string& text) {
  indexLoading_ = false;
  indexRequest_.reset();
  std::string why = error;
  if (f == CatalogueFailure::None) {
    std::string broken;
    if (auto index = parseCatalogueIndex(text, broken)) {
      index_ = std::move(*index);
      indexLoaded_ = true;
    } else {
      f = CatalogueFailure::BadArchive;
      why = "the catalogue index is broken: " + broken;
    }
  }
  // A failed index is asked for again by the next operation: the player may be back online.
  auto waiters = std::move(indexWaiters_);
  indexWaiters_.clear();
  for (auto& w : waiters) w(f, why);
}

std::optional<CatalogueEntry> AssetCatalogue::lookup(const std::string& key) const {
  if (!isKeyName(key)) return std::nullopt;
  if (indexLoaded_) {
    auto it = index_.find(key);
    // A loaded index has the last word: a key it lacks is unknown here, even if the cache still
    // holds it.
    if (it == index_.end()) return std::nullopt;
    return it->second;
  }
  // Without the index the cache's own record of what it holds is used.
  std::ifstream in(stampOf(key));
  if (!in) return std::nullopt;
  try {
    return entryFrom(nlohmann::json::parse(in));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Walks the dependencies depth first and adds an entry after everything it needs. If A needs B and
// C and both need D, the result is D, B, C, A. On failure `out` may be partly filled and must not
// be used.
bool AssetCatalogue::plan(const std::string& key, bool includeKey, std::vector<CatalogueEntry>& out,
                          std::string& error) const {
  std::set<std::string> placed, visiting;
  std::function<bool(const std::string&, bool)> visit = [&](const std::string& k, bool take) -> bool {
    // `placed` holds finished keys, so a shared dependency is listed once; `visiting` holds the
    // chain being walked, so meeting one of its keys again means a cycle.
    if (placed.count(k)) return true;
    if (visiting.count(k)) {
      error = "\"" + k + "\" depends on itself";
      return false;
    }
    auto e = lookup(k);
    if (!e) {
      error = "the catalogue has no \"" + k + "\"";
      return false;
    }
    visiting.insert(k);
    for (const auto& d : e->dependencies)
      if (!visit(d, true)) return false;
    visiting.erase(k);
    // Only the key asked for can be left out; dependencies are visited with `take` set.
    if (take) {
      placed.insert(k);
      out.push_back(*e);
    }
    return true;
  };
  return visit(key, includeKey);
}

AssetCatalogue::CacheState AssetCatalogue::cacheState(const std::string& key, bool hashes) const {
  if (!isKeyName(key)) return CacheState::Missing;
  return recordState(stampOf(key), key, hashes);
}

AssetCatalogue::CacheState AssetCatalogue::recordState(const fs::path& recordFile, const std::string& key,
                                                       bool hashes) const {
  std::ifstream in(recordFile);
  if (!in) return CacheState::Missing;
  std::error_code ec;
  try {
    const nlohmann::json record = nlohmann::json::parse(in);
    const CatalogueEntry stamped = entryFrom(record);
    if (indexLoaded_) {
      // A newer archive in the index replaces what the cache holds.
      auto it = index_.find(key);
      if (it != index_.end() && it->second.sha256 != stamped.sha256) return CacheState::Missing;
    }
    if (!fs::is_directory(folderOf(key), ec)) return CacheState::Damaged;
    const auto files = filesFrom(record);
    if (!files) return CacheState::Unrecorded;
    for (const auto& f : *files) {
      const fs::path file = folderOf(key) / f.path;
      const auto size = fs::file_size(file, ec);
      if (ec || !fs::is_regular_file(fs::symlink_status(file, ec)) || static_cast<std::int64_t>(size) != f.size)
        return CacheState::Damaged;
      if (hashes && Sha256::ofFile(file) != f.sha256) return CacheState::Damaged;
    }
    return CacheState::Intact;
  } catch (const std::exception&) {
    return CacheState::Damaged;
  }
}

bool AssetCatalogue::usable(CacheState state) const {
  // A cache from before files were recorded is used as it is while the catalogue cannot be
  // reached, and fetched again (now with its record) when it can.
  return state == CacheState::Intact || (state == CacheState::Unrecorded && !indexLoaded_);
}

bool AssetCatalogue::isCached(const std::string& key) const { return usable(cacheState(key, true)); }

std::optional<std::int64_t> AssetCatalogue::downloadBytes(const std::string& key) const {
  if (!indexLoaded_) return std::nullopt;
  std::vector<CatalogueEntry> steps;
  std::string error;
  if (!plan(key, true, steps, error)) return std::nullopt;
  std::int64_t bytes = 0;
  // Sizes only: this is asked for every button each time the catalogue shows; the hashes are
  // checked when a key is opened.
  for (const auto& e : steps)
    if (!usable(cacheState(e.key, false))) bytes = saturatingAdd(bytes, e.size);
  return bytes;
}

void AssetCatalogue::readIndex(std::function<void(bool known)> done) {
  withIndex([done = std::move(done)](CatalogueFailure f, const std::string&) { done(f == CatalogueFailure::None); });
}

// ---------------------------------------------------------------- operations

std::shared_ptr<CatalogueOperation> AssetCatalogue::downloadDependencies(const std::string& key) {
  auto job = std::make_shared<Job>();
  job->op = std::make_shared<CatalogueOperation>();
  job->key = key;
  job->includeKey = false;
  start(job);
  return job->op;
}

std::shared_ptr<CatalogueOperation> AssetCatalogue::download(const std::string& key) {
  auto job = std::make_shared<Job>();
  job->op = std::make_shared<CatalogueOperation>();
  job->key = key;
  start(job);
  return job->op;
}

std::shared_ptr<CatalogueOperation> AssetCatalogue::loadScene(const std::string& key, int /*priority*/) {
  auto job = std::make_shared<Job>();
  job->op = std::make_shared<CatalogueOperation>();
  job->key = key;
  // includeKey stays true, which loadSceneOf relies on to find the key's own entry as the last
  // step.
  job->loadScene = true;
  start(job);
  return job->op;
}

void AssetCatalogue::start(const std::shared_ptr<Job>& job) {
  jobs_.push_back(job);
  if (!isKeyName(job->key)) {
    finish(job, CatalogueFailure::UnknownKey, "\"" + job->key + "\" is not an address key");
    return;
  }
  withIndex([this, job](CatalogueFailure f, const std::string& error) {
    std::string why;
    if (!plan(job->key, job->includeKey, job->steps, why)) {
      finish(job, f != CatalogueFailure::None ? f : CatalogueFailure::UnknownKey,
             f != CatalogueFailure::None ? error : why);
      return;
    }
    // What is opened from the cache is checked against what was unpacked, once per operation.
    for (const auto& e : job->steps) job->cached[e.key] = usable(cacheState(e.key, true));
    if (f != CatalogueFailure::None) {
      // Offline with everything in the cache: play what is there. A cached key that no longer
      // matches its record cannot be repaired without the catalogue.
      for (const auto& e : job->steps)
        if (!job->cached[e.key]) {
          if (cacheState(e.key, false) != CacheState::Missing)
            finish(job, CatalogueFailure::DamagedCache,
                   "the cached " + quotedOutside(e.key) + " is damaged and the catalogue cannot be reached: " + error);
          else finish(job, f, error);
          return;
        }
    }
    // An archive over the cap would be refused when its turn came: refuse the operation before
    // the others are downloaded for nothing. Each size is then at most the cap, and the total is
    // refused rather than wrapped when even so it cannot be counted.
    for (const auto& e : job->steps) {
      if (job->cached[e.key]) continue;
      if (e.size > options_.maxArchiveBytes) {
        finish(job, CatalogueFailure::BadArchive,
               "the archive of " + quotedOutside(e.key) + " is larger than the limit of " +
                   std::to_string(options_.maxArchiveBytes) + " bytes");
        return;
      }
      if (__builtin_add_overflow(job->totalBytes, e.size, &job->totalBytes)) {
        finish(job, CatalogueFailure::BadArchive,
               "the archives of \"" + job->key + "\" add up to more than can be counted");
        return;
      }
    }
    fetchNext(job);
  });
}

// Makes the folder an asset root once, however many jobs use the key.
void AssetCatalogue::useCached(const CatalogueEntry& e) {
  Resources* res = Resources::of(world_);
  if (!res) return;
  const fs::path folder = folderOf(e.key);
  const auto& roots = res->roots();
  if (std::find(roots.begin(), roots.end(), folder) == roots.end()) res->addRoot(folder);
}

void AssetCatalogue::fetchNext(const std::shared_ptr<Job>& job) {
  while (job->next < job->steps.size()) {
    const CatalogueEntry& e = job->steps[job->next];
    // Another operation may have fetched the key since this one checked it.
    bool& cached = job->cached[e.key];
    if (!cached && !inflight_.count(e.key)) cached = usable(cacheState(e.key, true));
    if (!cached) break;
    useCached(e);
    ++job->next;
  }
  if (job->next == job->steps.size()) {
    if (job->loadScene) loadSceneOf(job);
    else finish(job, CatalogueFailure::None, "");
    return;
  }
  const CatalogueEntry e = job->steps[job->next];
  Done resume = [this, job](CatalogueFailure f, const std::string& error) {
    if (f != CatalogueFailure::None) {
      finish(job, f, error, true);
      return;
    }
    ++job->next;
    fetchNext(job);
  };
  // Two operations that need the same key share one download.
  if (auto it = inflight_.find(e.key); it != inflight_.end()) {
    it->second.push_back(std::move(resume));
    return;
  }
  inflight_[e.key].push_back(std::move(resume));
  if (e.size > options_.maxArchiveBytes) {
    fetchDone(e.key, CatalogueFailure::BadArchive,
              "the archive of " + quotedOutside(e.key) + " is larger than the limit of " +
                  std::to_string(options_.maxArchiveBytes) + " bytes");
    return;
  }
  const std::string base = resolvedAddress();
  if (!isHttp()) {
    std::string error;
    auto bytes = readFile(fs::path(base) / e.archive, options_.maxArchiveBytes, error);
    if (!bytes) fetchDone(e.key, CatalogueFailure::Offline, quotedOutside(e.key) + ": " + error);
    else fetched(job, e, *bytes);
    return;
  }
  job->request = web_->get(base + "/" + e.archive, WebKind::Text);
  job->request->onDone([this, job, e](const WebRequest& r) {
    job->request.reset();
    if (!r.succeeded()) fetchDone(e.key, classify(r), quotedOutside(e.key) + " from " + r.url() + ": " + r.error());
    else fetched(job, e, r.bytes());
  });
}

void AssetCatalogue::fetchDone(const std::string& key, CatalogueFailure f, const std::string& error) {
  // Logged once here, however many operations were waiting for the key.
  if (f != CatalogueFailure::None) Log::error("Asset catalogue: " + error);
  auto it = inflight_.find(key);
  if (it == inflight_.end()) return;
  auto waiting = std::move(it->second);
  // The entry is removed before the waiters run, since a resumed job may at once start its next
  // fetch and change the map.
  inflight_.erase(it);
  for (auto& w : waiting) w(f, error);
}

void AssetCatalogue::fetched(const std::shared_ptr<Job>& job, const CatalogueEntry& e, const std::string& bytes) {
  if (static_cast<std::int64_t>(bytes.size()) != e.size) {
    fetchDone(e.key, CatalogueFailure::BadArchive,
              "the archive of " + quotedOutside(e.key) + " is " + std::to_string(bytes.size()) +
                  " bytes, the index says " + std::to_string(e.size));
    return;
  }
  if (Sha256::hex(bytes) != e.sha256) {
    fetchDone(e.key, CatalogueFailure::BadArchive,
              "the archive of " + quotedOutside(e.key) + " does not match its content hash");
    return;
  }
  // The old copy and its record stay until the new folder is whole: the record of the new one is
  // written beside the staging folder, the folders are swapped, and then the record is moved in.
  std::error_code ec;
  const fs::path stamp = stampOf(e.key), temp = stamp.string() + std::string(kPartSuffix);
  // A folder where a record goes was left by a game that took keys named like records: it is
  // the cache's own name, so it is cleared rather than blocking this key for good.
  for (const fs::path& p : {stamp, temp})
    if (fs::is_directory(fs::symlink_status(p, ec))) fs::remove_all(p, ec);
  auto record = [&](const fs::path& staging, const std::vector<std::string>& names) -> std::string {
    // Each unpacked file's size and hash, read back from the disk, so that a file cut short,
    // deleted or changed later is noticed when the key is opened again.
    std::vector<UnpackedFile> files;
    for (const std::string& name : names) {
      const fs::path file = staging / name;
      const auto size = fs::file_size(file, ec);
      const auto hash = ec ? std::nullopt : Sha256::ofFile(file);
      if (!hash) return "cannot read back \"" + name + "\"";
      files.push_back({name, static_cast<std::int64_t>(size), *hash});
    }
    // Beside (not inside) the unpacked files, so an archive cannot fake it, and put in place
    // last, so a half-written cache never counts as cached.
    nlohmann::json j = toJson(e);
    j["files"] = toJson(files);
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << j.dump();
    out.close();
    return out ? std::string() : "cannot record it in the cache";
  };
  const UnpackResult r = unpackArchive(bytes, folderOf(e.key), options_.unpack, record);
  if (!r.ok) {
    fs::remove(temp, ec);
    fetchDone(e.key, CatalogueFailure::BadArchive, "the archive of " + quotedOutside(e.key) + " was refused: " + r.error);
    return;
  }
  fs::rename(temp, stamp, ec);
  if (ec) {
    fetchDone(e.key, CatalogueFailure::BadArchive,
              "cannot record " + quotedOutside(e.key) + " in the cache: " + ec.message());
    return;
  }
  Log::info("Asset catalogue: downloaded " + quotedOutside(e.key) + " (" + std::to_string(e.size) + " bytes)");
  job->doneBytes += e.size;
  ++job->op->downloads_;
  job->op->progress_ = job->totalBytes > 0
                           ? job->share() * static_cast<float>(job->doneBytes) / static_cast<float>(job->totalBytes)
                           : 0.0f;
  useCached(e);
  fetchDone(e.key, CatalogueFailure::None, "");
}

void AssetCatalogue::loadSceneOf(const std::shared_ptr<Job>& job) {
  const CatalogueEntry& e = job->steps.back();
  SceneManager* sm = SceneManager::of(world_);
  const fs::path scene = folderOf(e.key) / e.scene;
  std::error_code ec;
  if (e.scene.empty() || !fs::is_regular_file(scene, ec)) {
    finish(job, CatalogueFailure::BadArchive, quotedOutside(e.key) + " holds no scene");
    return;
  }
  if (!sm) {
    finish(job, CatalogueFailure::SceneError, "no scene manager");
    return;
  }
  job->op->progress_ = job->share();
  job->scenePath = scene.string();
  std::weak_ptr<Job> weak = job;
  sm->sceneLoaded.add(
      [this, weak](const Scene& s) {
        if (auto j = weak.lock()) {
          if (s.path == j->scenePath) finish(j, CatalogueFailure::None, "");
          else
            finish(j, CatalogueFailure::SceneError,
                   "another scene (" + s.path + ") was loaded instead of " + j->scenePath);
        }
      },
      job.get());
  sm->loadFailed.add(
      [this, weak](const std::string& error) {
        if (auto j = weak.lock()) finish(j, CatalogueFailure::SceneError, error);
      },
      job.get());
  sm->loadScene(job->scenePath);
}

void AssetCatalogue::finish(const std::shared_ptr<Job>& job, CatalogueFailure f, const std::string& error,
                            bool logged) {
  // The first result counts; any later one for the same job is ignored.
  if (job->op->done_) return;
  if (SceneManager* sm = SceneManager::of(world_)) {
    // Without this the listeners would stay with the scene manager after the operation had ended.
    // A job that never asked for a scene has none under its tag.
    sm->sceneLoaded.removeOwner(job.get());
    sm->loadFailed.removeOwner(job.get());
  }
  job->op->done_ = true;
  job->op->failure_ = f;
  job->op->error_ = error;
  // A failed operation keeps the progress it had reached.
  if (f == CatalogueFailure::None) job->op->progress_ = 1;
  // A dependency download is not reported on its own: the load that needs it fails and says why.
  else if (!logged && job->includeKey) Log::error("Asset catalogue: " + error);
  // May drop the list's last hold on the job, so callers pass a pointer of their own and not an
  // element of jobs_.
  std::erase(jobs_, job);
}

void AssetCatalogue::poll() {
  // Comes before the loop, because request callbacks can start or finish jobs and so change the
  // list the loop walks.
  if (web_) web_->deliver();
  for (const auto& j : jobs_) {
    // Once a scene load has been asked for, the byte count no longer decides the progress.
    if (j->op->done_ || !j->scenePath.empty()) continue;
    std::int64_t bytes = j->doneBytes;
    if (j->request) bytes += static_cast<std::int64_t>(j->request->bytesReceived());
    // Received bytes are capped at the planned total, so the fraction stays within 1. With 1 MB
    // done and 1 MB arriving of 4 MB it is 0.5, shown as 0.45 for a scene load; with nothing to
    // download it is 0.
    const float fraction = j->totalBytes > 0
                               ? static_cast<float>(std::min(bytes, j->totalBytes)) / static_cast<float>(j->totalBytes)
                               : 0.0f;
    j->op->progress_ = fraction * j->share();
  }
}

}  // namespace vrinko

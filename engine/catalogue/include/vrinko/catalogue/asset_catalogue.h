#pragma once
// The remote asset catalogue: stage and soundboard scenes that are downloaded on demand and kept
// in a local cache.
//
// Provides: an index at the catalogue address ("index.json": address key -> archive file, size,
// SHA-256 content hash, the scene inside it, dependencies), downloads of an address key and its
// dependencies (dependencies first) with a completion fraction, hash and size checks, unpacking
// into the cache (archive_unpacker.h), and loading a key's scene from the cache, replacing the
// current scene. Cached folders become asset roots, so a downloaded scene finds the art of its
// dependencies. A key already in the cache with the index's hash is not downloaded again; when
// the index cannot be reached, what the cache holds is used as it is.
// Configure (settings): "catalogue.address" (empty: the catalogue folder that ships with the
// game; a folder path, a file:// address or an http(s):// address), "catalogue.timeoutSeconds",
// "catalogue.connectTimeoutSeconds", "catalogue.maxArchiveBytes", "catalogue.maxUnpackedBytes".
// The cache is the "catalogue" folder in the data folder.
// Depends on: net (web requests), scene (scene manager, resources), settings, store.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vrinko/catalogue/archive_unpacker.h"
#include "vrinko/core/routine.h"

namespace vrinko {

class World;
class Settings;
class WebRequest;
class WebRequests;

// Why an operation failed, in the words a player is shown. Interrupted: the server answered and
// the transfer broke off part-way. DamagedCache: the cached copy no longer matches what was
// unpacked and the catalogue cannot be reached to fetch it again.
enum class CatalogueFailure {
  None,
  Offline,
  ServerError,
  TimedOut,
  BadArchive,
  UnknownKey,
  SceneError,
  Interrupted,
  DamagedCache
};
const char* catalogueFailureReason(CatalogueFailure f);

struct CatalogueEntry {
  std::string key;
  std::string archive;  // file name at the catalogue address
  std::int64_t size = 0;
  std::string sha256;
  std::string scene;  // the scene file inside the archive ("" for an art-only dependency)
  std::vector<std::string> dependencies;
};

// The catalogue's index.json: every entry by key, or nullopt with `error` saying what is wrong.
// One bad entry refuses the whole index (a key that is no plain name, a size that is no byte
// count, a hash that is not 64 hex digits, a dependency that is no key).
std::optional<std::map<std::string, CatalogueEntry>> parseCatalogueIndex(std::string_view text, std::string& error);

// One download or scene load; the catalogue fills it in on the main thread.
class CatalogueOperation : public std::enable_shared_from_this<CatalogueOperation> {
 public:
  bool done() const { return done_; }
  bool succeeded() const { return done_ && failure_ == CatalogueFailure::None; }
  // 0 to 1. A scene load reaches 0.9 with its downloads and 1 when the scene is in place.
  float progress() const { return progress_; }
  CatalogueFailure failure() const { return failure_; }
  const std::string& error() const { return error_; }
  // How many archives this operation actually downloaded (the rest came from the cache).
  int downloads() const { return downloads_; }
  // A wait for routines: `co_await op->untilDone();`
  wait::until untilDone();

 private:
  friend class AssetCatalogue;
  bool done_ = false;
  float progress_ = 0;
  CatalogueFailure failure_ = CatalogueFailure::None;
  std::string error_;
  int downloads_ = 0;
};

class AssetCatalogue {
 public:
  struct Options {
    std::string address;            // as the setting gives it
    std::filesystem::path shipped;  // the folder an empty address stands for
    std::filesystem::path cache;    // where archives are unpacked
    double timeoutSeconds = 60;
    double connectTimeoutSeconds = 10;
    std::int64_t maxArchiveBytes = 64ll << 20;
    UnpackLimits unpack;
  };
  // The settings' values (defaults where a key is missing); the cache inside dataFolder.
  static Options optionsFrom(const Settings* settings, const std::filesystem::path& dataFolder);
  // The catalogue that ships with the game: generated/catalogue.
  static std::filesystem::path shippedFolder();

  // The world's catalogue, with options from its Settings and DataFolder services.
  static AssetCatalogue& install(World& world);
  static AssetCatalogue& install(World& world, Options options);
  static AssetCatalogue* of(World& world);

  AssetCatalogue(World& world, Options options);
  ~AssetCatalogue();
  AssetCatalogue(const AssetCatalogue&) = delete;
  AssetCatalogue& operator=(const AssetCatalogue&) = delete;

  // Fetches the key's dependencies into the cache (not the key itself).
  std::shared_ptr<CatalogueOperation> downloadDependencies(const std::string& key);
  // Fetches the key and its dependencies into the cache.
  std::shared_ptr<CatalogueOperation> download(const std::string& key);
  // Fetches the key (dependencies first) and loads its scene, replacing the current scene at
  // the end of a frame. `priority` is accepted for callers that rank loads; every load here has
  // the same rank, and a later scene load replaces one that has not been carried out yet.
  std::shared_ptr<CatalogueOperation> loadScene(const std::string& key, int priority = 100);

  // The key is in the cache (with the index's hash when the index is known) and every file
  // unpacked for it still has the size and content hash it had when it was unpacked.
  bool isCached(const std::string& key) const;
  // Reads the index if it has not been read (again after a failure) and tells whether it is
  // known; on the main thread, at once for a folder address, from poll() for an http one.
  void readIndex(std::function<void(bool known)> done);
  // What fetching the key would download now: its archive and those of its dependencies that
  // the cache does not hold, in bytes, from the index; nullopt while the index is not known.
  std::optional<std::int64_t> downloadBytes(const std::string& key) const;
  const Options& options() const { return options_; }
  // The address the catalogue is read from: a folder, or an http(s):// base address.
  std::string resolvedAddress() const;

  // Main thread, once a frame (a world system): hands over transfers, updates progress.
  void poll();

 private:
  struct Job;
  // Intact: every recorded file as unpacked. Unrecorded: a record from before files were
  // recorded. Damaged: a file is missing or changed. Missing: never cached, or an older archive.
  enum class CacheState { Missing, Intact, Unrecorded, Damaged };
  CacheState cacheState(const std::string& key, bool hashes) const;
  // How `key`'s folder stands against the record in `record` (its own, or one not yet in place).
  CacheState recordState(const std::filesystem::path& record, const std::string& key, bool hashes) const;
  // At start: what a game killed while unpacking left behind.
  void tidyCache();
  bool usable(CacheState state) const;
  using Done = std::function<void(CatalogueFailure, const std::string&)>;

  void withIndex(Done next);
  void finishIndex(CatalogueFailure f, const std::string& error, const std::string& text);
  std::optional<CatalogueEntry> lookup(const std::string& key) const;
  // The keys to fetch for `key`, dependencies first; the key itself last unless left out.
  bool plan(const std::string& key, bool includeKey, std::vector<CatalogueEntry>& out, std::string& error) const;
  void start(const std::shared_ptr<Job>& job);
  void fetchNext(const std::shared_ptr<Job>& job);
  void fetched(const std::shared_ptr<Job>& job, const CatalogueEntry& e, const std::string& bytes);
  void fetchDone(const std::string& key, CatalogueFailure f, const std::string& error);
  void finish(const std::shared_ptr<Job>& job, CatalogueFailure f, const std::string& error, bool logged = false);
  void loadSceneOf(const std::shared_ptr<Job>& job);
  void useCached(const CatalogueEntry& e);
  std::filesystem::path folderOf(const std::string& key) const;
  std::filesystem::path stampOf(const std::string& key) const;
  bool isHttp() const;

  World& world_;
  Options options_;
  std::unique_ptr<WebRequests> web_;
  std::uint64_t systemId_ = 0;
  bool indexLoaded_ = false;
  bool indexLoading_ = false;
  std::map<std::string, CatalogueEntry> index_;
  std::vector<Done> indexWaiters_;
  std::shared_ptr<WebRequest> indexRequest_;
  std::vector<std::shared_ptr<Job>> jobs_;             // running, in the order started
  std::map<std::string, std::vector<Done>> inflight_;  // keys being fetched -> who waits for them
};

}  // namespace vrinko

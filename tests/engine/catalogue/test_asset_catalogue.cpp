// The asset catalogue against a real HTTP server on 127.0.0.1 and against a folder: downloads
// with a completion fraction, dependencies first, the cache (no second download, offline use),
// and every way a download goes wrong: content hash, truncation, server errors, a server slower
// than the time-out, a refused connection and hostile archive tables. In no case is anything
// written outside the cache.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "catalogue/archive_builder.h"
#include "store/temp_dir.h"
#include "vrinko/catalogue/asset_catalogue.h"
#include "vrinko/catalogue/sha256.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/scene/resources.h"
#include "vrinko/scene/scene_manager.h"

using namespace vrinko;
using cattest::ArchiveEntry;
using cattest::buildArchive;
namespace fs = std::filesystem;

namespace {

// A catalogue server: files by path, some of them served slowly, wrongly or not at all.
class CatalogueServer {
 public:
  struct File {
    std::string body;
    int status = 200;
    int delayMs = 0;        // before the answer
    std::size_t chunk = 0;  // > 0: sent in pieces of this size, 2 ms apart
    std::size_t cutAt = 0;  // > 0: the connection ends after this many bytes
  };

  CatalogueServer() {
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      File f;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req.path);
        auto it = files_.find(req.path);
        if (it == files_.end()) {
          res.status = 404;
          return;
        }
        f = it->second;
      }
      for (int waited = 0; waited < f.delayMs && !stopping_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.status = f.status;
      if (f.chunk == 0 && f.cutAt == 0) {
        res.set_content(f.body, "application/octet-stream");
        return;
      }
      const std::size_t piece = f.chunk ? f.chunk : f.body.size();
      const std::size_t total = f.body.size();
      const std::size_t cut = f.cutAt;
      res.set_content_provider(total, "application/octet-stream",
                               [body = f.body, piece, cut, this](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (cut && offset >= cut) return false;  // drops the connection
                                 std::size_t n = std::min(piece, body.size() - offset);
                                 if (cut) n = std::min(n, cut - offset);
                                 if (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                 return sink.write(body.data() + offset, n);
                               });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CatalogueServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  CatalogueServer(const CatalogueServer&) = delete;
  CatalogueServer& operator=(const CatalogueServer&) = delete;

  void put(const std::string& path, File f) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = std::move(f);
  }
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/cat"; }

 private:
  httplib::Server server_;
  std::mutex mutex_;
  std::map<std::string, File> files_;
  std::vector<std::string> requests_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
  std::thread thread_;
};

int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

nlohmann::json entryJson(const std::string& key, const std::string& archive, const std::string& scene = "",
                         std::vector<std::string> deps = {}) {
  nlohmann::json e = {{"key", key},
                      {"archive", key + ".tar.gz"},
                      {"size", archive.size()},
                      {"sha256", Sha256::hex(archive)},
                      {"dependencies", deps}};
  if (!scene.empty()) e["scene"] = scene;
  return e;
}

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::beginCapture();
    world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
    Resources::install(*world);
    SceneManager::install(*world);
    fs::create_directories(outside());
  }
  void TearDown() override {
    world.reset();
    Log::endCapture();
  }

  AssetCatalogue& open(const std::string& address, double timeout = 5) {
    AssetCatalogue::Options o;
    o.address = address;
    o.shipped = tmp.path() / "shipped";
    o.cache = cache();
    o.timeoutSeconds = timeout;
    o.connectTimeoutSeconds = 2;
    o.maxArchiveBytes = 8 << 20;
    o.unpack.maxEntryBytes = 4 << 20;
    return AssetCatalogue::install(*world, o);
  }

  // Steps frames (real time passing for the transfer thread) until the operation ends.
  bool run(const std::shared_ptr<CatalogueOperation>& op, std::vector<float>* progress = nullptr, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!op->done() && std::chrono::steady_clock::now() < until) {
      world->step();
      if (progress) progress->push_back(op->progress());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    world->step();  // a scene load is carried out at the end of a frame
    return op->done();
  }

  void serveIndex(const std::vector<nlohmann::json>& entries) {
    server.put("/cat/index.json", {nlohmann::json{{"entries", entries}}.dump()});
  }

  fs::path cache() const { return tmp.path() / "data" / "catalogue"; }
  fs::path outside() const { return tmp.path() / "outside"; }
  bool nothingOutside() const { return fs::is_empty(outside()) && !fs::exists(tmp.path() / "data" / "evil.txt"); }

  storetest::TempDir tmp;
  CatalogueServer server;
  std::unique_ptr<World> world;
  const std::string sceneJson = R"({"name": "far_stage", "objects": [{"name": "FromTheCatalogue"}]})";
};

}  // namespace

// A stage whose scene needs the art of another key: the art arrives first, the bar climbs through
// values between 0 and 1 while the bytes arrive, the scene replaces the current one, and both
// folders become asset roots.
TEST_F(CatalogueTest, DownloadsDependenciesFirstWithProgressAndLoadsTheScene) {
  const std::string art = buildArchive({{ArchiveEntry::File, "art/far/sky.bin", cattest::noise(600000)}});
  const std::string stage = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}});
  server.put("/cat/far_art.tar.gz", {art, 200, 0, 16384});
  server.put("/cat/far_stage.tar.gz", {stage});
  serveIndex({entryJson("far_art", art), entryJson("far_stage", stage, "scenes/far_stage.json", {"far_art"})});
  AssetCatalogue& cat = open(server.base());

  std::vector<float> progress;
  // As the scene loader does it: the scene load, then the dependencies on their own.
  auto op = cat.loadScene("far_stage");
  auto deps = cat.downloadDependencies("far_stage");
  ASSERT_TRUE(run(op, &progress));
  EXPECT_TRUE(deps->succeeded()) << deps->error();
  EXPECT_EQ(deps->downloads(), 0) << "it waited for the scene load's download of the same key";
  ASSERT_TRUE(op->succeeded()) << op->error();
  EXPECT_EQ(op->downloads(), 2);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(world->activeScene().name, "far_stage");
  EXPECT_NE(world->findObject("FromTheCatalogue"), nullptr);

  const auto req = server.requests();
  ASSERT_EQ(req.size(), 3u);
  EXPECT_EQ(req[0], "/cat/index.json");
  EXPECT_EQ(req[1], "/cat/far_art.tar.gz") << "the dependency comes first";
  EXPECT_EQ(req[2], "/cat/far_stage.tar.gz") << "each archive once";

  const int between =
      static_cast<int>(std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0.05f && p < 0.85f; }));
  EXPECT_GE(between, 3) << "the fraction moves while the bytes arrive";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "and never goes back";
  EXPECT_EQ(Resources::of(*world)->resolve("art/far/sky.bin"), cache() / "far_art" / "art/far/sky.bin");
  EXPECT_TRUE(cat.isCached("far_art"));
  EXPECT_TRUE(cat.isCached("far_stage"));
}

// Cached keys are loaded from the cache: a second load (a later run too) downloads nothing, and
// with the server gone the cache still plays; a key never fetched then fails as offline.
TEST_F(CatalogueTest, TheCacheServesLaterLoadsAndOfflineRuns) {
  const std::string stage = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}});
  server.put("/cat/far_stage.tar.gz", {stage});
  const std::string other = buildArchive({{ArchiveEntry::File, "scenes/other.json", sceneJson}});
  server.put("/cat/other.tar.gz", {other});
  serveIndex({entryJson("far_stage", stage, "scenes/far_stage.json"), entryJson("other", other, "scenes/other.json")});
  {
    AssetCatalogue& cat = open(server.base());
    auto first = cat.loadScene("far_stage");
    ASSERT_TRUE(run(first));
    ASSERT_TRUE(first->succeeded()) << first->error();
    auto second = cat.loadScene("far_stage");
    ASSERT_TRUE(run(second));
    EXPECT_TRUE(second->succeeded());
    EXPECT_EQ(second->downloads(), 0);
  }
  EXPECT_EQ(server.requests().size(), 2u) << "the index once, the archive once";

  // A later run, offline: the index cannot be had, the cache can.
  world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
  Resources::install(*world);
  SceneManager::install(*world);
  AssetCatalogue& offline = open("http://127.0.0.1:" + std::to_string(closedPort()) + "/cat");
  auto cached = offline.loadScene("far_stage");
  ASSERT_TRUE(run(cached));
  EXPECT_TRUE(cached->succeeded()) << cached->error();
  EXPECT_EQ(cached->downloads(), 0);
  auto never = offline.loadScene("other");
  ASSERT_TRUE(run(never));
  EXPECT_EQ(never->failure(), CatalogueFailure::Offline);
  EXPECT_STREQ(catalogueFailureReason(never->failure()), "you seem to be offline");
}

struct BadDownload {
  const char* what;
  std::function<void(CatalogueServer&, const std::string& archive)> serve;
  CatalogueFailure failure;
  const char* errorPart;
  double timeout = 5;
};

// Whatever goes wrong, the operation ends with a reason the player can be told, one error line,
// no cache entry, the current scene still in place and nothing written outside the cache.
TEST_F(CatalogueTest, FailedDownloadsEndWithAReasonAndLeaveNothing) {
  const std::string good = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson},
                                         {ArchiveEntry::File, "filler.bin", cattest::noise(200000)}});
  const std::vector<BadDownload> cases = {
      {"hash mismatch",
       [](CatalogueServer& s, const std::string& a) {
         std::string tampered = a;
         tampered[tampered.size() / 2] ^= 0x5a;
         s.put("/cat/far_stage.tar.gz", {tampered});
       },
       CatalogueFailure::BadArchive, "does not match its content hash"},
      {"truncated",
       [](CatalogueServer& s, const std::string& a) { s.put("/cat/far_stage.tar.gz", {a.substr(0, a.size() - 1000)}); },
       CatalogueFailure::BadArchive, "the index says"},
      {"connection cut half-way",
       [](CatalogueServer& s, const std::string& a) {
         s.put("/cat/far_stage.tar.gz", {a, 200, 0, 8192, a.size() / 2});
       },
       CatalogueFailure::Interrupted, "far_stage"},
      {"connection cut after the first piece",
       [](CatalogueServer& s, const std::string& a) {
         s.put("/cat/far_stage.tar.gz", {a, 200, 0, 4096, 4096});
       },
       CatalogueFailure::Interrupted, "far_stage"},
      {"server error",
       [](CatalogueServer& s, const std::string&) {
         s.put("/cat/far_stage.tar.gz", {"broken", 500});
       },
       CatalogueFailure::ServerError, "HTTP 500"},
      {"missing archive", [](CatalogueServer&, const std::string&) {}, CatalogueFailure::ServerError, "HTTP 404"},
      {"slower than the time-out",
       [](CatalogueServer& s, const std::string& a) {
         s.put("/cat/far_stage.tar.gz", {a, 200, 3000});
       },
       CatalogueFailure::TimedOut, "timed out", 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
    Resources::install(*world);
    SceneManager& sm = SceneManager::install(*world);
    fs::remove_all(cache());
    server.put("/cat/far_stage.tar.gz", {"", 404});
    c.serve(server, good);
    serveIndex({entryJson("far_stage", good, "scenes/far_stage.json")});
    world->createObject("StillHere");
    AssetCatalogue& cat = open(server.base(), c.timeout);
    Log::clearCapture();
    auto op = cat.loadScene("far_stage");
    ASSERT_TRUE(run(op));
    EXPECT_FALSE(op->succeeded());
    EXPECT_EQ(op->failure(), c.failure) << op->error();
    EXPECT_NE(op->error().find(c.errorPart), std::string::npos) << op->error();
    EXPECT_STRNE(catalogueFailureReason(op->failure()), "");
    if (c.failure == CatalogueFailure::Interrupted) {
      EXPECT_STREQ(catalogueFailureReason(op->failure()), "the download was interrupted");
    }
    int errors = 0;
    for (const auto& l : Log::captured()) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(cat.isCached("far_stage"));
    EXPECT_FALSE(fs::exists(cache() / "far_stage"));
    EXPECT_NE(world->findObject("StillHere"), nullptr) << "the current scene stays";
    EXPECT_TRUE(sm.lastError().empty());
    EXPECT_TRUE(nothingOutside());
  }
}

// An archive whose table points out of the cache passes the hash (the index vouches for those
// exact bytes) and is still refused by the unpacker, whole.
TEST_F(CatalogueTest, HostileArchiveTablesAreRefusedWithNothingUnpacked) {
  const std::vector<std::pair<const char*, std::vector<ArchiveEntry>>> tables = {
      {"absolute",
       {{ArchiveEntry::File, "scenes/far_stage.json", sceneJson},
        {ArchiveEntry::File, (outside() / "abs.txt").string(), "x"}}},
      {"dot-dot", {{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}, {ArchiveEntry::File, "../evil.txt", "x"}}},
      {"symlink out",
       {{ArchiveEntry::File, "scenes/far_stage.json", sceneJson},
        {ArchiveEntry::Symlink, "out", outside().string()},
        {ArchiveEntry::File, "out/evil.txt", "x"}}},
      {"huge entry",
       {{ArchiveEntry::File, "scenes/far_stage.json", sceneJson},
        {ArchiveEntry::File, "huge.bin", std::string(5 << 20, 'z')}}},
  };
  for (const auto& [what, table] : tables) {
    SCOPED_TRACE(what);
    world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
    Resources::install(*world);
    SceneManager::install(*world);
    const std::string a = buildArchive(table);
    server.put("/cat/far_stage.tar.gz", {a});
    serveIndex({entryJson("far_stage", a, "scenes/far_stage.json")});
    AssetCatalogue& cat = open(server.base());
    Log::clearCapture();
    auto op = cat.loadScene("far_stage");
    ASSERT_TRUE(run(op));
    EXPECT_EQ(op->failure(), CatalogueFailure::BadArchive);
    EXPECT_NE(op->error().find("was refused"), std::string::npos) << op->error();
    int errors = 0;
    for (const auto& l : Log::captured()) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(fs::exists(cache() / "far_stage"));
    EXPECT_FALSE(fs::exists(cache() / ".staging-far_stage"));
    EXPECT_TRUE(nothingOutside());
  }
}

// The index decides what exists: unknown keys, keys that are not plain names and broken indexes
// are failures, not crashes or paths.
TEST_F(CatalogueTest, UnknownKeysAndBrokenIndexesFail) {
  serveIndex({});
  AssetCatalogue& cat = open(server.base());
  for (const char* key : {"nowhere", "../data", "a/b", ""}) {
    auto op = cat.loadScene(key);
    ASSERT_TRUE(run(op));
    EXPECT_EQ(op->failure(), CatalogueFailure::UnknownKey) << key;
  }
  world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
  SceneManager::install(*world);
  server.put("/cat/index.json",
             {R"({"entries": [{"key": "x", "archive": "../../x.tar.gz", "size": 1, "sha256": "00"}]})"});
  AssetCatalogue& broken = open(server.base());
  auto op = broken.loadScene("x");
  ASSERT_TRUE(run(op));
  EXPECT_EQ(op->failure(), CatalogueFailure::BadArchive);
  EXPECT_NE(op->error().find("index is broken"), std::string::npos) << op->error();
}

// A folder address works like an HTTP one (the shipped catalogue is such a folder), and two
// operations that need the same key fetch it once.
TEST_F(CatalogueTest, AFolderAddressAndSharedFetches) {
  const fs::path folder = tmp.path() / "shipped";
  fs::create_directories(folder);
  const std::string art = buildArchive({{ArchiveEntry::File, "art/far/sky.bin", "sky"}});
  const std::string stage = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}});
  std::ofstream(folder / "far_art.tar.gz", std::ios::binary) << art;
  std::ofstream(folder / "far_stage.tar.gz", std::ios::binary) << stage;
  std::ofstream(folder / "index.json") << nlohmann::json{
      {"entries",
       {entryJson("far_art", art),
        entryJson("far_stage", stage, "scenes/far_stage.json",
                  {"far_art"})}}}.dump();
  AssetCatalogue& cat = open("");
  auto scene = cat.loadScene("far_stage");
  auto deps = cat.downloadDependencies("far_stage");
  ASSERT_TRUE(run(deps));
  ASSERT_TRUE(run(scene));
  EXPECT_TRUE(deps->succeeded()) << deps->error();
  EXPECT_TRUE(scene->succeeded()) << scene->error();
  EXPECT_EQ(scene->downloads() + deps->downloads(), 2) << "each archive once";
  EXPECT_EQ(world->activeScene().name, "far_stage");
}

struct CacheDamage {
  const char* what;
  std::function<void(const fs::path& folder)> damage;
};

// What was unpacked is checked when it is opened: a cached stage whose files were cut short,
// deleted or changed is downloaded again while the catalogue can be reached, and with the
// catalogue out of reach the player is told it needs a connection (not that the stage is broken).
TEST_F(CatalogueTest, ADamagedCacheIsFetchedAgainOnlineAndNeedsAConnectionOffline) {
  const std::string art = cattest::noise(30000);
  const std::string stage = buildArchive(
      {{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}, {ArchiveEntry::File, "art/far/sky.bin", art}});
  server.put("/cat/far_stage.tar.gz", {stage});
  serveIndex({entryJson("far_stage", stage, "scenes/far_stage.json")});
  const std::vector<CacheDamage> cases = {
      {"scene cut short", [](const fs::path& f) { fs::resize_file(f / "scenes/far_stage.json", 20); }},
      {"scene emptied", [](const fs::path& f) { fs::resize_file(f / "scenes/far_stage.json", 0); }},
      {"scene deleted", [](const fs::path& f) { fs::remove(f / "scenes/far_stage.json"); }},
      {"art deleted", [](const fs::path& f) { fs::remove(f / "art/far/sky.bin"); }},
      {"art changed, same size",
       [](const fs::path& f) {
         std::fstream io(f / "art/far/sky.bin", std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(1000);
         io.put('\x7f');
       }},
  };
  auto freshWorld = [&] {
    world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
    Resources::install(*world);
    SceneManager::install(*world);
    world->createObject("StillHere");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(cache());
    freshWorld();
    auto first = open(server.base()).loadScene("far_stage");
    ASSERT_TRUE(run(first));
    ASSERT_TRUE(first->succeeded()) << first->error();

    // Online: fetched again and played.
    c.damage(cache() / "far_stage");
    freshWorld();
    const std::size_t before = server.requests().size();
    AssetCatalogue& online = open(server.base());
    EXPECT_FALSE(online.isCached("far_stage"));
    auto again = online.loadScene("far_stage");
    ASSERT_TRUE(run(again));
    EXPECT_TRUE(again->succeeded()) << again->error();
    EXPECT_EQ(again->downloads(), 1);
    const auto req = server.requests();
    EXPECT_EQ(std::count(req.begin() + static_cast<std::ptrdiff_t>(before), req.end(), "/cat/far_stage.tar.gz"), 1);
    EXPECT_EQ(world->activeScene().name, "far_stage");
    EXPECT_TRUE(online.isCached("far_stage"));

    // Offline: told it needs a connection; the current scene stays.
    c.damage(cache() / "far_stage");
    freshWorld();
    AssetCatalogue& offline = open("http://127.0.0.1:" + std::to_string(closedPort()) + "/cat");
    auto cut = offline.loadScene("far_stage");
    ASSERT_TRUE(run(cut));
    EXPECT_EQ(cut->failure(), CatalogueFailure::DamagedCache) << cut->error();
    EXPECT_NE(std::string(catalogueFailureReason(cut->failure())).find("needs a connection"), std::string::npos);
    EXPECT_NE(world->findObject("StillHere"), nullptr);
    EXPECT_TRUE(nothingOutside());
  }
}

// A record beside the cache names the files it vouches for; one that points out of its folder is
// not followed, and the key is fetched again.
TEST_F(CatalogueTest, ACacheRecordNamingFilesOutsideItsFolderIsNotTrusted) {
  const std::string stage = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}});
  server.put("/cat/far_stage.tar.gz", {stage});
  serveIndex({entryJson("far_stage", stage, "scenes/far_stage.json")});
  {
    auto first = open(server.base()).loadScene("far_stage");
    ASSERT_TRUE(run(first));
    ASSERT_TRUE(first->succeeded()) << first->error();
  }
  const fs::path record = cache() / "far_stage.entry.json";
  std::ifstream in(record);
  nlohmann::json j = nlohmann::json::parse(in);
  in.close();
  ASSERT_TRUE(j.contains("files")) << "the record lists what was unpacked";
  ASSERT_EQ(j["files"].size(), 1u);
  std::ofstream(outside() / "x.txt") << "x";
  j["files"][0]["path"] = "../../outside/x.txt";
  j["files"][0]["size"] = 1;
  j["files"][0]["sha256"] = Sha256::hex("x");
  std::ofstream(record) << j.dump();
  world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
  Resources::install(*world);
  SceneManager::install(*world);
  AssetCatalogue& cat = open(server.base());
  EXPECT_FALSE(cat.isCached("far_stage"));
  auto again = cat.loadScene("far_stage");
  ASSERT_TRUE(run(again));
  EXPECT_TRUE(again->succeeded()) << again->error();
  EXPECT_EQ(again->downloads(), 1);
}

// An archive the index vouches for (size and hash match) that libarchive fails on without an
// error text: the download is refused as damaged, the game goes on.
TEST_F(CatalogueTest, AVouchedForArchiveThatLibarchiveFailsWithoutATextIsRefused) {
  const std::string whole = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}});
  const std::string cut = whole.substr(0, whole.size() - 1);
  server.put("/cat/far_stage.tar.gz", {cut});
  serveIndex({entryJson("far_stage", cut, "scenes/far_stage.json")});
  world->createObject("StillHere");
  AssetCatalogue& cat = open(server.base());
  auto op = cat.loadScene("far_stage");
  ASSERT_TRUE(run(op));
  EXPECT_EQ(op->failure(), CatalogueFailure::BadArchive) << op->error();
  EXPECT_NE(op->error().find("was refused"), std::string::npos) << op->error();
  EXPECT_FALSE(cat.isCached("far_stage"));
  EXPECT_FALSE(fs::exists(cache() / "far_stage"));
  EXPECT_FALSE(fs::exists(cache() / ".staging-far_stage"));
  EXPECT_NE(world->findObject("StillHere"), nullptr);
}

// Sizes near the top of a 64-bit count: adding them up must neither wrap round (a negative
// download size, a bar past its ends) nor start a download the cap forbids.
TEST_F(CatalogueTest, HugeIndexSizesAddUpWithoutOverflowAndAreRefused) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::string stage = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}});
  nlohmann::json art = entryJson("far_art", stage), more = entryJson("far_more", stage);
  nlohmann::json top = entryJson("far_stage", stage, "scenes/far_stage.json", {"far_art", "far_more"});
  art["size"] = kMax;
  more["size"] = kMax;
  serveIndex({art, more, top});
  AssetCatalogue& cat = open(server.base());
  bool known = false;
  cat.readIndex([&](bool k) { known = k; });
  for (int i = 0; i < 2000 && !known; ++i) {
    world->step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(known);
  const auto bytes = cat.downloadBytes("far_stage");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, kMax) << "more than can ever be downloaded, not a wrapped count";
  std::vector<float> progress;
  auto op = cat.loadScene("far_stage");
  ASSERT_TRUE(run(op, &progress));
  EXPECT_EQ(op->failure(), CatalogueFailure::BadArchive) << op->error();
  EXPECT_NE(op->error().find("larger than the limit"), std::string::npos) << op->error();
  for (float p : progress) EXPECT_TRUE(p >= 0.0f && p <= 1.0f) << p;
  const auto req = server.requests();
  EXPECT_EQ(std::count_if(req.begin(), req.end(), [](const std::string& r) { return r != "/cat/index.json"; }), 0)
      << "no archive is asked for";
}

struct CacheNameCase {
  const char* what;
  std::string key;
};

// The cache keeps its own files beside the key folders: a record per key and a staging folder
// while unpacking. A hostile index naming a key like one of them is refused, and a folder that
// such an index left in their place earlier does not block the honest catalogue for good.
TEST_F(CatalogueTest, KeysNamedLikeTheCachesOwnFilesAreRefusedAndDoNotBreakTheCache) {
  const std::string stage = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}});
  const std::string junk = buildArchive({{ArchiveEntry::File, "x.txt", "x"}});
  server.put("/cat/far_stage.tar.gz", {stage});
  const std::vector<CacheNameCase> cases = {
      {"the stage's record", "far_stage.entry.json"},
      {"the stage's record being written", "far_stage.entry.json.part"},
      {"the stage's staging folder", ".staging-far_stage"},
  };
  auto freshWorld = [&] {
    world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
    Resources::install(*world);
    SceneManager::install(*world);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(cache());
    freshWorld();
    nlohmann::json hostile = entryJson(c.key, junk);
    hostile["archive"] = "junk.tar.gz";
    server.put("/cat/junk.tar.gz", {junk});
    serveIndex({hostile, entryJson("far_stage", stage, "scenes/far_stage.json", {c.key})});
    auto refused = open(server.base()).loadScene("far_stage");
    ASSERT_TRUE(run(refused));
    EXPECT_NE(refused->failure(), CatalogueFailure::None);
    EXPECT_FALSE(fs::exists(cache() / c.key / "x.txt")) << "nothing of the hostile key is unpacked";

    freshWorld();
    serveIndex({entryJson("far_stage", stage, "scenes/far_stage.json")});
    AssetCatalogue& honest = open(server.base());
    auto op = honest.loadScene("far_stage");
    ASSERT_TRUE(run(op));
    EXPECT_TRUE(op->succeeded()) << op->error();
    EXPECT_TRUE(honest.isCached("far_stage"));
  }
  // A folder already standing where the record goes (left by an older game that took such keys).
  fs::remove_all(cache());
  fs::create_directories(cache() / "far_stage.entry.json" / "x");
  freshWorld();
  AssetCatalogue& healed = open(server.base());
  auto op = healed.loadScene("far_stage");
  ASSERT_TRUE(run(op));
  EXPECT_TRUE(op->succeeded()) << op->error();
  EXPECT_TRUE(healed.isCached("far_stage"));
}

// Updating a cached stage never leaves it unplayable offline: an update that is refused keeps
// the old copy and its record.
TEST_F(CatalogueTest, ARefusedUpdateKeepsTheCachedStagePlayableOffline) {
  const std::string v1 = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}});
  server.put("/cat/far_stage.tar.gz", {v1});
  serveIndex({entryJson("far_stage", v1, "scenes/far_stage.json")});
  auto first = open(server.base()).loadScene("far_stage");
  ASSERT_TRUE(run(first));
  ASSERT_TRUE(first->succeeded()) << first->error();

  const std::string whole = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson + " "}});
  const std::string v2 = whole.substr(0, whole.size() - 1);  // vouched for, and refused by the unpacker
  server.put("/cat/far_stage.tar.gz", {v2});
  serveIndex({entryJson("far_stage", v2, "scenes/far_stage.json")});
  world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
  Resources::install(*world);
  SceneManager::install(*world);
  auto update = open(server.base()).loadScene("far_stage");
  ASSERT_TRUE(run(update));
  EXPECT_EQ(update->failure(), CatalogueFailure::BadArchive) << update->error();

  world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
  Resources::install(*world);
  SceneManager::install(*world);
  AssetCatalogue& offline = open("http://127.0.0.1:" + std::to_string(closedPort()) + "/cat");
  auto played = offline.loadScene("far_stage");
  ASSERT_TRUE(run(played));
  EXPECT_TRUE(played->succeeded()) << played->error();
  EXPECT_NE(world->findObject("FromTheCatalogue"), nullptr);
}

struct KilledUpdate {
  const char* what;
  // Builds the cache as a kill -9 left it, from a copy cached at the first edition and one at
  // the second.
  std::function<void(const fs::path& cache, const fs::path& first, const fs::path& second)> leave;
  const char* played;  // the object of the edition that plays offline afterwards
};

// A game killed while it updated a cached stage: at the next start the leftovers are gone and
// the stage plays offline, the old edition or (when it was already in place) the new one.
TEST_F(CatalogueTest, AnUpdateKilledHalfWayLeavesAPlayableStageAndNoLeftovers) {
  const std::string secondJson = R"({"name": "far_stage", "objects": [{"name": "SecondEdition"}]})";
  const std::string v1 = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", sceneJson}});
  const std::string v2 = buildArchive({{ArchiveEntry::File, "scenes/far_stage.json", secondJson}});
  const fs::path first = tmp.path() / "first", second = tmp.path() / "second";
  for (const auto& [archive, copy] : {std::pair{v2, second}, std::pair{v1, first}}) {
    server.put("/cat/far_stage.tar.gz", {archive});
    serveIndex({entryJson("far_stage", archive, "scenes/far_stage.json")});
    world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
    Resources::install(*world);
    SceneManager::install(*world);
    fs::remove_all(cache());
    auto op = open(server.base()).loadScene("far_stage");
    ASSERT_TRUE(run(op));
    ASSERT_TRUE(op->succeeded()) << op->error();
    fs::copy(cache(), copy, fs::copy_options::recursive);
  }
  const auto record = [](const fs::path& c) { return c / "far_stage.entry.json"; };
  const std::vector<KilledUpdate> cases = {
      {"killed while unpacking",
       [&](const fs::path& c, const fs::path& f, const fs::path&) {
         fs::copy(f, c, fs::copy_options::recursive);
         fs::create_directories(c / ".staging-far_stage/scenes");
         std::ofstream(c / ".staging-far_stage/scenes/far_stage.json") << "{\"na";
       },
       "FromTheCatalogue"},
      {"killed with the new record written, the old files in place",
       [&](const fs::path& c, const fs::path& f, const fs::path& s) {
         fs::copy(f, c, fs::copy_options::recursive);
         fs::copy(s / "far_stage", c / ".staging-far_stage", fs::copy_options::recursive);
         fs::copy_file(record(s), c / "far_stage.entry.json.part");
       },
       "FromTheCatalogue"},
      {"killed with the new files in place, the old record",
       [&](const fs::path& c, const fs::path& f, const fs::path& s) {
         fs::copy(f, c, fs::copy_options::recursive);
         fs::rename(c / "far_stage", c / ".staging-far_stage");
         fs::copy(s / "far_stage", c / "far_stage", fs::copy_options::recursive);
         fs::copy_file(record(s), c / "far_stage.entry.json.part");
       },
       "SecondEdition"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(cache());
    fs::create_directories(cache().parent_path());
    c.leave(cache(), first, second);
    world = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
    Resources::install(*world);
    SceneManager::install(*world);
    AssetCatalogue& offline = open("http://127.0.0.1:" + std::to_string(closedPort()) + "/cat");
    EXPECT_FALSE(fs::exists(cache() / ".staging-far_stage")) << "staging leftovers are removed at start";
    EXPECT_FALSE(fs::exists(cache() / "far_stage.entry.json.part"));
    auto played = offline.loadScene("far_stage");
    ASSERT_TRUE(run(played));
    EXPECT_TRUE(played->succeeded()) << played->error();
    EXPECT_NE(world->findObject(c.played), nullptr);
  }
}

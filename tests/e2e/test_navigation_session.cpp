// A headless session through every screen: the main menu, the mode catalogue, the dusk stage
// fetched from the shipped catalogue served over HTTP (download, progress, cache), a performer dropped on it, back
// to the menu, the catalogue again (the kept screen over the backdrop, no second download) and
// the saved-beats library with a recording made before the session.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include <httplib.h>

#include <atomic>
#include <thread>

#include "e2e/session_process.h"
#include "silent_wav.h"
#include "vrinko/catalogue/asset_catalogue.h"
#include "vrinko/store/key_value_store.h"

namespace vrinko::e2e {
namespace {

const char* kScript = R"(wait 1
screenshot menu.png
tap Canvas/PlayButton
wait 0.5
tap **/Stages
wait 1.5
screenshot catalogue.png
dump catalogue.json
tap ModeSelect[1]
wait 0.3
screenshot loading.png
waitfor **/Icon_Orange 120
wait 3
dump dusk.json
drag **/Icon_Orange PositionParent/Holder1/Vocel
wait 3
tap Canvas/SettingsButton
wait 0.3
tap Canvas_Settings/SettingsPanel/Popup/MainMenu
wait 1.5
dump menu_again.json
tap Canvas/PlayButton
wait 0.5
tap **/Stages
wait 1.5
dump catalogue_again.json
tap ModSelection/Canvas/Header/MyBeats
wait 1.5
screenshot library.png
dump library.json
quit
)";

using vrinko::testing::writeSilentWav;

// What a dump says: each object's path (several objects may share one) and whether it is active.
struct Dump {
  std::string scene;
  std::vector<std::pair<std::string, bool>> objects;
  bool has(const std::string& path) const {
    return std::any_of(objects.begin(), objects.end(), [&](const auto& o) { return o.first == path; });
  }
  bool on(const std::string& path) const {
    return std::any_of(objects.begin(), objects.end(), [&](const auto& o) { return o.first == path && o.second; });
  }
  int count(const std::string& path, bool activeOnly = true) const {
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                          [&](const auto& o) { return o.first == path && (o.second || !activeOnly); }));
  }
};

// The shipped catalogue over HTTP, an archive's bytes in small pieces some milliseconds apart, so
// the download spans many frames of the session.
class SlowCatalogueServer {
 public:
  explicit SlowCatalogueServer(std::filesystem::path folder) : folder_(std::move(folder)) {
    server_.Get(R"(/catalogue/([A-Za-z0-9_.]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::ifstream in(folder_ / req.matches[1].str(), std::ios::binary);
      if (!in) {
        res.status = 404;
        return;
      }
      std::ostringstream body;
      body << in.rdbuf();
      const std::string bytes = body.str();
      res.set_content_provider(
          bytes.size(), "application/octet-stream", [bytes, this](size_t offset, size_t, httplib::DataSink& sink) {
            // Slow enough that a sanitizer build on a busy machine still draws frames on the way.
            if (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(25));
            return sink.write(bytes.data() + offset, std::min<std::size_t>(256, bytes.size() - offset));
          });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SlowCatalogueServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  SlowCatalogueServer(const SlowCatalogueServer&) = delete;
  SlowCatalogueServer& operator=(const SlowCatalogueServer&) = delete;
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/catalogue"; }

 private:
  std::filesystem::path folder_;
  httplib::Server server_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
  std::thread thread_;
};

// The percentages of the "Loading Scene: 75.3%" lines, in order.
std::vector<double> loadingPercentages(const std::string& log) {
  std::vector<double> out;
  std::istringstream in(log);
  std::string line;
  const std::string tag = "Loading Scene: ";
  while (std::getline(in, line))
    if (auto at = line.find(tag); at != std::string::npos) out.push_back(std::stod(line.substr(at + tag.size())));
  return out;
}

class NavigationSessionTest : public ::testing::Test {
 protected:
  SessionFolder folder{"navigation"};
  Dump dump(const std::string& name) const {
    const auto j = nlohmann::json::parse(folder.read(name));
    Dump d;
    d.scene = j["scene"];
    for (const auto& o : j["objects"]) d.objects.emplace_back(o["path"], o["active"]);
    return d;
  }
  int lines(const std::string& log, const std::string& part) const {
    std::istringstream in(log);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(NavigationSessionTest, EveryScreenIsReachableAndBack) {
  std::filesystem::create_directories(folder.dir() / "data");
  {
    auto store = KeyValueStore::openFile(folder.path("data/store.sqlite3"));
    store->setString("List_Records", R"({"allRecordClipInfo":[{"name":"Morning jam","indexType":0}]})");
    ASSERT_TRUE(store->save());
  }
  writeSilentWav(folder.dir() / "data" / "Morning jam.wav", 95.7);
  folder.write("session.txt", kScript);
  SlowCatalogueServer server(AssetCatalogue::shippedFolder());
  const auto r = folder.run(
      "--headless --data-dir data --size 1280x720 --script session.txt --log run.log "
      "--voice-log voices.csv --set catalogue.address=" +
      server.address());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  const std::string log = folder.read("run.log");

  // The catalogue, first visit: the dusk stage offers its download, as every downloadable row does.
  std::ifstream rowsFile(std::string(VRINKO_SOURCE_DIR) + "/assets/data/mode_catalogue.json");
  const nlohmann::json rows = nlohmann::json::parse(rowsFile);
  int downloadable = 0;
  for (const auto& row : rows["modeSelectDatas"])
    if (row["downloadable"].get<bool>() && !row.value("comingSoon", false)) ++downloadable;
  ASSERT_GE(downloadable, 1);
  const Dump cat = dump("catalogue.json");
  EXPECT_EQ(cat.scene, "mode_catalogue");
  EXPECT_TRUE(cat.on("ModSelection"));
  EXPECT_EQ(cat.count("ModSelection/Canvas/Scroll/Content/ModeButton/DownloadTag"), downloadable);

  // The dusk stage: fetched with its art, the bar reported on the way, and cached.
  const Dump dusk = dump("dusk.json");
  EXPECT_EQ(dusk.scene, "stage_original_dusk");
  EXPECT_TRUE(dusk.has("Background/DuskGlow")) << "its art came with its dependency";
  EXPECT_FALSE(dusk.on("ModSelection")) << "the catalogue hid once the stage was there";
  EXPECT_EQ(lines(log, "Asset catalogue: downloaded \"dusk_art\""), 1);
  EXPECT_EQ(lines(log, "Asset catalogue: downloaded \"stage_original_dusk\""), 1);
  // The bar climbed from one half to full while the archive arrived, never going back.
  const std::vector<double> bar = loadingPercentages(log);
  ASSERT_GE(bar.size(), 3u);
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  EXPECT_GE(bar.front(), 50.0);
  EXPECT_LE(bar.back(), 100.0);
  EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [](double p) { return p > 51 && p < 95; })) << "a value on the way";
  EXPECT_EQ(lines(log, "Scene loaded successfully: stage_original_dusk"), 1);
  EXPECT_TRUE(
      std::filesystem::exists(folder.dir() / "data/catalogue/stage_original_dusk/scenes/stage_original_dusk.json"));
  // The dropped performer sang on the downloaded stage.
  EXPECT_NE(folder.read("voices.csv").find("PositionParent/Holder1"), std::string::npos);

  // Back on the menu through the stage's settings panel.
  EXPECT_EQ(dump("menu_again.json").scene, "main_menu");

  // The catalogue again: the same screen over the backdrop, the dusk stage's tag gone, nothing
  // downloaded.
  const Dump again = dump("catalogue_again.json");
  EXPECT_EQ(again.scene, "backdrop");
  EXPECT_TRUE(again.on("ModSelection"));
  EXPECT_EQ(again.count("ModSelection/Canvas/Scroll/Content/ModeButton", false),
            cat.count("ModSelection/Canvas/Scroll/Content/ModeButton", false));
  EXPECT_EQ(again.count("ModSelection/Canvas/Scroll/Content/ModeButton/DownloadTag"), downloadable - 1);
  EXPECT_EQ(lines(log, "Asset catalogue: downloaded"), 2) << "no second download";

  // The library, opened from the catalogue: its row, and the way back to the catalogue.
  const Dump lib = dump("library.json");
  EXPECT_EQ(lib.scene, "saved_beats");
  EXPECT_TRUE(lib.on("MyBeats"));
  EXPECT_FALSE(lib.on("ModSelection"));
  EXPECT_EQ(lib.count("MyBeats/Canvas/Scroll/Content/BeatsRow"), 1) << "the one recording";
  EXPECT_FALSE(lib.on("MyBeats/Canvas/NoBeats"));
  EXPECT_TRUE(lib.on("MyBeats/Canvas/Header/BackMod"));
  EXPECT_FALSE(lib.on("MyBeats/Canvas/Header/BackMenu"));

  auto store = KeyValueStore::openFile(folder.path("data/store.sqlite3"));
  EXPECT_EQ(store->getInt("Cached_scenes/stage_original_dusk.json", 0), 1);
  for (const char* shot : {"menu.png", "catalogue.png", "loading.png", "library.png"})
    EXPECT_GT(std::filesystem::file_size(folder.dir() / shot), 10000u) << shot;
}

}  // namespace
}  // namespace vrinko::e2e

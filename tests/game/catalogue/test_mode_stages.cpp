// Every stage mode can be opened from the catalogue as a player opens it: a tap on its button, the
// loader, and for a downloadable stage the shipped catalogue's archive, downloaded and cached.
// The stage that arrives is the mode the button promised, and the download size the button shows
// is the archive's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "catalogue/navigation_world.h"
#include "game/common/mods.h"
#include "game/stage/beat_manager.h"
#include "vrinko/catalogue/asset_catalogue.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game::test {
namespace {

// The mode behind each scene the catalogue offers.
const std::map<std::string, Mods> kModeOfScene = {
    {"scenes/stage_original.json", Mods::Original}, {"scenes/stage_original_dusk.json", Mods::Original},
    {"scenes/stage_zindle.json", Mods::Zindle},     {"scenes/stage_kelv3.json", Mods::Kelv3},
    {"scenes/stage_drema.json", Mods::Drema},       {"scenes/stage_pupsa.json", Mods::Pupsa},
    {"scenes/stage_snorvel.json", Mods::Snorvel},   {"scenes/stage_mullox.json", Mods::Mullox},
    {"scenes/stage_fradel.json", Mods::Fradel},     {"scenes/stage_kelv5.json", Mods::Kelv5},
    {"scenes/stage_trebbo.json", Mods::Trebbo},
};

class ModeStagesTest : public NavigationTest {
 protected:
  // The test's catalogue folder serves what the game ships.
  void SetUp() override {
    NavigationTest::SetUp();
    for (const auto& e : fs::directory_iterator(AssetCatalogue::shippedFolder()))
      fs::copy_file(e.path(), catalogueDir() / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  nlohmann::json shippedIndex() const {
    std::ifstream in(catalogueDir() / "index.json");
    return nlohmann::json::parse(in);
  }
};

TEST_F(ModeStagesTest, EveryModeOpensFromItsButton) {
  load("0");
  RemoteLoadScene::LoadSelectModeScene(world);
  ASSERT_TRUE(until([&] { return scene().buildIndex == 1 && loaderIdle(); }));
  steps(2);
  ModSelectionManager& screen = *ModSelectionManager::shared(world).Instant.get();
  std::set<Mods> opened;
  for (std::size_t i = 0; i < screen.modesSelectButtons.size(); ++i) {
    ModeSelect& button = *screen.modesSelectButtons[i].get();
    const ModeSelectData& row = screen.modeSelectAsset->modeSelectDatas[i];
    SCOPED_TRACE(row.modeName);
    ASSERT_FALSE(row.comingSoon) << "every mode has its stage now";
    ASSERT_TRUE(kModeOfScene.count(row.scene)) << row.scene;
    const std::string key = RemoteLoadScene::AddressKeyOf(row.scene);
    button.Click();
    ASSERT_TRUE(until([&] { return scene().name == key && loaderIdle(); }, 30)) << "now on " << scene().name;
    const BeatManager* clock = world.findObjectOfType<BeatManager>();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->mods, kModeOfScene.at(row.scene));
    opened.insert(clock->mods);
    EXPECT_EQ(store().getInt("Cached_" + row.scene, 0), row.downloadable ? 1 : 0)
        << "a downloadable stage is fetched and cached, a built-in one is not";
    RemoteLoadScene::LoadSelectModeScene(world);
    ASSERT_TRUE(until([&] { return scene().buildIndex == 3 && loaderIdle(); }));
  }
  EXPECT_EQ(opened.size(), 10u) << "every mode, Original to Trebbo";
}

// The size on a download tag is the archive's, in megabytes rounded up to two decimals.
TEST_F(ModeStagesTest, DownloadTagsTellTheArchiveSize) {
  const nlohmann::json index = shippedIndex();
  std::map<std::string, double> sizes;
  for (const auto& e : index["entries"]) sizes[e["key"].get<std::string>()] = e["size"].get<double>();
  std::ifstream in(fs::path(VRINKO_ASSETS_DIR) / "data/mode_catalogue.json");
  const auto rows = nlohmann::json::parse(in)["modeSelectDatas"];
  int downloadable = 0;
  for (const auto& row : rows) {
    if (!row["downloadable"].get<bool>()) continue;
    ++downloadable;
    const std::string key = RemoteLoadScene::AddressKeyOf(row["scene"].get<std::string>());
    SCOPED_TRACE(key);
    ASSERT_TRUE(sizes.count(key)) << "the shipped catalogue serves it";
    double total = sizes[key];
    for (const auto& e : index["entries"])
      if (e["key"] == key)
        for (const auto& dep : e["dependencies"]) total += sizes[dep.get<std::string>()];
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", std::ceil(total / 1e4) / 100);
    EXPECT_EQ(row["downloadSize"].get<std::string>(), shown);
  }
  EXPECT_GE(downloadable, 6) << "most modes come through the catalogue";
}

struct SizeCase {
  std::int64_t bytes;
  const char* text;
};

// Sizes under a megabyte in kilobytes, above it in megabytes with one decimal; both rounded up,
// so a badge never promises less than the download.
TEST(DownloadSizeText, KilobytesUnderAMegabyteMegabytesAbove) {
  const std::vector<SizeCase> cases = {
      {1, "1 KB"},         {999, "1 KB"},         {1000, "1 KB"},        {1001, "2 KB"},
      {11234, "12 KB"},    {999000, "999 KB"},    {999001, "1.0 MB"},    {1000000, "1.0 MB"},
      {1000001, "1.1 MB"}, {15300000, "15.3 MB"}, {15300001, "15.4 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(downloadSizeText(c.bytes), c.text) << c.bytes << " bytes";
}

// On the screen each download tag tells what a tap would fetch, from the catalogue's index: the
// stage's archive and its art, in kilobytes for these small archives.
TEST_F(ModeStagesTest, DownloadTagsOnTheScreenTellTheIndexSize) {
  const nlohmann::json index = shippedIndex();
  std::map<std::string, std::int64_t> sizes;
  for (const auto& e : index["entries"]) sizes[e["key"].get<std::string>()] = e["size"].get<std::int64_t>();
  load("0");
  RemoteLoadScene::LoadSelectModeScene(world);
  ASSERT_TRUE(until([&] { return scene().buildIndex == 1 && loaderIdle(); }));
  steps(2);
  ModSelectionManager& screen = *ModSelectionManager::shared(world).Instant.get();
  int checked = 0;
  for (auto& handle : screen.modesSelectButtons) {
    ModeSelect& b = *handle.get();
    if (!b.downloadable) continue;
    const std::string key = RemoteLoadScene::AddressKeyOf(b.sceneMode);
    SCOPED_TRACE(key);
    std::int64_t total = sizes[key];
    for (const auto& e : index["entries"])
      if (e["key"] == key)
        for (const auto& dep : e["dependencies"]) total += sizes[dep.get<std::string>()];
    ASSERT_LT(total, 1000000) << "the shipped archives are small";
    EXPECT_EQ(b.downloadSize->text, std::to_string((total + 999) / 1000) + " KB");
    ++checked;
  }
  EXPECT_GE(checked, 6);
}

// A downloaded stage whose scene file was cut short afterwards is downloaded again on the next
// tap and plays; with the catalogue out of reach the player is told it needs a connection.
TEST_F(ModeStagesTest, ADamagedDownloadedStageIsFetchedAgainOrNeedsAConnection) {
  load("0");
  RemoteLoadScene::LoadSelectModeScene(world);
  ASSERT_TRUE(until([&] { return scene().buildIndex == 1 && loaderIdle(); }));
  steps(2);
  ModSelectionManager& screen = *ModSelectionManager::shared(world).Instant.get();
  ModeSelect* dusk = nullptr;
  for (auto& b : screen.modesSelectButtons)
    if (b->sceneMode == "scenes/stage_original_dusk.json") dusk = b.get();
  ASSERT_NE(dusk, nullptr);
  std::string sceneInArchive;
  const nlohmann::json index = shippedIndex();
  for (const auto& e : index["entries"])
    if (e["key"] == "stage_original_dusk") sceneInArchive = e["scene"].get<std::string>();
  ASSERT_FALSE(sceneInArchive.empty());
  const fs::path sceneFile = dataDir() / "catalogue" / "stage_original_dusk" / sceneInArchive;
  auto playDusk = [&] {
    dusk->Click();
    return until([&] { return scene().name == "stage_original_dusk" && loaderIdle(); }, 30);
  };
  auto backToCatalogue = [&] {
    RemoteLoadScene::LoadSelectModeScene(world);
    return until([&] { return scene().buildIndex == 3 && loaderIdle(); });
  };
  ASSERT_TRUE(playDusk());
  ASSERT_TRUE(backToCatalogue());

  fs::resize_file(sceneFile, fs::file_size(sceneFile) / 2);
  EXPECT_TRUE(playDusk()) << "fetched again; the catalogue says: " << screen._message->text;
  ASSERT_TRUE(backToCatalogue());

  fs::resize_file(sceneFile, fs::file_size(sceneFile) / 2);
  AssetCatalogue::Options away = AssetCatalogue::of(world)->options();
  away.address = (catalogueDir() / "gone").string();
  AssetCatalogue::install(world, away);
  dusk->Click();
  ASSERT_TRUE(until([&] { return loaderIdle() && screen._messagePanel->activeSelf(); }, 10));
  EXPECT_NE(screen._message->text.find("needs a connection"), std::string::npos) << screen._message->text;
  EXPECT_EQ(scene().buildIndex, 3) << "the catalogue stays";
}

}  // namespace
}  // namespace vrinko::game::test

// The default-sound table: one row per identity (the shipped table and tables with a row
// missing or doubled), the cute and dark pairs of a row, a table read once, and performers or
// soundboard buttons that take their loops from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/soundboard/defaut_sound_asset.h"
#include "game/soundboard/music_slot.h"
#include "game/soundboard/use_defaut_sound.h"
#include "game/stage/character.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/core/log.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/scene/data_table.h"
#include "vrinko/scene/resources.h"

namespace vrinko::game::test {
namespace {

namespace fs = std::filesystem;

class DefaultSounds : public ::testing::Test {
 protected:
  void SetUp() override { readSounds(world); }
  // The engine host reads sounds this way; the table's clips are files of the sound library.
  static void readSounds(World& w) {
    Resources::install(w).registerLoader(AudioClip::kAssetKind, [](const fs::path& file, const std::string&) {
      std::string error;
      auto clip = AudioClip::load(file.string(), error, 48000);
      if (!clip) throw std::runtime_error(error);
      return std::static_pointer_cast<void>(clip);
    });
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  static nlohmann::json row(const std::string& identity) {
    return {{"soundName", identity},
            {"soundCut1", identity + "_c1"},
            {"soundCut2", identity + "_c2"},
            {"soundDark1", identity + "_d1"},
            {"soundDark2", identity + "_d2"}};
  }
  static nlohmann::json fullTable() {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& [value, name] : EnumNames<SoundNameType>::values) rows.push_back(row(name));
    return {{"soundNames", rows}};
  }
  static std::string parse(const nlohmann::json& table) {
    DefautSoundAsset asset;
    return DefautSoundAsset::parse(
        table, [](const std::string& path, std::string&) { return AudioClip::fromSamples(path, 1, 48000, {0.0f}); },
        asset);
  }

  // A folder in front of the game's assets, so a test can put its own table there.
  fs::path ownRoot(World& w) {
    dir_ = fs::temp_directory_path() / ("vrinko_defaults_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "data");
    Resources::install(w).addRoot(dir_);
    return dir_;
  }

  World world{std::make_unique<FixedStepTimeSource>(60.0)};
  fs::path dir_;
};

// The shipped table: every identity has exactly one row, all four loops load and belong to
// that identity, and cute and dark are different clips.
TEST_F(DefaultSounds, TheShippedTableHasOneRowPerIdentity) {
  auto table = Resources::install(world).loadData(DefautSoundAsset::kResourceName);
  ASSERT_TRUE(table);
  DefautSoundAsset asset;
  Resources* res = &Resources::install(world);
  const std::string error = DefautSoundAsset::parse(
      table->json, [res](const std::string& path, std::string& why) { return res->load<AudioClip>(path, &why); }, asset);
  ASSERT_EQ(error, "");
  ASSERT_EQ(asset.soundNames.size(), static_cast<std::size_t>(kSoundNameTypeCount));
  for (const SoundName& r : asset.soundNames) {
    std::string identity;
    for (const auto& [value, name] : EnumNames<SoundNameType>::values)
      if (value == r.soundName) identity = name;
    SCOPED_TRACE(identity);
    EXPECT_EQ(r.soundCut1->name(), identity + "_soundCut1");
    EXPECT_EQ(r.soundCut2->name(), identity + "_soundCut2");
    EXPECT_EQ(r.soundDark1->name(), identity + "_soundDark1");
    EXPECT_EQ(r.soundDark2->name(), identity + "_soundDark2");
  }
}

// A table with a row missing, a row doubled or a row that is not whole is refused, naming why.
TEST_F(DefaultSounds, ATableWithoutExactlyOneRowPerIdentityIsRefused) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> change;
    const char* error;
  } cases[] = {
      {"whole", [](nlohmann::json&) {}, ""},
      {"Gold missing", [](nlohmann::json& t) { t["soundNames"].erase(4); }, "no row for Gold"},
      {"Tan twice", [](nlohmann::json& t) { t["soundNames"].push_back(row("Tan")); }, "two rows for Tan"},
      {"Tan instead of Red",
       [](nlohmann::json& t) { t["soundNames"][14] = row("Tan"); }, "two rows for Tan"},
      {"an unknown identity", [](nlohmann::json& t) { t["soundNames"][0]["soundName"] = "Teal"; },
       "row 0: \"soundName\" is not a sound identity"},
      {"a loop missing", [](nlohmann::json& t) { t["soundNames"][3].erase("soundDark2"); },
       "row 3: \"soundDark2\" is not a sound path"},
      {"no rows at all", [](nlohmann::json& t) { t = nlohmann::json::object(); }, "expected {\"soundNames\": [...]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json t = fullTable();
    c.change(t);
    EXPECT_EQ(parse(t), c.error);
  }
}

// Two performers of one identity, one dark and one not, get the dark and the cute pair of the
// same row; the table is read once however many ask, and a soundboard button takes its loops
// the same way.
TEST_F(DefaultSounds, PerformersAndButtonsTakeTheirRowsPairFromOneRead) {
  world.engine().beginConstruction();
  auto performer = [&](const char* name, bool dark) {
    Object* o = world.createObject(name);
    auto* use = o->addComponent<UseDefautSound>();
    use->soundName = SoundNameType::Red;
    use->isDark = dark;
    return o->addComponent<Character>();
  };
  Character* cute = performer("CuteRed", false);
  Character* dark = performer("DarkRed", true);
  Object* b = world.createObject("Button");
  auto* use = b->addComponent<UseDefautSound>();
  use->soundName = SoundNameType::SkyBlue;
  use->isDark = true;
  MusicSlot* button = b->addComponent<MusicSlot>();
  world.engine().endConstruction();

  ASSERT_TRUE(cute->Sound1 && cute->Sound2 && dark->Sound1 && dark->Sound2);
  EXPECT_EQ(cute->Sound1->name(), "Red_soundCut1");
  EXPECT_EQ(cute->Sound2->name(), "Red_soundCut2");
  EXPECT_EQ(dark->Sound1->name(), "Red_soundDark1");
  EXPECT_EQ(dark->Sound2->name(), "Red_soundDark2");
  ASSERT_TRUE(button->Sound1 && button->Sound2);
  EXPECT_EQ(button->Sound1->name(), "SkyBlue_soundDark1");
  EXPECT_EQ(button->Sound2->name(), "SkyBlue_soundDark2");
  EXPECT_EQ(DefautSoundAsset::loads(world), 1);

  std::shared_ptr<AudioClip> one, two;
  DefautSoundAsset::GetAudio(world, SoundNameType::Red, false, one, two);
  EXPECT_EQ(one, cute->Sound1) << "the same clip, from the table kept in memory";
  EXPECT_EQ(DefautSoundAsset::loads(world), 1);
}

// A table that cannot be used is reported once and hands out no clips, instead of a guess.
TEST_F(DefaultSounds, ABrokenTableGivesNoClipsAndSaysSoOnce) {
  const fs::path root = ownRoot(world);
  nlohmann::json t = fullTable();
  t["soundNames"].push_back(row("Pink"));
  std::ofstream(root / "data" / "default_sounds.json") << t.dump();
  Log::beginCapture();
  std::shared_ptr<AudioClip> one = AudioClip::fromSamples("old", 1, 48000, {0.0f}), two = one;
  DefautSoundAsset::GetAudio(world, SoundNameType::Pink, false, one, two);
  DefautSoundAsset::GetAudio(world, SoundNameType::Blue, true, one, two);
  const auto lines = Log::endCapture();
  EXPECT_FALSE(one);
  EXPECT_FALSE(two);
  int errors = 0;
  for (const auto& l : lines) errors += l.level == LogLevel::Error ? 1 : 0;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(DefautSoundAsset::loads(world), 1);
}

// Each run reads the table in its own world: a second world whose own table is broken refuses
// it there, while the first world keeps handing out its clips; each world reads its table once.
TEST_F(DefaultSounds, EachWorldReadsItsOwnTable) {
  std::shared_ptr<AudioClip> one, two;
  DefautSoundAsset::GetAudio(world, SoundNameType::Red, false, one, two);
  ASSERT_TRUE(one && two);
  const std::shared_ptr<AudioClip> red = one;

  World other{std::make_unique<FixedStepTimeSource>(60.0)};
  readSounds(other);
  nlohmann::json t = fullTable();
  t["soundNames"].push_back(row("Pink"));
  std::ofstream(ownRoot(other) / "data" / "default_sounds.json") << t.dump();
  Log::beginCapture();
  DefautSoundAsset::GetAudio(other, SoundNameType::Red, false, one, two);
  const auto lines = Log::endCapture();
  EXPECT_FALSE(one) << "not the first world's table";
  EXPECT_FALSE(two);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);

  DefautSoundAsset::GetAudio(world, SoundNameType::Red, false, one, two);
  EXPECT_EQ(one, red);
  EXPECT_EQ(DefautSoundAsset::loads(world), 1);
  EXPECT_EQ(DefautSoundAsset::loads(other), 1);
}

}  // namespace
}  // namespace vrinko::game::test

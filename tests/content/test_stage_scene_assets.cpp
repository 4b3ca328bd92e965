// What the Original stage scene promises its components: every tray icon's picture has the
// animator whose "Blink" a dismissal plays, and the keyboard play sits in the scene. Every stage
// scene (hand-edited or written by the build) reports its level: one LevelEvent whose index is
// the stage's mode number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened leaves an empty stream, so the parse throws and the calling test
// fails instead of going on with empty data.
nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// Looks at the object's own components, not its children's, and stops at the first match. `fields`
// is written only on a match, and becomes an empty object when the component has none, so
// `value()` lookups on it still work.
bool hasComponent(const nlohmann::json& o, const std::string& type, nlohmann::json* fields = nullptr) {
  for (const auto& c : o.value("components", nlohmann::json::array()))
    if (c["type"] == type) {
      if (fields) *fields = c.value("fields", nlohmann::json::object());
      return true;
    }
  return false;
}

TEST(StageSceneAssets, EveryIconPictureCanBlinkAndTheKeyboardCanPlay) {
  const auto scene = readJson(fs::path(VRINKO_ASSETS_DIR) / "scenes/stage_original.json");
  int icons = 0, blinking = 0, keyboards = 0;
  // A std::function, because the lambda has to call itself by name to go down the tree.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    if (hasComponent(o, "KeyboardPlay")) ++keyboards;
    if (hasComponent(o, "DargDropUI")) {
      ++icons;
      for (const auto& ch : o.value("children", nlohmann::json::array())) {
        nlohmann::json fields;
        // The order matters: hasComponent fills `fields` before the controller is read from it.
        // Only direct children of the icon count.
        if (ch["name"] == "Active" && hasComponent(ch, "Animator", &fields) &&
            fields.value("controller", "") == "anim/icon.json")
          ++blinking;
      }
    }
    for (const auto& ch : o.value("children", nlohmann::json::array())) walk(ch);
  };
  for (const auto& root : scene["objects"]) walk(root);
  EXPECT_GE(icons, 19);
  EXPECT_EQ(blinking, icons);
  EXPECT_EQ(keyboards, 1);

  const auto icon = readJson(fs::path(VRINKO_ASSETS_DIR) / "anim/icon.json");
  bool blink = false;
  for (const auto& s : icon["states"]) blink = blink || (s["name"] == "Blink" && s.contains("clip"));
  EXPECT_TRUE(blink);
}

TEST(StageSceneAssets, EveryStageSceneHasOneLevelEventNumberedAfterItsMode) {
  const std::map<std::string, int> modeNumbers = {{"Original", 0}, {"Zindle", 1}, {"Kelv3", 2}, {"Drema", 3},
                                                  {"Pupsa", 4},    {"Snorvel", 5}, {"Mullox", 6}, {"Fradel", 7},
                                                  {"Kelv5", 8},    {"Trebbo", 9}};
  int stages = 0;
  // Hand-edited stages and those the build writes from the Original one.
  std::vector<fs::path> files;
  for (const fs::path& dir : {fs::path(VRINKO_ASSETS_DIR) / "scenes", fs::path(VRINKO_GENERATED_DIR) / "scenes"}) {
    // With an error code, a folder that cannot be opened gives an empty range instead of throwing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  for (const auto& file : files) {
    const auto scene = readJson(file);
    std::string mode;
    std::vector<int> levels;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
      nlohmann::json fields;
      // A BeatManager without "mods" counts as Original, so an empty mode afterwards means that no
      // manager was found or its "mods" is empty.
      if (hasComponent(o, "BeatManager", &fields)) mode = fields.value("mods", "Original");
      // A missing index reads as 0, the number of Original.
      if (hasComponent(o, "LevelEvent", &fields)) levels.push_back(fields.value("index", 0));
      for (const auto& ch : o.value("children", nlohmann::json::array())) walk(ch);
    };
    for (const auto& root : scene.value("objects", nlohmann::json::array())) walk(root);
    if (mode.empty()) {
      EXPECT_TRUE(levels.empty()) << file << " is no stage but reports a level";
      continue;
    }
    ++stages;
    // These two are ASSERTs because `at(mode)` and `levels[0]` below rely on them; a failure ends
    // the whole test, leaving later files unchecked. For example, mode "Kelv3" with levels {2}
    // passes, since its number is 2.
    ASSERT_EQ(modeNumbers.count(mode), 1u) << file << ": mode " << mode;
    ASSERT_EQ(levels.size(), 1u) << file;
    EXPECT_EQ(levels[0], modeNumbers.at(mode)) << file;
  }
  // Without this, finding no stage files would pass unnoticed.
  EXPECT_GE(stages, 1);
}

}  // namespace

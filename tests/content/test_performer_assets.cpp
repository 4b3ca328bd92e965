// The performer templates and controllers that vrinko-performer-assets writes at build time:
// the stage's tray asks for exactly the performers of the table, the game's asset lookup finds
// every one of them, and no committed file under assets/ hides a generated one (assets/ is
// searched first, so a stale copy there would win without a word).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/animation/performer_frame_keys.h"
#include "vrinko/core/world.h"
#include "vrinko/scene/resources.h"

namespace {

namespace fs = std::filesystem;
using vrinko::game::PerformerDrawing;

nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// Every value of a field with this name anywhere in the document, in document order.
std::vector<std::string> fieldValues(const nlohmann::json& j, const std::string& field) {
  std::vector<std::string> out;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
    if (v.is_object()) {
      for (const auto& [key, item] : v.items()) {
        if (key == field && item.is_string()) out.push_back(item.get<std::string>());
        walk(item);
      }
    } else if (v.is_array()) {
      for (const auto& item : v) walk(item);
    }
  };
  walk(j);
  return out;
}

TEST(PerformerAssets, TheTrayOffersEveryPerformerInTableOrder) {
  const auto scene = readJson(fs::path(VRINKO_ASSETS_DIR) / "scenes/stage_original.json");
  std::vector<std::string> expected;
  for (const auto& who : vrinko::game::performerTable())
    expected.push_back("templates/Performer_" + who.name + "_Cute.json");
  EXPECT_EQ(fieldValues(scene, "Template_Cute"), expected);
  for (auto& path : expected) path.replace(path.rfind("_Cute"), 5, "_Horror");
  EXPECT_EQ(fieldValues(scene, "Template_Horror"), expected);
}

TEST(PerformerAssets, TheGameFindsEveryTemplateAndEveryControllerItNames) {
  vrinko::World world;
  const vrinko::Resources& res = vrinko::Resources::install(world);
  int stateMachines = 0;
  for (const auto& who : vrinko::game::performerTable()) {
    for (const char* look : {"Cute", "Horror"}) {
      const std::string path = "templates/Performer_" + who.name + "_" + look + ".json";
      SCOPED_TRACE(path);
      const fs::path file = res.resolve(path);
      ASSERT_FALSE(file.empty());
      const auto tmpl = readJson(file);
      // Only the cute black performer switches the stage; the evil one it hands its slot to exists.
      const bool switches = who.drawing == PerformerDrawing::HorrorSwitch && std::string(look) == "Cute";
      EXPECT_EQ(fieldValues(tmpl, "Black_Evil_Template").size(), switches ? 1u : 0u);
      for (const auto& t : fieldValues(tmpl, "Black_Evil_Template")) EXPECT_FALSE(res.resolve(t).empty()) << t;
      for (const auto& t : fieldValues(tmpl, "BlackBlinkPanel_Template")) EXPECT_FALSE(res.resolve(t).empty()) << t;
      EXPECT_EQ(tmpl["objects"][0]["name"], "Performer_" + who.name + "_" + look);
      const auto controllers = fieldValues(tmpl, "controller");
      EXPECT_EQ(controllers.size(), who.drawing == PerformerDrawing::StateMachine ? 1u : 0u);
      for (const auto& c : controllers) {
        EXPECT_FALSE(res.resolve(c).empty()) << c;
        ++stateMachines;
      }
      // A pair is two Characters, and only the first one sings.
      EXPECT_EQ(fieldValues(tmpl, "Sound1").size(), 1u);
      EXPECT_EQ(fieldValues(tmpl, "mainSprite").size(), who.drawing == PerformerDrawing::Pair ? 2u : 1u);
    }
  }
  EXPECT_GT(stateMachines, 0);
}

TEST(PerformerAssets, NoCommittedFileHidesAGeneratedOne) {
  const fs::path generated = VRINKO_GENERATED_DIR;
  int seen = 0;
  for (const char* dir : {"templates", "anim"}) {
    if (!fs::exists(generated / dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(generated / dir)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      const fs::path rel = fs::relative(entry.path(), generated);
      EXPECT_FALSE(fs::exists(fs::path(VRINKO_ASSETS_DIR) / rel)) << rel << " is generated; edit the table instead";
      ++seen;
    }
  }
  EXPECT_GT(seen, 0) << "nothing generated in " << generated;
}

}  // namespace

// Files that are refused: each kind of mistake names the file, the line and column, and what was
// expected there; the scene that was running goes on untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scene/scene_fixture.h"
#include "vrinko/core/log.h"

using namespace vrinko;
using namespace scenetest;

namespace {

struct BadSceneCase {
  const char* name;
  const char* json;
  const char* expected;
};

const BadSceneCase kBadScenes[] = {
    {"TrailingComma", "{\"objects\": [{\"name\": \"A\",}]}",
     "scenes/bad.json:1:27: expected a member name in double quotes"},
    {"CutShort", "{\"objects\": [",
     "scenes/bad.json:1:14: expected a value"},
    {"MissingComma", "{\"objects\": [{\"name\": \"A\"} {\"name\": \"B\"}]}",
     "scenes/bad.json:1:28: expected ',' or ']'"},
    {"UnknownComponentType", "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}\n]}",
     "scenes/bad.json:2:41: expected a known component type instead of \"Nope\""},
    {"UnknownField", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneLamp\", \"fields\": {\"glow\": 1}}]}]}",
     "scenes/bad.json:1:84: expected a field of SceneLamp instead of \"glow\""},
    {"WrongFieldType", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneLamp\", \"fields\": {\"level\": \"high\"}}]}]}",
     "scenes/bad.json:1:85: expected a whole number for SceneLamp.level"},
    {"UnknownEnumValue", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"mood\": \"Sleepy\"}}]}]}",
     "scenes/bad.json:1:85: expected one of Calm, Wild for SceneMixer.mood"},
    {"BadRecordMember", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"steps\": [{\"name\": \"a\", \"beats\": 1.5}]}}]}]}",
     "scenes/bad.json:1:86: expected [0]: beats: a whole number for SceneMixer.steps"},
    {"BadColour", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"tint\": [1, 0]}}]}]}",
     "scenes/bad.json:1:85: expected a colour [r, g, b, a] (0 to 1) or \"#rrggbb\" for SceneMixer.tint"},
    {"UnresolvedObjectReference", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"partner\": \"Nowhere/Lamp\"}}]}]}",
     "scenes/bad.json:1:88: expected an object at \"Nowhere/Lamp\" for SceneMixer.partner"},
    {"ReferenceWithoutTheComponent", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"lamp\": \"A\"}}]}]}",
     "scenes/bad.json:1:85: expected an object with the referenced component at \"A\" for SceneMixer.lamp"},
    {"MissingAsset", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"jingle\": \"misc/none.txt\"}}]}]}",
     "scenes/bad.json:1:87: expected a testtext asset that loads (no file \"misc/none.txt\" in the asset folders) for SceneMixer.jingle"},
    {"MissingTemplate", "{\"objects\": [{\"template\": \"templates/None.json\"}]}",
     "scenes/bad.json:1:27: expected a template that loads: no file \"templates/None.json\" in the asset folders"},
    {"BindingToUnknownOperation", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"ScenePushButton\", \"fields\": {\"onClick\": [{\"target\": \"A\", \"component\": \"SceneLamp\", \"method\": \"Explode\"}]}}]}]}",
     "scenes/bad.json:1:93: expected an operation of SceneLamp instead of \"Explode\" for ScenePushButton.onClick"},
    {"BindingTargetWithoutTheComponent", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"ScenePushButton\", \"fields\": {\"onClick\": [{\"target\": \"A\", \"component\": \"SceneLamp\", \"method\": \"Toggle\"}]}}]}]}",
     "scenes/bad.json:1:93: expected a SceneLamp on \"A\" for ScenePushButton.onClick"},
    {"UnknownObjectKey", "{\"objects\": [{\"name\": \"A\", \"colour\": 1}]}",
     "scenes/bad.json:1:38: expected one of name, tag, active, transform, rect, components, children, template, overrides instead of \"colour\""},
    {"ErrorInsideATemplate", "{\"objects\": [{\"template\": \"templates/BadInside.json\"}]}",
     "scenes/bad.json:1:27: expected a template that loads: templates/BadInside.json:1:85: expected a whole number for SceneLamp.level"},
    {"TemplateThatContainsItself", "{\"objects\": [{\"template\": \"templates/Loop.json\"}]}",
     "scenes/bad.json:1:27: expected a template that loads: templates/Loop.json:1:54: expected a template that loads: \"templates/Loop.json\" contains itself"},
};

class BadScene : public SceneFixture, public ::testing::WithParamInterface<BadSceneCase> {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vrinko-bad-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    write("templates/BadInside.json", "{\"objects\": [{\"name\": \"T\", \"components\": [{\"type\": \"SceneLamp\", \"fields\": {\"level\": true}}]}]}");
    write("templates/Loop.json", "{\"objects\": [{\"name\": \"L\", \"children\": [{\"template\": \"templates/Loop.json\"}]}]}");
    res.addRoot(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  std::filesystem::path dir_;
};

TEST_P(BadScene, IsRefusedWithItsPositionAndTheRunningSceneStays) {
  ASSERT_EQ(scenes.loadSceneNow("scenes/second.json"), "");
  Handle<Object> running(world.activeScene().roots.at(0));
  const std::size_t objects = world.objectCount();
  const std::size_t awakes = awakeLog().size();
  write("scenes/bad.json", GetParam().json);

  Log::beginCapture();
  const std::string error = scenes.loadSceneNow("scenes/bad.json");
  const auto lines = Log::endCapture();

  EXPECT_EQ(error, GetParam().expected);
  EXPECT_EQ(scenes.lastError(), error);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, LogLevel::Error);
  EXPECT_EQ(lines.back().text, error);
  EXPECT_EQ(world.activeScene().name, "second");
  EXPECT_TRUE(running);
  EXPECT_EQ(world.objectCount(), objects);  // nothing of the refused file is left over
  EXPECT_EQ(awakeLog().size(), awakes);     // and nothing of it ever ran
}

INSTANTIATE_TEST_SUITE_P(EachMistake, BadScene, ::testing::ValuesIn(kBadScenes),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneFixture, AMissingSceneFileAndADeferredFailureKeepTheSceneToo) {
  ASSERT_EQ(scenes.loadSceneNow("second"), "");
  EXPECT_EQ(scenes.loadSceneNow("scenes/absent.json"), "scenes/absent.json: expected a scene file (not found in the asset folders)");
  std::vector<std::string> failures;
  scenes.loadFailed.add([&](const std::string& e) { failures.push_back(e); });
  Log::beginCapture();
  scenes.loadScene("absent");
  world.step();
  Log::endCapture();
  EXPECT_EQ(failures, (std::vector<std::string>{"scenes/absent.json: expected a scene file (not found in the asset folders)"}));
  EXPECT_EQ(world.activeScene().name, "second");
}

}  // namespace

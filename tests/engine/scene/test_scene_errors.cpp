// Files that are refused: each kind of mistake names the file, the line and column, and what was
// expected there; the scene that was running goes on untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scene/scene_fixture.h"
#include "vrinko/core/log.h"

using namespace vrinko;
using namespace scenetest;

namespace {

// One refused file. The name becomes the last part of the test's name, so it must be unique in the
// table and hold only letters, digits and underscores. The expected text is the whole error,
// position included, not a fragment of it. The members are bare pointers, so what they point at
// must live as long as the table; that is why the generated nesting text is a named constant
// defined above it.
struct BadSceneCase {
  const char* name;
  const char* json;
  const char* expected;
};

// Past the parser's depth of 256 within one file.
const std::string kDeeplyNested = std::string(300, '[') + std::string(300, ']');

// Lines and columns count from 1. In TrailingComma the comma is the 26th character, so the '}'
// found where a name was due is 1:27; CutShort is 13 characters long and fails at 14, one past its
// end. A wrong field is reported at its value: "glow" starts at column 76, its value at 84.
// DeeplyNested fails at 258, just after the 257th bracket. Adding or removing a character ahead of
// a mistake moves the expected column with it.
const BadSceneCase kBadScenes[] = {
    {"TrailingComma", "{\"objects\": [{\"name\": \"A\",}]}",
     "scenes/bad.json:1:27: expected a member name in double quotes"},
    {"CutShort", "{\"objects\": [", "scenes/bad.json:1:14: expected a value"},
    {"MissingComma", "{\"objects\": [{\"name\": \"A\"} {\"name\": \"B\"}]}",
     "scenes/bad.json:1:28: expected ',' or ']'"},
    {"UnknownComponentType", "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}\n]}",
     "scenes/bad.json:2:41: expected a known component type instead of \"Nope\""},
    {"UnknownField",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneLamp\", \"fields\": {\"glow\": 1}}]}]}",
     "scenes/bad.json:1:84: expected a field of SceneLamp instead of \"glow\""},
    {"WrongFieldType",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneLamp\", \"fields\": {\"level\": "
     "\"high\"}}]}]}",
     "scenes/bad.json:1:85: expected a whole number for SceneLamp.level"},
    {"UnknownEnumValue",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"mood\": "
     "\"Sleepy\"}}]}]}",
     "scenes/bad.json:1:85: expected one of Calm, Wild for SceneMixer.mood"},
    {"BadRecordMember",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"steps\": [{\"name\": "
     "\"a\", \"beats\": 1.5}]}}]}]}",
     "scenes/bad.json:1:86: expected [0]: beats: a whole number for SceneMixer.steps"},
    {"BadColour",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"tint\": [1, 0]}}]}]}",
     "scenes/bad.json:1:85: expected a colour [r, g, b, a] (0 to 1) or \"#rrggbb\" for SceneMixer.tint"},
    {"UnresolvedObjectReference",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"partner\": "
     "\"Nowhere/Lamp\"}}]}]}",
     "scenes/bad.json:1:88: expected an object at \"Nowhere/Lamp\" for SceneMixer.partner"},
    {"ReferenceWithoutTheComponent",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"lamp\": \"A\"}}]}]}",
     "scenes/bad.json:1:85: expected an object with the referenced component at \"A\" for SceneMixer.lamp"},
    {"MissingAsset",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SceneMixer\", \"fields\": {\"jingle\": "
     "\"misc/none.txt\"}}]}]}",
     "scenes/bad.json:1:87: expected a testtext asset that loads (no file \"misc/none.txt\" in the asset folders) for "
     "SceneMixer.jingle"},
    {"MissingTemplate", "{\"objects\": [{\"template\": \"templates/None.json\"}]}",
     "scenes/bad.json:1:27: expected a template that loads: no file \"templates/None.json\" in the asset folders"},
    {"BindingToUnknownOperation",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"ScenePushButton\", \"fields\": {\"onClick\": "
     "[{\"target\": \"A\", \"component\": \"SceneLamp\", \"method\": \"Explode\"}]}}]}]}",
     "scenes/bad.json:1:93: expected an operation of SceneLamp instead of \"Explode\" for ScenePushButton.onClick"},
    {"BindingTargetWithoutTheComponent",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"ScenePushButton\", \"fields\": {\"onClick\": "
     "[{\"target\": \"A\", \"component\": \"SceneLamp\", \"method\": \"Toggle\"}]}}]}]}",
     "scenes/bad.json:1:93: expected a SceneLamp on \"A\" for ScenePushButton.onClick"},
    {"UnknownObjectKey", "{\"objects\": [{\"name\": \"A\", \"colour\": 1}]}",
     "scenes/bad.json:1:38: expected one of name, tag, active, transform, rect, components, children, template, "
     "overrides instead of \"colour\""},
    {"ErrorInsideATemplate", "{\"objects\": [{\"template\": \"templates/BadInside.json\"}]}",
     "scenes/bad.json:1:27: expected a template that loads: templates/BadInside.json:1:85: expected a whole number for "
     "SceneLamp.level"},
    {"TemplateThatContainsItself", "{\"objects\": [{\"template\": \"templates/Loop.json\"}]}",
     "scenes/bad.json:1:27: expected a template that loads: templates/Loop.json:1:54: expected a template that loads: "
     "\"templates/Loop.json\" contains itself"},
    // Limits. A chain of templates each holding the next is bounded across files (the parser
    // bounds each file's own depth), and one that multiplies is bounded by its object count.
    {"TemplateChainTooDeep", "{\"objects\": [{\"template\": \"templates/Chain0.json\"}]}",
     "scenes/bad.json:1:27: expected a template that loads: templates/Chain0.json:1:54: expected a template that "
     "loads: templates/Chain1.json:1:54: expected a template that loads: templates/Chain2.json:1:54: expected a "
     "template that loads: templates/Chain3.json:1:54: expected a template that loads: templates/Chain4.json:1:54: "
     "expected a template that loads: templates/Chain5.json:1:54: expected a template that loads: "
     "templates/Chain6.json:1:54: expected a template that loads: templates/Chain7.json:1:54: expected a template that "
     "loads: templates/Chain8.json:1:54: expected a template that loads: templates/Chain9.json:1:54: expected a "
     "template that loads: templates/Chain10.json:1:54: expected a template that loads: templates/Chain11.json:1:54: "
     "expected a template that loads: templates/Chain12.json:1:54: expected a template that loads: "
     "templates/Chain13.json:1:54: expected a template that loads: templates/Chain14.json:1:54: expected a template "
     "that loads: templates/Chain15.json:1:54: expected a template that loads: \"templates/Chain16.json\" is nested 17 "
     "files deep; at most 16 are allowed"},
    {"TemplatesThatMultiply", "{\"objects\": [{\"template\": \"templates/Fan0.json\"}]}",
     "scenes/bad.json:1:27: expected a template that loads: templates/Fan0.json:1:54: expected a template that loads: "
     "templates/Fan6.json:1:14: expected at most 100000 objects in one scene or template instance"},
    {"CameraOfNoHeight",
     "{\"objects\": [{\"name\": \"C\", \"components\": [{\"type\": \"Camera\", \"fields\": {\"orthographicSize\": "
     "0}}]}]}",
     "scenes/bad.json:1:93: expected a size above 0 for Camera.orthographicSize"},
    {"FloatPastItsRange",
     "{\"objects\": [{\"name\": \"C\", \"components\": [{\"type\": \"Camera\", \"fields\": {\"depth\": 1e300}}]}]}",
     "scenes/bad.json:1:82: expected a number in the float range for Camera.depth"},
    {"NumberPastTheDoubleRange",
     "{\"objects\": [{\"name\": \"C\", \"components\": [{\"type\": \"Camera\", \"fields\": {\"depth\": 1e999}}]}]}",
     "scenes/bad.json:1:82: expected a number in range"},
    {"LoneSecondHalfOfASurrogate", "{\"objects\": [{\"name\": \"bad\\udc00\"}]}",
     "scenes/bad.json:1:33: expected a surrogate pair, not its second half alone"},
    {"DeeplyNested", kDeeplyNested.c_str(), "scenes/bad.json:1:258: expected less deeply nested values"},
};

// Adds a temporary asset folder to the scene fixture, so that a test can write broken files there
// and still load the good scenes from the other folders. The template files that several table
// rows refer to are written afresh for each test.
class SceneFiles : public SceneFixture {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("vrinko-bad-scenes-" + std::to_string(::getpid()));
    // Both folders must exist before the first write: an output stream creates a file but not its
    // folder, and write() doesn't report a failure.
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    // A boolean where a whole number belongs. The value starts at column 85, the inner position
    // the ErrorInsideATemplate row expects.
    write("templates/BadInside.json", "{\"objects\": [{\"name\": \"T\", \"components\": [{\"type\": \"SceneLamp\", \"fields\": {\"level\": true}}]}]}");
    // The child names the file it stands in, so following it without a check would never end.
    write("templates/Loop.json", "{\"objects\": [{\"name\": \"L\", \"children\": [{\"template\": \"templates/Loop.json\"}]}]}");
    // Chain0 holds Chain1, which holds Chain2, and so on. The limit of 16 files is met at Chain16,
    // far short of the end, so the refusal can't come from a file that isn't there.
    for (int i = 0; i < 40; ++i)
      write("templates/Chain" + std::to_string(i) + ".json",
            "{\"objects\": [{\"name\": \"C\", \"children\": [{\"template\": \"templates/Chain" + std::to_string(i + 1) +
                ".json\"}]}]}");
    // The last link is an ordinary object, which makes the whole chain valid apart from its depth.
    write("templates/Chain40.json", "{\"objects\": [{\"name\": \"End\"}]}");
    // Ten of the next in each of six levels: a million objects from seven small files.
    for (int i = 0; i < 6; ++i) {
      // Ten references to the next level, joined by commas; the first (k = 0) gets none in front,
      // or the list would not be valid JSON.
      std::string children;
      for (int k = 0; k < 10; ++k)
        children += std::string(k ? ", " : "") + "{\"template\": \"templates/Fan" + std::to_string(i + 1) + ".json\"}";
      // Fan0 holds ten Fan1, each of those ten Fan2, down to Fan6: 10^6 leaves, ten times the
      // 100000 allowed. The nesting is only seven files deep, so the depth limit doesn't get in
      // first.
      write("templates/Fan" + std::to_string(i) + ".json",
            "{\"objects\": [{\"name\": \"F\", \"children\": [" + children + "]}]}");
    }
    // The object begins at column 14, which is where the TemplatesThatMultiply row expects the
    // count to run out.
    write("templates/Fan6.json", "{\"objects\": [{\"name\": \"Leaf\"}]}");
    res.addRoot(dir_);
  }
  // Runs after a failed assertion as well, so the folder doesn't stay behind when a test stops
  // early.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the caller goes on to load it. Writing to a path again replaces the file.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  std::filesystem::path dir_;
};

// SceneFiles is a plain fixture, so the parameter comes in through the interface class. That
// leaves SceneFiles free for tests that take no parameter.
class BadScene : public SceneFiles, public ::testing::WithParamInterface<BadSceneCase> {};

// Loads a good scene, notes its state, then tries the bad file over it. Any change to the counts,
// the handle or the active scene means that the refused file was partly applied.
TEST_P(BadScene, IsRefusedWithItsPositionAndTheRunningSceneStays) {
  ASSERT_EQ(scenes.loadSceneNow("scenes/second.json"), "");
  // A handle turns false once its object is destroyed, so it shows whether this very root
  // survived, which comparing names could not.
  Handle<Object> running(world.activeScene().roots.at(0));
  const std::size_t objects = world.objectCount();
  // Taken after the good scene has loaded, so that scene's own awakes are part of the baseline.
  const std::size_t awakes = awakeLog().size();
  write("scenes/bad.json", GetParam().json);

  // Capturing starts only now, so the lines looked at below come from the refused load and not
  // from the one before it.
  Log::beginCapture();
  const std::string error = scenes.loadSceneNow("scenes/bad.json");
  const auto lines = Log::endCapture();

  EXPECT_EQ(error, GetParam().expected);
  EXPECT_EQ(scenes.lastError(), error);
  // Must stop the test here: back() on an empty list is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, LogLevel::Error);
  EXPECT_EQ(lines.back().text, error);
  EXPECT_EQ(world.activeScene().name, "second");
  EXPECT_TRUE(running);
  EXPECT_EQ(world.objectCount(), objects);  // nothing of the refused file is left over
  EXPECT_EQ(awakeLog().size(), awakes);     // and nothing of it ever ran
}

// The row's name replaces the default numeric suffix, so a failure reads as the mistake it covers
// and one row can be picked out with a filter.
INSTANTIATE_TEST_SUITE_P(EachMistake, BadScene, ::testing::ValuesIn(kBadScenes),
                         [](const auto& p) { return std::string(p.param.name); });

// Covers the two ways to load: the immediate one returns its error, the deferred one has no caller
// waiting and reports through loadFailed. A file that isn't there has no line or column to name.
TEST_F(SceneFixture, AMissingSceneFileAndADeferredFailureKeepTheSceneToo) {
  ASSERT_EQ(scenes.loadSceneNow("second"), "");
  EXPECT_EQ(scenes.loadSceneNow("scenes/absent.json"), "scenes/absent.json: expected a scene file (not found in the asset folders)");
  std::vector<std::string> failures;
  // Added after the immediate failure above, so the single entry expected below belongs to the
  // deferred load.
  scenes.loadFailed.add([&](const std::string& e) { failures.push_back(e); });
  Log::beginCapture();
  scenes.loadScene("absent");
  // The deferred request is carried out within this step; without it the list of failures would
  // still be empty.
  world.step();
  Log::endCapture();
  EXPECT_EQ(failures, (std::vector<std::string>{"scenes/absent.json: expected a scene file (not found in the asset folders)"}));
  EXPECT_EQ(world.activeScene().name, "second");
}

TEST_F(SceneFiles, SizesPastTheLimitsAreRefusedWithTheFileNamed) {
  // A name a byte past a megabyte, and a file a byte past 16 MB.
  write("scenes/long_name.json", "{\"objects\": [{\"name\": \"" + std::string((1u << 20) + 1, 'n') + "\"}]}");
  // The opening quote of the name is at column 23, so its byte n is at column 23 + n. Byte
  // 1048577, the first past the limit, gives 1048600.
  EXPECT_EQ(scenes.loadSceneNow("scenes/long_name.json"),
            "scenes/long_name.json:1:1048600: expected a text of at most 1048576 bytes");
  // The JSON in front is valid and the rest is blanks, so only the size can be the reason for the
  // refusal.
  write("scenes/huge.json", "{\"objects\": []}" + std::string((16u << 20) + 1, ' '));
  const std::string error = scenes.loadSceneNow("scenes/huge.json");
  // rfind with position 0 tests for a prefix. The message is checked in two pieces, its start and
  // its reason, and the text between them is left open.
  EXPECT_EQ(error.rfind("scenes/huge.json: expected a readable file of at most 16777216 bytes (", 0), 0u) << error;
  EXPECT_NE(error.find("is larger than 16777216 bytes"), std::string::npos) << error;
}

}  // namespace

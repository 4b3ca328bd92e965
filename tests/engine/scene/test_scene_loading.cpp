// Loading scene files: creation order, fields of every kind, references, nested templates with
// overrides, buttons bound to operations, scene changes and kept objects.
#include <gtest/gtest.h>

#include "scene/scene_fixture.h"
#include "vrinko/core/log.h"
#include "vrinko/scene/data_table.h"

using namespace vrinko;
using namespace scenetest;

namespace {

// Loads the test stage before each test, so every test begins from freshly built objects and may
// change them freely.
class SceneLoading : public SceneFixture {
 protected:
  // A fatal failure in SetUp makes the framework skip the test body, so the tests can rely on the
  // stage being there.
  void SetUp() override { ASSERT_EQ(scenes.loadSceneNow("scenes/test_stage.json"), ""); }
  template <class T>
  T* at(const std::string& path) {
    // Null means either that no object is at the path or that it lacks the component; a test that
    // must tell the two apart looks the object up itself.
    Object* o = world.findPath(path);
    return o ? o->getComponent<T>() : nullptr;
  }
};

// The awake log lists parents ahead of their children. Button is a root too but isn't in the log,
// as its component doesn't write to it.
TEST_F(SceneLoading, RootsAndAwakesFollowTheFileOrder) {
  const Scene& s = world.activeScene();
  EXPECT_EQ(s.name, "test_stage");
  EXPECT_EQ(s.path, "scenes/test_stage.json");
  // The count is asserted first because the lines below index into the list.
  ASSERT_EQ(s.roots.size(), 3u);
  EXPECT_EQ(s.roots[0]->name(), "Stage");
  EXPECT_EQ(s.roots[1]->name(), "Button");
  EXPECT_EQ(s.roots[2]->name(), "Hidden");
  // Hidden is inactive: its lamp never wakes. Mouth is switched off by the instance's override.
  EXPECT_EQ(awakeLog(), (std::vector<std::string>{"Stage", "Stage/Lamp", "Stage/Singer1", "Stage/Singer1/Voice"}));
  // An inactive object is still built with its components and can be found by path; only its awake
  // is held back.
  auto* hidden = at<SceneLamp>("Hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->object().activeSelf());
  EXPECT_FALSE(hidden->enabled());
}

// One component carries an enum, both colour types, records, a vector and an asset, so a field
// kind that stops loading shows up here.
TEST_F(SceneLoading, FieldsOfEveryKindAreSet) {
  auto* m = at<SceneMixer>("Stage");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->mood, Mood::Wild);
  EXPECT_EQ(m->tint, (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(m->badge, (Color32{255, 128, 0, 255}));
  ASSERT_EQ(m->steps.size(), 2u);
  EXPECT_EQ(m->steps[0].name, "intro");
  EXPECT_EQ(m->steps[0].beats, 4);
  EXPECT_FLOAT_EQ(m->steps[0].gain, 1.0f);  // a member the file leaves out keeps its default
  EXPECT_EQ(m->steps[1].beats, 8);
  EXPECT_FLOAT_EQ(m->steps[1].gain, 0.5f);
  EXPECT_EQ(m->offset, (Vec2{0.5f, -1}));
  ASSERT_TRUE(m->jingle);
  // The asset object holds the text of its file, so this shows that the loader ran and not just
  // that a pointer was set.
  EXPECT_EQ(m->jingle->text, "la la la");
  Object* stage = world.findPath("Stage");
  EXPECT_EQ(stage->tag(), "Player");
  EXPECT_EQ(stage->transform().localPosition(), (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(stage->transform().localRotationZ(), 90);
  EXPECT_EQ(stage->transform().localScale(), (Vec3{2, 2, 2}));
}

// partner refers to an object and lamp to a component. Both must lead to the same lamp, once as
// the object and once as the component on it.
TEST_F(SceneLoading, ReferencesPointAtTheRightObjectsAndComponents) {
  auto* m = at<SceneMixer>("Stage");
  Object* lamp = world.findPath("Stage/Lamp");
  EXPECT_EQ(m->partner.get(), lamp);
  EXPECT_EQ(m->lamp.get(), lamp->getComponent<SceneLamp>());
  // Inside a template, paths are from the instance's root.
  auto* singer = at<SceneMixer>("Stage/Singer1");
  ASSERT_NE(singer, nullptr);
  // The path written in the template knows nothing of Stage or of the name Singer1. Resolved from
  // the scene's root it would miss the instance's own Voice.
  EXPECT_EQ(singer->partner.get(), world.findPath("Stage/Singer1/Voice"));
  EXPECT_EQ(singer->mood, Mood::Calm);
}

// Overrides can reach the instance's root, a component on a child, and an object that comes from a
// further template inside.
TEST_F(SceneLoading, TemplateInstancesTakeTheirOverrides) {
  Object* singer = world.findPath("Stage/Singer1");
  EXPECT_EQ(singer->transform().localPosition(), (Vec3{2, 1, 0}));
  EXPECT_EQ(at<SceneLamp>("Stage/Singer1/Voice")->level, 7);
  Object* mouth = world.findPath("Stage/Singer1/Mouth");  // a template nested in the template
  ASSERT_NE(mouth, nullptr);
  EXPECT_EQ(mouth->getComponent<SceneLamp>()->level, 2);
  EXPECT_FALSE(mouth->activeSelf());
}

// A template can be held in a field or asked for by name; each call must build new objects rather
// than hand out earlier ones.
TEST_F(SceneLoading, TemplateFromAFieldOrByNameBuildsAFreshCopy) {
  auto* m = at<SceneMixer>("Stage");
  ASSERT_TRUE(m->spawn);
  Object* a = world.instantiate(*m->spawn);
  Object* b = res.instantiate("Singer");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name(), "Singer");
  // Each copy's references point into itself.
  auto* copy = a->getComponent<SceneMixer>();
  // Searched from the copy itself, since the stage and the second copy have a Voice as well.
  Transform* voice = a->transform().find("Voice");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(copy->partner.get(), &voice->object());
}

TEST_F(SceneLoading, ButtonRunsItsBindingsInFileOrderBeforeCodeListeners) {
  auto* button = at<ScenePushButton>("Button");
  auto* lamp = at<SceneLamp>("Stage/Lamp");
  // Counted before the code listener is added, so the three are the bindings from the file.
  ASSERT_EQ(button->onClick.size(), 3u);
  std::vector<std::string> seenByCode;
  // Reads the lamp at the moment it is called. "1/3" (lit, level 3) therefore proves that the
  // file's bindings had already run; had the listener gone first, it would have seen their effects
  // missing.
  button->onClick.add([&] { seenByCode.push_back(std::to_string(lamp->lit) + "/" + std::to_string(lamp->level)); });
  button->onClick.invoke();
  EXPECT_TRUE(lamp->lit);
  EXPECT_EQ(lamp->level, 3);
  EXPECT_EQ(lamp->said, (std::vector<std::string>{"hello"}));
  EXPECT_EQ(seenByCode, (std::vector<std::string>{"1/3"}));
}

// loadScene only makes a request; the swap happens in step(). Code that runs later in the same
// frame can still use the old scene's objects.
TEST_F(SceneLoading, DeferredLoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsKeptObjects) {
  Object* kept = world.findPath("Stage/Lamp");
  world.dontDestroyOnLoad(kept);
  Handle<Object> button(world.findPath("Button"));
  scenes.loadScene("second");
  EXPECT_TRUE(button);  // nothing changes before the end of the frame
  EXPECT_EQ(world.activeScene().name, "test_stage");
  world.step();
  EXPECT_EQ(world.activeScene().name, "second");
  EXPECT_FALSE(button);
  ASSERT_EQ(world.activeScene().roots.size(), 1u);
  EXPECT_EQ(world.activeScene().roots[0]->getComponent<SceneLamp>()->level, 9);
  // The same object, not a copy. Its path has lost the "Stage/" part because it no longer hangs
  // under the old root, and the count above shows it isn't among the new scene's roots.
  EXPECT_EQ(world.findPath("Lamp"), kept);
}

// An index, a bare name and a full path all lead to the same entry, and -1 means not in the list.
// The size is checked only as a minimum, so scenes can be added at the end without breaking this
// test.
TEST(SceneBuildList, IndexesNamesAndPathsMeetInOneList) {
  World world;
  auto& scenes = SceneManager::install(world);
  ASSERT_GE(scenes.sceneCountInBuild(), 5);
  EXPECT_EQ(scenes.buildIndexOf("backdrop"), 3);
  EXPECT_EQ(scenes.buildIndexOf("scenes/backdrop.json"), 3);
  EXPECT_EQ(scenes.buildIndexOf("scenes/not_built.json"), -1);
  // Digits are taken as an index into the list. Any other bare name gets the folder and extension
  // added, even when no such scene is in the list.
  EXPECT_EQ(scenes.scenePath("3"), "scenes/backdrop.json");
  EXPECT_EQ(scenes.scenePath("elsewhere"), "scenes/elsewhere.json");
  ASSERT_EQ(scenes.loadSceneNow(3), "");
  EXPECT_EQ(world.activeScene().buildIndex, 3);
  EXPECT_EQ(world.activeScene().name, "backdrop");
  // A bad index is reported as a returned text, as a bad file is, and the scene already loaded
  // stays active.
  EXPECT_EQ(scenes.loadSceneNow(99), "no scene with build index 99 (the build list has " +
                                         std::to_string(scenes.sceneCountInBuild()) + ")");
  EXPECT_EQ(world.activeScene().name, "backdrop");
}

TEST_F(SceneFixture, ResourcesFindTestRootsFirstAndCacheAssets) {
  int loads = 0;
  res.registerLoader("counted", [&](const std::filesystem::path& file, const std::string&) {
    // Each run of the loader counts and makes a new object, so a missing cache would show twice:
    // as a different pointer and as a count of 2.
    ++loads;
    return std::make_shared<std::string>(file.filename().string());
  });
  EXPECT_EQ(res.resolve("misc/jingle.txt"), std::filesystem::path(testDataDir()) / "misc/jingle.txt");
  EXPECT_EQ(res.resolve("scenes/backdrop.json"), std::filesystem::path(VRINKO_ASSETS_DIR) / "scenes/backdrop.json");
  // A path that climbs out of the folders resolves to an empty path.
  EXPECT_EQ(res.resolve("../secret.txt"), std::filesystem::path{});
  auto a = res.loadAsset("counted", "misc/jingle.txt");
  auto b = res.loadAsset("counted", "misc/jingle.txt");
  EXPECT_EQ(a, b);
  EXPECT_EQ(loads, 1);
  std::string err;
  EXPECT_EQ(res.loadAsset("counted", "misc/nothing.txt", &err), nullptr);
  EXPECT_EQ(err, "no file \"misc/nothing.txt\" in the asset folders");
  // The file exists, so the error is about the kind alone; the same string is reused and must be
  // overwritten.
  EXPECT_EQ(res.loadAsset("nokind", "misc/jingle.txt", &err), nullptr);
  EXPECT_EQ(err, "no loader for assets of kind \"nokind\"");
}

TEST_F(SceneFixture, DataTablesLoadByName) {
  auto t = res.loadData("tunes");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->assetPath, "data/tunes.json");
  EXPECT_EQ(t->json["tunes"][0]["bpm"], 120);
  // The second request returns the same table, so a change made through one holder would be seen
  // by the other.
  EXPECT_EQ(res.loadData("tunes"), t);
}

TEST_F(SceneFixture, CodeTemplatesRegisterByName) {
  // A registered function stands behind the name, and instantiate() uses it just as it would a
  // template file.
  res.registerTemplate("LOAD", std::make_shared<CodeTemplate>("LOAD", [](World& w, Object* parent) {
    return w.createObject("LoadingCanvas", parent);
  }));
  Object* o = res.instantiate("LOAD");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->name(), "LoadingCanvas");
  Log::beginCapture();
  EXPECT_EQ(res.instantiate("NoSuchTemplate"), nullptr);
  const auto lines = Log::endCapture();
  ASSERT_EQ(lines.size(), 1u);
  // A name that isn't registered is looked for as a file under templates/, which is why the
  // message gives that path.
  EXPECT_EQ(lines[0].text, "Cannot load template \"templates/NoSuchTemplate.json\": no file \"templates/NoSuchTemplate.json\" in the asset folders");
}

}  // namespace

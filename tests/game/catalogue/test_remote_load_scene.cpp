// The scene loader over the real menu scenes: which build index each destination loads (its own
// scene the first time, the backdrop under a kept screen later), the bar's half second, the
// one-shot after-load action, the fade, the cache flag per path text and the address key, the
// ad-break timer, and a download that fails.
#include <gtest/gtest.h>

#include "catalogue/navigation_world.h"
#include "vrinko/scene/resources.h"
#include "vrinko/ui/canvas.h"

namespace vrinko::game::test {
namespace {

Object* keptScreen(World& world, int ownIndex) {
  if (ownIndex == RemoteLoadScene::kMyBeats) {
    MyBeatsManager* m = MyBeatsManager::shared(world).Instant.get();
    return m ? &m->object() : nullptr;
  }
  if (ownIndex == RemoteLoadScene::kSoundboardSelection) {
    SoundboardsSelectionManager* m = SoundboardsSelectionManager::shared(world).Instant.get();
    return m ? &m->object() : nullptr;
  }
  ModSelectionManager* m = ModSelectionManager::shared(world).Instant.get();
  return m ? &m->object() : nullptr;
}

struct KeptCase {
  const char* name;
  void (*open)(World&);
  int ownIndex;
  bool kept;
};

class LoaderTest : public NavigationTest {};

// Catalogue, library and soundboard selection: their own scene (1, 2, 4) the first time, then
// the backdrop (3) with the same screen shown over it.
TEST_F(LoaderTest, KeptScreensComeBackOverTheBackdrop) {
  const KeptCase cases[] = {{"catalogue", &RemoteLoadScene::LoadSelectModeScene, 1, true},
                            {"library", &RemoteLoadScene::LoadMyBeats, 2, true},
                            {"soundboards", &RemoteLoadScene::LoadSelectSoundBoard, 4, true}};
  load("0");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.open(world);
    ASSERT_TRUE(until([&] { return scene().buildIndex == c.ownIndex && loaderIdle(); }));
    Object* first = c.kept ? keptScreen(world, c.ownIndex) : nullptr;
    if (c.kept) {
      ASSERT_NE(first, nullptr);
    }

    // Away to the menu: the kept screen hides itself once the menu is there.
    if (c.kept) RemoteLoadScene::shared(world).OnLoadScene.add([first] { first->setActive(false); });
    RemoteLoadScene::LoadMainMenuScene(world);
    ASSERT_TRUE(until([&] { return scene().buildIndex == 0 && loaderIdle(); }));
    if (c.kept) {
      EXPECT_FALSE(first->activeSelf());
    }

    c.open(world);
    ASSERT_TRUE(until([&] { return loaderIdle() && scene().buildIndex != 0; }));
    EXPECT_EQ(scene().buildIndex, c.kept ? 3 : c.ownIndex);
    if (c.kept) {
      EXPECT_EQ(keptScreen(world, c.ownIndex), first) << "the same screen, not a second one";
      EXPECT_TRUE(first->activeSelf()) << "shown over the backdrop";
    }
    RemoteLoadScene::LoadMainMenuScene(world);
    ASSERT_TRUE(until([&] { return scene().buildIndex == 0 && loaderIdle(); }));
    if (first) first->setActive(false);
  }
}

// A load by index and a built-in load by path both fill the bar from 0 to 1 over half a second
// and switch only then; the after-load action runs once and is gone afterwards.
TEST_F(LoaderTest, TheBarFillsOverHalfASecondBeforeTheSwitch) {
  load("0");
  RemoteLoadScene::Get(world)->normalLoadScenes.push_back("scenes/backdrop.json");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "by index" : "by path");
    int ran = 0;
    RemoteLoadScene::shared(world).OnLoadScene.add([&ran] { ++ran; });
    const double start = world.time().time;
    if (pass == 0) RemoteLoadScene::LoadSelectSoundBoard(world);
    else RemoteLoadScene::StaticMod(world, "scenes/backdrop.json");
    RemoteLoadScene* loader = RemoteLoadScene::shared(world).instance.get();
    ASSERT_NE(loader, nullptr);
    const std::string before = scene().name;
    float last = -1;
    double fullAt = -1;
    while (scene().name == before && world.time().time - start < 2) {
      world.step();
      const float p = loader->progress();
      EXPECT_GE(p, last) << "the bar never goes back";
      last = p;
      if (fullAt < 0 && p >= 1) fullAt = world.time().time - start;
      if (world.time().time - start > 0.24 && world.time().time - start < 0.27) {
        EXPECT_NEAR(p, 0.5, 0.06);
      }
    }
    EXPECT_NE(scene().name, before);
    EXPECT_NEAR(fullAt, 0.5, 0.05);
    EXPECT_EQ(ran, 0) << "the action waits for the new scene";
    ASSERT_TRUE(until([&] { return loaderIdle(); }));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(RemoteLoadScene::shared(world).OnLoadScene.empty());
    load("0");
  }
}

// Whatever happened to the load, the action set before it runs once and the action is empty.
TEST_F(LoaderTest, TheAfterLoadActionIsEmptyAfterAFailedLoadToo) {
  load("0");
  RemoteLoadScene* loader = RemoteLoadScene::Get(world);
  loader->normalLoadScenes.push_back("scenes/not_in_the_build.json");
  int ran = 0;
  RemoteLoadScene::shared(world).OnLoadScene.add([&ran] { ++ran; });
  RemoteLoadScene::shared(world).OnLoadScene.add([&ran] { ++ran; });
  RemoteLoadScene::StaticMod(world, "scenes/not_in_the_build.json");
  ASSERT_TRUE(until([&] { return ran > 0 && loaderIdle(); }));
  EXPECT_EQ(ran, 2) << "both listeners, once";
  EXPECT_TRUE(RemoteLoadScene::shared(world).OnLoadScene.empty());
  EXPECT_EQ(scene().buildIndex, 0) << "the menu stays";
  EXPECT_FALSE(RemoteLoadScene::lastLoad(world).succeeded);
}

// Open twice makes one fade (it ends 0.3 s after the first call); Close on a closed canvas does
// nothing; the close element is hidden whenever the canvas opens.
TEST_F(LoaderTest, OpenTwiceFadesOnce) {
  load("0");
  RemoteLoadScene* loader = RemoteLoadScene::Get(world);
  CanvasGroup* group = loader->_groupCanvas.get();
  ASSERT_NE(group, nullptr);
  loader->Close();
  EXPECT_FALSE(loader->_root->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  loader->_close->setActive(true);
  loader->Open();
  EXPECT_FALSE(loader->_close->activeSelf());
  seconds(0.15);
  const float halfway = group->alpha;
  EXPECT_GT(halfway, 0.3f);
  EXPECT_LT(halfway, 0.7f);
  loader->Open();
  seconds(0.16);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "a second fade would still be under way";
  loader->Close();
  seconds(0.35);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(loader->_root->activeSelf());
  loader->Close();
  seconds(0.1);
  EXPECT_FALSE(loader->_root->activeSelf());
}

// The loader is made from "LOAD" by the first call that needs it, and kept across scenes; the
// stages and boards that ship in the build (the Original stage first, each a file the game finds)
// are direct loads.
TEST_F(LoaderTest, TheFirstLoadMakesTheKeptLoader) {
  load("0");
  EXPECT_FALSE(RemoteLoadScene::shared(world).instance);
  RemoteLoadScene::StaticMod(world, "scenes/stage_original.json");
  RemoteLoadScene* loader = RemoteLoadScene::shared(world).instance.get();
  ASSERT_NE(loader, nullptr);
  ASSERT_FALSE(loader->normalLoadScenes.empty());
  EXPECT_EQ(loader->normalLoadScenes.front(), "scenes/stage_original.json");
  for (const auto& p : loader->normalLoadScenes)
    EXPECT_FALSE(Resources::of(world)->resolve(p).empty()) << "a built-in scene the game cannot find: " << p;
  ASSERT_TRUE(until([&] { return loaderIdle() && scene().name == "stage_original"; }));
  EXPECT_TRUE(RemoteLoadScene::lastLoad(world).succeeded);
  EXPECT_EQ(RemoteLoadScene::shared(world).instance.get(), loader) << "it survived the scene change";
  for (const auto& p : scenes().buildList())
    EXPECT_FALSE(Resources::of(world)->resolve(p).empty()) << "the build list names only scenes that exist: " << p;
}

TEST_F(LoaderTest, TheAddressKeyIsTheFileNameWithoutFolderOrExtension) {
  const std::pair<const char*, const char*> cases[] = {{"a/b/Name.ext", "Name"},
                                                       {"Name.json", "Name"},
                                                       {"scenes/x.y.json", "x.y"},
                                                       {"other/place/Name.json", "Name"},
                                                       {"Name", "Name"}};
  for (const auto& [path, key] : cases) EXPECT_EQ(RemoteLoadScene::AddressKeyOf(path), key) << path;
}

// Two paths that differ in their folder share the key (the second one downloads nothing) but
// each has its own cache flag, true only for the exact path text.
TEST_F(LoaderTest, TheCacheFlagFollowsThePathText) {
  shipStage("tiny_remote");
  load("0");
  RemoteLoadScene::StaticMod(world, "remote/tiny_remote.json");
  ASSERT_TRUE(until([&] { return scene().name == "tiny_remote" && loaderIdle(); }));
  EXPECT_TRUE(RemoteLoadScene::lastLoad(world).succeeded);
  EXPECT_EQ(store().getInt("Cached_remote/tiny_remote.json", 0), 1);
  for (const char* other : {"other/tiny_remote.json", "./remote/tiny_remote.json", "remote/tiny_remote", "tiny_remote"})
    EXPECT_FALSE(RemoteLoadScene::IsCachedScene(world, other)) << other;
  EXPECT_TRUE(RemoteLoadScene::IsCachedScene(world, "remote/tiny_remote.json"));
  fs::remove(catalogueDir() / "tiny_remote.tar.gz");  // a second download would now fail
  RemoteLoadScene::StaticMod(world, "other/tiny_remote.json");
  ASSERT_TRUE(
      until([&] { return loaderIdle() && RemoteLoadScene::lastLoad(world).scenePath == "other/tiny_remote.json"; }));
  EXPECT_TRUE(RemoteLoadScene::lastLoad(world).succeeded) << "loaded from the cache";
  EXPECT_TRUE(RemoteLoadScene::IsCachedScene(world, "other/tiny_remote.json"));
}

// After a load by path the ad-break timer is restarted; loads by index only switch it off.
TEST_F(LoaderTest, TheAdBreakTimerRestartsOnlyAfterLoadsByPath) {
  load("0");
  Object* holder = world.createObject("Timer");
  world.dontDestroyOnLoad(holder);
  auto* timer = holder->addComponent<FakeAdBreakTimer>();
  AdBreakTimer::shared(world).instance = timer;
  RemoteLoadScene::LoadSelectModeScene(world);
  ASSERT_TRUE(until([&] { return scene().buildIndex == 1 && loaderIdle(); }));
  EXPECT_EQ(timer->offs, 1);
  EXPECT_EQ(timer->ons, 0);
  RemoteLoadScene::Get(world)->normalLoadScenes.push_back("scenes/backdrop.json");
  RemoteLoadScene::StaticMod(world, "scenes/backdrop.json");
  ASSERT_TRUE(until([&] { return scene().name == "backdrop" && loaderIdle(); }));
  EXPECT_EQ(timer->ons, 1);
  RemoteLoadScene::LoadMainMenuScene(world);
  ASSERT_TRUE(until([&] { return scene().buildIndex == 0 && loaderIdle(); }));
  EXPECT_EQ(timer->offs, 2);
  EXPECT_EQ(timer->ons, 1);
}

// A load by path that fails leaves the player on the list they came from: the ad-break timer,
// off on every menu screen, stays off (no break ~80 s later over the catalogue or the
// soundboard list).
TEST_F(LoaderTest, AFailedLoadByPathLeavesTheAdBreakTimerOff) {
  struct FailedLoad {
    const char* name;
    const char* path;
    bool builtIn;
  };
  const FailedLoad cases[] = {{"download of a key the catalogue lacks", "remote/missing_stage.json", false},
                              {"built-in scene missing from the build", "scenes/not_in_the_build.json", true}};
  shipStage("tiny_remote");
  load("0");
  Object* holder = world.createObject("Timer");
  world.dontDestroyOnLoad(holder);
  auto* timer = holder->addComponent<FakeAdBreakTimer>();
  AdBreakTimer::shared(world).instance = timer;
  RemoteLoadScene::LoadSelectModeScene(world);
  ASSERT_TRUE(until([&] { return scene().buildIndex == 1 && loaderIdle(); }));
  for (const FailedLoad& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.builtIn) RemoteLoadScene::Get(world)->normalLoadScenes.push_back(c.path);
    RemoteLoadScene::StaticMod(world, c.path);
    ASSERT_TRUE(until([&] { return RemoteLoadScene::lastLoad(world).scenePath == c.path && loaderIdle(); }));
    ASSERT_FALSE(RemoteLoadScene::lastLoad(world).succeeded);
    EXPECT_EQ(scene().buildIndex, 1) << "the player stays on the list";
    EXPECT_EQ(timer->ons, 0) << "no ad break on a menu screen";
  }
  // The next load that works does restart it.
  RemoteLoadScene::StaticMod(world, "remote/tiny_remote.json");
  ASSERT_TRUE(until([&] { return scene().name == "tiny_remote" && loaderIdle(); }));
  EXPECT_EQ(timer->ons, 1);
}

// A key the catalogue does not have: "Failed to load scene.", no cache flag, the canvas closes
// and the after-load action still runs.
TEST_F(LoaderTest, AFailedDownloadIsLoggedAndFlagsNothing) {
  shipStage("tiny_remote");
  load("0");
  Log::beginCapture();
  int ran = 0;
  RemoteLoadScene::shared(world).OnLoadScene.add([&ran] { ++ran; });
  RemoteLoadScene::StaticMod(world, "remote/missing_stage.json");
  ASSERT_TRUE(until([&] { return ran == 1 && loaderIdle(); }));
  const auto lines = Log::endCapture();
  bool failed = false;
  for (const auto& l : lines) failed |= l.level == LogLevel::Error && l.text == "Failed to load scene.";
  EXPECT_TRUE(failed);
  EXPECT_FALSE(store().has("Cached_remote/missing_stage.json"));
  EXPECT_EQ(RemoteLoadScene::lastLoad(world).failure, CatalogueFailure::UnknownKey);
  EXPECT_EQ(scene().buildIndex, 0);
}

}  // namespace
}  // namespace vrinko::game::test

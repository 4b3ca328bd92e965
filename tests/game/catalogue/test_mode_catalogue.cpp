// The mode catalogue: its buttons from the real data asset, locks (stored 1 unlocks, anything
// else does not, the key follows the displayed name), the rewarded-ad request, download tags that
// are refreshed each time the screen shows, a second opening of the catalogue scene, and a
// download that fails on the catalogue, cards that keep their contents inside their frames, and
// a list that scrolls a row a wheel notch with a cue while more rows lie below.
#include <gtest/gtest.h>

#include "catalogue/navigation_world.h"
#include "game/ads/rewarded_ad_front.h"
#include "vrinko/input/input.h"
#include "vrinko/scene/resources.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/layout.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

// Records rewarded-ad requests; the test decides when (and whether) the reward comes.
class FakeRewardedAds : public RewardedAdFront {
 public:
  bool available = true;
  std::vector<std::function<void()>> requests;
  bool HasRewardedAd() const override { return available; }
  void ShowRewardedInterstitialAd(std::function<void()> completeMethod) override {
    requests.push_back(std::move(completeMethod));
  }
};

bool shown(const Handle<Object>& o) { return o && o->activeSelf(); }

class CatalogueScreenTest : public NavigationTest {
 protected:
  ModeSelect* button(const ModeSelectData& row) {
    Object* o = Resources::of(world)->instantiate("ModeButton");
    EXPECT_NE(o, nullptr);
    ModeSelect* m = o ? o->getComponent<ModeSelect>() : nullptr;
    if (m) m->Init(row);
    return m;
  }
  ModSelectionManager& openCatalogue() {
    load("0");
    RemoteLoadScene::LoadSelectModeScene(world);
    EXPECT_TRUE(until([&] { return scene().buildIndex == 1 && loaderIdle(); }));
    steps(2);
    return *ModSelectionManager::shared(world).Instant.get();
  }
  FakeRewardedAds* installAds() {
    Object* holder = world.createObject("Ads");
    world.dontDestroyOnLoad(holder);
    auto* ads = holder->addComponent<FakeRewardedAds>();
    RewardedAdFront::shared(world).Instance = ads;
    return ads;
  }
  static ModeSelectData lockedRow(const std::string& name) {
    ModeSelectData row;
    row.reword = true;
    row.downloadable = false;
    row.modeName = name;
    row.scene = "scenes/stage_original.json";
    return row;
  }
};

// One button per row in the asset's order, "more coming soon" after the last one, the tags the
// rows ask for, and stages to come without a play button.
TEST_F(CatalogueScreenTest, TheButtonsFollowTheDataAsset) {
  ModSelectionManager& screen = openCatalogue();
  ASSERT_TRUE(screen.modeSelectAsset);
  const auto& rows = screen.modeSelectAsset->modeSelectDatas;
  ASSERT_EQ(screen.modesSelectButtons.size(), rows.size());
  ASSERT_GE(rows.size(), 2u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ModeSelect& b = *screen.modesSelectButtons[i].get();
    EXPECT_EQ(b.sceneMode, rows[i].scene);
    EXPECT_EQ(b.modName->text, rows[i].modeName);
    EXPECT_EQ(shown(b._newTag), rows[i].newMod) << rows[i].modeName;
    EXPECT_EQ(shown(b._downloadbleTag), rows[i].downloadable && !rows[i].comingSoon) << rows[i].modeName;
    EXPECT_EQ(shown(b._comingSoonTag), rows[i].comingSoon) << rows[i].modeName;
    EXPECT_EQ(b._clickPlay1->object().activeSelf(), !rows[i].comingSoon) << rows[i].modeName;
    EXPECT_EQ(b.downloadSize->text, rows[i].downloadSize + " MB");
  }
  EXPECT_EQ(rows[0].scene, "scenes/stage_original.json");
  EXPECT_FALSE(rows[0].downloadable) << "the built-in stage";
  EXPECT_TRUE(rows[1].downloadable) << "the stage served through the catalogue";
  Object* parent = screen.parentMode.get();
  EXPECT_EQ(parent->children().back(), screen.moreComingSoon.get());
}

struct LockCase {
  const char* what;
  std::optional<int> stored;
  bool unlocked;
};

TEST_F(CatalogueScreenTest, OnlyAStoredOneUnlocks) {
  load("0");
  const LockCase cases[] = {
      {"stored 1", 1, true}, {"stored 2", 2, false}, {"stored 0", 0, false}, {"missing", std::nullopt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string("Mode ") + c.what;
    if (c.stored) store().setInt(name + "_unlock", *c.stored);
    ModeSelect* b = button(lockedRow(name));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->_unlockde, c.unlocked);
    EXPECT_EQ(shown(b->_lock), !c.unlocked);
  }
  // A row without the reward flag is always playable, whatever is stored.
  ModeSelectData free = lockedRow("Mode stored 2");
  free.reword = false;
  ModeSelect* b = button(free);
  EXPECT_TRUE(b->_unlockde);
  EXPECT_FALSE(shown(b->_lock));
  // The key follows the displayed name: the same stage under a new name is locked again.
  ModeSelect* renamed = button(lockedRow("Mode stored 1 renamed"));
  EXPECT_FALSE(renamed->_unlockde);
}

// A tap on a locked mode asks for one ad however often it is tapped while the request runs; the
// reward unlocks it for good (even after the indicator has gone) and does not start the stage.
TEST_F(CatalogueScreenTest, TheRewardUnlocksForGood) {
  ModSelectionManager& screen = openCatalogue();
  FakeRewardedAds* ads = installAds();
  ModeSelect* b = button(lockedRow("Locked Stage"));
  b->object().transform().setParent(&screen.parentMode->transform(), false);
  b->Click();
  b->Click();
  ASSERT_EQ(ads->requests.size(), 1u);
  EXPECT_TRUE(b->requesting());
  seconds(2.1);
  EXPECT_FALSE(b->requesting()) << "the indicator gives up after 2 s";
  EXPECT_FALSE(b->_unlockde);
  ads->requests[0]();  // the reward arrives late
  EXPECT_TRUE(b->_unlockde);
  EXPECT_FALSE(shown(b->_lock));
  EXPECT_EQ(store().getInt("Locked Stage_unlock", 0), 1);
  EXPECT_EQ(scene().buildIndex, 1) << "the reward does not load the mode";
  // And a second button for the same name starts unlocked.
  EXPECT_TRUE(button(lockedRow("Locked Stage"))->_unlockde);
}

// With no ad to watch, the catalogue says so instead of doing nothing.
TEST_F(CatalogueScreenTest, ALockedModeWithoutAnAdSaysSo) {
  ModSelectionManager& screen = openCatalogue();
  for (bool front : {false, true}) {
    SCOPED_TRACE(front ? "an ad front with no ad" : "no ad front");
    FakeRewardedAds* ads = front ? installAds() : nullptr;
    if (ads) ads->available = false;
    screen.HideMessage();
    ModeSelect* b = button(lockedRow("Locked Stage"));
    b->Click();
    EXPECT_TRUE(shown(screen._messagePanel));
    EXPECT_NE(screen._message->text.find("No video is available"), std::string::npos) << screen._message->text;
    EXPECT_FALSE(b->requesting());
    if (ads) {
      EXPECT_TRUE(ads->requests.empty());
    }
    seconds(screen.messageSeconds + 0.1);
    EXPECT_FALSE(shown(screen._messagePanel)) << "the message goes by itself";
    RewardedAdFront::shared(world).Instance.reset();
  }
}

// The download tag: shown while the scene is not fetched, gone the next time the screen shows
// after it was; never on a row that is not downloadable.
TEST_F(CatalogueScreenTest, DownloadTagsAreRefreshedWhenTheScreenShows) {
  ModSelectionManager& screen = openCatalogue();
  ModeSelect* dusk = nullptr;
  ModeSelect* builtIn = screen.modesSelectButtons[0].get();
  for (auto& b : screen.modesSelectButtons)
    if (b->downloadable) dusk = b.get();
  ASSERT_NE(dusk, nullptr);
  EXPECT_TRUE(shown(dusk->_downloadbleTag));
  store().setInt("Cached_" + dusk->sceneMode, 1);
  store().setInt("Cached_" + builtIn->sceneMode, 1);
  EXPECT_TRUE(shown(dusk->_downloadbleTag)) << "not before the screen shows again";
  screen.object().setActive(false);
  screen.object().setActive(true);
  EXPECT_FALSE(shown(dusk->_downloadbleTag));
  store().deleteKey("Cached_" + builtIn->sceneMode);
  screen.object().setActive(false);
  screen.object().setActive(true);
  EXPECT_FALSE(shown(builtIn->_downloadbleTag)) << "a built-in row never shows it";
}

// Opening the catalogue scene while the screen exists shows that screen; the copy goes and no
// button is made twice.
TEST_F(CatalogueScreenTest, ASecondOpeningOfTheSceneKeepsOneScreen) {
  ModSelectionManager& screen = openCatalogue();
  const std::size_t buttons = screen.modesSelectButtons.size();
  screen.object().setActive(false);
  load("1");
  steps(3);
  EXPECT_EQ(ModSelectionManager::shared(world).Instant.get(), &screen);
  EXPECT_TRUE(screen.object().activeSelf());
  EXPECT_EQ(world.findObjectsOfType<ModSelectionManager>(true).size(), 1u);
  EXPECT_EQ(screen.modesSelectButtons.size(), buttons);
  EXPECT_EQ(world.findObjectsOfType<ModeSelect>(true).size(), buttons);
}

// Picking the downloadable stage with the catalogue unreachable: the screen stays, says why, and
// the stage keeps its download tag.
TEST_F(CatalogueScreenTest, AFailedDownloadIsToldOnTheCatalogue) {
  ModSelectionManager& screen = openCatalogue();
  ModeSelect* dusk = nullptr;
  for (auto& b : screen.modesSelectButtons)
    if (b->downloadable) dusk = b.get();
  ASSERT_NE(dusk, nullptr);
  dusk->Click();
  ASSERT_TRUE(until([&] { return loaderIdle() && shown(screen._messagePanel); }));
  EXPECT_TRUE(screen.object().activeSelf()) << "the catalogue stays up";
  EXPECT_EQ(scene().buildIndex, 1);
  EXPECT_EQ(screen._message->text, "The stage could not be downloaded: you seem to be offline.");
  screen.object().setActive(false);
  screen.object().setActive(true);
  EXPECT_TRUE(shown(dusk->_downloadbleTag));
}

// A tap on the built-in stage leaves the catalogue for it; the screen hides once the stage is
// there and comes back over the backdrop.
TEST_F(CatalogueScreenTest, PlayingAStageHidesTheScreenUntilItComesBack) {
  ModSelectionManager& screen = openCatalogue();
  screen.modesSelectButtons[0]->Click();
  EXPECT_TRUE(screen.object().activeSelf()) << "still up while the stage loads";
  ASSERT_TRUE(until([&] { return scene().name == "stage_original" && loaderIdle(); }));
  EXPECT_FALSE(screen.object().activeSelf());
  RemoteLoadScene::LoadSelectModeScene(world);
  ASSERT_TRUE(until([&] { return scene().buildIndex == 3 && loaderIdle(); }));
  EXPECT_TRUE(screen.object().activeSelf());
}

// Where the card's frame is drawn inside its rectangle, as fractions of the card from its upper
// left: the frame art (popup.svg, 1000 x 720) leaves room for its shadow and draws a rim.
struct FramePart {
  const char* name;
};

// Every card's name, secondary label and buttons lie inside the drawn frame with room to spare,
// and the texts fit the room they are given; the cards lie inside the list's view.
TEST_F(CatalogueScreenTest, EveryCardKeepsItsTextAndButtonsInsideItsFrame) {
  ModSelectionManager& screen = openCatalogue();
  const float innerLeft = 55.0f / 1000, innerRight = 945.0f / 1000, innerTop = 45.0f / 720, innerBottom = 655.0f / 720;
  const std::vector<FramePart> parts = {{"Name"}, {"Phase"}, {"Info"}, {"Play"}};
  const Rect view = screen.parentMode->parent()->getComponent<RectTransform>()->worldRect();
  for (auto& handle : screen.modesSelectButtons) {
    ModeSelect& b = *handle.get();
    SCOPED_TRACE(b.modName->text);
    const Rect card = b.object().getComponent<RectTransform>()->worldRect();
    const float margin = card.width * 0.02f;
    EXPECT_GE(card.x, view.x);
    EXPECT_LE(card.x + card.width, view.x + view.width);
    for (const auto& part : parts) {
      SCOPED_TRACE(part.name);
      Transform* found = b.object().transform().find(part.name);
      ASSERT_NE(found, nullptr);
      Object* o = &found->object();
      const Rect r = o->getComponent<RectTransform>()->worldRect();
      EXPECT_GE(r.x, card.x + card.width * innerLeft + margin) << "clear of the left rim";
      EXPECT_LE(r.x + r.width, card.x + card.width * innerRight - margin) << "clear of the right rim";
      EXPECT_GE(r.y, card.y + card.height * innerTop + margin) << "clear of the top rim";
      EXPECT_LE(r.y + r.height, card.y + card.height * innerBottom - margin) << "clear of the bottom rim";
      if (Text* t = o->getComponent<Text>()) {
        const Vec2 need = t->preferredSize();
        const Vec2 room = o->getComponent<RectTransform>()->size();
        EXPECT_LE(need.x, room.x + 0.5f) << t->text;
        EXPECT_LE(need.y, room.y + 0.5f) << t->text << ": no second line spills out";
      }
    }
  }
}

// One wheel notch moves the list by one row of cards, down and back up; a cue shows while rows
// lie below the view and goes once the last row is in sight.
TEST_F(CatalogueScreenTest, TheWheelScrollsARowANotchAndACueShowsThereIsMore) {
  ModSelectionManager& screen = openCatalogue();
  Object* content = screen.parentMode.get();
  auto* grid = content->getComponent<GridLayoutGroup>();
  ASSERT_NE(grid, nullptr);
  const float row = grid->cellSize.y + grid->spacing.y;
  auto* rect = content->getComponent<RectTransform>();
  const Rect view = content->parent()->getComponent<RectTransform>()->worldRect();
  Input& input = Input::install(world);
  input.injectPointerMove({view.x + view.width / 2, view.y + view.height / 2});
  steps(2);
  EXPECT_TRUE(shown(screen._scrollCue)) << "more rows lie below";
  const float top = rect->anchoredPosition.y;
  input.injectWheel(-1);
  steps(2);
  EXPECT_NEAR(rect->anchoredPosition.y - top, row, 0.5f) << "a notch down shows the next row";
  input.injectWheel(1);
  steps(2);
  EXPECT_NEAR(rect->anchoredPosition.y, top, 0.5f) << "a notch up goes back";
  for (int i = 0; i < 10; ++i) {
    input.injectWheel(-1);
    steps(2);
  }
  EXPECT_FALSE(shown(screen._scrollCue)) << "at the bottom nothing more lies below";
  input.injectWheel(1);
  steps(2);
  EXPECT_TRUE(shown(screen._scrollCue));
}

// Every message the catalogue can show stays inside the message panel's drawn frame.
TEST_F(CatalogueScreenTest, EveryMessageFitsInsideItsPanel) {
  ModSelectionManager& screen = openCatalogue();
  std::vector<std::string> messages = {"No video is available to unlock this stage right now",
                                       "This stage is coming soon"};
  for (CatalogueFailure f : {CatalogueFailure::Offline, CatalogueFailure::ServerError, CatalogueFailure::TimedOut,
                             CatalogueFailure::BadArchive, CatalogueFailure::UnknownKey, CatalogueFailure::SceneError,
                             CatalogueFailure::Interrupted, CatalogueFailure::DamagedCache})
    messages.push_back(RemoteLoadScene::FailureMessage(f, "stage"));
  const float innerLeft = 55.0f / 1000, innerRight = 945.0f / 1000;
  for (const auto& m : messages) {
    SCOPED_TRACE(m);
    screen.ShowMessage(m);
    steps(1);
    const Rect panel = screen._messagePanel->getComponent<RectTransform>()->worldRect();
    auto* rect = screen._message->object().getComponent<RectTransform>();
    const Rect r = rect->worldRect();
    EXPECT_GE(r.x, panel.x + panel.width * innerLeft + 8);
    EXPECT_LE(r.x + r.width, panel.x + panel.width * innerRight - 8);
    const Vec2 need = screen._message->preferredSize();
    EXPECT_LE(need.x, rect->size().x + 0.5f);
    EXPECT_LE(need.y, rect->size().y + 0.5f) << "no line spills out";
  }
}

}  // namespace
}  // namespace vrinko::game::test

// The main menu scene: the Play button and its second menu, the held preview, destinations one
// frame after the tap, the rating link and the share button (the desktop sheet's copy, a refusing
// sheet), and the
// stage's settings panel way back to the menu and the catalogue.
#include <gtest/gtest.h>

#include "catalogue/navigation_world.h"
#include "game/config/apps_images.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/share_app.h"
#include "game/stage/ui_manager.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/net/url_opener.h"
#include "vrinko/services/share_sheet.h"
#include "vrinko/settings/settings.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/event_system.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game::test {
namespace {

// An opener with nothing to open web pages with.
class RefusingUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string&) override { return false; }
};

class MainMenuTest : public NavigationTest {
 protected:
  MainMenuManager& menu() {
    load("0");
    steps(1);
    return *world.findObjectOfType<MainMenuManager>();
  }
  Button& playButton(MainMenuManager& m) { return *m.PlayButton->object().getComponent<Button>(); }
};

// Play opens the second menu and locks itself until the second menu closes.
TEST_F(MainMenuTest, PlayOpensTheSecondMenuOnce) {
  MainMenuManager& m = menu();
  EXPECT_FALSE(m.SecondMenu->activeSelf());
  EXPECT_TRUE(playButton(m).interactable);
  m.Play();
  EXPECT_TRUE(m.SecondMenu->activeSelf());
  EXPECT_FALSE(playButton(m).interactable) << "a second tap cannot reach it";
  m.CloseSecondMenu();
  EXPECT_FALSE(m.SecondMenu->activeSelf());
  EXPECT_TRUE(playButton(m).interactable);
}

// Holding the preview shows the horror look and starts the glitch once; letting go restores it.
TEST_F(MainMenuTest, TheHeldPreviewTurnsToHorror) {
  MainMenuManager& m = menu();
  Image& preview = *m.PreviewImage.get();
  AudioPlayer& glitch = *m.GlitchSFX.get();
  ASSERT_TRUE(m.Cute && m.Horror);
  m.OnPointerDown();
  EXPECT_EQ(preview.sprite, m.Horror);
  EXPECT_TRUE(m.GlitchPanel->activeSelf());
  steps(2);
  ASSERT_TRUE(glitch.isPlaying());
  const double t = glitch.time();
  m.OnPointerDown();  // still held: the sound goes on, not again from the start
  steps(1);
  EXPECT_GE(glitch.time(), t);
  m.OnPointerUp();
  EXPECT_EQ(preview.sprite, m.Cute);
  EXPECT_FALSE(glitch.isPlaying());
  EXPECT_FALSE(m.GlitchPanel->activeSelf());
}

// Each destination is loaded one frame after the tap.
TEST_F(MainMenuTest, DestinationsLeaveOneFrameAfterTheTap) {
  struct Case {
    void (MainMenuManager::*tap)();
    int index;
  };
  for (const Case c :
       {Case{&MainMenuManager::Vrinko, 1}, Case{&MainMenuManager::Records, 2}, Case{&MainMenuManager::Beatboxes, 4}}) {
    MainMenuManager& m = menu();
    (m.*c.tap)();
    const Handle<RemoteLoadScene>& loader = RemoteLoadScene::shared(world).instance;
    EXPECT_FALSE(loader && loader->_open) << "not yet";
    steps(1);
    ASSERT_TRUE(RemoteLoadScene::shared(world).instance);
    EXPECT_TRUE(RemoteLoadScene::shared(world).instance->_open);
    ASSERT_TRUE(until([&] { return scene().buildIndex == c.index && loaderIdle(); }));
    if (ModSelectionManager* s = ModSelectionManager::shared(world).Instant.get()) s->object().setActive(false);
    if (MyBeatsManager* s = MyBeatsManager::shared(world).Instant.get()) s->object().setActive(false);
  }
}

// The rating link is the store's web page with the host and id from the settings; the share
// button copies the store page text in a headless session and says so on the menu.
TEST_F(MainMenuTest, RatingAndSharing) {
  MainMenuManager& m = menu();
  m.RateUs();
  auto* opener = dynamic_cast<FakeUrlOpener*>(world.services().get<UrlOpener>());
  ASSERT_NE(opener, nullptr);
  ASSERT_EQ(opener->opened.size(), 1u);
  EXPECT_EQ(opener->opened[0], "https://apps.apple.com/app/id1000000001");

  ShareApp& share = *world.findObjectOfType<ShareApp>();
  share.Share_App();
  EXPECT_EQ(share.shareText(), "Hey, Check out this game,\nhttps://play.google.com/store/apps/details?id=com.tarnwick.vrinko");
  EXPECT_TRUE(share._note->activeSelf());
  EXPECT_EQ(share._noteText->text, "Copied to the clipboard: paste it to share Vrinko");
  seconds(share.noteSeconds + 0.1);
  EXPECT_FALSE(share._note->activeSelf());
}

// Rate opens the store's web page from the store settings; a link the desktop cannot open (another
// scheme, no host, no id, a refusing opener) opens nothing and the menu says rating is not
// available here, rather than nothing happening at all.
TEST_F(MainMenuTest, RateOpensTheStoresWebPageOrSaysItIsNotAvailable) {
  struct RateCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    bool openerRefuses;
    const char* opened;  // nullptr: nothing
    const char* note;
  };
  const RateCase cases[] = {
      {"the default store page",
       {},
       false,
       "https://apps.apple.com/app/id1000000001",
       "Opening the store page in your browser"},
      {"plain http",
       {{"store.ratingScheme", "http"}},
       false,
       "http://apps.apple.com/app/id1000000001",
       "Opening the store page in your browser"},
      {"the phone store's own scheme",
       {{"store.ratingScheme", "itms-apps"}},
       false,
       nullptr,
       "Rating is not available here"},
      {"no store host", {{"store.ratingHost", ""}}, false, nullptr, "Rating is not available here"},
      {"no store id", {{"store.appId.mainMenu", ""}}, false, nullptr, "Rating is not available here"},
      {"no handler for web pages", {}, true, nullptr, "Rating is not available here"},
  };
  const std::pair<std::string, std::string> kStoreDefaults[] = {
      {"store.ratingScheme", "https"}, {"store.ratingHost", "apps.apple.com"}, {"store.appId.mainMenu", "1000000001"}};
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Settings& settings = *world.services().get<Settings>();
    for (const auto& [key, value] : kStoreDefaults) ASSERT_TRUE(settings.setFromText(key, value, "test"));
    for (const auto& [key, value] : c.settings) ASSERT_TRUE(settings.setFromText(key, value, "test")) << key;
    MainMenuManager& m = menu();
    auto opener = std::make_shared<FakeUrlOpener>();
    std::shared_ptr<UrlOpener> used = opener;
    if (c.openerRefuses) used = std::make_shared<RefusingUrlOpener>();
    world.engine().services().set<UrlOpener>(used);
    m.RateUs();
    if (c.opened) {
      ASSERT_EQ(opener->opened.size(), 1u);
      EXPECT_EQ(opener->opened[0], c.opened);
    } else {
      EXPECT_TRUE(opener->opened.empty());
    }
    ASSERT_TRUE(m._note && m._noteText);
    EXPECT_TRUE(m._note->activeSelf());
    EXPECT_EQ(m._noteText->text, c.note);
    seconds(m.noteSeconds + 0.1);
    EXPECT_FALSE(m._note->activeSelf());
  }
}

// The featured-game card belongs to the configuration's kept canvas, but on the menu it is one of
// the menu's own pieces: the "Where to?" popup (its dim included) and the menu's messages are
// drawn over it, and where they cover it a tap reaches them, not the card.
TEST_F(MainMenuTest, PopupsAndMessagesSitAboveTheFeaturedGameCard) {
  struct Cover {
    const char* name;
    std::function<Object*(MainMenuManager&)> open;
  };
  const Cover covers[] = {
      {"the Where to? popup",
       [](MainMenuManager& m) {
         m.Play();
         return m.SecondMenu.get();
       }},
      {"the share message",
       [this](MainMenuManager&) {
         ShareApp& share = *world.findObjectOfType<ShareApp>();
         share.Share_App();
         return share._note.get();
       }},
      {"the rating message",
       [](MainMenuManager& m) {
         m.RateUs();
         return m._note.get();
       }},
  };
  for (const Cover& c : covers) {
    SCOPED_TRACE(c.name);
    MainMenuManager& m = menu();
    Object* card = Apps_Images::shared(world).FeaturedGame.get();
    ASSERT_NE(card, nullptr);
    card->setActive(true);  // the promoted game's picture has come
    Object* over = c.open(m);
    ASSERT_NE(over, nullptr);
    steps(1);
    const Rect a = card->getComponent<RectTransform>()->worldRect();
    const Rect b = over->getComponent<RectTransform>()->worldRect();
    const float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    ASSERT_LT(left, right) << "they overlap on the screen";
    ASSERT_LT(top, bottom) << "they overlap on the screen";
    const Graphic* hit = world.services().get<EventSystem>()->raycastUI({(left + right) / 2, (top + bottom) / 2});
    ASSERT_NE(hit, nullptr);
    bool inOver = false;
    for (const Object* o = &hit->object(); o; o = o->parent()) inOver |= o == over;
    EXPECT_TRUE(inOver) << "the top-most piece there is " << hit->object().name();
    card->setActive(false);
  }
}

// A sheet that cannot share: the note says so instead of claiming a copy.
class RefusingShareSheet final : public ShareSheet {
 public:
  int asked = 0;
  bool share(const ShareRequest& r) override {
    ++asked;
    subject = r.subject;
    return false;
  }
  std::string subject;
};

TEST_F(MainMenuTest, ARefusedShareIsSaid) {
  menu();
  auto sheet = std::make_shared<RefusingShareSheet>();
  world.engine().services().set<ShareSheet>(sheet);
  ShareApp& share = *world.findObjectOfType<ShareApp>();
  share.Share_App();
  EXPECT_EQ(sheet->asked, 1);
  EXPECT_EQ(sheet->subject, "Vrinko");
  EXPECT_EQ(share._noteText->text, "Sharing is not available here");
}

// From the stage's settings panel: back to the menu, or to the catalogue.
TEST_F(MainMenuTest, TheStageSettingsPanelLeadsBack) {
  load("scenes/stage_original.json");
  steps(1);
  UiManager& ui = *world.findObjectOfType<UiManager>();
  ui.OpenSettings_Panel();
  ui.SelectMod();
  ASSERT_TRUE(until([&] { return scene().buildIndex == 1 && loaderIdle(); }));
  load("scenes/stage_original.json");
  steps(1);
  world.findObjectOfType<UiManager>()->MainMenu();
  ASSERT_TRUE(until([&] { return scene().buildIndex == 0 && loaderIdle(); }));
}

}  // namespace
}  // namespace vrinko::game::test

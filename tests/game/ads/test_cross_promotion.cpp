// The cross-promotion panels against a real picture host: the pictures that arrive fill their
// slots (the featured panel gets a sprite of its own and shows when picture 1 arrives while a
// menu is open), a truncated, an oversized and a non-picture reply leave the placeholder, name
// and an empty link; links open only when they are http or https; with featuring off nothing
// fills; the menu's buttons swap and the featured panel shows only on the menu.
#include <gtest/gtest.h>

#include "ads/ads_world.h"
#include "game/config/game_settings.h"
#include "game/config/link_policy.h"
#include "game/menus/main_menu_manager.h"
#include "vrinko/core/log.h"
#include "vrinko/net/url_opener.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/render/sprite.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game::test {
namespace {

constexpr const char* kFile = "/tkw_data/vrinko_android_v_2_2_config.php";

std::string oversizedPng() {
  std::string p = kSmallPng;
  p[16] = '\x00';
  p[17] = '\x01';  // 65540 pixels wide
  return p;
}

class CrossPromotionTest : public AdsWorldTest {
 protected:
  ConfigHost server;
  Apps_Images* promo() {
    Show* show = Show::shared(*world)._instance.get();
    return show ? show->Apps_Images.get() : nullptr;
  }
  FakeUrlOpener& opener() { return *dynamic_cast<FakeUrlOpener*>(world->services().get<UrlOpener>()); }
  ConfigFile featuredFile() {
    ConfigFile f;
    f.featured = "true";
    f.apps[1] = server.url("/p1.png");
    f.apps[2] = server.url("/store/game-one");
    f.apps[4] = server.url("/p2.png");
    f.apps[5] = server.url("/store/game-two");
    f.apps[7] = server.url("/p3.png");
    f.apps[8] = server.url("/store/game-three");
    return f;
  }
  static bool shown(const Handle<Object>& o) { return o && o->activeSelf(); }
};

TEST_F(CrossPromotionTest, PicturesThatArriveFillTheirSlotsAndBrokenOnesKeepThePlaceholder) {
  server.serve(kFile, {{200, featuredFile().text()}});
  server.serve("/p1.png", {{200, kSmallPng, std::chrono::milliseconds(300)}});
  server.serve("/p2.png", {{200, kSmallPng.substr(0, 40)}});  // cut short inside the picture data
  server.serve("/p3.png", {{200, oversizedPng()}});
  start({{"config.host", server.host()}});
  load("0");  // the menu is open when the configuration arrives
  Apps_Images* p = promo();
  ASSERT_NE(p, nullptr);
  const std::shared_ptr<Sprite> placeholder2 = p->app2->sprite, placeholder3 = p->app3->sprite;
  const auto* menu = world->findObjectOfType<GameSettings>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(shown(menu->MoreGamesBtn));
  EXPECT_TRUE(shown(menu->RateUs));

  Log::beginCapture();
  ASSERT_TRUE(untilSlowly([this] { return Show::state(*world) == Show::State::Configured; }));
  EXPECT_TRUE(shown(menu->MoreGamesBtn)) << "the buttons swap when the configuration arrives";
  EXPECT_FALSE(shown(menu->RateUs));
  EXPECT_FALSE(shown(Apps_Images::shared(*world).FeaturedGame)) << "not before picture 1 has arrived";
  ASSERT_TRUE(untilSlowly([this] { return Apps_Images::shared(*world).FeaturedSprite_1 != nullptr; }));
  ASSERT_TRUE(untilSlowly(
      [] { return Log::capturedContains("Promoted game 2: ") && Log::capturedContains("Promoted game 3: "); }));
  const std::vector<LogLine> lines = Log::endCapture();
  EXPECT_TRUE(shown(Apps_Images::shared(*world).FeaturedGame));

  // Slot 1: its picture, twice as two sprites, its name, the comment and its link.
  ASSERT_TRUE(p->app1->sprite);
  EXPECT_EQ(p->app1->sprite->textureSize, (Vec2{4, 3}));
  EXPECT_EQ(p->featured_app->sprite, Apps_Images::shared(*world).FeaturedSprite_1);
  EXPECT_NE(p->featured_app->sprite, p->app1->sprite);
  EXPECT_EQ(p->featured_app->sprite->decoded.get(), p->app1->sprite->decoded.get()) << "one picture";
  EXPECT_EQ(p->app1_name->text, "Game One");
  EXPECT_EQ(p->featured_app_name->text, "Game One");
  EXPECT_EQ(p->featured_comment->text, "Try these");
  EXPECT_EQ(p->link(1), server.url("/store/game-one"));
  // Slots 2 and 3: cut short, and too large to decode.
  EXPECT_EQ(p->app2->sprite, placeholder2);
  EXPECT_EQ(p->app3->sprite, placeholder3);
  EXPECT_EQ(p->app2_name->text, "Coming soon");
  EXPECT_EQ(p->app3_name->text, "Coming soon");
  EXPECT_EQ(p->link(2), "");
  EXPECT_EQ(p->link(3), "");
  EXPECT_FALSE(Apps_Images::shared(*world).FeaturedSprite_2);
  EXPECT_FALSE(Apps_Images::shared(*world).FeaturedSprite_3);
  const auto logged = [&](const std::string& t) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& l) { return l.text.find(t) != std::string::npos; });
  };
  EXPECT_TRUE(logged("exceeds 2048 pixels a side")) << "refused from its header";

  // A tap on a filled slot opens its link; on an empty one nothing.
  p->ClickApp1();
  p->ClickApp2();
  EXPECT_EQ(opener().opened, std::vector<std::string>{server.url("/store/game-one")});

  // The featured panel shows only on the menu; the more-games panel is the menu's to open.
  MainMenuManager* mm = world->findObjectOfType<MainMenuManager>();
  ASSERT_NE(mm, nullptr);
  mm->OpenMoreGames();
  EXPECT_TRUE(shown(Apps_Images::shared(*world).MoreGamesPanel));
  p->CloseMoreGames();
  EXPECT_FALSE(shown(Apps_Images::shared(*world).MoreGamesPanel));
  load("scenes/stage_original.json");
  world->step();
  EXPECT_FALSE(shown(Apps_Images::shared(*world).FeaturedGame));
  EXPECT_FALSE(Show::shared(*world).GameSettings);
  // Back on a menu with featuring on: the featured panel and the more-games button at once.
  load("0");
  world->step();
  world->step();
  EXPECT_TRUE(shown(Apps_Images::shared(*world).FeaturedGame));
  EXPECT_TRUE(shown(world->findObjectOfType<GameSettings>()->MoreGamesBtn));
}

TEST_F(CrossPromotionTest, WithFeaturingOffNoSlotFillsAndTheFeaturedPanelNeverShows) {
  ConfigFile f = featuredFile();
  f.featured = "false";
  server.serve(kFile, {{200, f.text()}});
  server.serve("/p1.png", {{200, kSmallPng}});
  start({{"config.host", server.host()}});
  load("0");
  ASSERT_TRUE(untilSlowly([this] { return Show::state(*world) == Show::State::Configured; }));
  seconds(1);
  Apps_Images* p = promo();
  EXPECT_EQ(server.hits("/p1.png"), 0) << "no address was read";
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(p->link(slot), "");
  EXPECT_EQ(p->app1_name->text, "Coming soon");
  EXPECT_FALSE(shown(Apps_Images::shared(*world).FeaturedGame));
  EXPECT_TRUE(shown(world->findObjectOfType<GameSettings>()->RateUs));
}

// A served configuration whose link has another scheme: the slot fills, its tap opens nothing.
TEST_F(CrossPromotionTest, AServedLinkWithAnotherSchemeIsNeverOpened) {
  ConfigFile f = featuredFile();
  f.apps[2] = "file:///etc/passwd";
  server.serve(kFile, {{200, f.text()}});
  server.serve("/p1.png", {{200, kSmallPng}});
  start({{"config.host", server.host()}});
  ASSERT_TRUE(untilSlowly([this] { return Apps_Images::shared(*world).FeaturedSprite_1 != nullptr; }));
  Log::beginCapture();
  promo()->ClickApp1();
  EXPECT_TRUE(Log::capturedContains("Not opening \"file:///etc/passwd\""));
  Log::endCapture();
  EXPECT_TRUE(opener().opened.empty());
}

// Links and picture addresses come from a file on a server: only web addresses are used.
TEST_F(CrossPromotionTest, OnlyHttpAndHttpsLinksAreOpened) {
  start();
  Apps_Images* p = promo();
  ASSERT_NE(p, nullptr);
  struct Case {
    const char* link;
    bool opens;
  };
  const Case cases[] = {
      {"https://games.example/one", true},
      {"HTTP://games.example/two", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"itms-apps://apps.example/app/id1000000001", false},
      {"market://details?id=com.example", false},
      {"-https://games.example", false},
      {"https://", false},
      {"https://games.example/\nrm -rf", false},
      {"/usr/bin/xcalc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    opener().opened.clear();
    Show::shared(*world).app1_id = c.link;
    p->SetAppsName();
    Log::beginCapture();
    p->ClickApp1();
    const bool refusedLine = Log::capturedContains("only http and https links are opened");
    Log::endCapture();
    EXPECT_EQ(opener().opened.size(), c.opens ? 1u : 0u);
    EXPECT_EQ(refusedLine, !c.opens);
    EXPECT_EQ(config::isWebAddress(c.link), c.opens);
  }
  // A picture address with another scheme is not fetched either.
  Show::shared(*world).app1_image_link = "file:///etc/hostname";
  Log::beginCapture();
  p->LetsGo();
  world->step();
  EXPECT_TRUE(Log::capturedContains("Promoted game 1: the picture address is not an http or https address"));
  Log::endCapture();
  EXPECT_EQ(world->services().get<WebRequests>()->pending(), 0u);
}

// The decoder refuses what is not a whole picture of an acceptable size.
TEST(PictureDecode, RefusesWhatIsNotAWholePictureOfAnAcceptableSize) {
  struct Case {
    const char* what;
    std::string bytes;
    int maxSide;
    bool decodes;
  };
  std::string wrongSize = kSmallPng;
  wrongSize[19] = '\x05';  // the header says 5 wide; the data holds 4 (and the check sum fails)
  const Case cases[] = {
      {"whole", kSmallPng, 2048, true},
      {"at the cap", kSmallPng, 4, true},
      {"over the cap", kSmallPng, 3, false},
      {"oversized header", oversizedPng(), 2048, false},
      {"cut in the data", kSmallPng.substr(0, 45), 2048, false},
      {"cut in the header", kSmallPng.substr(0, 20), 2048, false},
      {"html", "<html>no</html>", 2048, false},
      {"empty", "", 2048, false},
      {"header lies", wrongSize, 2048, false},
      {"jpeg", kSmallJpeg, 2048, true},
      {"jpeg over the cap", kSmallJpeg, 3, false},
      {"jpeg cut short", kSmallJpeg.substr(0, kSmallJpeg.size() - 40), 2048, false},
      {"jpeg start only", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11), 2048, false},
  };
  // Each decoded picture is its own texture for the renderer, which caches by file.
  const auto a = Sprite::decode(kSmallPng, 16, nullptr), b = Sprite::decode(kSmallPng, 16, nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->file, b->file);
  for (const Case& c : cases) {
    std::string why;
    const auto s = Sprite::decode(c.bytes, c.maxSide, &why);
    EXPECT_EQ(s != nullptr, c.decodes) << c.what << ": " << why;
    if (!c.decodes) {
      EXPECT_FALSE(why.empty()) << c.what;
    }
  }
}

}  // namespace
}  // namespace vrinko::game::test

/*
 * Fills three promoted-game slots and the featured panel with pictures, names and links from the
 * remote configuration. LetsGo treats each slot on its own: it reuses the sprite kept for the run,
 * or starts a download routine that fills the slot once its picture is decoded. A slot's name and
 * link are copied in the same step as its picture, so a slot that has never had a picture opens
 * nothing when tapped. Finished sprites and the panels' handles live in the world's context, where
 * menus and later calls find them.
 */
#include "game/config/apps_images.h"

#include "game/common/menu_feedback.h"
#include "game/config/game_settings.h"
#include "game/config/link_policy.h"
#include "game/config/show.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/net/url_opener.h"
#include "vrinko/net/web_requests.h"
#include "vrinko/render/sprite.h"
#include "vrinko/settings/settings.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

namespace {
// Like the two setters below, does nothing when the handle yields null, so callers pass their
// fields without testing them first.
void showObject(const Handle<Object>& o, bool on) {
  if (Object* x = o.get()) x->setActive(on);
}
void setText(const Handle<Text>& t, const std::string& s) {
  if (Text* x = t.get()) x->text = s;
}
void setSprite(const Handle<Image>& i, std::shared_ptr<Sprite> s) {
  if (Image* x = i.get()) x->sprite = std::move(s);
}
// A sprite of its own over the whole picture, pivot at the centre.
std::shared_ptr<Sprite> wholePicture(const Sprite& picture) {
  // Works on a copy, so the picture passed in keeps its own rect and pivot. For a 512 by 256
  // texture the copy's rect is {0, 0, 512, 256}.
  auto s = std::make_shared<Sprite>(picture);
  s->rect = {0, 0, picture.textureSize.x, picture.textureSize.y};
  s->pivot = {0.5f, 0.5f};
  return s;
}
}  // namespace

// Held per world, not per component: GameSettings reaches the featured panel through this without
// a handle to the object.
Apps_Images::Shared& Apps_Images::shared(World& w) { return w.context().get<Shared>(); }

// Published at once, not only before the first frame: a menu built in the same frame as this
// object can already reach the panels.
void Apps_Images::awake() {
  Shared& s = shared(world());
  s.MoreGamesPanel = moreGamesPanel;
  s.FeaturedGame = featuredGame;
}

void Apps_Images::start() {
  Shared& s = shared(world());
  s.MoreGamesPanel = moreGamesPanel;
  s.FeaturedGame = featuredGame;
}

void Apps_Images::LetsGo() {
  const Shared& s = shared(world());
  // Both arrays are in slot order and read at slot - 1, so their orders must stay matched.
  const std::shared_ptr<Sprite>* kept[] = {&s.FeaturedSprite_1, &s.FeaturedSprite_2, &s.FeaturedSprite_3};
  const Handle<Image>* images[] = {&app1, &app2, &app3};
  for (int slot = 1; slot <= 3; ++slot) {
    const std::shared_ptr<Sprite>& sprite = *kept[slot - 1];
    // No kept sprite means this slot has not been filled in this run. Each download is a routine
    // of its own, so the slots can fill in any order and one failure does not stop the others.
    if (!sprite) {
      startRoutine(DownloadImage(slot));
      continue;
    }
    setSprite(*images[slot - 1], sprite);
    if (slot == 1) setSprite(featured_app, sprite);
    if (slot == 1) SetAppsName();
    if (slot == 2) SetAppsName2();
    if (slot == 3) SetAppsName3();
  }
}

// Checks the address, waits for the request, decodes the bytes and only then writes to the slot.
// Every failure returns before that point and leaves the slot as it was.
Routine Apps_Images::DownloadImage(int slot) {
  // A copy: the routine waits for the web below.
  const Show::Shared& config = Show::shared(world());
  const std::string address = slot == 1   ? config.app1_image_link
                              : slot == 2 ? config.app2_image_link
                                          : config.app3_image_link;
  const std::string tag = "Promoted game " + std::to_string(slot) + ": ";
  // An empty address fails this test too, since something must follow the scheme; the inner choice
  // only picks the log text.
  if (!config::isWebAddress(address)) {
    Log::info(tag + (address.empty() ? "no picture address" : "the picture address is not an http or https address"));
    co_return;
  }
  WebRequests* web = world().services().get<WebRequests>();
  if (!web) co_return;
  // This local pointer keeps the request alive across the wait and while its bytes are decoded.
  std::shared_ptr<WebRequest> request = web->getPicture(address);
  co_await request->untilDone();
  if (!request->succeeded()) {
    Log::info(tag + request->error());
    co_return;
  }
  const Settings* settings = world().services().get<Settings>();
  const int maxSide = static_cast<int>(settings ? settings->getInt("promo.maxPictureSide", 2048) : 2048);
  std::string why;
  std::shared_ptr<Sprite> picture =
      Sprite::decode(request->bytes(), maxSide, &why, "promoted_game_" + std::to_string(slot));
  if (!picture) {
    Log::info(tag + why);
    co_return;
  }
  // Slots 2 and 3 show and keep this same sprite; slot 1 makes a second one for the featured
  // panel.
  std::shared_ptr<Sprite> shown = wholePicture(*picture);
  Shared& s = shared(world());
  if (slot == 1) {
    app1_texture = picture;
    setSprite(app1, shown);
    s.FeaturedSprite_1 = wholePicture(*picture);  // the featured panel's own sprite
    setSprite(featured_app, s.FeaturedSprite_1);
    SetAppsName();
    // Opens the panel only while a menu's GameSettings is registered. Otherwise
    // GameSettings::start shows it later, if featuring is on.
    if (Show::shared(world()).GameSettings) showObject(featuredGame, true);
  } else if (slot == 2) {
    app2_texture = picture;
    setSprite(app2, shown);
    s.FeaturedSprite_2 = shown;
    SetAppsName2();
  } else {
    app3_texture = picture;
    setSprite(app3, shown);
    s.FeaturedSprite_3 = shown;
    SetAppsName3();
  }
}

// The configuration's app1_id is the address a tap opens. It is copied here, so link(1) stays
// empty until the slot is filled.
void Apps_Images::SetAppsName() {
  const Show::Shared& config = Show::shared(world());
  setText(app1_name, config.app1_name);
  app1_default_id = config.app1_id;
  setText(featured_app_name, config.app1_name);
  setText(featured_comment, config.Featured_comment);
}

void Apps_Images::SetAppsName2() {
  const Show::Shared& config = Show::shared(world());
  setText(app2_name, config.app2_name);
  app2_default_id = config.app2_id;
}

void Apps_Images::SetAppsName3() {
  const Show::Shared& config = Show::shared(world());
  setText(app3_name, config.app3_name);
  app3_default_id = config.app3_id;
}

// A slot other than 1 or 2 gives the third link.
const std::string& Apps_Images::link(int slot) const {
  return slot == 1 ? app1_default_id : slot == 2 ? app2_default_id : app3_default_id;
}

// openWebAddress ignores an empty link without logging, so an unfilled slot needs no test here.
void Apps_Images::click(int slot) { config::openWebAddress(world().services().get<UrlOpener>(), link(slot)); }

void Apps_Images::ClickApp1() { click(1); }
void Apps_Images::ClickApp2() { click(2); }
void Apps_Images::ClickApp3() { click(3); }

// Closes the published panel, the one the menus use, rather than this component's own field.
void Apps_Images::CloseMoreGames() {
  menu::selectionHaptic();
  showObject(shared(world()).MoreGamesPanel, false);
}

void Apps_Images::describe(TypeBuilder<Apps_Images>& b) {
  b.field("moreGamesPanel", &Apps_Images::moreGamesPanel);
  b.field("featuredGame", &Apps_Images::featuredGame);
  b.field("app1", &Apps_Images::app1);
  b.field("app2", &Apps_Images::app2);
  b.field("app3", &Apps_Images::app3);
  b.field("app1_name", &Apps_Images::app1_name);
  b.field("app2_name", &Apps_Images::app2_name);
  b.field("app3_name", &Apps_Images::app3_name);
  b.field("featured_app", &Apps_Images::featured_app);
  b.field("featured_app_name", &Apps_Images::featured_app_name);
  b.field("featured_comment", &Apps_Images::featured_comment);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("LetsGo", &Apps_Images::LetsGo);
  b.op("ClickApp1", &Apps_Images::ClickApp1);
  b.op("ClickApp2", &Apps_Images::ClickApp2);
  b.op("ClickApp3", &Apps_Images::ClickApp3);
  b.op("CloseMoreGames", &Apps_Images::CloseMoreGames);
}

VRINKO_COMPONENT(Apps_Images)

}  // namespace vrinko::game

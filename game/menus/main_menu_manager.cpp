/*
 * Button taps arrive by name through the operations registered in describe. Play opens the second
 * menu and locks its own button, which CloseSecondMenu unlocks again. A destination asks for an
 * ad, then starts a short routine that hands over to RemoteLoadScene. RateUs builds its link from
 * the settings and shows a note whose hide timer is replaced on each tap. Panels and pictures are
 * reached through handles that are checked before use.
 */
#include "game/menus/main_menu_manager.h"

#include "game/ads/ads_controller.h"
#include "game/common/menu_feedback.h"
#include "game/config/apps_images.h"
#include "game/config/link_policy.h"
#include "game/loading/remote_load_scene.h"
#include "game/recording/rekko.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/net/url_opener.h"
#include "vrinko/render/sprite.h"
#include "vrinko/settings/settings.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

MainMenuManager::Shared& MainMenuManager::shared(World& w) { return w.context().get<Shared>(); }

namespace {
void show(const Handle<Object>& o, bool on) {
  if (Object* x = o.get()) x->setActive(on);
}
}  // namespace

void MainMenuManager::awake() {
  // The capture object exists on every screen.
  Rekko::Init(world());
  if (const Settings* s = world().services().get<Settings>()) {
    std::string& appId = shared(world()).app_id;
    // The present id is passed as the fallback, so a missing setting leaves it unchanged.
    appId = s->getString("store.appId.mainMenu", appId);
  }
}

void MainMenuManager::start() {
  // The horror switch and the settings panel leave the volume at 0; the menu is always heard.
  menu::setListenerVolume(world(), 1);
}

void MainMenuManager::soundAndHaptic() {
  menu::playClick(ClickFX.get());
  menu::selectionHaptic();
}

void MainMenuManager::setPlayInteractable(bool on) {
  // PlayButton is an Animator handle; the Button is looked up on the same object, and without one
  // nothing is locked.
  if (Animator* a = PlayButton.get())
    if (Button* b = a->object().getComponent<Button>()) b->interactable = on;
}

void MainMenuManager::Play() {
  menu::playClick(ClickFX.get());
  // The click animation is optional: an animator without this state is left alone.
  if (Animator* a = PlayButton.get(); a && a->hasState("PlayClick")) a->play("PlayClick");
  // Stays locked while the second menu is open, so a further tap does not run Play again.
  setPlayInteractable(false);
  show(SecondMenu, true);
}

void MainMenuManager::CloseSecondMenu() {
  menu::selectionHaptic();
  show(SecondMenu, false);
  setPlayInteractable(true);
}

namespace {
// Each destination first asks the ad front for an interstitial (it decides whether one shows).
void adRequest(World& w) {
  // Nothing here waits for the ad or learns whether one came up; the destination is loaded either
  // way.
  if (AdsController* ads = AdsController::shared(w).Instance.get()) ads->ShowInterstitialAd();
}
}  // namespace

void MainMenuManager::Vrinko() {
  soundAndHaptic();
  adRequest(world());
  startRoutine(go_vrinko());
}
void MainMenuManager::Beatboxes() {
  soundAndHaptic();
  adRequest(world());
  startRoutine(go_beatboxes());
}
void MainMenuManager::Records() {
  soundAndHaptic();
  adRequest(world());
  startRoutine(go_records());
}

// The zero wait hands control back first, so the tap's handler is finished before the loader
// starts its work. The two routines below follow the same pattern.
Routine MainMenuManager::go_vrinko() {
  co_await wait::seconds(0);
  RemoteLoadScene::LoadSelectModeScene(world());
}
Routine MainMenuManager::go_beatboxes() {
  co_await wait::seconds(0);
  RemoteLoadScene::LoadSelectSoundBoard(world());
}
Routine MainMenuManager::go_records() {
  co_await wait::seconds(0);
  RemoteLoadScene::LoadMyBeats(world());
}

// The cross-promotion panel lives on the remote configuration's object (Apps_Images).
void MainMenuManager::OpenMoreGames() {
  menu::selectionHaptic();
  // Looked up afresh on each tap, as the panel belongs to another object; with no panel the tap
  // only gives its haptic.
  if (Object* panel = Apps_Images::shared(world()).MoreGamesPanel.get()) panel->setActive(true);
}
void MainMenuManager::CloseMoreGames() {
  menu::selectionHaptic();
  if (Object* panel = Apps_Images::shared(world()).MoreGamesPanel.get()) panel->setActive(false);
}

void MainMenuManager::OpenNoAds() {
  menu::selectionHaptic();
  show(NoAdsPanel, true);
}
void MainMenuManager::CloseNoAds() {
  menu::selectionHaptic();
  show(NoAdsPanel, false);
}

std::string MainMenuManager::ratingLink() const {
  const Settings* s = world().services().get<Settings>();
  const std::string scheme = s ? s->getString("store.ratingScheme", "https") : std::string("https");
  // Without the settings service the scheme is https but the host stays empty, so no link comes
  // out.
  const std::string host = s ? s->getString("store.ratingHost") : std::string();
  const std::string& id = shared(world()).app_id;
  if (scheme.empty() || host.empty() || id.empty()) return {};
  // An id of 123 ends the link in /app/id123: the "id" is added here, so the setting must not
  // carry it as well.
  return scheme + "://" + host + "/app/id" + id;
}

void MainMenuManager::RateUs() {
  menu::selectionHaptic();
  // The desktop opens web pages only: a phone store's own scheme (a phone build's setting) has no
  // handler here, and a link that opens nothing must not leave the tap unanswered.
  const std::string link = ratingLink();
  UrlOpener* opener = world().services().get<UrlOpener>();
  // Evaluated left to right: open is called only for a web address and with an opener present, and
  // its result picks the note.
  const bool opened = config::isWebAddress(link) && opener && opener->open(link);
  const std::string note = opened ? "Opening the store page in your browser" : "Rating is not available here";
  if (!opened) Log::warning(note + (link.empty() ? std::string(" (no store page in the settings)") : ": " + link));
  if (Text* t = _noteText.get()) t->text = note;
  if (Object* n = _note.get()) n->setActive(true);
  // The old timer has to go first: with noteSeconds at 3 and taps at 0 and 2 seconds, it would
  // hide the new note at 3 instead of 5.
  noteTimer_.stop();
  noteTimer_ = startRoutine(hideNote());
}

Routine MainMenuManager::hideNote() {
  co_await wait::seconds(noteSeconds);
  if (Object* n = _note.get()) n->setActive(false);
}

void MainMenuManager::OnPointerDown() {
  if (Image* img = PreviewImage.get()) img->sprite = Horror;
  // A second press event while held neither restarts the sound nor switches the panel on again.
  if (AudioPlayer* g = GlitchSFX.get(); g && !g->isPlaying()) g->play();
  if (Object* p = GlitchPanel.get(); p && !p->activeSelf()) p->setActive(true);
}

// Undoes each part of OnPointerDown by itself, so a release without a press only sets the picture
// to Cute.
void MainMenuManager::OnPointerUp() {
  if (Image* img = PreviewImage.get()) img->sprite = Cute;
  if (AudioPlayer* g = GlitchSFX.get(); g && g->isPlaying()) g->stop();
  if (Object* p = GlitchPanel.get(); p && p->activeSelf()) p->setActive(false);
}

void MainMenuManager::Clicked() { menu::selectionHaptic(); }

// The strings are the names that scene data and bindings use: a renamed member has to keep its
// string, or the scenes must change with it.
void MainMenuManager::describe(TypeBuilder<MainMenuManager>& b) {
  b.field("NoAdsPanel", &MainMenuManager::NoAdsPanel);
  b.field("TransitionPanel", &MainMenuManager::TransitionPanel);
  b.field("SecondMenu", &MainMenuManager::SecondMenu);
  b.field("PlayButton", &MainMenuManager::PlayButton);
  b.field("ClickFX", &MainMenuManager::ClickFX);
  b.field("Cute", &MainMenuManager::Cute);
  b.field("Horror", &MainMenuManager::Horror);
  b.field("PreviewImage", &MainMenuManager::PreviewImage);
  b.field("GlitchSFX", &MainMenuManager::GlitchSFX);
  b.field("GlitchPanel", &MainMenuManager::GlitchPanel);
  b.field("AllowTuto", &MainMenuManager::AllowTuto);
  b.field("_note", &MainMenuManager::_note);
  b.field("_noteText", &MainMenuManager::_noteText);
  b.field("noteSeconds", &MainMenuManager::noteSeconds);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Play", &MainMenuManager::Play);
  b.op("CloseSecondMenu", &MainMenuManager::CloseSecondMenu);
  b.op("Vrinko", &MainMenuManager::Vrinko);
  b.op("Beatboxes", &MainMenuManager::Beatboxes);
  b.op("Records", &MainMenuManager::Records);
  b.op("OpenMoreGames", &MainMenuManager::OpenMoreGames);
  b.op("CloseMoreGames", &MainMenuManager::CloseMoreGames);
  b.op("OpenNoAds", &MainMenuManager::OpenNoAds);
  b.op("CloseNoAds", &MainMenuManager::CloseNoAds);
  b.op("RateUs", &MainMenuManager::RateUs);
  b.op("OnPointerDown", &MainMenuManager::OnPointerDown);
  b.op("OnPointerUp", &MainMenuManager::OnPointerUp);
  b.op("Clicked", &MainMenuManager::Clicked);
}

VRINKO_COMPONENT(MainMenuManager)

}  // namespace vrinko::game

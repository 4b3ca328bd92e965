/*
 * The static calls find or make the loader, then start a routine on it that covers the screen,
 * moves the bar, switches the scene, uncovers and runs the queued after-load actions. Callers must
 * queue their action before the load finishes, since the list is emptied once it has run. Loads by
 * path store their outcome before the actions run, so an action can read why a load failed. The
 * loader handle, the actions and the outcome sit in the world's context, not in the scene being
 * replaced.
 */
#include "game/loading/remote_load_scene.h"

#include <cstdio>
#include <filesystem>

#include "game/ads/ad_break_timer.h"
#include "game/loading/kept_screen.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/scene/resources.h"
#include "vrinko/scene/scene_manager.h"
#include "vrinko/store/key_value_store.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/rect_transform.h"

namespace vrinko::game {

RemoteLoadScene::Shared& RemoteLoadScene::shared(World& w) { return w.context().get<Shared>(); }

namespace {
constexpr double kLoadSeconds = 0.5;
// creep writes plain seconds to the bar during a download, so this is also where the bar stops:
// 0.25.
constexpr double kDownloadCreepSeconds = 0.25;
constexpr double kFadeSeconds = 0.3;
constexpr double kSettleSeconds = 0.05;
constexpr const char* kTemplate = "LOAD";
// Written by LoadFromCatalogue and looked up by IsCachedScene: with another prefix, marks already
// stored would no longer be found.
constexpr const char* kCachedPrefix = "Cached_";

void show(const Handle<Object>& o, bool on) {
  if (Object* x = o.get()) x->setActive(on);
}

void adBreakTimerOff(World& w) {
  if (AdBreakTimer* t = AdBreakTimer::shared(w).instance.get()) t->DesableAdsTimer();
}

void setListenerVolume(World& w, float v) {
  if (auto* audio = w.services().get<AudioEngine>()) audio->setListenerVolume(v);
}

// Loads the backdrop and shows a kept screen over it once it is there, or loads the screen's
// own scene the first time.
void loadKeptScreen(World& w, Object* kept, int ownIndex) {
  RemoteLoadScene* loader = RemoteLoadScene::Get(w);
  if (!loader) return;
  if (!kept) {
    loader->_SelectScene(ownIndex);
    return;
  }
  // Queued before the load starts, so it is there when the routine runs the actions; the handle
  // covers a screen destroyed in between.
  RemoteLoadScene::shared(w).OnLoadScene.add([screen = Handle<Object>(kept)] {
    if (Object* o = screen.get()) o->setActive(true);
  });
  loader->_SelectScene(RemoteLoadScene::kBackdrop);
}
}  // namespace

// ---------------------------------------------------------------- the static front

RemoteLoadScene* RemoteLoadScene::Get(World& w) {
  // awake puts a new loader into the shared state, so the template is instantiated only while no
  // live loader is held there.
  if (RemoteLoadScene* l = shared(w).instance.get()) return l;
  Resources* res = Resources::of(w);
  Object* made = res ? res->instantiate(kTemplate) : nullptr;
  RemoteLoadScene* l = made ? made->getComponentInChildren<RemoteLoadScene>(true) : nullptr;
  if (!l) Log::error("RemoteLoadScene: the \"LOAD\" template has no loader");
  return l;
}

// The main menu is not looked up among the kept screens: its scene is loaded anew each time.
void RemoteLoadScene::LoadMainMenuScene(World& w) {
  adBreakTimerOff(w);
  if (RemoteLoadScene* l = Get(w)) l->_SelectScene(kMainMenu);
}

void RemoteLoadScene::LoadSelectModeScene(World& w) {
  adBreakTimerOff(w);
  loadKeptScreen(w, KeptScreens::of(w).screen(kModeCatalogue), kModeCatalogue);
}

void RemoteLoadScene::LoadMyBeats(World& w) {
  adBreakTimerOff(w);
  loadKeptScreen(w, KeptScreens::of(w).screen(kMyBeats), kMyBeats);
}

void RemoteLoadScene::LoadSelectSoundBoard(World& w) {
  adBreakTimerOff(w);
  loadKeptScreen(w, KeptScreens::of(w).screen(kSoundboardSelection), kSoundboardSelection);
}

void RemoteLoadScene::StaticMod(World& w, const std::string& sceneName) {
  RemoteLoadScene* l = Get(w);
  if (!l) return;
  // The name has to match an entry exactly; anything else goes through the catalogue.
  const bool builtIn =
      std::find(l->normalLoadScenes.begin(), l->normalLoadScenes.end(), sceneName) != l->normalLoadScenes.end();
  l->_SelectScene(sceneName, !builtIn);
}

// Looks only for the mark left by an earlier successful fetch, not for the archive itself; without
// a store the answer is false.
bool RemoteLoadScene::IsCachedScene(World& w, const std::string& scenePath) {
  const KeyValueStore* store = w.services().get<KeyValueStore>();
  return store && store->has(kCachedPrefix + scenePath);
}

std::string RemoteLoadScene::FailureMessage(CatalogueFailure failure, const std::string& what) {
  switch (failure) {
    case CatalogueFailure::SceneError: return "The " + what + " could not be opened.";
    // It was downloaded once: the player needs to hear that a connection brings it back.
    case CatalogueFailure::DamagedCache: return "The " + what + " needs a connection: its saved copy is damaged.";
    default: return "The " + what + " could not be downloaded: " + catalogueFailureReason(failure) + ".";
  }
}

// Only the last extension is dropped: "stages/Night.v2.scene" gives "Night.v2". Paths with the
// same file name in different folders share one key.
std::string RemoteLoadScene::AddressKeyOf(const std::string& scenePath) {
  return std::filesystem::path(scenePath).stem().string();
}

// ---------------------------------------------------------------- the component

void RemoteLoadScene::awake() {
  // The newest loader wins; it lives for the rest of the run.
  shared(world()).instance = this;
  // The loader may sit below other objects of its template, so the topmost one is kept across
  // loads and the whole tree stays together.
  Object* top = &object();
  while (top->parent()) top = top->parent();
  world().dontDestroyOnLoad(top);
  show(_close, false);
}

void RemoteLoadScene::_SelectScene(int index) { startRoutine(goMeney(index)); }

void RemoteLoadScene::_SelectScene(const std::string& scenePath, bool downloadable) {
  if (downloadable) startRoutine(LoadFromCatalogue(scenePath));
  else startRoutine(Load(scenePath));
}

void RemoteLoadScene::SetProgress(float p) {
  if (RectTransform* bar = _progressBar.get()) bar->transform().setLocalScale(Vec3{p, 1, 0});
}

float RemoteLoadScene::progress() const {
  const RectTransform* bar = _progressBar.get();
  return bar ? bar->transform().localScale().x : 0.0f;
}

void RemoteLoadScene::Open() {
  if (_open) return;
  _open = true;
  show(_root, true);
  show(_close, false);
  // A fade still running the other way would write the same alpha, so it is stopped first.
  fade_.stop();
  fade_ = startRoutine(CanvasOpen(true));
}

void RemoteLoadScene::Close() {
  if (!_open) return;
  _open = false;
  fade_.stop();
  fade_ = startRoutine(CanvasOpen(false));
}

Routine RemoteLoadScene::CanvasOpen(bool open) {
  CanvasGroup* group = _groupCanvas.get();
  // Starting from the present alpha avoids a jump when a fade is reversed: closing at 0.4 gives
  // 0.2 after 0.15 s and 0 after 0.3 s.
  const float a = group ? group->alpha : (open ? 0.0f : 1.0f);
  const float b = open ? 1.0f : 0.0f;
  double t = 0;
  co_await wait::nextFrame();
  for (;;) {
    t += world().time().deltaTime;
    if (CanvasGroup* g = _groupCanvas.get())
      g->alpha = a + (b - a) * static_cast<float>(std::clamp(t / kFadeSeconds, 0.0, 1.0));
    // Tested after the write, so the last step brings the alpha to its end value.
    if (t >= kFadeSeconds) break;
    co_await wait::nextFrame();
  }
  if (!open) {
    show(_root, false);
    show(_close, false);
  }
}

// Moves the bar for duration seconds. With asFraction, 0.25 s out of 0.5 shows as 0.5; without it
// the bar shows the seconds themselves, capped at duration.
Routine RemoteLoadScene::creep(float duration, bool asFraction) {
  double t = 0;
  for (;;) {
    t += world().time().deltaTime;
    SetProgress(static_cast<float>(asFraction ? t / duration : std::min(t, static_cast<double>(duration))));
    if (t >= duration) break;
    co_await wait::nextFrame();
  }
}

// A load by build index leaves lastLoad_ and the ad break timer alone; only loads by path touch
// them.
Routine RemoteLoadScene::goMeney(int index) {
  Open();
  SetProgress(0);
  co_await wait::nextFrame();
  co_await creep(static_cast<float>(kLoadSeconds), true);
  setListenerVolume(world(), 1);
  if (SceneManager* sm = SceneManager::of(world())) sm->loadScene(index);
  // The scene is replaced at the end of this frame; the after-load action runs once it is there.
  co_await wait::nextFrame();
  Close();
  runAfterLoad();
}

// The path is taken by value because the routine goes on after its caller has returned, when a
// reference could dangle.
Routine RemoteLoadScene::Load(std::string scenePath) {
  Open();
  SetProgress(0);
  co_await wait::nextFrame();
  co_await creep(static_cast<float>(kLoadSeconds), true);
  if (SceneManager* sm = SceneManager::of(world())) sm->loadScene(scenePath);
  co_await wait::nextFrame();
  LoadOutcome& last = shared(world()).lastLoad_;
  // lastError is read one frame after loadScene, when the switch has been carried out. A missing
  // SceneManager counts as a failure.
  last = {scenePath, SceneManager::of(world()) && SceneManager::of(world())->lastError().empty(),
          CatalogueFailure::None};
  if (!last.succeeded) last.failure = CatalogueFailure::SceneError;
  finishPathLoad();
}

Routine RemoteLoadScene::LoadFromCatalogue(std::string scenePath) {
  Open();
  SetProgress(0);
  const std::string key = AddressKeyOf(scenePath);
  auto* cat = AssetCatalogue::of(world());
  if (!cat) cat = &AssetCatalogue::install(world());
  // The scene load first, then the dependencies on their own; the catalogue fetches each
  // archive once even when both ask for it.
  auto sceneLoad = cat->loadScene(key, 100);
  auto dependencies = cat->downloadDependencies(key);
  // Both requests are already made while the bar moves; it then rests at 0.25 until the
  // dependencies are done.
  co_await creep(static_cast<float>(kDownloadCreepSeconds), false);
  co_await dependencies->untilDone();
  while (!sceneLoad->done()) {
    // The scene's own progress fills the upper half of the bar: 0.4 gives 0.7, logged as 70.0%.
    const float bar = 0.5f + 0.5f * sceneLoad->progress();
    SetProgress(bar);
    char line[64];
    std::snprintf(line, sizeof line, "Loading Scene: %.1f%%", static_cast<double>(bar) * 100.0);
    Log::info(line);
    co_await wait::nextFrame();
  }
  SetProgress(1);
  shared(world()).lastLoad_ = {scenePath, sceneLoad->succeeded(), sceneLoad->failure()};
  if (sceneLoad->succeeded()) {
    if (KeyValueStore* store = world().services().get<KeyValueStore>()) {
      // Keyed by the full path rather than the address key, as IsCachedScene expects, and written
      // only after a successful load.
      store->setInt(kCachedPrefix + scenePath, 1);
      store->save();
    }
    Log::info("Scene loaded successfully: " + world().activeScene().name);
  } else {
    Log::error("Failed to load scene.");
  }
  co_await wait::seconds(kSettleSeconds);
  finishPathLoad();
}

void RemoteLoadScene::finishPathLoad() {
  // Only a stage or soundboard that is really there gets the ad break back. A failed load leaves
  // the player on the menu screen they came from, where the timer was switched off and stays so.
  if (shared(world()).lastLoad_.succeeded)
    if (AdBreakTimer* t = AdBreakTimer::shared(world()).instance.get()) t->EnableeAdsTimer();
  setListenerVolume(world(), 1);
  Close();
  runAfterLoad();
}

// Runs after failed loads too. The list is emptied after invoke(), so an action must not queue
// another one for a later load from inside itself.
void RemoteLoadScene::runAfterLoad() {
  Action<>& after = shared(world()).OnLoadScene;
  after.invoke();
  after.clear();
}

void RemoteLoadScene::describe(TypeBuilder<RemoteLoadScene>& b) {
  b.field("_root", &RemoteLoadScene::_root);
  b.field("_groupCanvas", &RemoteLoadScene::_groupCanvas);
  b.field("_progressBar", &RemoteLoadScene::_progressBar);
  b.field("_close", &RemoteLoadScene::_close);
  b.field("normalLoadScenes", &RemoteLoadScene::normalLoadScenes);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Open", &RemoteLoadScene::Open);
  b.op("Close", &RemoteLoadScene::Close);
  b.op("SetProgress", &RemoteLoadScene::SetProgress);
}

VRINKO_COMPONENT(RemoteLoadScene)

}  // namespace vrinko::game

/*
 * Runs the stage: its loop clock, the layout for the window's shape and the change between the
 * cute and the horror look. A placed Character waits in WaitingList until a clip calls
 * FreeUp_WaitingList, which plays it; from then on it is known only through the TempCharacter of
 * its Vocel. The mode, the performer count and the slots are shared through the StageContext. Stop
 * and Refresh raise stops_, so that delayed starts asked for before them are dropped.
 */
#include "game/stage/beat_manager.h"

#include <cmath>

#include "game/ads/ads_controller.h"
#include "game/stage/character.h"
#include "game/stage/stage_context.h"
#include "game/stage/ui_manager.h"
#include "game/stage/vocel.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/camera.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

StageContext& BeatManager::stage() const { return StageContext::of(object()); }
bool BeatManager::Horrormode() const { return stage().Horrormode; }
std::int32_t BeatManager::ActiveCount() const { return stage().ActiveCount; }
void BeatManager::UpdateCount() { stage().UpdateCount(); }
Slot<std::int32_t>& BeatManager::CountChanged() { return stage().OnUpdateCounList; }

void BeatManager::awake() {
  StageContext& st = stage();
  st.ActiveCount = 0;
  LoopClock::publish(*this);

  // A parent set in the scene wins; otherwise the first root with this name is taken. The order in
  // which its Vocels are found becomes their order number in start and the order of the entrance
  // wave.
  if (!vocelParent) {
    for (Object* root : world().activeScene().roots) {
      if (root->name() == "PositionParent") {
        vocelParent = root;
        break;
      }
    }
  }
  Vocels.clear();
  if (vocelParent) {
    for (Vocel* v : vocelParent->getComponentsInChildren<Vocel>(false)) Vocels.emplace_back(v);
  } else {
    Log::error("BeatManager: the stage has no slot parent (vocelParent or a root named \"PositionParent\")");
  }
  // The slots and the manager are stored in the context before the event fires, so that its
  // listeners can already reach them there.
  st.vocels = Vocels;
  st.beatManager = this;

  onVocelsInitialized.invoke();

  if (Camera* cam = Camera::main()) {
    const float aspect = cam->aspect();
    Log::info(str("Aspect ratio: ", aspect));
    // Has to come before AdaptLayout, which moves these same objects; taken afterwards, the stored
    // placement would be the adapted one.
    takeScenePlacement();
    AdaptLayout(aspect);
    laidOutFor_ = aspect;
  }
}

void BeatManager::takeScenePlacement() {
  UiManager* ui = uiManager.get();
  if (!ui) return;  // nothing to move yet; taken when the theme is there
  Object* row = ui->Vocels_PositionParent.get();
  Object* background = ui->Background.get();
  if (Camera* cam = Camera::main()) placement_.orthographicSize = cam->orthographicSize;
  if (row) placement_.row = row->transform().position();
  if (background) {
    placement_.background = background->transform().position();
    placement_.backgroundScale = background->transform().localScale();
  }
  placement_.taken = true;
}

// Goes back to the scene's own placement before adapting, because AdaptLayout changes only some
// values in some bands. Going from 1.33 to 1.78, for example, the camera would otherwise keep the
// 6.32 of the narrow band. Listeners are told last, when everything stands in its new place.
void BeatManager::Relayout(float aspect) {
  if (!placement_.taken) takeScenePlacement();
  UiManager* ui = uiManager.get();
  if (Camera* cam = Camera::main()) cam->orthographicSize = placement_.orthographicSize;
  if (Object* row = ui ? ui->Vocels_PositionParent.get() : nullptr) row->transform().setPosition(placement_.row);
  if (Object* background = ui ? ui->Background.get() : nullptr) {
    background->transform().setPosition(placement_.background);
    background->transform().setLocalScale(placement_.backgroundScale);
  }
  Log::info(str("Aspect ratio: ", aspect));
  AdaptLayout(aspect);
  laidOutFor_ = aspect;
  onRelayout.invoke(aspect);
}

void BeatManager::update() {
  // A window can change shape while the stage plays.
  if (Camera* cam = Camera::main()) {
    const float aspect = cam->aspect();
    // The tolerance keeps rounding noise from causing a new layout every frame, and an aspect of 0
    // is ignored.
    if (aspect > 0 && std::abs(aspect - laidOutFor_) > 1e-4f) Relayout(aspect);
  }
}

// Works in three bands: wide from 2.1, narrow up to 1.45, and nothing to do in between. A 16:9
// window (1.78) keeps the scene's placement; a 4:3 one (1.33) gets camera size 6.32 and the row at
// -1.05, or 7.0 and -1.11 with Mods::Mullox. The background is moved only for Original and, when
// narrow, for Mullox.
void BeatManager::AdaptLayout(float aspect) {
  Camera* cam = Camera::main();
  UiManager* ui = uiManager.get();
  Object* row = ui ? ui->Vocels_PositionParent.get() : nullptr;
  Object* background = ui ? ui->Background.get() : nullptr;
  // Placing also sets x and z to 0, whatever the scene had there.
  auto place = [](Object* o, float y) {
    if (o) o->transform().setPosition({0, y, 0});
  };
  auto scale = [](Object* o, float s) {
    if (o) o->transform().setLocalScale(s);
  };
  if (aspect >= 2.1f) {
    if (mods == Mods::Mullox) return;
    place(row, 0.4f);
    if (mods == Mods::Original) {
      place(background, 0.31f);
      scale(background, 0.82f);
    }
  } else if (aspect <= 1.45f) {
    if (mods == Mods::Mullox) {
      if (cam) cam->orthographicSize = 7.0f;
      place(row, -1.11f);
      place(background, -5.45f);
      return;
    }
    if (cam) cam->orthographicSize = 6.32f;
    place(row, -1.05f);
    if (mods == Mods::Original) {
      place(background, -1.14f);
      scale(background, 0.8f);
    }
  }
}

void BeatManager::start() {
  // Overwrites the mode held in the context, so a stage begins in the mode its own setting asks
  // for.
  stage().Horrormode = alwaysHorrorMode;
  for (std::size_t i = 0; i < Vocels.size(); ++i)
    if (Vocel* v = Vocels[i].get()) v->SetMyOrder(static_cast<int>(i));
  animator = object().getComponent<Animator>();
  startRoutine(Wave("Appear"));
}

// Only these three events are emptied; listeners of onStart, onStop and onRefresh stay. Whoever
// needs one of the three after the component is enabled again has to subscribe anew.
void BeatManager::onDisable() {
  onHorror.removeAllListeners();
  onCute.removeAllListeners();
  onVocelsInitialized.removeAllListeners();
}

void BeatManager::onDestroy() {
  // The slot row belongs to this clock; a clock destroyed before its scene takes it along.
  StageContext& st = stage();
  // If another manager has registered since, the slots in the context are its own and must stay.
  if (st.beatManager.get() == this) {
    st.beatManager.reset();
    st.vocels.clear();
  }
  LoopClock::withdraw(*this);
}

void BeatManager::playClock(const std::string& state) {
  if (Animator* a = animator.get()) a->play(state, -1, 0.0f);
}

// A performer counts from the moment it is placed, not from its first note.
void BeatManager::AddtoWaitingList(Character* a) {
  stage().ActiveCount += 1;
  UpdateCount();
  WaitingList.emplace_back(a);
}

void BeatManager::StartLoop() {
  // Performers marked dead do not count, so a delayed start does nothing once everyone has left or
  // is leaving.
  if (GetActive2().empty()) return;
  // A second delayed start (two drops close together, or a drop right after a dismissal) would
  // otherwise restart the loop under a performer that already sings.
  if (IsLoopRunning() && HasSinger()) return;
  // Also reached with the clock running but nobody singing yet: the loop then starts over, so the
  // newcomers need not sit out the rest of a silent round.
  playClock(Horrormode() ? "Loop_Horror" : "Loop");
  onStart.invoke();
}

void BeatManager::StartLoopWithTicket(std::uint32_t ticket) {
  if (ticket == stops_) StartLoop();
}

bool BeatManager::IsLoopRunning() const {
  const Animator* a = animator.get();
  if (!a) return false;
  const std::string state = a->currentStateName();
  return state == "Loop" || state == "Loop_Horror";
}

// A singer is a living performer in a slot that is not in WaitingList. With A singing and B
// waiting the result is true; with B alone it is false.
bool BeatManager::HasSinger() const {
  for (Vocel* v : GetActive2()) {
    const Character* c = v->TempCharacter.get();
    bool waiting = false;
    for (const auto& w : WaitingList) waiting = waiting || w.get() == c;
    if (!waiting) return true;
  }
  return false;
}

void BeatManager::FreeUp_WaitingList(std::string animation) {
  if (!WaitingList.empty()) {
    // Performers start in the order they were placed; one destroyed since is skipped.
    for (std::size_t i = 0; i < WaitingList.size(); ++i)
      if (Character* c = WaitingList[i].get()) c->Play(animation);
    WaitingList.clear();
    return;
  }
  // Performers already singing keep their own loops; only an empty stage stops the clock.
  if (GetActive().empty()) playClock("Inactive");
}

// Performers are not dismissed here; only the clock and the waiting list are reset, and onStop
// tells the rest.
void BeatManager::Stop() {
  ++stops_;
  playClock("Inactive");
  WaitingList.clear();
  onStop.invoke();
}

// Includes performers marked dead for as long as their slot holds them; GetActive2 leaves them
// out. Both return raw pointers, meant for use at once and not for keeping.
std::vector<Vocel*> BeatManager::GetActive() const {
  std::vector<Vocel*> out;
  for (const auto& h : Vocels)
    if (Vocel* v = h.get(); v && v->TempCharacter) out.push_back(v);
  return out;
}

std::vector<Vocel*> BeatManager::GetActive2() const {
  std::vector<Vocel*> out;
  for (const auto& h : Vocels)
    if (Vocel* v = h.get(); v && v->TempCharacter && !v->TempCharacter->dead) out.push_back(v);
  return out;
}

void BeatManager::dismissEveryPerformer() {
  // The list is rebuilt after each dismissal; a leaving performer still counts, so every
  // occupied slot is visited exactly once.
  for (std::size_t index = 0;; ++index) {
    // With three occupied slots the indices 0, 1 and 2 are visited and 3 ends the loop. This
    // relies on DismissMe leaving TempCharacter set: a slot emptied at once would shorten the list
    // and the next one would be skipped.
    const auto active = GetActive();
    if (index >= active.size()) break;
    active[index]->DismissMe();
  }
}

// The ticket count rises and the clock stops before anyone is dismissed, so no earlier delayed
// start can bring the loop back on the cleared stage.
void BeatManager::Refresh() {
  ++stops_;
  playClock("Inactive");
  WaitingList.clear();
  dismissEveryPerformer();
  startRoutine(Wave(Horrormode() ? "Appear2_Horror" : "Appear2"));
  onRefresh.invoke();
  // Set after the dismissals, so the count ends at 0 whatever they did to it.
  stage().ActiveCount = 0;
  UpdateCount();
}

void BeatManager::ShowAds() {
  // The ad front decides whether an interstitial is shown; a run without one shows nothing.
  if (AdsController* ads = AdsController::shared(world()).Instance.get()) ads->ShowInterstitialAd();
}

void BeatManager::setListenerVolume(float v) {
  if (auto* engine = world().services().get<AudioEngine>()) engine->setListenerVolume(v);
}

// Without a panel the switch goes on uncovered. The animator is enabled only for a fade; otherwise
// the plain colour stands from the first moment.
void BeatManager::coverWithPanel(bool black, bool fade) {
  Object* panel = BlackPanel.get();
  if (!panel) return;
  panel->setActive(true);
  if (auto* image = panel->getComponent<Image>()) image->color = black ? Color::black() : Color::white();
  if (auto* anim = panel->getComponent<Animator>()) anim->setEnabled(fade);
}

// The mode changes first, since StartLoop and Refresh choose their states by it. The cover and the
// silence come before the slots change and the performers leave, so that the swap is neither seen
// nor heard; h_switch lifts both later.
void BeatManager::Switch_to_Horror() {
  stage().Horrormode = true;
  if (mods != Mods::Drema) {
    // The Drema dressing brings its own transition panel and keeps the stage audible.
    coverWithPanel(true, fadeOnHorror);
    setListenerVolume(0);
  }
  startRoutine(h_switch());
  for (const auto& h : Vocels)
    if (Vocel* v = h.get()) v->Play("Idle_Horror", -1, 0);
  dismissEveryPerformer();
  if (UiManager* ui = uiManager.get()) ui->HorrorMode_UI(true);
  CallModFunctions(true);
  onHorror.invoke();
  stage().ActiveCount = 0;
  UpdateCount();
}

// Mirrors Switch_to_Horror with a white cover, but makes no exception for Drema: here each mode is
// covered and silenced.
void BeatManager::Back_to_Cute() {
  stage().Horrormode = false;
  coverWithPanel(false, fadeOnCute);
  setListenerVolume(0);
  startRoutine(h_switch());
  for (const auto& h : Vocels)
    if (Vocel* v = h.get()) v->Play("Idle", -1, 0);
  dismissEveryPerformer();
  if (UiManager* ui = uiManager.get()) ui->HorrorMode_UI(false);
  CallModFunctions(false);
  onCute.invoke();
  stage().ActiveCount = 0;
  UpdateCount();
}

// Calls the dressing's "Horror" operation by name, so this class need not know the dressings'
// types. Only the first component that has it is called, and it must take a bool: one of the same
// name with another argument is passed over.
void BeatManager::CallModFunctions(bool horror) {
  Object* dressing = nullptr;
  switch (mods) {
    case Mods::Original: dressing = originalMode.get(); break;
    case Mods::Zindle: dressing = zindleMod.get(); break;
    case Mods::Pupsa: dressing = pupsaMod.get(); break;
    case Mods::Snorvel: dressing = snorvelMod.get(); break;
    case Mods::Drema: dressing = dremaMod.get(); break;
    default: return;  // the other modes have no dressing
  }
  if (!dressing) return;
  for (const auto& c : dressing->components()) {
    const TypeInfo* t = c->typeInfo();
    if (t && t->operation("Horror", ArgKind::Bool)) {
      callOperation(*c, "Horror", OpArg(horror));
      return;
    }
  }
}

// Gone or empty handles still take their 0.05 s, so the rhythm of the wave stays even. With 8
// slots the last one starts after 7 x 0.05 = 0.35 s.
Routine BeatManager::Wave(std::string animation) {
  for (std::size_t i = 0; i < Vocels.size(); ++i) {
    if (Vocel* v = Vocels[i].get()) v->Play(animation, -1, 0);
    co_await wait::seconds(0.05);
  }
}

// Ends a switch 1.2 s after it began. The panel is looked up after the wait, as it may have gone
// meanwhile, and the volume goes to full whatever it was before.
Routine BeatManager::h_switch() {
  co_await wait::seconds(1.2);
  if (Object* panel = BlackPanel.get()) panel->setActive(false);
  setListenerVolume(1);
}

// Vocels and WaitingList are filled at run time and not listed. onRelayout is not listed either,
// so its listeners have to be added in code.
void BeatManager::describe(TypeBuilder<BeatManager>& b) {
  b.field("fadeOnHorror", &BeatManager::fadeOnHorror);
  b.field("fadeOnCute", &BeatManager::fadeOnCute);
  b.field("alwaysHorrorMode", &BeatManager::alwaysHorrorMode);
  b.field("animator", &BeatManager::animator);
  b.field("vocelParent", &BeatManager::vocelParent);
  b.field("BlackPanel", &BeatManager::BlackPanel);
  b.field("uiManager", &BeatManager::uiManager);
  b.field("mods", &BeatManager::mods);
  b.field("originalMode", &BeatManager::originalMode);
  b.field("zindleMod", &BeatManager::zindleMod);
  b.field("pupsaMod", &BeatManager::pupsaMod);
  b.field("snorvelMod", &BeatManager::snorvelMod);
  b.field("dremaMod", &BeatManager::dremaMod);
  b.field("onHorror", &BeatManager::onHorror);
  b.field("onCute", &BeatManager::onCute);
  b.field("onStop", &BeatManager::onStop);
  b.field("onRefresh", &BeatManager::onRefresh);
  b.field("onStart", &BeatManager::onStart);
  b.field("onVocelsInitialized", &BeatManager::onVocelsInitialized);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("StartLoop", &BeatManager::StartLoop);
  b.op("FreeUp_WaitingList", &BeatManager::FreeUp_WaitingList);
  b.op("Stop", &BeatManager::Stop);
  b.op("Refresh", &BeatManager::Refresh);
  b.op("ShowAds", &BeatManager::ShowAds);
  b.op("Switch_to_Horror", &BeatManager::Switch_to_Horror);
  b.op("Back_to_Cute", &BeatManager::Back_to_Cute);
  b.op("CallModFunctions", &BeatManager::CallModFunctions);
}

}  // namespace vrinko::game

using vrinko::game::BeatManager;
VRINKO_COMPONENT(BeatManager)

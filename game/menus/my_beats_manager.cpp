/*
 * Runs the saved-beats library screen: it builds a row per recording and plays, shares and deletes
 * them. The first start launches a routine that waits for the recorder's list, creates the rows,
 * then listens for new recordings. Row buttons come back here through callbacks, and all rows
 * share one audio player, so _currentPlayBeats records which row the player's clip belongs to.
 * Deletion takes two steps, with the chosen row held in _playBeatsToDelet until the popup is
 * answered.
 */
#include "game/menus/my_beats_manager.h"

#include "game/loading/kept_screen.h"
#include "game/loading/remote_load_scene.h"
#include "game/menus/recorder_beats.h"
#include "game/menus/saved_beats_source.h"
#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/template.h"
#include "vrinko/core/world.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

MyBeatsManager::Shared& MyBeatsManager::shared(World& w) { return w.context().get<Shared>(); }
int& MyBeatsManager::backToSceneIndex(World& w) { return RemoteLoadScene::shared(w).backToSceneIndex; }

namespace {
void show(const Handle<Object>& o, bool on) {
  if (Object* x = o.get()) x->setActive(on);
}
void setListenerVolume(World& w, float v) {
  if (auto* audio = w.services().get<AudioEngine>()) audio->setListenerVolume(v);
}
}  // namespace

void MyBeatsManager::awake() {
  setListenerVolume(world(), 1);
  Rekko::Init(world());
  // When keepScreen returns false this is a second copy of the screen. onEnable, start and
  // onDestroy then return at once, so the copy builds no rows and never takes over the recorder's
  // single listener.
  duplicate_ = !keepScreen(*this, shared(world()).Instant, RemoteLoadScene::kMyBeats);
  if (duplicate_) return;
  // Should two entries share an index, the later one wins.
  for (const auto& e : _iconsBeats) _iconsBeatsFullModsDict[e.index] = e;
}

void MyBeatsManager::onEnable() {
  if (duplicate_) return;
  const int backTo = backToSceneIndex(world());
  // Done on enable rather than in start, because the kept screen can be opened from a different
  // place each time. With an index of 1, only the second button is shown; an index outside the
  // list hides them all.
  for (std::size_t i = 0; i < _buttonBackTo.size(); ++i) show(_buttonBackTo[i], static_cast<int>(i) == backTo);
}

void MyBeatsManager::start() {
  if (duplicate_) return;
  startRoutine(firstOpening());
}

Routine MyBeatsManager::firstOpening() {
  Rekko* rekko = Rekko::shared(world()).Instance.get();
  recorder_ = std::make_unique<RecorderBeats>(world(), rekko ? rekko->recorder : Handle<RecorderManager>());
  if (Button* b = _deletConfirm.get()) b->onClick.add([this] { ForceDeletRecord(); }, this);
  if (Button* b = _deletCancel.get()) b->onClick.add([this] { CancelDelete(); }, this);
  SavedBeatsSource* source = recorder_.get();
  // IsInit is also false while there is no recorder, so no rows are made until one exists and has
  // read its list.
  co_await wait::until([source] { return source->IsInit(); });
  setListenerVolume(world(), 1);
  for (const auto& beat : recorder_->records()) AddNewRecord(beat);
  showPlaceholder();
  // Assigned after the loop above, so a recording already taken from records() is not announced a
  // second time. The handle lets the callback do nothing once the screen is gone.
  recorder_->OnCreatNewClipInfo = [self = Handle<MyBeatsManager>(this)](std::shared_ptr<SavedBeat> beat) {
    if (MyBeatsManager* m = self.get()) {
      m->AddNewRecord(std::move(beat));
      show(m->_noBeatsObj, false);
    }
  };
}

void MyBeatsManager::onDestroy() {
  if (duplicate_ || !recorder_) return;
  // Destroying RecorderBeats clears the world's new-recording listener. A duplicate never gets
  // this far, which keeps the listener of the kept screen intact.
  recorder_.reset();
  for (const Handle<Button>* b : {&_deletConfirm, &_deletCancel})
    if (Button* x = b->get()) x->onClick.removeOwner(this);
}

void MyBeatsManager::AddNewRecord(std::shared_ptr<SavedBeat> info) {
  Object* parent = _myBeatsParent.get();
  if (!_beatsElementGenerator || !parent || !info) return;
  Object* made = world().instantiate(*_beatsElementGenerator, parent);
  MyBeatsElement* row = made ? made->getComponentInChildren<MyBeatsElement>(true) : nullptr;
  if (!row) {
    Log::error("MyBeatsManager: the row template has no MyBeatsElement");
    return;
  }
  made->setActive(true);
  auto icon = _iconsBeatsFullModsDict.find(info->indexType);
  // The play and delete callbacks hold a handle, so after the row is destroyed they receive null
  // and return. Sharing needs only the recording, which its callback keeps alive itself.
  Handle<MyBeatsElement> h(row);
  std::shared_ptr<SavedBeat> beat = info;
  row->Init(
      info, icon == _iconsBeatsFullModsDict.end() ? nullptr : &icon->second, [this, h] { togglePlay(h.get()); },
      [this, beat] { share(beat); }, [this, h] { askDelete(h.get()); });
  _beatsElements.push_back(h);
}

// A press has three outcomes: a playing row pauses, the row that is paused in the player resumes,
// and any other row starts from the beginning after the previous one is reset.
void MyBeatsManager::togglePlay(MyBeatsElement* row) {
  if (!row) return;
  AudioPlayer* player = _audioSource.get();
  if (row->IsPlaying()) {
    row->IsPlaying(false);
    // A recording that has played to its end is not paused but stopped, so that the next press
    // starts it again instead of resuming a sound that is over.
    if (player && player->isPlaying()) player->pause();
    else if (player) player->stop();
    return;
  }
  if (Haptics* hap = Haptics::get()) hap->selection();
  MyBeatsElement* current = _currentPlayBeats.get();
  if (current == row && player && player->isPaused()) {
    // The paused row goes on from where it stopped.
    row->IsPlaying(true);
    player->unPause();
    return;
  }
  // This may be the same row, when its recording had ended; its bar then goes back to zero before
  // the restart.
  if (current) {
    current->IsPlaying(false);
    current->ProgressPlaying(0);
  }
  _currentPlayBeats = row;
  row->IsPlaying(true);
  if (player) {
    player->stop();
    player->clip = row->AudioClip();
    if (player->clip) player->play();
  }
}

void MyBeatsManager::update() {
  MyBeatsElement* row = _currentPlayBeats.get();
  const AudioPlayer* player = _audioSource.get();
  // The length is the divisor below, and it is 0 for a recording whose file could not be read. At
  // 30 s into a 120 s recording the bar stands at 0.25.
  if (!row || !row->IsPlaying() || !player || row->timer() <= 0) return;
  row->ProgressPlaying(static_cast<float>(player->time() / row->timer()));
}

void MyBeatsManager::share(const std::shared_ptr<SavedBeat>& beat) {
  if (!recorder_) return;
  if (Haptics* hap = Haptics::get()) hap->selection();
  // Without a word the player cannot tell a share that went from one that did nothing (on the
  // desktop the path goes to the clipboard, which shows nowhere).
  const std::string said = recorder_->Share(beat);
  if (Text* t = _shareNoteText.get()) t->text = said;
  show(_shareNote, true);
  // The earlier timer must end first, or it would hide the new note too soon. With the default 3
  // seconds, a second share 2 seconds after the first keeps the note up until second 5, not 3.
  shareNoteTimer_.stop();
  shareNoteTimer_ = startRoutine(hideShareNote());
}

Routine MyBeatsManager::hideShareNote() {
  co_await wait::seconds(shareNoteSeconds);
  show(_shareNote, false);
}

// Only remembers the row and opens the popup; a row that is playing keeps playing until the
// deletion is confirmed.
void MyBeatsManager::askDelete(MyBeatsElement* row) {
  if (!row) return;
  if (Haptics* hap = Haptics::get()) hap->selection();
  _playBeatsToDelet = row;
  show(_detetPopup, true);
}

void MyBeatsManager::CancelDelete() {
  _playBeatsToDelet.reset();
  show(_detetPopup, false);
}

void MyBeatsManager::ForceDeletRecord() {
  // The handle is emptied at the end, so a repeated confirmation finds no row and deletes nothing
  // more.
  MyBeatsElement* row = _playBeatsToDelet.get();
  if (!row) return;
  if (row == _currentPlayBeats.get()) {
    // The sound stops before its row goes.
    if (AudioPlayer* player = _audioSource.get()) player->stop();
    _currentPlayBeats.reset();
  }
  // Has to come before the row is destroyed, since the recording is read from the row.
  if (recorder_) recorder_->Delete(row->AudioClipInfo());
  // Handles whose row has already gone are dropped too, so that showPlaceholder sees an empty list
  // when no rows are left.
  std::erase_if(_beatsElements, [row](const Handle<MyBeatsElement>& h) { return h.get() == row || !h; });
  world().destroy(&row->object());
  _playBeatsToDelet.reset();
  show(_detetPopup, false);
  showPlaceholder();
}

void MyBeatsManager::showPlaceholder() { show(_noBeatsObj, _beatsElements.empty()); }

void MyBeatsManager::Close() {
  // A paused row is left alone, so it can resume on the next visit. A playing one is stopped and
  // will start from the beginning.
  if (MyBeatsElement* row = _currentPlayBeats.get(); row && row->IsPlaying()) {
    row->IsPlaying(false);
    row->ProgressPlaying(0);
    if (AudioPlayer* player = _audioSource.get()) player->stop();
  }
  backToSceneIndex(world()) = 0;
  object().setActive(false);
}

// Close is handed to the loader before the load starts, so it is in place however soon the next
// screen arrives.
void MyBeatsManager::goBack(void (*load)(World&)) {
  // The library stays up until the next screen is there.
  RemoteLoadScene::shared(world()).OnLoadScene.replace([self = Handle<MyBeatsManager>(this)] {
    if (MyBeatsManager* m = self.get()) m->Close();
  });
  load(world());
}

void MyBeatsManager::GOMenu() { goBack(&RemoteLoadScene::LoadMainMenuScene); }
void MyBeatsManager::GOMod() { goBack(&RemoteLoadScene::LoadSelectModeScene); }
void MyBeatsManager::GOSoundBoard() { goBack(&RemoteLoadScene::LoadSelectSoundBoard); }

// Unlike goBack, this hides the library before the load begins.
void MyBeatsManager::ModsSelection() {
  Close();
  RemoteLoadScene::LoadSelectModeScene(world());
}

void MyBeatsManager::describe(TypeBuilder<MyBeatsManager>& b) {
  b.field("_myBeatsParent", &MyBeatsManager::_myBeatsParent);
  b.field("_noBeatsObj", &MyBeatsManager::_noBeatsObj);
  b.field("_beatsElementGenerator", &MyBeatsManager::_beatsElementGenerator);
  b.field("_iconsBeats", &MyBeatsManager::_iconsBeats);
  b.field("_audioSource", &MyBeatsManager::_audioSource);
  b.field("_detetPopup", &MyBeatsManager::_detetPopup);
  b.field("_deletConfirm", &MyBeatsManager::_deletConfirm);
  b.field("_deletCancel", &MyBeatsManager::_deletCancel);
  // Order matters here: onEnable compares each position in this list with backToSceneIndex.
  b.field("_buttonBackTo", &MyBeatsManager::_buttonBackTo);
  b.field("_shareNote", &MyBeatsManager::_shareNote);
  b.field("_shareNoteText", &MyBeatsManager::_shareNoteText);
  b.field("shareNoteSeconds", &MyBeatsManager::shareNoteSeconds);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("ForceDeletRecord", &MyBeatsManager::ForceDeletRecord);
  b.op("CancelDelete", &MyBeatsManager::CancelDelete);
  b.op("Close", &MyBeatsManager::Close);
  b.op("GOMenu", &MyBeatsManager::GOMenu);
  b.op("GOMod", &MyBeatsManager::GOMod);
  b.op("GOSoundBoard", &MyBeatsManager::GOSoundBoard);
  b.op("ModsSelection", &MyBeatsManager::ModsSelection);
}

VRINKO_COMPONENT(MyBeatsManager)

}  // namespace vrinko::game

/*
 * Runs a recording from the button press to a saved, listed and shareable beat. StartUp hides
 * popups, wires the buttons, reads the stored list, mends it against the files and loads the
 * audio; until it finishes, Record does nothing. Record and update then drive Rekko, which holds
 * the samples, while this class keeps the isRecording flag and the display. A finished recording
 * waits until Save hands it to Rekko or DontSave drops it, and OnClipSaved or OnSaveFailed takes
 * the result of a save. allRecordClips is the list in memory, and storeList writes the whole of it
 * after a change.
 */
#include "game/recording/recorder_manager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game/ads/ads_controller.h"
#include "game/common/key_modal.h"
#include "game/loading/remote_load_scene.h"
#include "game/recording/recording_names.h"
#include "game/recording/rekko.h"
#include "game/recording/wav_writer.h"
#include "vrinko/anim/animator.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/services/share_sheet.h"
#include "vrinko/store/data_folder.h"
#include "vrinko/store/key_value_store.h"
#include "vrinko/store/record_json.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/input_field.h"

namespace vrinko::game {

RecorderManager::Shared& RecorderManager::shared(World& w) { return w.context().get<Shared>(); }

namespace {
// A handle that is unset or whose object is gone is skipped, so callers can hide a popup without
// checking for it.
void show(const Handle<Object>& o, bool on) {
  if (Object* x = o.get()) x->setActive(on);
}
bool shown(const Handle<Object>& o) {
  const Object* x = o.get();
  return x && x->activeSelf();
}
// Pads to at least two digits and never cuts: 7 gives "07", 125 gives "125".
std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}
}  // namespace

// audioClip and timer are left out of the stored text; StartUp fills them again from the wav file.
void AudioClipInfo::describe(RecordBuilder<AudioClipInfo>& b) {
  b.field("name", &AudioClipInfo::name).field("indexType", &AudioClipInfo::indexType);
}

void ListOfAllRecordName::describe(RecordBuilder<ListOfAllRecordName>& b) {
  b.field("allRecordClipInfo", &ListOfAllRecordName::allRecordClipInfo);
}

// ---------------------------------------------------------------- start-up

void RecorderManager::onEnable() {
  // The saved list is loaded once; a start-up cut short by a disabled object starts again.
  if (!_init && !startingUp_) startRoutine(StartUp());
}

// The event lives in the world's shared state and not in this object, so it has to be emptied by
// hand here.
void RecorderManager::onDestroy() { shared(world()).OnCreatNewClipInfo.reset(); }

// A routine, because loading the audio spans frames. The order matters: the list must be read
// before it can be mended, and mended before the loop below, so that recordings listed again get
// their audio in the same pass.
Routine RecorderManager::StartUp() {
  startingUp_ = true;
  for (auto* p : {&TooShort_Popup, &DoneRecording_Popup, &NameBeat_Popup, &BeatSaved_Popup, &onSaving, &SaveFailed_Popup})
    show(*p, false);
  wireButtons();

  // With nothing stored the list stays empty and still counts as readable, so whole recordings
  // found in the folder can be listed again.
  allRecordClips = {};
  bool listReadable = true;
  if (KeyValueStore* store = world().services().get<KeyValueStore>(); store && store->has(ALL_RECORDER_KEY)) {
    const std::string text = store->getString(ALL_RECORDER_KEY);
    std::string why;
    if (!fromJson(text, allRecordClips, &why)) {
      // Whatever a failed parse put into the list is thrown away.
      allRecordClips = {};
      listReadable = false;
      keepUnreadableListAside(text, why);
    }
  }
  mendCutShortSaves(listReadable);
  {
    // One file at a time, in list order; a file that does not load leaves its entry without audio.
    for (std::size_t i = 0; i < allRecordClips.allRecordClipInfo.size(); ++i) {
      // Copied, because the list may change or move in memory while the load is awaited.
      const std::string name = allRecordClips.allRecordClipInfo[i].name;
      co_await Rekko::LoadClip(name, [this, i](std::shared_ptr<const AudioClip> clip, std::string loaded) {
        auto& list = allRecordClips.allRecordClipInfo;
        if (i >= list.size() || list[i].name != loaded) return;  // the list changed meanwhile
        // The length is read before the clip is moved away on the next line.
        list[i].timer = static_cast<float>(clip->lengthSeconds());
        list[i].audioClip = std::move(clip);
        Log::info(str("Saved recording \"", loaded, "\" loaded: ", list[i].timer, " s"));
      }, "wav");
    }
  }
  // From here Record accepts presses, and enabling the object again no longer starts a start-up.
  _init = true;
  startingUp_ = false;
}

// Compares the data folder with the list after a run that ended in the middle of a save. Files
// still carrying the writing suffix are removed, and whole wav files the list does not name are
// appended to it. Without a data folder nothing is done.
void RecorderManager::mendCutShortSaves(bool listReadable) {
  const DataFolder* folder = world().services().get<DataFolder>();
  if (!folder) return;
  const std::string writing = std::string(".wav") + Rekko::kWritingSuffix;
  const auto endsWith = [](const std::string& s, const std::string& end) {
    // Strictly longer, so something must stand before the ending: "a.wav" matches and leaves the
    // name "a", while a file called just ".wav" does not match.
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  };
  bool relisted = false;
  for (const std::string& file : folder->list()) {
    if (endsWith(file, writing)) {
      if (folder->removeUnlocked(file)) Log::info("Removed " + file + ", a recording whose writing was cut short");
      continue;
    }
    // A list kept aside as unreadable is the true list: guessing another one from the files
    // would hide it. Only a list that was read gets its missing recordings back.
    if (!listReadable || storeBlocked_ || !endsWith(file, ".wav")) continue;
    // Cuts the four characters of ".wav": "song.wav" has 8, which leaves "song".
    const std::string name = file.substr(0, file.size() - 4);
    const auto& list = allRecordClips.allRecordClipInfo;
    if (std::any_of(list.begin(), list.end(), [&](const AudioClipInfo& e) { return e.name == name; })) continue;
    std::string head(wav::kHeaderSize, '\0');
    DataFile f = folder->open(file);
    const auto got = f ? f.read(head.data(), head.size()) : std::nullopt;
    // A file that cannot be opened, is shorter than a wav header, or has a length its header does
    // not bear out is not listed, but it stays in the folder.
    if (!got || *got != head.size() || !wav::isWhole(head, f.length())) continue;
    AudioClipInfo info;
    // Only the name can be recovered here, so indexType keeps its default 0, and the entry goes to
    // the end of the list whatever the age of the file.
    info.name = name;
    allRecordClips.allRecordClipInfo.push_back(info);
    relisted = true;
    Log::info("Listed " + file + " again: it was saved but the list was not stored");
  }
  // Stored once for all the entries added, and not at all when the list was already complete.
  if (relisted) storeList();
}

// Saves the text of a list that did not parse under a free name, so that the empty list taking its
// place may later overwrite the stored one. If that copy cannot be made, storeBlocked_ keeps
// storeList from writing over the only text there is.
void RecorderManager::keepUnreadableListAside(const std::string& text, const std::string& why) {
  const DataFolder* folder = world().services().get<DataFolder>();
  std::string kept;
  if (folder) {
    // The test answers true for a name already taken, so a copy kept on an earlier start is not
    // overwritten.
    const std::string stem = names::uniqueName(kUnreadableListName, [folder](const std::string& s) {
      return folder->exists(s + ".json");
    });
    // kept is filled only after a successful write; left empty, it stands both for a missing
    // folder and for a refused write.
    if (folder->writeAll(stem + ".json", text)) kept = (folder->path() / (stem + ".json")).string();
  }
  if (kept.empty()) {
    storeBlocked_ = true;
    Log::error("The saved recordings list \"List_Records\" cannot be read (" + why +
               ") nor kept aside; it is left as it is and new recordings are not stored this time");
    return;
  }
  Log::error("The saved recordings list \"List_Records\" cannot be read (" + why + "); its text is kept in " + kept +
             " and the list starts empty");
}

// Gives each button and the name field its action, with this object as the owner of the handlers.
void RecorderManager::wireButtons() {
  const auto wire = [this](const Handle<Button>& b, std::function<void()> fn) {
    if (Button* x = b.get()) {
      // Drops this object's earlier handler first, so wiring a second time does not make one click
      // act twice.
      x->onClick.removeOwner(this);
      x->onClick.add(std::move(fn), this);
    }
  };
  wire(_OpenSaveButton, [this] {
    show(DoneRecording_Popup, false);
    show(NameBeat_Popup, true);
    // The name field takes the keys at once: a name typed straight away is the name, never a
    // shortcut of the screen behind the popup.
    if (InputField* input = _recorderName.get()) input->activateInputField();
  });
  wire(_DontSaveButton, [this] { DontSave(); });
  wire(_ToShortCloserButton, [this] { show(TooShort_Popup, false); });
  wire(_StopRecorderAndExit, [this] {
    // The recording is dropped and the popups are closed before the other screen is loaded.
    DontSave();
    leaveToRememberedScreen();
  });
  wire(_SaveClipFileButton, [this] { Save(); });
  // The saved popup's words give way to what the share did (the desktop's clipboard shows
  // nowhere), and come back with the next recording.
  if (const Text* t = _savedMessage.get()) savedMessageText_ = t->text;
  wire(_ShareButton, [this] {
    // Before the first save of this session there is no last clip; Share takes the null and
    // answers with a message of its own.
    const ShareReport said = Share(_lastAudioClip ? &*_lastAudioClip : nullptr);
    if (Text* t = _savedMessage.get()) t->text = said.message;
  });
  wire(_OpenBetsButton, [this] {
    show(BeatSaved_Popup, false);
    openLibrary();
  });
  wire(_StopRecordCancelButton, [this] { CancelStopRecord(); });
  wire(_SaveFailedCloserButton, [this] { show(SaveFailed_Popup, false); });
  wire(_BeatSavedCloserButton, [this] { show(BeatSaved_Popup, false); });
  if (InputField* input = _recorderName.get()) {
    input->onSubmit.removeOwner(this);
    input->onSubmit.add([this](const std::string&) { Save(); }, this);  // Enter in the field saves
  }
  markPopupsForKeys();
}

void RecorderManager::markPopupsForKeys() {
  // Every popup takes the keys while it is up; Escape closes the ones that have a close or
  // cancel button and leaves the questions about a finished recording as they are.
  const std::pair<Handle<Object>*, Handle<Button>> popups[] = {{&TooShort_Popup, _ToShortCloserButton},
                                                               {&StopRecord_Popup, _StopRecordCancelButton},
                                                               {&DoneRecording_Popup, {}},
                                                               {&NameBeat_Popup, {}},
                                                               {&BeatSaved_Popup, _BeatSavedCloserButton},
                                                               {&onSaving, {}},
                                                               {&SaveFailed_Popup, _SaveFailedCloserButton}};
  for (const auto& [popup, closer] : popups)
    if (Object* o = popup->get()) KeyModal::Mark(*o, closer);
}

// ---------------------------------------------------------------- the record button

std::string RecorderManager::MaxSuffix(int maxSeconds) {
  // The length limit as bold rich text behind the running time: 240 gives " <b>/04:00</b>", 95
  // gives " <b>/01:35</b>".
  return " <b>/" + twoDigits(maxSeconds / 60) + ":" + twoDigits(maxSeconds % 60) + "</b>";
}

// Fractions of a second are cut, not rounded: 75.9 becomes 75 and shows as "01:15", followed by
// the suffix.
std::string RecorderManager::TimeText(float seconds, const std::string& suffix) {
  const int s = static_cast<int>(seconds);
  return twoDigits(s / 60) + ":" + twoDigits(s % 60) + suffix;
}

// One button for both ends: the first press starts a recording, the next one finishes it if it is
// long enough.
void RecorderManager::Record() {
  if (!_init) return;
  Rekko* rekko = Rekko::shared(world()).Instance.get();
  if (!rekko) return;
  if (isRecording) {
    // Strictly more than the minimum is needed, so a recording of exactly minTimeRecorder still
    // counts as too short.
    if (rekko->recordSamples() > Rekko::secondsToSamples(minTimeRecorder)) {
      // Paused, not cleared: the samples must survive until the player has chosen between saving
      // and dropping them.
      rekko->PauseAudioListenerRecording();
      StopRecord();
      show(DoneRecording_Popup, true);
    } else {
      // Neither paused nor stopped: isRecording stays true and the recording runs on behind the
      // popup, so a later press can still finish it.
      show(TooShort_Popup, true);
    }
    return;
  }
  // A finished recording still waits for its popups (done, naming): no second one over it.
  if (rekko->audioListenerActive) return;

  // The limit is copied at the start, so the bar, the text and the automatic end of one recording
  // all use the same value even if maxRecorderTimer is changed meanwhile.
  _curentMaxRecorderTimer = maxRecorderTimer;
  _curentMaxRecorderTimerString = MaxSuffix(_curentMaxRecorderTimer);
  isRecording = true;
  if (Animator* a = Rec_Button.get()) a->play("Recording");
  if (!shown(RecordingBanner)) show(RecordingBanner, true);
  // Marks on the bar where the recording becomes long enough: a minimum of 60 s with a maximum of
  // 240 s puts the mark at 0.25.
  if (Image* m = ProgressMinImage.get()) m->fillAmount = minTimeRecorder / static_cast<float>(_curentMaxRecorderTimer);
  if (Image* p = ProgressImage.get()) p->fillAmount = 0;
  if (Text* t = RecordingTime.get()) t->text = "00:00 " + _curentMaxRecorderTimerString;
  rekko->StartAudioListenerRecording();
}

// Redraws the progress each frame and watches the limit. The display uses the time in seconds,
// while the end is decided on the sample count, as in Record.
void RecorderManager::update() {
  if (!isRecording) return;
  const Rekko* rekko = Rekko::shared(world()).Instance.get();
  if (!rekko) return;
  const float t = rekko->recordTime();
  const float part = t / static_cast<float>(_curentMaxRecorderTimer);
  if (Image* p = ProgressImage.get()) p->fillAmount = part;
  if (Text* x = RecordingTime.get()) x->text = TimeText(t, _curentMaxRecorderTimerString);
  // Looked at once a frame, so a recording can run slightly past the limit. Ending it clears
  // isRecording, which keeps this from firing again on the next frame.
  if (rekko->recordSamples() > Rekko::secondsToSamples(_curentMaxRecorderTimer)) endRecordingByLength();
}

// The same ending as a press on the button after a long enough recording, without the check for
// the minimum.
void RecorderManager::endRecordingByLength() {
  if (Rekko* rekko = Rekko::shared(world()).Instance.get()) rekko->PauseAudioListenerRecording();
  StopRecord();
  show(DoneRecording_Popup, true);
}

// Resets only the flag, the button's animation and the banner. The captured audio is not touched
// here, so callers pause or clear it in Rekko themselves.
void RecorderManager::StopRecord() {
  // Lets DontSave call this for a recording that has already ended without restarting the idle
  // animation.
  if (!isRecording) return;
  isRecording = false;
  if (Animator* a = Rec_Button.get()) a->play("Idle");
  if (shown(RecordingBanner)) show(RecordingBanner, false);
}

// Only asks the question and remembers where to go. The recording runs on behind the popup until
// the exit button calls DontSave and leaveToRememberedScreen.
void RecorderManager::StopRecordToExit(bool exitToModSelect) {
  _exitToModSelect = exitToModSelect;
  show(StopRecord_Popup, true);
}

void RecorderManager::CancelStopRecord() { show(StopRecord_Popup, false); }

// ---------------------------------------------------------------- saving

void RecorderManager::Save() {
  // Without a name field the name is empty, and the length check below ends the save.
  InputField* input = _recorderName.get();
  const std::string name = input ? input->text : std::string();
  // Counted in UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but is one unit, so it is too
  // short, while "ab" passes. The popup stays open for more typing.
  if (InputField::utf16Length(name) < 2) return;
  // A name that cannot be a file in the data folder is refused; the popup stays and says why.
  if (const std::string why = names::problemWith(name); !why.empty()) {
    if (Text* m = _nameMessage.get()) {
      m->text = why;
      m->object().setActive(true);
    }
    return;
  }
  // Takes away the refusal left by an earlier attempt.
  if (Text* m = _nameMessage.get()) m->object().setActive(false);
  show(NameBeat_Popup, false);
  Rekko* rekko = Rekko::shared(world()).Instance.get();
  if (!rekko) return;
  // The outcome comes back through one of the two callbacks. The name arrives there anew as
  // finalName, and that one must be used for the entry, since it is the name the file got.
  rekko->StopAudioListenerRecording(
      name,
      [this](std::shared_ptr<const AudioClip> clip, std::string finalName) { OnClipSaved(std::move(clip), finalName); },
      onSaving.get(),
      [this](Rekko::SaveStep step, std::string why) { OnSaveFailed(step == Rekko::SaveStep::Write, why); });
}

// Turns a written file into a list entry. The entry joins the list before storeList runs, because
// storeList writes the list as it stands in memory.
void RecorderManager::OnClipSaved(std::shared_ptr<const AudioClip> clip, const std::string& finalName) {
  show(onSaving, false);
  AudioClipInfo info;
  info.name = finalName;
  Shared& s = shared(world());
  info.indexType = s.currentModeIndex;
  // Read before the clip is moved into the entry on the next line; without a clip the length is 0.
  info.timer = clip ? static_cast<float>(clip->lengthSeconds()) : 0.0f;
  info.audioClip = std::move(clip);
  // Kept for the share button, which has no entry of its own to work from.
  _lastAudioClip = info;
  Log::info("currentModeIndex:        " + std::to_string(s.currentModeIndex));
  allRecordClips.allRecordClipInfo.push_back(info);
  // "Saved" only when the list that finds the beat after a restart is stored too. A refused
  // write keeps the beat in this session's list, where the next stored list carries it.
  if (const std::string why = storeList(); why.empty()) {
    // Puts the original words back, since a share after the previous save may have replaced them.
    if (Text* t = _savedMessage.get()) t->text = savedMessageText_;
    show(BeatSaved_Popup, true);
  } else {
    if (Text* t = _saveFailedText.get())
      t->text = "Your beat was recorded, but the list of saved beats could not be stored (" + why +
                "). It plays until the game closes; its file " + finalName + ".wav stays in the game's folder.";
    show(SaveFailed_Popup, true);
  }
  // Sent whether or not the list could be stored: the beat is in this session's list either way.
  s.OnCreatNewClipInfo.invoke(info);
  if (AdsController* ads = AdsController::shared(world()).Instance.get()) ads->ShowInterstitialAd();
  // Emptied so that the next recording does not start with this one's name.
  if (InputField* input = _recorderName.get()) input->setText("");
}

// Adds nothing to the list. When only the read-back failed the file remains, and mendCutShortSaves
// can list it at the next start if it is whole.
void RecorderManager::OnSaveFailed(bool writeFailed, const std::string& why) {
  // The indicator never stays up for ever: it closes and the player is told.
  show(onSaving, false);
  if (Text* t = _saveFailedText.get())
    t->text = writeFailed ? "Your beat could not be saved (" + why + "). No file of it was kept."
                          : "Your beat could not be read back (" + why + "). Its file stays in the game's folder.";
  show(SaveFailed_Popup, true);
  if (InputField* input = _recorderName.get()) input->setText("");
}

// Gives up a recording at whatever step it has reached, running, finished or being named, so it
// closes the popups of all those steps.
void RecorderManager::DontSave() {
  show(StopRecord_Popup, false);
  show(DoneRecording_Popup, false);
  show(TooShort_Popup, false);
  // Leaving from the naming step must not leave the naming popup over the next screen.
  show(NameBeat_Popup, false);
  StopRecord();
  // StopRecord leaves the samples alone, so they are dropped here.
  if (Rekko* rekko = Rekko::shared(world()).Instance.get()) rekko->ClearAudioListenerRecording();
}

// Returns an empty string on success, otherwise a short reason worded to fit into the brackets of
// the message OnClipSaved shows.
std::string RecorderManager::storeList() {
  if (storeBlocked_) {
    Log::error("The recordings list is not stored: the unreadable one could not be kept aside");
    return "the unreadable list could not be kept aside";
  }
  KeyValueStore* store = world().services().get<KeyValueStore>();
  if (!store) return "there is no store";
  // The whole list is written as one text under one key, replacing the previous one; the save
  // below is what makes it last beyond this session.
  store->setString(ALL_RECORDER_KEY, toJson(allRecordClips));
  // The store says why in the log; the player is told in words of the game.
  if (!store->save())
    return store->writable() ? "the disk refused the write" : "the game's store cannot be written now";
  return {};
}

// ---------------------------------------------------------------- the saved list

void RecorderManager::Delete(const AudioClipInfo& audioClipInfo) {
  const std::string name = audioClipInfo.name;  // the argument may be the entry itself
  auto& list = allRecordClips.allRecordClipInfo;
  // Removes the first entry of that name. The loop must end there, because erasing makes the
  // iterator invalid.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->name == name) {
      list.erase(it);
      break;
    }
  }
  const DataFolder* folder = world().services().get<DataFolder>();
  if (folder && folder->exists(name + ".wav") && folder->remove(name + ".wav")) Log::info("File deleted successfully.");
  else Log::error("File does not exist.");
  // Stored whatever became of the file, so an entry whose file was already gone leaves the stored
  // list too.
  storeList();
}

// Works from the given entry and the current world, using no state of this manager. Every way out
// returns whether it worked together with a sentence the share button can show to the player.
RecorderManager::ShareReport RecorderManager::Share(const AudioClipInfo* audio) {
  if (!audio) {
    Log::error("No recording to share");
    return {false, "Nothing to share"};
  }
  World* w = World::current();
  ShareSheet* sheet = w ? w->services().get<ShareSheet>() : nullptr;
  if (!sheet) {
    Log::info("Sharing for Android/iOS only");
    return {false, "Sharing is not available here"};
  }
  const DataFolder* folder = w->services().get<DataFolder>();
  // A name that does not resolve to a path in the data folder is answered like a missing
  // recording.
  const auto path = folder ? folder->resolve(audio->name + ".wav") : std::nullopt;
  if (!path) {
    Log::error("No recording to share");
    return {false, "Nothing to share"};
  }
  // A sheet handed a file that is gone would share nothing, or an empty message, and say it did.
  if (!folder->exists(audio->name + ".wav")) {
    const std::string said = "Cannot share " + audio->name + ": its file is missing";
    Log::error(said);
    return {false, said};
  }
  Log::info(audio->name);
  ShareRequest r;
  r.text = "Virtual Plimsa, sent from Rekko Corvex Virtual Plimsa";
  // Made absolute because the app that receives the path need not run in the game's working
  // folder.
  r.filePath = std::filesystem::absolute(*path).string();
  r.mimeType = "audio/wav";
  r.chooserTitle = "Select sharing app";
  const ShareResult done = sheet->shareAndTell(r);
  switch (done.outcome) {
    case ShareResult::Outcome::Sent: return {true, "Shared " + audio->name};
    case ShareResult::Outcome::Copied:
      return {true, done.folderOpened ? "Copied the path of " + audio->name + " and opened its folder"
                                      : "Copied the path of " + audio->name + ": paste it to share it"};
    case ShareResult::Outcome::FolderOpened: return {true, "Opened the folder of " + audio->name};
    // The one outcome without a return of its own; it goes on to the failure message below.
    case ShareResult::Outcome::NotShared: break;
  }
  // The reason is added only when the sheet gave one, so the sentence does not end in a bare
  // colon.
  return {false, "Could not share " + audio->name + (done.why.empty() ? std::string() : ": " + done.why)};
}

// ---------------------------------------------------------------- leaving

void RecorderManager::leaveToRememberedScreen() {
  // Reads the choice StopRecordToExit stored: true leads to the mode selection, false to the main
  // menu.
  if (_exitToModSelect) RemoteLoadScene::LoadSelectModeScene(world());
  else RemoteLoadScene::LoadMainMenuScene(world());
}

void RecorderManager::openLibrary() {
  // After saving, the library's back button leads to the main menu.
  RemoteLoadScene::shared(world()).backToSceneIndex = 0;
  // Loaded only after the way back has been set, so the library does not open with the target of
  // an earlier visit.
  RemoteLoadScene::LoadMyBeats(world());
}

// The strings are the names that scenes and bindings use, so they must stay the same even when a
// member is renamed. Run-time state such as isRecording and allRecordClips is not listed.
void RecorderManager::describe(TypeBuilder<RecorderManager>& b) {
  b.field("TooShort_Popup", &RecorderManager::TooShort_Popup);
  b.field("StopRecord_Popup", &RecorderManager::StopRecord_Popup);
  b.field("DoneRecording_Popup", &RecorderManager::DoneRecording_Popup);
  b.field("NameBeat_Popup", &RecorderManager::NameBeat_Popup);
  b.field("BeatSaved_Popup", &RecorderManager::BeatSaved_Popup);
  b.field("onSaving", &RecorderManager::onSaving);
  b.field("_recorderName", &RecorderManager::_recorderName);
  b.field("_ToShortCloserButton", &RecorderManager::_ToShortCloserButton);
  b.field("_OpenSaveButton", &RecorderManager::_OpenSaveButton);
  b.field("_DontSaveButton", &RecorderManager::_DontSaveButton);
  b.field("_StopRecorderAndExit", &RecorderManager::_StopRecorderAndExit);
  b.field("_SaveClipFileButton", &RecorderManager::_SaveClipFileButton);
  b.field("_ShareButton", &RecorderManager::_ShareButton);
  b.field("_OpenBetsButton", &RecorderManager::_OpenBetsButton);
  b.field("_StopRecordCancelButton", &RecorderManager::_StopRecordCancelButton);
  b.field("_nameMessage", &RecorderManager::_nameMessage);
  b.field("_savedMessage", &RecorderManager::_savedMessage);
  b.field("SaveFailed_Popup", &RecorderManager::SaveFailed_Popup);
  b.field("_saveFailedText", &RecorderManager::_saveFailedText);
  b.field("_SaveFailedCloserButton", &RecorderManager::_SaveFailedCloserButton);
  b.field("_BeatSavedCloserButton", &RecorderManager::_BeatSavedCloserButton);
  b.field("minTimeRecorder", &RecorderManager::minTimeRecorder);
  b.field("maxRecorderTimer", &RecorderManager::maxRecorderTimer);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Record", &RecorderManager::Record);
  b.op("StopRecord", &RecorderManager::StopRecord);
  b.op("StopRecordToExit", &RecorderManager::StopRecordToExit);
  b.op("Save", &RecorderManager::Save);
  b.op("DontSave", &RecorderManager::DontSave);
  b.op("CancelStopRecord", &RecorderManager::CancelStopRecord);
}

}  // namespace vrinko::game

using vrinko::game::RecorderManager;
VRINKO_COMPONENT(RecorderManager)

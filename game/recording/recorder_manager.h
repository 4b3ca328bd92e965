#pragma once
// RecorderManager: the recorder as the player meets it.
//
// It lives on the persistent capture object (template "Rekko") next to Rekko, with its popups,
// so it works on every screen; each screen's record button (ButtorRecorder) lends it that
// screen's button animation, banner, progress bars and time text. It runs the record button
// (24 s minimum, 240 s maximum), the running time display, the chain of popups (too short, stop
// and leave, done, name it, saving, saved, and "could not be saved"), the saved list that
// persists under "List_Records", sharing and deleting.
//
// States: Loading (the saved list and its clips) -> Idle -> Recording -> Done (capture paused)
// -> Naming -> Saving (written, read back) -> Saved. Leaving a screen while a recording is
// active asks first (StopRecordToExit).
#include <cstdint>
#include <optional>
#include <string>

#include "game/recording/audio_clip_info.h"
#include "vrinko/core/component.h"
#include "vrinko/core/event.h"
#include "vrinko/core/handle.h"
#include "vrinko/core/routine.h"

namespace vrinko {
template <class T>
class TypeBuilder;
class Animator;
class Button;
class Image;
class InputField;
class Text;
class AudioClip;
class World;
}  // namespace vrinko

namespace vrinko::game {

class RecorderManager : public Component {
 public:
  static constexpr const char* ALL_RECORDER_KEY = "List_Records";
  // Where an unreadable list's text is kept (in the data folder), numbered like recordings.
  static constexpr const char* kUnreadableListName = "List_Records.unreadable";

  // What the whole run shares: the level index of the current screen (written when a stage
  // starts), and who is told each new recording after it is saved (one listener at a time: the
  // library screen).
  struct Shared {
    std::int32_t currentModeIndex = 0;
    Slot<const AudioClipInfo&> OnCreatNewClipInfo;
  };
  static Shared& shared(World& w);

  // --- lent by the current screen's record button ---
  Handle<Animator> Rec_Button;
  Handle<Object> RecordingBanner;
  Handle<Image> ProgressImage;
  Handle<Image> ProgressMinImage;
  Handle<Text> RecordingTime;

  // --- the popups, on the capture object ---
  Handle<Object> TooShort_Popup, StopRecord_Popup, DoneRecording_Popup, NameBeat_Popup, BeatSaved_Popup;
  Handle<Object> onSaving;
  Handle<InputField> _recorderName;
  Handle<Button> _ToShortCloserButton, _OpenSaveButton, _DontSaveButton, _StopRecorderAndExit, _SaveClipFileButton,
      _ShareButton, _OpenBetsButton;
  // Our additions: a way back from the stop-and-leave question, the naming popup's message, and
  // the popup that says a save did not end with a playable clip.
  Handle<Button> _StopRecordCancelButton;
  Handle<Text> _nameMessage;
  Handle<Object> SaveFailed_Popup;
  Handle<Text> _saveFailedText;
  Handle<Button> _SaveFailedCloserButton;
  // Closes the saved popup (without it the player could only leave through the library).
  Handle<Button> _BeatSavedCloserButton;
  // The saved popup's text, where its share says what it did.
  Handle<Text> _savedMessage;

  float minTimeRecorder = 24;
  int maxRecorderTimer = 240;
  int _curentMaxRecorderTimer = 0;
  std::string _curentMaxRecorderTimerString;
  bool isRecording = false;
  bool _init = false;
  bool _exitToModSelect = false;
  ListOfAllRecordName allRecordClips;
  std::optional<AudioClipInfo> _lastAudioClip;

  bool IsInit() const { return _init; }

  void Record();
  void StopRecord();
  void StopRecordToExit(bool exitToModSelect);
  void Save();
  void DontSave();
  void Delete(const AudioClipInfo& audioClipInfo);
  // What sharing a recording did, in a few words for the player (the library shows them).
  struct ShareReport {
    bool shared = false;
    std::string message;
  };
  static ShareReport Share(const AudioClipInfo* audio);
  // Hides the stop-and-leave question; the recording goes on.
  void CancelStopRecord();

  // The time text: minutes and seconds, each at least two digits, and the suffix.
  static std::string TimeText(float seconds, const std::string& suffix);
  // " <b>/MM:SS</b>" for a maximum in whole seconds.
  static std::string MaxSuffix(int maxSeconds);

  void onEnable() override;
  void update() override;
  void onDestroy() override;

  static void describe(TypeBuilder<RecorderManager>& b);

 private:
  Routine StartUp();
  void wireButtons();
  void markPopupsForKeys();
  void OnClipSaved(std::shared_ptr<const AudioClip> clip, const std::string& finalName);
  // writeFailed: no file was kept; otherwise the file was written but could not be read back.
  void OnSaveFailed(bool writeFailed, const std::string& why);
  // At start: removes files whose writing was cut short, and lists again whole recordings whose
  // list was never stored (when the list itself could be read).
  void mendCutShortSaves(bool listReadable);
  // Stores the list and flushes the store; "" when stored, else why not.
  std::string storeList();
  void keepUnreadableListAside(const std::string& text, const std::string& why);
  void leaveToRememberedScreen();
  void openLibrary();
  void endRecordingByLength();
  std::string savedMessageText_;  // the saved popup's own words
  bool startingUp_ = false;
  bool storeBlocked_ = false;  // the stored list could not be read nor kept aside: never overwrite it
};

}  // namespace vrinko::game

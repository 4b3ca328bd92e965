#pragma once
// MyBeatsManager: the saved-beats library screen.
//
// Built once on the first visit and kept: leaving hides it, coming back shows the same rows, and
// rows for new recordings are added while it is hidden. It plays one recording at a time through
// one shared player, and deletes a recording after a confirmation that can be cancelled. A share
// says on the screen what it did (shared, copied, or why not) for a few seconds. The back button
// shown is the one of the screen that opened it (the shared backToSceneIndex).
#include <map>
#include <memory>
#include <vector>

#include "game/menus/my_beats_element.h"
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
class AudioPlayer;
template <class T>
class TypeBuilder;
class Button;
class Text;
class World;
struct ObjectTemplate;
}  // namespace vrinko

namespace vrinko::game {

class SavedBeatsSource;
struct SavedBeat;

class MyBeatsManager : public Component {
 public:
  // What the whole run shares: the kept screen, and the screen its back button returns to
  // (0 main menu, 1 mode catalogue, 2 soundboard selection).
  struct Shared {
    Handle<MyBeatsManager> Instant;
  };
  static Shared& shared(World& w);
  // Which back button the library shows: 0 main menu, 1 mode catalogue, 2 soundboard selection;
  // written by whoever opens it. Kept with the loader, which every opener reaches.
  static int& backToSceneIndex(World& w);

  Handle<Object> _myBeatsParent;
  Handle<Object> _noBeatsObj;
  std::shared_ptr<ObjectTemplate> _beatsElementGenerator;
  std::vector<SpriteAndIndex> _iconsBeats;
  std::map<int, SpriteAndIndex> _iconsBeatsFullModsDict;
  Handle<AudioPlayer> _audioSource;  // the one player of every row
  Handle<Object> _detetPopup;
  Handle<Button> _deletConfirm, _deletCancel;
  std::vector<Handle<Object>> _buttonBackTo;
  // The note that says what a share did, and how long it stays.
  Handle<Object> _shareNote;
  Handle<Text> _shareNoteText;
  float shareNoteSeconds = 3.0f;

  void AddNewRecord(std::shared_ptr<SavedBeat> recordClipInfo);
  void ForceDeletRecord();
  void CancelDelete();
  void Close();
  void GOMenu();
  void GOMod();
  void GOSoundBoard();
  void ModsSelection();

  // Rows in list order, the playing one and the one waiting for the delete confirmation.
  const std::vector<Handle<MyBeatsElement>>& rows() const { return _beatsElements; }
  MyBeatsElement* currentRow() const { return _currentPlayBeats.get(); }
  MyBeatsElement* rowToDelete() const { return _playBeatsToDelet.get(); }

  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  static void describe(TypeBuilder<MyBeatsManager>& b);

 private:
  Routine firstOpening();
  void togglePlay(MyBeatsElement* row);
  void askDelete(MyBeatsElement* row);
  void share(const std::shared_ptr<SavedBeat>& beat);
  Routine hideShareNote();
  void showPlaceholder();
  void goBack(void (*load)(World&));

  // The recording controller's list (Rekko.Instance.recorder), seen through the library's rows.
  std::unique_ptr<SavedBeatsSource> recorder_;
  bool duplicate_ = false;
  std::vector<Handle<MyBeatsElement>> _beatsElements;
  Handle<MyBeatsElement> _currentPlayBeats;
  Handle<MyBeatsElement> _playBeatsToDelet;
  RoutineHandle shareNoteTimer_;
};

}  // namespace vrinko::game

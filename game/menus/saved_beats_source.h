#pragma once
// Where the saved-beats library gets its recordings: the list the recording controller keeps
// under "List_Records" ({"allRecordClipInfo":[{"name":..,"indexType":..},..]}, each recording a
// WAV file named after it in the data folder), with deleting, sharing and the one listener told
// of each new recording. The library never stores anything itself.
#include <memory>
#include <string>
#include <vector>

#include "vrinko/core/event.h"

namespace vrinko {
class AudioClip;
}

namespace vrinko::game {

struct SavedBeat {
  std::string name;
  int indexType = 0;  // the level index of the stage it was made on
  double timer = 0;   // length in seconds; 0 when its file could not be read
  std::shared_ptr<AudioClip> audioClip;
};

class SavedBeatsSource {
 public:
  virtual ~SavedBeatsSource() = default;
  // True once the list has been read (the library waits for it).
  virtual bool IsInit() const = 0;
  virtual const std::vector<std::shared_ptr<SavedBeat>>& records() const = 0;
  // Removes the entry, its file and the stored list entry.
  virtual void Delete(const std::shared_ptr<SavedBeat>& beat) = 0;
  // Shares the recording's file; what it did, in a few words for the player.
  virtual std::string Share(const std::shared_ptr<SavedBeat>& beat) = 0;
  // Told of each recording saved from now on (a single listener, assigned).
  Slot<std::shared_ptr<SavedBeat>> OnCreatNewClipInfo;
};

}  // namespace vrinko::game

#pragma once
// The saved-beats library's view of the recording controller's list (RecorderManager: the
// persisted "List_Records" and each recording's clip): rows read it, delete and share through it,
// and hear of each new recording through the world's RecorderManager::Shared OnCreatNewClipInfo.
#include "game/menus/saved_beats_source.h"
#include "vrinko/core/handle.h"

namespace vrinko {
class World;
}

namespace vrinko::game {

class RecorderManager;
struct AudioClipInfo;

class RecorderBeats final : public SavedBeatsSource {
 public:
  // The library of this world: it becomes the one listener of the world's new recordings.
  RecorderBeats(World& world, Handle<RecorderManager> recorder);
  ~RecorderBeats() override;
  RecorderBeats(const RecorderBeats&) = delete;
  RecorderBeats& operator=(const RecorderBeats&) = delete;

  bool IsInit() const override;
  // The controller's list as it is now, in list order (one record per entry, kept by name).
  const std::vector<std::shared_ptr<SavedBeat>>& records() const override;
  void Delete(const std::shared_ptr<SavedBeat>& beat) override;
  std::string Share(const std::shared_ptr<SavedBeat>& beat) override;

 private:
  std::shared_ptr<SavedBeat> beatOf(const AudioClipInfo& info) const;
  const AudioClipInfo* entryOf(const SavedBeat& beat) const;
  World& world_;
  Handle<RecorderManager> recorder_;
  mutable std::vector<std::shared_ptr<SavedBeat>> records_;
};

}  // namespace vrinko::game

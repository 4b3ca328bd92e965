#include "game/menus/recorder_beats.h"

#include "game/recording/audio_clip_info.h"
#include "game/recording/recorder_manager.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/core/world.h"

namespace vrinko::game {

RecorderBeats::RecorderBeats(World& world, Handle<RecorderManager> recorder)
    : world_(world), recorder_(std::move(recorder)) {
  // The library is the one listener of new recordings.
  RecorderManager::shared(world_).OnCreatNewClipInfo = [this](const AudioClipInfo& info) {
    OnCreatNewClipInfo.invoke(beatOf(info));
  };
}

RecorderBeats::~RecorderBeats() { RecorderManager::shared(world_).OnCreatNewClipInfo.reset(); }

bool RecorderBeats::IsInit() const {
  const RecorderManager* r = recorder_.get();
  return r && r->IsInit();
}

std::shared_ptr<SavedBeat> RecorderBeats::beatOf(const AudioClipInfo& info) const {
  auto beat = std::make_shared<SavedBeat>();
  beat->name = info.name;
  beat->indexType = info.indexType;
  beat->timer = info.timer;
  // The player takes a clip it may position and restart; the clip's samples are never changed.
  beat->audioClip = std::const_pointer_cast<AudioClip>(info.audioClip);
  return beat;
}

const std::vector<std::shared_ptr<SavedBeat>>& RecorderBeats::records() const {
  records_.clear();
  if (const RecorderManager* r = recorder_.get())
    for (const auto& info : r->allRecordClips.allRecordClipInfo) records_.push_back(beatOf(info));
  return records_;
}

const AudioClipInfo* RecorderBeats::entryOf(const SavedBeat& beat) const {
  const RecorderManager* r = recorder_.get();
  if (!r) return nullptr;
  for (const auto& info : r->allRecordClips.allRecordClipInfo)
    if (info.name == beat.name) return &info;
  return nullptr;
}

void RecorderBeats::Delete(const std::shared_ptr<SavedBeat>& beat) {
  RecorderManager* r = recorder_.get();
  if (!r || !beat) return;
  if (const AudioClipInfo* info = entryOf(*beat)) {
    r->Delete(*info);
    return;
  }
  // Not in the list (any more): the controller still removes its file, and says so if none.
  AudioClipInfo gone;
  gone.name = beat->name;
  r->Delete(gone);
}

std::string RecorderBeats::Share(const std::shared_ptr<SavedBeat>& beat) {
  const AudioClipInfo* info = beat ? entryOf(*beat) : nullptr;
  return RecorderManager::Share(info).message;
}

}  // namespace vrinko::game

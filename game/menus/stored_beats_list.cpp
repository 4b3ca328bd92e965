/*
 * Keeps the recordings list in memory, in step with its JSON in the key-value store and the WAV
 * files in the data folder. The first call of the static accessor creates the holder object and
 * loads the list; later calls return the same instance. Add and Delete change the list in memory
 * and then write it back whole.
 */
#include "game/menus/stored_beats_list.h"

#include <nlohmann/json.hpp>

#include "vrinko/audio/audio_clip.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/store/data_folder.h"
#include "vrinko/store/key_value_store.h"

namespace vrinko::game {

Handle<StoredBeatsList> StoredBeatsList::instance_;

// Works in two passes: names and stage indexes from the JSON, then the clip and length from each
// WAV file. Entries parsed before a malformed one are kept.
void StoredBeatsList::load() {
  records_.clear();
  const KeyValueStore* store = world().services().get<KeyValueStore>();
  const DataFolder* folder = world().services().get<DataFolder>();
  if (store && store->has(kKey)) {
    try {
      const auto j = nlohmann::json::parse(store->getString(kKey));
      for (const auto& e : j.at("allRecordClipInfo")) {
        auto beat = std::make_shared<SavedBeat>();
        beat->name = e.at("name").get<std::string>();
        beat->indexType = e.at("indexType").get<int>();
        records_.push_back(beat);
      }
    } catch (const nlohmann::json::exception& e) {
      Log::error(std::string("List_Records cannot be read: ") + e.what());
    }
  }
  for (auto& beat : records_) {
    const auto file = folder ? folder->resolve(beat->name + ".wav") : std::nullopt;
    // Prepared in advance for a name that resolve turns down; the loader is given the same string
    // for its own error.
    std::string error = "the name \"" + beat->name + "\" is not allowed in the data folder";
    if (file) beat->audioClip = AudioClip::load(file->string(), error);
    if (beat->audioClip) beat->timer = beat->audioClip->lengthSeconds();
    else Log::error("Error downloading audio: " + error);
  }
  // Set even when reading failed, so that whoever waits on IsInit goes on with what there is.
  init_ = true;
}

// Writes just the name and index; length and clip come from the WAV file at the next load.
void StoredBeatsList::store() {
  KeyValueStore* store = world().services().get<KeyValueStore>();
  if (!store) return;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& b : records_) list.push_back({{"name", b->name}, {"indexType", b->indexType}});
  store->setString(kKey, nlohmann::json{{"allRecordClipInfo", list}}.dump());
  store->save();
}

void StoredBeatsList::Add(std::shared_ptr<SavedBeat> beat) {
  // The list is stored before the listener is told, so the record is already in both places when a
  // row is made for it.
  records_.push_back(beat);
  store();
  OnCreatNewClipInfo.invoke(beat);
}

void StoredBeatsList::Delete(const std::shared_ptr<SavedBeat>& beat) {
  // Matches by pointer, not by name, so pass a record obtained from this list.
  std::erase(records_, beat);
  if (const DataFolder* folder = world().services().get<DataFolder>()) {
    if (!folder->exists(beat->name + ".wav")) Log::error("No file to delete: " + beat->name + ".wav");
    else folder->remove(beat->name + ".wav");
  }
  store();
}

void StoredBeatsList::Share(const std::shared_ptr<SavedBeat>& beat) {
  if (!beat) {
    Log::error("No recording to share");
    return;
  }
  // The desktop has no share sheet for files; the recording is in the data folder.
  Log::info("Sharing for Android/iOS only");
}

SavedBeatsSource* StoredBeatsList::of(World& world) {
  if (StoredBeatsList* l = instance_.get()) return l;
  Object* holder = world.createObject("Recordings");
  world.dontDestroyOnLoad(holder);
  StoredBeatsList* list = holder->addComponent<StoredBeatsList>();
  // Loaded before the instance is published, so later callers get a list that has been read.
  list->load();
  instance_ = list;
  return list;
}

void StoredBeatsList::describe(TypeBuilder<StoredBeatsList>&) {}

VRINKO_COMPONENT(StoredBeatsList)

}  // namespace vrinko::game

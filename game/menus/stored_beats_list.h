#pragma once
// The recordings list as it is stored: "List_Records" in the key-value store and the WAV files
// in the data folder. The library reads it through SavedBeatsSource; saving new recordings is the
// recorder's (Add is how it reports one).
#include "game/menus/saved_beats_source.h"
#include "vrinko/core/component.h"
#include "vrinko/core/handle.h"

namespace vrinko {
class World;
template <class T>
class TypeBuilder;
}

namespace vrinko::game {

// A component on a kept object of its own ("Recordings"), like the recorder that will own the
// list: it lives for the whole run.
class StoredBeatsList : public Component, public SavedBeatsSource {
 public:
  static constexpr const char* kKey = "List_Records";

  // Reads the stored list and each recording's file ("Error downloading audio: ..." for one that
  // cannot be read; it stays in the list without a clip).
  void load();
  // Appends a saved recording, stores the list and tells the listener.
  void Add(std::shared_ptr<SavedBeat> beat);

  bool IsInit() const override { return init_; }
  const std::vector<std::shared_ptr<SavedBeat>>& records() const override { return records_; }
  void Delete(const std::shared_ptr<SavedBeat>& beat) override;
  void Share(const std::shared_ptr<SavedBeat>& beat) override;

  // The run's list, made and read on first use.
  static SavedBeatsSource* of(World& world);
  static void describe(TypeBuilder<StoredBeatsList>& b);

 private:
  void store();
  static Handle<StoredBeatsList> instance_;
  bool init_ = false;
  std::vector<std::shared_ptr<SavedBeat>> records_;
};

}  // namespace vrinko::game

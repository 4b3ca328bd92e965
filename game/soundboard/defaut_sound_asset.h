#pragma once
// The default-sound table: for every sound identity its two cute loops and its two dark loops,
// kept in one data asset (data/default_sounds.json) so that many scenes share one set of clips.
//
// The table is read on the first GetAudio and kept for the rest of the run, in the world's context;
// later calls only look up. Every identity must have exactly one row: a table with a row missing, a duplicate
// identity or a clip that does not load is refused as a whole (the error names the row), and
// GetAudio then hands out no clips instead of guessing.
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/soundboard/sound_name_type.h"

namespace vrinko {
class AudioClip;
class World;
}  // namespace vrinko

namespace vrinko::game {

struct SoundName {
  SoundNameType soundName = SoundNameType::Black;
  std::shared_ptr<AudioClip> soundCut1, soundCut2;    // the cute variant's two loops
  std::shared_ptr<AudioClip> soundDark1, soundDark2;  // the dark variant's two loops
};

struct DefautSoundAsset {
  // The resource name of the table (data/default_sounds.json).
  static constexpr const char* kResourceName = "default_sounds";

  std::vector<SoundName> soundNames;

  // The two loops of an identity, dark or cute, from the table of this world's run. Both stay
  // empty when the table could not be read (the reason was logged once).
  static void GetAudio(World& w, SoundNameType soundName, bool dark, std::shared_ptr<AudioClip>& audioClip1,
                       std::shared_ptr<AudioClip>& audioClip2);

  // Reads a table from its JSON, loading each clip through `loadClip` (which returns
  // nullptr and sets the error when a clip cannot be had). Empty on success, else why not.
  using ClipLoader = std::function<std::shared_ptr<AudioClip>(const std::string& path, std::string& error)>;
  static std::string parse(const nlohmann::json& table, const ClipLoader& loadClip, DefautSoundAsset& out);
  // Exactly one row per identity: empty when so, else the first fault found.
  static std::string checkRows(const std::vector<SoundName>& rows);

  // What the whole run shares: the table once read (or that it could not be), its rows by
  // identity, and how many times it was read from its file.
  struct Shared {
    std::shared_ptr<DefautSoundAsset> asset_;
    std::map<SoundNameType, SoundName> map_;
    bool failed_ = false;
    int loads_ = 0;
  };
  static Shared& shared(World& w);

  // How many times the table was read from its file (once per run).
  static int loads(World& w);
};

}  // namespace vrinko::game

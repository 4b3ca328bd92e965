/*
 * Turns the JSON table into clips that can be looked up by identity. GetAudio triggers the
 * reading, parse builds the rows and loads their clips, checkRows judges the finished list, and
 * accepted rows go into the world's shared map. Errors travel as strings, where an empty one means
 * success, and the first fault ends the reading. The shared state keeps a failure as well as a
 * success, so neither leads to a second read.
 */
#include "game/soundboard/defaut_sound_asset.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "vrinko/audio/audio_clip.h"
#include "vrinko/core/log.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/scene/data_table.h"
#include "vrinko/scene/resources.h"

namespace vrinko::game {

DefautSoundAsset::Shared& DefautSoundAsset::shared(World& w) { return w.context().get<Shared>(); }

namespace {

const char* nameOf(SoundNameType t) {
  for (const auto& [value, name] : EnumNames<SoundNameType>::values)
    if (value == t) return name;
  return "?";
}

// Accepts an identity by its listed name or by its number, and writes out only when it returns
// true. A number with a fraction part, even 2.0, is refused.
bool identityFrom(const nlohmann::json& v, SoundNameType& out) {
  if (v.is_string()) {
    for (const auto& [value, name] : EnumNames<SoundNameType>::values)
      if (v.get<std::string>() == name) {
        out = value;
        return true;
      }
    return false;
  }
  if (v.is_number_integer()) {
    // The range is tested on the wide type before the cast; narrowed to 32 bits first, 4294967296
    // would pass as 0.
    const auto n = v.get<long long>();
    if (n < 0 || n >= kSoundNameTypeCount) return false;
    out = static_cast<SoundNameType>(n);
    return true;
  }
  return false;
}

}  // namespace

std::string DefautSoundAsset::checkRows(const std::vector<SoundName>& rows) {
  int seen[kSoundNameTypeCount] = {};
  for (const SoundName& row : rows) {
    const int i = static_cast<int>(row.soundName);
    // This test must come before the value is used as an index into seen.
    if (i < 0 || i >= kSoundNameTypeCount) return "a row with an identity out of range";
    if (++seen[i] > 1) return std::string("two rows for ") + nameOf(row.soundName);
  }
  // Duplicates have already returned above, so a count here is 0 or 1 and just the zeros are left
  // to report.
  for (int i = 0; i < kSoundNameTypeCount; ++i)
    if (seen[i] == 0) return std::string("no row for ") + nameOf(static_cast<SoundNameType>(i));
  return {};
}

std::string DefautSoundAsset::parse(const nlohmann::json& j, const ClipLoader& loadClip, DefautSoundAsset& out) {
  // A root that is not an object and a missing key both give j.end(), so one test below covers
  // them.
  const auto rows = j.is_object() ? j.find("soundNames") : j.end();
  if (rows == j.end() || !rows->is_array()) return "expected {\"soundNames\": [...]}";
  // Rows are added as they are read, so after an error out holds those before the fault and must
  // not be used; GetAudio drops it.
  out.soundNames.clear();
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const nlohmann::json& r = (*rows)[i];
    const std::string where = "row " + std::to_string(i) + ": ";
    if (!r.is_object()) return where + "not an object";
    SoundName row;
    const auto id = r.find("soundName");
    if (id == r.end() || !identityFrom(*id, row.soundName)) return where + "\"soundName\" is not a sound identity";
    // The entries point into the local row, so they have to be filled before the row is moved into
    // the list.
    struct Column {
      const char* key;
      std::shared_ptr<AudioClip>* clip;
    } columns[] = {{"soundCut1", &row.soundCut1}, {"soundCut2", &row.soundCut2},
                   {"soundDark1", &row.soundDark1}, {"soundDark2", &row.soundDark2}};
    for (const Column& c : columns) {
      const auto v = r.find(c.key);
      if (v == r.end() || !v->is_string()) return where + "\"" + c.key + "\" is not a sound path";
      std::string error;
      *c.clip = loadClip(v->get<std::string>(), error);
      if (!*c.clip) return where + "\"" + c.key + "\": " + error;
    }
    out.soundNames.push_back(std::move(row));
  }
  return checkRows(out.soundNames);
}

void DefautSoundAsset::GetAudio(World& w, SoundNameType soundName, bool dark, std::shared_ptr<AudioClip>& audioClip1,
                                std::shared_ptr<AudioClip>& audioClip2) {
  // Both outputs are emptied first, so an early return cannot leave the caller with clips from a
  // previous call.
  audioClip1.reset();
  audioClip2.reset();
  Shared& s = shared(w);
  if (!s.asset_ && !s.failed_) {
    // First use: the table and its clips, once for the whole run.
    ++s.loads_;
    Resources* res = &Resources::install(w);
    std::string error;
    auto table = res->loadData(kResourceName, &error);
    auto asset = std::make_shared<DefautSoundAsset>();
    if (table) {
      error = parse(table->json, [res](const std::string& path, std::string& why) {
        return res->load<AudioClip>(path, &why);
      }, *asset);
    } else if (error.empty()) {
      // A missing table without a reason would otherwise look like success, since the test below
      // goes by the text alone.
      error = "it could not be read";
    }
    if (!error.empty()) {
      // Later calls skip the loading and find the map empty, so they return no clips and log
      // nothing more.
      s.failed_ = true;
      Log::error(std::string("DefautSoundAsset: the default-sound table cannot be used: ") + error);
      return;
    }
    s.asset_ = asset;
    // The map holds copies of the rows, but the clips are shared pointers, so no audio is
    // duplicated.
    for (const SoundName& row : s.asset_->soundNames) s.map_[row.soundName] = row;
  }
  const auto it = s.map_.find(soundName);
  if (it == s.map_.end()) return;
  audioClip1 = dark ? it->second.soundDark1 : it->second.soundCut1;
  audioClip2 = dark ? it->second.soundDark2 : it->second.soundCut2;
}

// Attempts are counted, not successes: 0 before the first GetAudio and 1 after it, even if the
// table was refused.
int DefautSoundAsset::loads(World& w) { return shared(w).loads_; }

}  // namespace vrinko::game

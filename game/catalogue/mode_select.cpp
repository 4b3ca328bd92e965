/*
 * Fills the cards of the mode catalogue and decides what a tap on one does. The loader turns a
 * JSON list into rows, and ModSelectionManager instantiates the cards and fills them through Init.
 * Click then shows a message, asks the screen to load the stage, or offers a rewarded ad. The
 * reward is stored under a key made from the card's title, and ChequeRewordUnlocked reads it back,
 * so the title must be set before the lock is checked.
 */
#include "game/catalogue/mode_select.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/ads/rewarded_ad_front.h"
#include "game/catalogue/mod_selection_manager.h"
#include "game/loading/remote_load_scene.h"
#include "vrinko/anim/animator.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite.h"
#include "vrinko/scene/resources.h"
#include "vrinko/services/haptics.h"
#include "vrinko/store/key_value_store.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {


namespace {
// How long the loading sign stays up after an ad request; while it shows, further taps on the
// locked card are ignored.
constexpr double kRequestSeconds = 2.0;

// This and the next helpers do nothing when a handle is empty, so a card may leave out parts.
void show(const Handle<Object>& o, bool on) {
  if (Object* x = o.get()) x->setActive(on);
}
bool shown(const Handle<Object>& o) {
  const Object* x = o.get();
  return x && x->activeSelf();
}
void setText(const Handle<Text>& t, const std::string& s) {
  if (Text* x = t.get()) x->text = s;
}
void selectionHaptic() {
  if (Haptics* h = Haptics::get()) h->selection();
}
void play(const Handle<Animator>& a, const char* state) {
  if (Animator* x = a.get(); x && x->hasState(state)) x->play(state);
}
void tell(World& w, const std::string& message) {
  if (ModSelectionManager* screen = ModSelectionManager::shared(w).Instant.get()) screen->ShowMessage(message);
}

ModeSelectData rowFrom(const nlohmann::json& j, Resources& res) {
  ModeSelectData d;
  // A missing key keeps the field's default, while a value of the wrong type rejects the row.
  auto flag = [&](const char* k, bool& v) {
    if (auto it = j.find(k); it != j.end()) {
      if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + k + "\" is not true or false");
      v = it->get<bool>();
    }
  };
  auto text = [&](const char* k, std::string& v) {
    if (auto it = j.find(k); it != j.end()) {
      if (!it->is_string()) throw std::runtime_error(std::string("\"") + k + "\" is not a text");
      v = it->get<std::string>();
    }
  };
  // find() on a value that is not an object finds nothing, so without this test a bare number
  // would pass as a row of defaults.
  if (!j.is_object()) throw std::runtime_error("a row is not an object");
  flag("reword", d.reword);
  flag("newMod", d.newMod);
  flag("downloadable", d.downloadable);
  flag("comingSoon", d.comingSoon);
  text("modeName", d.modeName);
  text("scene", d.scene);
  text("name", d.name);
  text("downloadSize", d.downloadSize);
  text("phase", d.phase);
  std::string texture;
  text("texture", texture);
  if (!texture.empty()) {
    std::string error;
    d.texture = res.load<Sprite>(texture, &error);
    // The picture may be left out, but one that is named and fails to load rejects the row.
    if (!d.texture) throw std::runtime_error("the picture of \"" + d.modeName + "\": " + error);
  }
  return d;
}
}  // namespace

std::string downloadSizeText(std::int64_t bytes) {
  // Rounded up, so a tag never promises less than the download; a stage of a few kilobytes
  // reads as such, not as "0.01 MB".
  const std::int64_t kilobytes = std::max<std::int64_t>(1, (bytes + 999) / 1000);
  // 999,001 bytes round up to 1000 KB and so read "1.0 MB"; 1,234,567 bytes become 13 tenths, "1.3
  // MB"; zero bytes read "1 KB".
  if (kilobytes < 1000) return std::to_string(kilobytes) + " KB";
  const std::int64_t tenths = (bytes + 99999) / 100000;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

void registerModeSelectAssetLoader(World& world) {
  Resources& res = Resources::install(world);
  if (res.hasLoader(ModeSelectAsset::kAssetKind)) return;
  Resources* resources = &res;
  res.registerLoader(ModeSelectAsset::kAssetKind,
                     [resources](const std::filesystem::path& file, const std::string& path) {
                       // A file that cannot be opened is reported by the parse below, which throws
                       // on an empty stream.
                       std::ifstream in(file);
                       nlohmann::json j;
                       try {
                         j = nlohmann::json::parse(in);
                       } catch (const nlohmann::json::exception& e) {
                         throw std::runtime_error(path + ": expected a JSON object (" + e.what() + ")");
                       }
                       auto rows = j.is_object() ? j.find("modeSelectDatas") : j.end();
                       if (rows == j.end() || !rows->is_array())
                         throw std::runtime_error(path + ": expected {\"modeSelectDatas\": [...]}");
                       auto asset = std::make_shared<ModeSelectAsset>();
                       for (std::size_t i = 0; i < rows->size(); ++i) {
                         // One bad row rejects the whole list; the error names the file and the
                         // row, counted from 0.
                         try {
                           asset->modeSelectDatas.push_back(rowFrom((*rows)[i], *resources));
                         } catch (const std::exception& e) {
                           throw std::runtime_error(path + ": row " + std::to_string(i) + ": " + e.what());
                         }
                       }
                       return std::static_pointer_cast<void>(asset);
                     });
}

// ---------------------------------------------------------------- filling

void ModeSelect::Init(const ModeSelectData& row) {
  // SetDownloadableIconActive reads comingSoon and downloadable, and ChequeRewordUnlocked builds
  // its key from modName, so all three are set before those calls.
  isReword = row.reword;
  comingSoon = row.comingSoon;
  setText(modName, row.modeName);
  sceneMode = row.scene;
  setText(creditName, row.name);
  setText(phase, row.phase);
  if (Image* img = mainImage.get()) img->sprite = row.texture;
  show(_newTag, row.newMod);
  show(_comingSoonTag, row.comingSoon);
  // A stage still to come has nothing to play.
  if (Button* play = _clickPlay1.get()) play->object().setActive(!row.comingSoon);
  downloadable = row.downloadable;
  SetDownloadableIconActive(!RemoteLoadScene::IsCachedScene(world(), row.scene));
  setText(downloadSize, row.downloadSize + " MB");
  ChequeRewordUnlocked();
}

void ModeSelect::ShowDownloadBytes(std::int64_t bytes) { setText(downloadSize, downloadSizeText(bytes)); }

// v says that the stage is not cached yet; the tag also needs a stage that is downloadable and
// already out.
void ModeSelect::SetDownloadableIconActive(bool v) { show(_downloadbleTag, v && downloadable && !comingSoon); }

std::string ModeSelect::unlockKey() const {
  // Built from the shown title, so "Title" gives "Title_unlock": a stage whose title text changes
  // is locked again, and two cards with the same title share one lock.
  const Text* t = modName.get();
  return (t ? t->text : std::string()) + "_unlock";
}

void ModeSelect::ChequeRewordUnlocked() {
  if (!isReword) {
    show(_lock, false);
    _unlockde = true;
    return;
  }
  const KeyValueStore* store = world().services().get<KeyValueStore>();
  // Only a stored 1 opens the lock; without a store a reward card stays locked.
  const bool unlocked = store && store->getInt(unlockKey(), 0) == 1;
  show(_lock, !unlocked);
  _unlockde = unlocked;
}

void ModeSelect::start() {
  for (Handle<Button>* b : {&_clickPlay, &_clickPlay1})
    if (Button* x = b->get()) x->onClick.add([this] { Click(); }, this);
  if (Button* c = _credits.get()) c->onClick.add([this] { Inifo(); }, this);
  // Init checks the lock of cards filled from rows; a card marked static has it checked here.
  if (isStatic) ChequeRewordUnlocked();
}

void ModeSelect::onDestroy() {
  for (Handle<Button>* b : {&_clickPlay, &_clickPlay1, &_credits})
    if (Button* x = b->get()) x->onClick.removeOwner(this);
}

// ---------------------------------------------------------------- taps

bool ModeSelect::requesting() const { return shown(_loading); }

void ModeSelect::Click() {
  // Tested before the lock, so a stage still to come neither loads nor offers an ad, even when it
  // is unlocked.
  if (comingSoon) {
    selectionHaptic();
    tell(world(), "This stage is coming soon");
    return;
  }
  if (_unlockde) {
    selectionHaptic();
    play(_animatorMain, "Click");
    if (ModSelectionManager* screen = ModSelectionManager::shared(world()).Instant.get())
      screen->SelectModStatic(sceneMode);
    return;
  }
  RewardedAdFront* ads = RewardedAdFront::shared(world()).Instance.get();
  if (requesting()) return;
  // Without an ad to watch the lock could never open: the player is told instead of left
  // tapping a button that does nothing.
  if (!ads || !ads->HasRewardedAd()) {
    tell(world(), "No video is available to unlock this stage right now");
    return;
  }
  // The sign and its timer are set up before the ad is asked for, so a reward that comes at once
  // can clear both.
  show(_loading, true);
  wait_ = startRoutine(loadingWait());
  // The ad may outlast the card, so the callback holds a handle and does nothing once the card is
  // gone.
  ads->ShowRewardedInterstitialAd([self = Handle<ModeSelect>(this)] {
    if (ModeSelect* m = self.get()) m->onReward();
  });
}

Routine ModeSelect::loadingWait() {
  // The sign is cleared whether or not a reward comes, which lets the player tap again; a later
  // reward still unlocks the stage.
  co_await wait::seconds(kRequestSeconds);
  show(_loading, false);
  wait_ = {};
}

void ModeSelect::onReward() {
  // Saved at once so that the unlock outlasts the run; without a store it holds only until the
  // lock is checked again. The stage is not started here: that takes another tap.
  if (KeyValueStore* store = world().services().get<KeyValueStore>()) {
    store->setInt(unlockKey(), 1);
    store->save();
  }
  _unlockde = true;
  show(_lock, false);
  show(_loading, false);
  if (wait_.running()) wait_.stop();
  wait_ = {};
}

void ModeSelect::Inifo() {
  selectionHaptic();
  play(_animatorCreadit, "Show");
  show(_creditsCard, true);
}

void ModeSelect::CloseInfo() {
  selectionHaptic();
  show(_creditsCard, false);
}

void ModeSelect::describe(TypeBuilder<ModeSelect>& b) {
  b.field("sceneMode", &ModeSelect::sceneMode);
  b.field("isStatic", &ModeSelect::isStatic);
  b.field("isReword", &ModeSelect::isReword);
  b.field("downloadable", &ModeSelect::downloadable);
  b.field("_clickPlay", &ModeSelect::_clickPlay);
  b.field("_clickPlay1", &ModeSelect::_clickPlay1);
  b.field("_credits", &ModeSelect::_credits);
  b.field("_animatorMain", &ModeSelect::_animatorMain);
  b.field("_animatorCreadit", &ModeSelect::_animatorCreadit);
  b.field("_creditsCard", &ModeSelect::_creditsCard);
  b.field("mainImage", &ModeSelect::mainImage);
  b.field("modName", &ModeSelect::modName);
  b.field("creditName", &ModeSelect::creditName);
  b.field("phase", &ModeSelect::phase);
  b.field("downloadSize", &ModeSelect::downloadSize);
  b.field("_lock", &ModeSelect::_lock);
  b.field("_loading", &ModeSelect::_loading);
  b.field("_newTag", &ModeSelect::_newTag);
  b.field("_downloadbleTag", &ModeSelect::_downloadbleTag);
  b.field("_comingSoonTag", &ModeSelect::_comingSoonTag);
  b.field("_unlockde", &ModeSelect::_unlockde);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Click", &ModeSelect::Click);
  b.op("Inifo", &ModeSelect::Inifo);
  b.op("CloseInfo", &ModeSelect::CloseInfo);
  // Called by name, this reads the lock from the store again.
  b.op("ChequeRewordUnlocked", &ModeSelect::ChequeRewordUnlocked);
}

VRINKO_COMPONENT(ModeSelect)

}  // namespace vrinko::game

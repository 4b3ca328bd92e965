/*
 * Keeps two tray icons in step with the stage's mode, shows lyrics while a certain performer is
 * placed, and blanks the tray icon by icon before horror is triggered. awake subscribes to the
 * slots and the clock. A slot event can start the wave through WaveIcons, which runs iconWave on a
 * copy of the tray while the live one is hidden. endWave undoes this, whether the wave ran out or
 * the component was disabled.
 */
#include "game/modes/special_black_and_white.h"

#include "game/modes/tray_picture_copy.h"
#include "game/modes/zindle_special_black.h"
#include "game/stage/beat_manager.h"
#include "game/stage/character.h"
#include "game/stage/darg_drop_ui.h"
#include "game/stage/vocel.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/layout.h"

namespace vrinko::game {

void SpecialBlackAndWhite::awake() {
  for (const auto& h : vocels)
    if (Vocel* v = h.get()) v->onOccupiedChanged.add([this](Vocel* p, bool o) { VocelOccupiedChanged(p, o); }, this);
  if (BeatManager* bm = beatManager.get()) {
    bm->onHorror.add([this] { SetSkelkAndToviIcons(true); }, this);
    bm->onCute.add([this] { SetSkelkAndToviIcons(false); }, this);
  }
}

void SpecialBlackAndWhite::start() { showLyrics(false); }

void SpecialBlackAndWhite::onDisable() {
  for (const auto& h : vocels)
    if (Vocel* v = h.get()) v->onOccupiedChanged.removeOwner(this);
  // The wave stopped with its component: the live tray must not stay hidden.
  endWave();
}

void SpecialBlackAndWhite::onDestroy() {
  // The clock's callbacks stay until destruction, so a mode switch still updates the icons while
  // this component is disabled.
  if (BeatManager* bm = beatManager.get()) {
    bm->onHorror.removeOwner(this);
    bm->onCute.removeOwner(this);
  }
}

void SpecialBlackAndWhite::showLyrics(bool show) {
  // The image only leads to its parent, which is the object switched, so everything in the panel
  // shows or hides together.
  if (Image* t = lyricsText.get())
    if (Object* panel = t->object().parent()) panel->setActive(show);
}

void SpecialBlackAndWhite::SetSkelkAndToviIcons(bool isHorror) {
  // Remembered for VocelOccupiedChanged, which starts no wave once horror is on.
  horrorMode = isHorror;
  // The current, enabled and disabled pictures are replaced together, so an icon never holds
  // pictures of both modes.
  if (DargDropUI* s = skelk.get()) {
    s->SetActiveSprite(isHorror ? skelkHorrorEnabled : skelkCuteEnabled);
    s->Enabled_Icon = isHorror ? skelkHorrorEnabled : skelkCuteEnabled;
    s->Disaled_Icon = isHorror ? skelkHorrorDisabled : skelkCuteDisabled;
  }
  if (DargDropUI* t = tovi.get()) {
    t->SetActiveSprite(isHorror ? toviHorrorEnabled : toviCuteEnabled);
    t->Enabled_Icon = isHorror ? toviHorrorEnabled : toviCuteEnabled;
    t->Disaled_Icon = isHorror ? toviHorrorDisabled : toviCuteDisabled;
  }
}

void SpecialBlackAndWhite::VocelOccupiedChanged(Vocel* p, bool isOccupied) {
  // The icon that placed the slot's performer: the black one starts the wave.
  DargDropUI* placedBy = p ? p->_buttonCharacter.get() : nullptr;
  if (!horrorMode && isOccupied && placedBy && placedBy->Black) WaveIcons();
  // Tested only here because a null p has already made placedBy null, so the line above does not
  // touch it.
  if (!p) return;
  // Part of the name is enough: "Skelk 2" would match as well. Hiding the lyrics relies on the
  // slot still holding its character when it reports that it is free.
  if (Character* c = p->TempCharacter.get(); c && c->object().name().find("Skelk") != std::string::npos)
    showLyrics(isOccupied);
}

// Can also be called by name, which skips the mode and icon tests made in VocelOccupiedChanged.
void SpecialBlackAndWhite::WaveIcons() {
  // One wave at a time: a second would copy the already hidden tray.
  if (wave_.running() || !isActiveAndEnabled()) return;
  wave_ = startRoutine(iconWave());
}

Routine SpecialBlackAndWhite::iconWave() {
  GridLayoutGroup* grid = gridLayout.get();
  // Leaves before anything is hidden, so endWave has nothing to undo.
  if (!grid) co_return;
  TrayPictureCopy copy = copyTrayPictures(grid->object());
  copy_ = copy.root;
  icons.assign(copy.icons.begin(), copy.icons.end());
  grid->object().setActive(false);
  // From here on there is something to undo: if the component is disabled during one of the waits
  // below, endWave brings the tray back.
  trayHidden_ = true;
  co_await wait::seconds(0.1);

  // The copy carries no grid layout: its icons keep the places the live tray gave them.
  if (Object* c = copy_.get(); c && gridLayout)
    c->transform().setSiblingIndex(gridLayout->object().transform().siblingIndex() + 1);
  // waveDuration is the time for each icon, not for the whole wave: 20 icons at 0.05 s take about
  // 1 s. An icon that is already gone still takes its turn.
  for (const auto& h : icons) {
    if (Object* icon = h.get()) icon->setActive(false);
    co_await wait::seconds(waveDuration);
  }
  co_await wait::nextFrame();

  // Horror is requested before endWave shows the live tray again.
  if (ZindleSpecialBlack* z = world().findObjectOfType<ZindleSpecialBlack>()) z->Go_to_Horror_Now();
  endWave();
}

void SpecialBlackAndWhite::endWave() {
  // Reached from both iconWave and onDisable; the flag makes a second call harmless and leaves the
  // tray alone when no wave has hidden it.
  if (!trayHidden_) return;
  trayHidden_ = false;
  if (Object* c = copy_.get()) world().destroy(c);
  copy_.reset();
  icons.clear();
  if (GridLayoutGroup* g = gridLayout.get()) g->object().setActive(true);
}

void SpecialBlackAndWhite::describe(TypeBuilder<SpecialBlackAndWhite>& b) {
  b.field("vocels", &SpecialBlackAndWhite::vocels);
  b.field("beatManager", &SpecialBlackAndWhite::beatManager);
  b.field("lyricsText", &SpecialBlackAndWhite::lyricsText);
  b.field("skelkHorrorEnabled", &SpecialBlackAndWhite::skelkHorrorEnabled);
  b.field("toviHorrorEnabled", &SpecialBlackAndWhite::toviHorrorEnabled);
  b.field("skelkCuteEnabled", &SpecialBlackAndWhite::skelkCuteEnabled);
  b.field("toviCuteEnabled", &SpecialBlackAndWhite::toviCuteEnabled);
  b.field("skelkHorrorDisabled", &SpecialBlackAndWhite::skelkHorrorDisabled);
  b.field("toviHorrorDisabled", &SpecialBlackAndWhite::toviHorrorDisabled);
  b.field("skelkCuteDisabled", &SpecialBlackAndWhite::skelkCuteDisabled);
  b.field("toviCuteDisabled", &SpecialBlackAndWhite::toviCuteDisabled);
  b.field("gridLayout", &SpecialBlackAndWhite::gridLayout);
  b.field("waveDuration", &SpecialBlackAndWhite::waveDuration);
  b.field("skelk", &SpecialBlackAndWhite::skelk);
  b.field("tovi", &SpecialBlackAndWhite::tovi);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("WaveIcons", &SpecialBlackAndWhite::WaveIcons);
  // A call by name also sets horrorMode, and so decides whether the black icon can start a wave.
  b.op("SetSkelkAndToviIcons", &SpecialBlackAndWhite::SetSkelkAndToviIcons);
}

}  // namespace vrinko::game

using vrinko::game::SpecialBlackAndWhite;
VRINKO_COMPONENT(SpecialBlackAndWhite)

/*
 * Finds the recorder through the shared Rekko instance, then tries popup and button pairs in order
 * and clicks for the first usable one.
 */
#include "game/recording/recorder_popup_close.h"

#include <utility>

#include "game/recording/recorder_manager.h"
#include "game/recording/rekko.h"
#include "vrinko/core/object.h"
#include "vrinko/ui/button.h"

namespace vrinko::game {

bool CloseOpenRecorderPopup(World& world) {
  Rekko* rekko = Rekko::shared(world).Instance.get();
  RecorderManager* rm = rekko ? rekko->recorder.get() : nullptr;
  if (!rm) return false;
  // Order is priority: if the saved and too-short popups both show, one call clicks only the saved
  // one's button.
  const std::pair<const Handle<Object>*, const Handle<Button>*> closable[] = {
      {&rm->SaveFailed_Popup, &rm->_SaveFailedCloserButton},
      {&rm->BeatSaved_Popup, &rm->_BeatSavedCloserButton},
      {&rm->TooShort_Popup, &rm->_ToShortCloserButton},
      {&rm->StopRecord_Popup, &rm->_StopRecordCancelButton}};
  for (const auto& [popup, closer] : closable) {
    const Object* o = popup->get();
    Button* b = closer->get();
    // A popup whose button is gone or not interactable is passed over, and the next pair is tried.
    if (o && o->activeInHierarchy() && b && b->interactable) {
      b->onClick.invoke();
      return true;
    }
  }
  return false;
}

}  // namespace vrinko::game

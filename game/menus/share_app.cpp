/*
 * Builds a store link from two settings, hands it to the share sheet and reports the outcome in a
 * note that hides itself. A press runs Share_App from top to bottom. Only the hideNote routine
 * outlives the call, and its handle is kept so that the next press can stop it.
 */
#include "game/menus/share_app.h"

#include "game/common/menu_feedback.h"
#include "game/game_info.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/services/share_sheet.h"
#include "vrinko/settings/settings.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game {

std::string ShareApp::shareText() const {
  // With no Settings service, host and id are empty strings and the text is still built around
  // them.
  const Settings* s = world().services().get<Settings>();
  const std::string host = s ? s->getString("store.pageHost") : std::string();
  const std::string id = s ? s->getString("store.packageId") : std::string();
  return "Hey, Check out this game,\nhttps://" + host + "/store/apps/details?id=" + id;
}

void ShareApp::Share_App() {
  menu::selectionHaptic();
  ShareSheet* sheet = world().services().get<ShareSheet>();
  ShareRequest request;
  request.subject = productName();
  request.text = shareText();
  // A missing sheet and one that returns false count alike: both give the "not available" note and
  // a log warning.
  const bool shared = sheet && sheet->share(request);
  // The desktop's sheet puts the text on the clipboard: say so, or that nothing happened.
  const std::string note = shared ? "Copied to the clipboard: paste it to share " + request.subject
                                  : std::string("Sharing is not available here");
  if (!shared) Log::warning(note);
  if (Text* t = _noteText.get()) t->text = note;
  if (Object* n = _note.get()) n->setActive(true);
  // The earlier timer would hide the new note too soon. With 3 s and presses at 0 s and 2 s, the
  // note stays until 5 s instead of vanishing at 3 s.
  noteTimer_.stop();
  noteTimer_ = startRoutine(hideNote());
}

Routine ShareApp::hideNote() {
  co_await wait::seconds(noteSeconds);
  if (Object* n = _note.get()) n->setActive(false);
}

void ShareApp::describe(TypeBuilder<ShareApp>& b) {
  b.field("_note", &ShareApp::_note);
  b.field("_noteText", &ShareApp::_noteText);
  b.field("noteSeconds", &ShareApp::noteSeconds);
  // --- operations called by name (scene bindings, buttons, clip events) ---
  b.op("Share_App", &ShareApp::Share_App);
}

VRINKO_COMPONENT(ShareApp)

}  // namespace vrinko::game

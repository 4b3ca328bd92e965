/*
 * Turns a button press or a stored answer into the SDK's consent flag. ShowConsentScreen either
 * applies the stored answer or opens the panel, and wires the buttons in both cases. A press goes
 * through SetUserOptedOut, which stores the answer and then has ApplyUserConsent read it back; the
 * caller's callback runs last.
 */
#include "game/ads/consent_manager.h"

#include "game/ads/ads_mediation.h"
#include "vrinko/core/log.h"
#include "vrinko/core/object.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/core/world.h"
#include "vrinko/store/key_value_store.h"
#include "vrinko/ui/button.h"

namespace vrinko::game {

namespace {
void showObject(const Handle<Object>& o, bool on) {
  if (Object* x = o.get()) x->setActive(on);
}
}  // namespace

void ConsentManager::awake() {
  if (!adsMediation) adsMediation = object().getComponent<AdsMediation>();
}

void ConsentManager::ShowConsentScreen(std::function<void()> callback) {
  KeyValueStore* store = world().services().get<KeyValueStore>();
  if (store && store->has(kKey)) {
    Log::info("Consent already chosen");
    showObject(consentPanel, false);
    ApplyUserConsent();
    // With a stored answer the callback runs before this method returns. Otherwise it waits for a
    // button, so the caller must not rely on either timing.
    if (callback) callback();
  } else {
    showObject(consentPanel, true);
  }
  // Each button keeps its own copy of the callback, and a later press runs it again, so it must
  // bear repeated calls; AdsMediation::Init does, through its initRan_ flag.
  for (const Handle<Button>& b : agreeButton)
    if (Button* x = b.get())
      x->onClick.add(
          [this, callback] {
            SetUserOptedOut(false);
            if (callback) callback();
          },
          this);
  for (const Handle<Button>& b : disagreeButton)
    if (Button* x = b.get())
      x->onClick.add(
          [this, callback] {
            SetUserOptedOut(true);
            if (callback) callback();
          },
          this);
}

void ConsentManager::SetUserOptedOut(bool optedOut) {
  if (KeyValueStore* store = world().services().get<KeyValueStore>()) {
    // Written before ApplyUserConsent, which takes the answer from the store and not from the
    // parameter.
    store->setInt(kKey, optedOut ? 1 : 0);
    store->save();
  }
  showObject(consentPanel, false);
  ApplyUserConsent();
  Log::info(std::string("Opted Out ") + (optedOut ? "True" : "False"));
}

void ConsentManager::ApplyUserConsent() {
  const KeyValueStore* store = world().services().get<KeyValueStore>();
  const int stored = store ? store->getInt(kKey, 0) : 0;
  // The stored number means the opposite of the flag: 1 gives false, 0 gives true.
  if (AdsMediation* m = adsMediation.get()) m->SetConsent(stored != 1);
}

// The handlers capture this, so they are removed by owner. Enabling the component again does not
// bring them back; ShowConsentScreen has to be called again.
void ConsentManager::onDisable() {
  for (const auto* list : {&agreeButton, &disagreeButton})
    for (const Handle<Button>& b : *list)
      if (Button* x = b.get()) x->onClick.removeOwner(this);
}

void ConsentManager::describe(TypeBuilder<ConsentManager>& b) {
  b.field("consentPanel", &ConsentManager::consentPanel);
  b.field("agreeButton", &ConsentManager::agreeButton);
  b.field("disagreeButton", &ConsentManager::disagreeButton);
  b.field("adsMediation", &ConsentManager::adsMediation);
}

VRINKO_COMPONENT(ConsentManager)

}  // namespace vrinko::game

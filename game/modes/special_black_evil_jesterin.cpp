/*
 * Listens to the performer's play requests and runs an endless routine that keeps putting random
 * horror sprites on the renderer. OnPlay is the only control: it starts, restarts or stops the
 * routine through cor. The routine has no end of its own, so that handle must stay current.
 */
#include "game/modes/special_black_evil_jesterin.h"

#include "game/stage/character.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/core/reflect_codec.h"
#include "vrinko/render/sprite.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {

void SpecialBlackEvilJesterin::awake() {
  // A performer set in the data wins; the one on the same object is only the fallback.
  if (!character) character = object().getComponent<Character>();
  if (Character* c = character.get()) c->onPlay.add([this](std::string a) { OnPlay(a); }, this);
}

void SpecialBlackEvilJesterin::onDestroy() {
  if (Character* c = character.get()) c->onPlay.removeOwner(this);
}

// The match is a case-sensitive substring: "Loop1" starts the flicker, "loop" does not.
void SpecialBlackEvilJesterin::OnPlay(const std::string& anim) {
  if (anim.find("Loop") != std::string::npos) {
    // One flicker at a time: a second loop request replaces the running one.
    cor.stop();
    cor = startRoutine(randomPictures());
  } else if (cor) {
    // The last random picture stays on the renderer, as nothing here puts another back.
    cor.stop();
  }
}

Routine SpecialBlackEvilJesterin::randomPictures() {
  for (;;) {
    // An empty list has no valid index to draw, so that turn is skipped and the routine keeps
    // waiting.
    if (!horrorSprites.empty())
      if (SpriteRenderer* r = spriteRenderer.get())
        r->sprite = horrorSprites[static_cast<std::size_t>(Random::range(0, static_cast<int>(horrorSprites.size())))];
    co_await wait::seconds(animationSpeedMultiplier * 0.02);
  }
}

void SpecialBlackEvilJesterin::describe(TypeBuilder<SpecialBlackEvilJesterin>& b) {
  b.field("animationSpeedMultiplier", &SpecialBlackEvilJesterin::animationSpeedMultiplier);
  b.field("character", &SpecialBlackEvilJesterin::character);
  b.field("spriteRenderer", &SpecialBlackEvilJesterin::spriteRenderer);
  b.field("horrorSprites", &SpecialBlackEvilJesterin::horrorSprites);
}

}  // namespace vrinko::game

using vrinko::game::SpecialBlackEvilJesterin;
VRINKO_COMPONENT(SpecialBlackEvilJesterin)

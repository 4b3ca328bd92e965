/*
 * Creates the audio engine, registers it as a world service and adds a post-frame system that
 * drives it, up to the current game time when offline and through pump() otherwise.
 */
#include "vrinko/audio/audio_engine.h"

#include <cmath>

#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

namespace vrinko {

AudioEngine& AudioEngine::install(World& world, const AudioOptions& options) {
  auto engine = std::make_shared<AudioEngine>(options);
  AudioEngine& e = *engine;
  world.engine().services().set<AudioEngine>(engine);
  World* w = &world;
  e.setDueTimeSource([w] { return w->time().dueTime(); });
  // Held weakly so the per-frame system does not keep the engine alive; once it is gone the system
  // does nothing.
  std::weak_ptr<AudioEngine> weak = engine;
  if (e.offline()) {
    world.engine().addSystem(Phase::PostFrame, [w, weak] {
      if (auto a = weak.lock()) a->renderUntil(std::llround(w->time().time * kAudioOutputRate));
    });
  } else {
    world.engine().setTimeSource(e.makeTimeSource());
    world.engine().addSystem(Phase::PostFrame, [weak] {
      if (auto a = weak.lock()) a->pump();
    });
  }
  return e;
}

}  // namespace vrinko

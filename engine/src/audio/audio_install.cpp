/*
 * Makes an AudioEngine the world's service and ties their clocks together: live, the engine
 * supplies the world's time and is pumped in PostFrame; offline, the world's time decides how far
 * audio is rendered.
 */
#include "vrinko/audio/audio_install.h"

#include <cmath>

#include "vrinko/core/world.h"

namespace vrinko::audio {

AudioEngine& install(World& world, const AudioOptions& options) {
  auto engine = std::make_shared<AudioEngine>(options);
  AudioEngine& e = *engine;
  world.services().set<AudioEngine>(engine);
  World* w = &world;
  e.setDueTimeSource([w] { return w->time().dueTime(); });
  // Held weakly so that the systems do not keep the engine alive.
  std::weak_ptr<AudioEngine> weak = engine;
  if (e.offline()) {
    world.addSystem(Phase::PostFrame, [w, weak] {
      if (auto a = weak.lock()) a->renderUntil(std::llround(w->time().time * AudioEngine::kOutputRate));
    });
  } else {
    world.setTimeSource(e.makeTimeSource());
    world.addSystem(Phase::PostFrame, [weak] {
      if (auto a = weak.lock()) a->pump();
    });
  }
  return e;
}

}  // namespace vrinko::audio

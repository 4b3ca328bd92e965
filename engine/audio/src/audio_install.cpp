#include "vrinko/audio/audio_engine.h"

#include <cmath>

#include "vrinko/core/world.h"

namespace vrinko {

AudioEngine& AudioEngine::install(World& world, const AudioOptions& options) {
  auto engine = std::make_shared<AudioEngine>(options);
  AudioEngine& e = *engine;
  world.services().set<AudioEngine>(engine);
  World* w = &world;
  e.setDueTimeSource([w] { return w->time().dueTime(); });
  std::weak_ptr<AudioEngine> weak = engine;
  if (e.offline()) {
    world.addSystem(Phase::PostFrame, "audio", [w, weak] {
      if (auto a = weak.lock()) a->renderUntil(std::llround(w->time().time * kAudioOutputRate));
    });
  } else {
    world.setTimeSource(e.makeTimeSource());
    world.addSystem(Phase::PostFrame, "audio", [weak] {
      if (auto a = weak.lock()) a->pump();
    });
  }
  return e;
}

}  // namespace vrinko

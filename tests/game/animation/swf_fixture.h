#pragma once
// The stage of the stage tests (with audio and a voice log) plus vector-drawn pieces: a
// performer whose picture is one vector clip with both loops (and a muted clip), and a slot drawn
// by a cute and a horror SwfVocelWrapper.
#include <memory>
#include <string>
#include <vector>

#include "game/animation/swf_wrapper.h"
#include "game/stage/stage_context.h"
#include "game/stage/swf_vocel_wrapper.h"
#include "modes/horror_fixture.h"
#include "vrinko/anim/vector_clip.h"
#include "vrinko/render/sprite.h"

namespace vrinko::game::test {

// A clip of `frames` frames at `rate` frames a second; every frame its own sprite.
inline std::shared_ptr<VectorClip> vectorClip(int frames, float rate, const std::string& name = "clip") {
  auto c = std::make_shared<VectorClip>();
  c->name = name;
  c->frameRate = rate;
  for (int i = 0; i < frames; ++i)
    c->frames.push_back(Sprite::solid(Color::white(), {8, 8}, name + "_" + std::to_string(i)));
  return c;
}

struct VectorPerformerOptions {
  int frames = 200;
  float rate = 96;  // 96 frames = one loop of the test clock
  int firstLoopFrame = 0;
  int secondLoopFrame = 96;
  int idleFrame = 1;
};

class SwfStageTest : public HorrorStageTest {
 protected:
  std::shared_ptr<AudioClip> sound1 = clip("sound1", 0.2), sound2 = clip("sound2", 0.2);

  // Performer "Vec": Character + SwfWrapper; child "Clip" (the animated clip), child "Muted".
  std::shared_ptr<ObjectTemplate> vectorPerformer(VectorPerformerOptions o = {}) {
    return std::make_shared<CodeTemplate>("Vec", [this, o](World& w, Object* parent) {
      Object* obj = w.createObject("Vec", parent);
      auto* c = obj->addComponent<Character>();
      c->Sound1 = sound1;
      c->Sound2 = sound2;
      auto* wrapper = obj->addComponent<SwfWrapper>();
      wrapper->firstLoopFrame = o.firstLoopFrame;
      wrapper->secondLoopFrame = o.secondLoopFrame;
      wrapper->idleFrame = o.idleFrame;
      Object* animated = w.createObject("Clip", obj);
      animated->addComponent<SpriteRenderer>();
      animated->addComponent<VectorClipPlayer>()->setClip(vectorClip(o.frames, o.rate, "vec"));
      animated->addComponent<VectorClipController>();
      Object* muted = w.createObject("Muted", obj);
      muted->addComponent<SpriteRenderer>();
      muted->addComponent<VectorClipPlayer>()->setClip(vectorClip(o.frames, o.rate, "muted"));
      muted->setActive(false);
      c->onPlay.add([this, &w](std::string a) { plays.push_back({"Vec", std::move(a), w.time().dueTime()}); });
      return obj;
    });
  }

  Character* dropTemplate(int slot, std::shared_ptr<ObjectTemplate> t) {
    Vocel* v = slots.at(static_cast<std::size_t>(slot));
    IconDrag drag;
    drag.performer = std::move(t);
    StageContext::of(world).IsDragging = true;
    v->DragEnter();
    StageContext::of(world).IsDragging = false;
    v->Drop(drag);
    return v->TempCharacter.get();
  }

  static VectorClipPlayer& clipOf(Character& c) {
    return *c.object().transform().find("Clip")->object().getComponent<VectorClipPlayer>();
  }
  static VectorClipPlayer& mutedOf(Character& c) {
    return *c.object().transform().find("Muted")->object().getComponent<VectorClipPlayer>();
  }

  // The output sample on which a sound started at this due time begins.
  static std::int64_t sampleAt(double due) { return std::llround(due * 48000) + AudioEngine::kSchedulingDelay; }
};

}  // namespace vrinko::game::test

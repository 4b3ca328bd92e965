#pragma once
// A small headless stage for the stage tests: a clock whose animator runs a real loop clip
// (2 s long, boundaries at 0 s "Loop1" and 1 s "Loop2"), a row of slots under "PositionParent",
// each on its own holder with a shared audio player, an overlay manager with one overlay per
// slot, and performer templates that record every play request with its due time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/stage/beat_manager.h"
#include "game/stage/buttons_vocel.h"
#include "game/stage/character.h"
#include "game/stage/darg_drop_ui.h"
#include "game/stage/stage_context.h"
#include "game/stage/vocel.h"
#include "game/stage/world_position.h"
#include "loop_clock_controller.h"
#include "vrinko/anim/animator.h"
#include "vrinko/anim/animator_controller.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/log.h"
#include "vrinko/core/template.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/render/sprite_renderer.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game::test {

inline constexpr double kLoop = 1.0;  // seconds between two boundaries of the test clock
inline constexpr double kFps = 64.0;  // a power of two: frame times are exact in binary

struct PlayRecord {
  std::string performer;
  std::string animation;
  double due;
};

inline const char* kSlotController = R"({
  "default": "Idle",
  "states": [{"name": "Idle"}, {"name": "Idle_Horror"}, {"name": "Selected"}, {"name": "Selected_Horror"},
             {"name": "Appear"}, {"name": "Appear2"}, {"name": "Appear2_Horror"}]})";

// The target of a handle that a test expects to be alive.
template <class T>
T& live(const Handle<T>& h) {
  T* t = h.get();
  if (!t) throw std::runtime_error("the handle's target is gone");
  return *t;
}

class StageTest : public ::testing::Test {
 protected:
  World world{std::make_unique<FixedStepTimeSource>(kFps)};
  BeatManager* clock = nullptr;
  Animator* clockAnimator = nullptr;
  std::vector<Vocel*> slots;
  WorldPosition* overlays = nullptr;
  std::vector<PlayRecord> plays;
  std::vector<std::int32_t> counts;  // what OnUpdateCounList heard

  StageTest() { resetStatics(); }
  ~StageTest() override { resetStatics(); }

  static void resetStatics() {
  }

  // Builds the stage in one construction scope, so awake runs in scene order: clock, then slots.
  // dressSlot may add to each slot object before the stage wakes (pictures of its own).
  void buildStage(int slotCount, Mods mods = Mods::Original,
                  const std::function<void(Object& slot, int index)>& dressSlot = {}) {
    world.engine().beginConstruction();
    Object* clockObj = world.createObject("BeatManager");
    clockAnimator = clockObj->addComponent<Animator>();
    clockAnimator->controller = AnimatorController::parse(kClockController, "clock");
    clock = clockObj->addComponent<BeatManager>();
    clock->mods = mods;
    clock->onVocelsInitialized.add([this] { createOverlays(); });

    Object* row = world.createObject("PositionParent");
    auto slotController = AnimatorController::parse(kSlotController, "slot");
    for (int i = 0; i < slotCount; ++i) {
      Object* holder = world.createObject("Holder" + std::to_string(i), row);
      holder->addComponent<AudioPlayer>()->playOnAwake = false;
      Object* slotObj = world.createObject("Vocel" + std::to_string(i), holder);
      slotObj->addComponent<SpriteRenderer>();
      slotObj->addComponent<Animator>()->controller = slotController;
      if (dressSlot) dressSlot(*slotObj, i);
      slots.push_back(slotObj->addComponent<Vocel>());
    }
    world.engine().endConstruction();
    StageContext::of(world).OnUpdateCounList = [this](std::int32_t n) { counts.push_back(n); };
  }

  // What the theme manager does when the clock has found its slots: one overlay per slot.
  void createOverlays() {
    Object* follow = world.createObject("Canvas_Follow");
    overlays = follow->addComponent<WorldPosition>();
    auto overlayTemplate = std::make_shared<CodeTemplate>("Overlay", [](World& w, Object* parent) {
      Object* root = w.createObject("Overlay", parent);
      Object* buttons = w.createObject("Buttons", root);
      auto* bv = buttons->addComponent<ButtonsVocel>();
      bv->Mute = w.createObject("Mute", buttons)->addComponent<Image>();
      bv->OnlyMe = w.createObject("OnlyMe", buttons)->addComponent<Image>();
      root->setActive(false);
      return root;
    });
    overlays->vocelCanvasTemplate = overlayTemplate->build(world, follow);
    overlays->vocelCanvasTemplateAsset = overlayTemplate;
    overlays->InstantiateVocelCanvases(static_cast<int>(clock->Vocels.size()));
  }

  struct PerformerOptions {
    bool forceFirstLoop = false;
    bool inPlaceExit = false;  // stays on stage while leaving (a performer "still leaving")
  };

  // A performer template whose Character records its play requests.
  std::shared_ptr<ObjectTemplate> performer(const std::string& name) { return performer(name, PerformerOptions{}); }
  std::shared_ptr<ObjectTemplate> performer(const std::string& name, PerformerOptions o) {
    return std::make_shared<CodeTemplate>(name, [this, name, o](World& w, Object* parent) {
      Object* obj = w.createObject(name, parent);
      auto* c = obj->addComponent<Character>();
      c->forceFirstLoop = o.forceFirstLoop;
      c->inPlaceExit = o.inPlaceExit;
      c->mainSprite = obj->addComponent<SpriteRenderer>();
      Object* muted = w.createObject("Muted", obj);
      c->muteSprite = muted->addComponent<SpriteRenderer>();
      muted->setActive(false);
      c->onPlay.add([this, name, &w](std::string a) { plays.push_back({name, std::move(a), w.time().dueTime()}); });
      return obj;
    });
  }

  // A drop as the icon and the event system make it: the drag comes over the slot, then is let
  // go there, carrying the performer.
  Character* drop(int slot, const std::string& name) { return drop(slot, name, PerformerOptions{}); }
  Character* drop(int slot, const std::string& name, PerformerOptions o) {
    return dropTemplate(slot, performer(name, o));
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

  // Steps until the game time is at least t.
  void stepUntil(double t) {
    while (world.time().time + 1e-9 < t) world.step();
  }

  std::vector<PlayRecord> playsOf(const std::string& name) const {
    std::vector<PlayRecord> out;
    for (const auto& p : plays)
      if (p.performer == name) out.push_back(p);
    return out;
  }

  // The performer on a slot; a test that asks for one expects it to be there.
  Character& performerOn(int i) const {
    Character* c = slots.at(static_cast<std::size_t>(i))->TempCharacter.get();
    if (!c) throw std::runtime_error("no performer on slot " + std::to_string(i));
    return *c;
  }

  // The slot's empty-slot picture.
  SpriteRenderer& slotPicture(int i) const {
    auto* s = slots.at(static_cast<std::size_t>(i))->object().getComponent<SpriteRenderer>();
    if (!s) throw std::runtime_error("slot without a picture");
    return *s;
  }

  std::string clockState() const { return clockAnimator->currentStateName(); }
  std::string slotState(int i) const {
    return slots.at(static_cast<std::size_t>(i))->object().getComponent<Animator>()->currentStateName();
  }
  ButtonsVocel* overlayOf(int i) const { return &live(overlays->buttonsVocel.at(static_cast<std::size_t>(i))); }
  bool muted(int i) const { return slots.at(static_cast<std::size_t>(i))->GetIsMuted(); }
};

}  // namespace vrinko::game::test

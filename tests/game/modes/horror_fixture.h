#pragma once
// The small stage of the stage tests with what the horror switch needs around it: a black
// performer template (a recording Character with ZindleSpecialBlack), an evil performer, a black
// screen template that notes when it was made, and optionally the offline audio engine with a
// voice log.
#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "voice_log.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/modes/zindle_special_black.h"
#include "game/stage/stage_context.h"
#include "stage/stage_fixture.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/ui/canvas.h"

namespace vrinko::game::test {

inline constexpr double kFrame = 1.0 / kFps;

using VoiceRow = vrinko::testing::VoiceLogRow;

class HorrorStageTest : public StageTest {
 protected:
  std::vector<double> blackScreensMade;  // due times at which a black screen was created
  std::function<void(ZindleSpecialBlack&)> configureBlack = [](ZindleSpecialBlack&) {};
  PerformerOptions blackOptions;
  AudioEngine* engine = nullptr;
  std::filesystem::path dir;

  ~HorrorStageTest() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  void enableAudio() {
    dir = vrinko::testing::scratchDir("vrinko_horror");
    std::filesystem::create_directories(dir);
    AudioOptions o;
    o.output = AudioOptions::Output::Offline;
    o.voiceLogPath = (dir / "voices.csv").string();
    engine = &AudioEngine::install(world, o);
  }

  // Every voice the mixer started (ends the audio output).
  std::vector<VoiceRow> voices() {
    engine->shutdown();
    return vrinko::testing::readVoiceLog(dir / "voices.csv");
  }

  static std::shared_ptr<AudioClip> clip(const char* name, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * 48000);
    return AudioClip::fromSamples(name, 1, 48000, std::vector<float>(frames, 0.1f));
  }

  std::shared_ptr<ObjectTemplate> blackScreenTemplate() {
    return std::make_shared<CodeTemplate>("BlackBlink", [this](World& w, Object* parent) {
      Object* o = w.createObject("BlackBlink", parent);
      o->addComponent<Canvas>();
      o->addComponent<Image>()->color = Color::black();
      blackScreensMade.push_back(w.time().dueTime());
      return o;
    });
  }

  // The black performer: a recording performer named "Black" with its switch behaviour.
  std::shared_ptr<ObjectTemplate> blackTemplate() {
    auto base = performer("Black", blackOptions);
    auto evil = performer("Evil");
    auto screen = blackScreenTemplate();
    return std::make_shared<CodeTemplate>("Black", [this, base, evil, screen](World& w, Object* parent) {
      Object* o = base->build(w, parent);
      auto* z = o->addComponent<ZindleSpecialBlack>();
      z->Black_Evil_Template = evil;
      z->BlackBlinkPanel_Template = screen;
      configureBlack(*z);
      return o;
    });
  }

  // Drops the black performer on a slot, as a drag of `icon` (if any) would.
  ZindleSpecialBlack* dropBlack(int slot, DargDropUI* icon = nullptr) {
    Vocel* v = slots.at(static_cast<std::size_t>(slot));
    IconDrag drag;
    drag.icon = icon;
    drag.performer = blackTemplate();
    StageContext::of(world).IsDragging = true;
    v->DragEnter();
    StageContext::of(world).IsDragging = false;
    v->Drop(drag);
    Character* c = v->TempCharacter.get();
    return c ? c->object().getComponent<ZindleSpecialBlack>() : nullptr;
  }

  // The due time of every switch to horror.
  std::vector<double> switches;
  void recordSwitches() {
    clock->onHorror.add([this] { switches.push_back(world.time().dueTime()); });
  }
};

}  // namespace vrinko::game::test

#pragma once
// A small headless soundboard for the board tests: a clock whose animator runs a real loop clip
// (2 s long, boundaries at 0 s "Loop1" and 1 s "Loop2"), a popup with its arrows and buttons,
// an error message, and buttons in a grid parent, each with its own animator (whose "Loop1" /
// "Loop2" clips raise PlaySound_1 / PlaySound_2 at their start), one audio player and two short
// clips. Audio is rendered offline in lockstep with a voice log, so every start has its sample.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/soundboard/gradient_effect.h"
#include "game/soundboard/music_slot.h"
#include "game/soundboard/popup_manager.h"
#include "game/soundboard/soundboard_context.h"
#include "game/soundboard/soundboard_manager.h"
#include "loop_clock_controller.h"
#include "scratch_dir.h"
#include "voice_log.h"
#include "vrinko/anim/animator.h"
#include "vrinko/anim/animator_controller.h"
#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/services/haptics.h"
#include "vrinko/ui/graphic.h"

namespace vrinko::game::test {

inline constexpr double kBoardLoop = 1.0;  // seconds between two boundaries of the test clock
inline constexpr double kBoardFps = 64.0;  // a power of two: frame times are exact in binary
inline constexpr std::int64_t kRate = 48000;

inline const char* kButtonController = R"({
  "default": "Idle",
  "states": [{"name": "Idle"}, {"name": "Waiting"}, {"name": "Shake"}, {"name": "Appear"},
    {"name": "Loop1", "clip": {"name": "Loop1", "length": 1, "events": [{"time": 0, "function": "PlaySound_1"}]}},
    {"name": "Loop2", "clip": {"name": "Loop2", "length": 1, "events": [{"time": 0, "function": "PlaySound_2"}]}}]})";

inline const char* kPopupController = R"({
  "default": "Hidden",
  "states": [{"name": "Hidden"},
    {"name": "Appear", "clip": {"name": "Appear", "length": 0.1, "tracks": [
      {"path": "", "property": "localScale", "keys": [{"t": 0, "v": 0}, {"t": 0.1, "v": 1}]}]}},
    {"name": "Hide", "clip": {"name": "Hide", "length": 0.1, "tracks": [
      {"path": "", "property": "localScale", "keys": [{"t": 0, "v": 1}, {"t": 0.1, "v": 0}]}]}}]})";

inline const char* kErrorController = R"({"default": "Hidden", "states": [{"name": "Hidden"}, {"name": "Show"}]})";

using BoardVoice = vrinko::testing::VoiceLogRow;

class BoardTest : public ::testing::Test {
 protected:
  std::filesystem::path dir_;
  std::unique_ptr<World> world_;
  AudioEngine* audio = nullptr;
  Haptics* haptics = nullptr;
  SoundboardManager* board = nullptr;
  PopupManager* popup = nullptr;
  Animator* clock = nullptr;
  Animator* errorMessage = nullptr;
  Object* popupObject = nullptr;
  Object* arrowUp = nullptr;
  Object* arrowDown = nullptr;
  std::vector<MusicSlot*> buttons;
  std::vector<std::int32_t> counts;  // what OnUpdateCounList heard

  void SetUp() override {
    dir_ = vrinko::testing::scratchDir("vrinko_board");
    std::filesystem::create_directories(dir_);
    world_ = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(kBoardFps));
    AudioOptions o;
    o.output = AudioOptions::Output::Offline;
    o.voiceLogPath = (dir_ / "voices.csv").string();
    audio = &AudioEngine::install(*world_, o);
    haptics = &Haptics::install(*world_);
  }
  void TearDown() override {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  World& world() { return *world_; }

  static std::shared_ptr<AudioClip> clip(const std::string& name, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    return AudioClip::fromSamples(name, 1, static_cast<int>(kRate), std::vector<float>(frames, 0.1f));
  }

  // Builds a board of `count` buttons in one construction scope. Clips last one loop unless
  // said otherwise; swf buttons sound in vector-clip mode.
  void buildBoard(int count, bool swf = false, double clipSeconds = kBoardLoop) {
    World& w = world();
    w.engine().beginConstruction();
    Object* boardObject = w.createObject("Board");
    clock = boardObject->addComponent<Animator>();
    clock->controller = AnimatorController::parse(kClockController, "clock");
    board = boardObject->addComponent<SoundboardManager>();
    popup = boardObject->addComponent<PopupManager>();

    popupObject = w.createObject("Popup");
    popupObject->transform().setLocalScale({0, 0, 1});
    popupObject->addComponent<Animator>()->controller = AnimatorController::parse(kPopupController, "popup");
    popup->Popup = popupObject;
    arrowUp = w.createObject("ArrowUp", popupObject);
    arrowDown = w.createObject("ArrowDown", popupObject);
    popup->ArrowUp = arrowUp;
    popup->ArrowDown = arrowDown;
    auto iconWithGlow = [&](const char* name) {
      Object* icon = w.createObject(name, popupObject);
      auto* image = icon->addComponent<Image>();
      icon->addComponent<GradientEffect>()->overlay = w.createObject("Glow", icon);
      return image;
    };
    popup->MuteIcon = iconWithGlow("Mute");
    popup->FocusIcon = iconWithGlow("Focus");

    Object* error = w.createObject("ErrorMessage");
    errorMessage = error->addComponent<Animator>();
    errorMessage->controller = AnimatorController::parse(kErrorController, "error");
    board->ErrorMessage = errorMessage;

    Object* grid = w.createObject("Buttons");
    auto controller = AnimatorController::parse(kButtonController, "button");
    for (int i = 0; i < count; ++i) {
      const std::string name = "Slot" + std::to_string(i);
      Object* o = w.createObject(name, grid);
      o->addComponent<AudioPlayer>()->playOnAwake = false;
      auto* m = o->addComponent<MusicSlot>();
      auto* a = o->addComponent<Animator>();
      a->controller = controller;
      m->soundboardManager = board;
      m->swfMod = swf;
      m->loopLength = kBoardLoop;
      m->Sound1 = clip(name + "_1", clipSeconds);
      m->Sound2 = clip(name + "_2", clipSeconds);
      m->Icon = o->addComponent<Image>();
      Object* muted = w.createObject("Muted", o);
      muted->setActive(false);
      m->MutedPanel = muted;
      board->AllButtons.emplace_back(a);
      buttons.push_back(m);
    }
    w.engine().endConstruction();
    SoundboardContext::of(world()).OnUpdateCounList = [this](std::int32_t n) { counts.push_back(n); };
    world().step();  // the first frame: every start has run
  }

  void runFor(double seconds) { world().stepSeconds(seconds); }
  double now() { return world().time().time; }
  // Steps to just past game time t.
  void runUntil(double t) {
    while (now() < t + 1e-9) world().step();
  }

  std::string stateOf(const MusicSlot* m) {
    const Animator* a = m->animator.get();
    return a ? a->currentStateName() : "";
  }
  std::string clockState() { return clock->currentStateName(); }
  bool muted(const MusicSlot* m) { return m->IsMuted() && m->MutedPanel->activeSelf(); }
  bool unmuted(const MusicSlot* m) { return !m->IsMuted() && !m->MutedPanel->activeSelf(); }

  // Every voice the mixer started, in order (closes the log).
  std::vector<BoardVoice> voices() {
    audio->shutdown();
    return vrinko::testing::readVoiceLog(dir_ / "voices.csv");
  }
  static std::vector<BoardVoice> of(const std::vector<BoardVoice>& all, const std::string& clipName) {
    std::vector<BoardVoice> out;
    for (const auto& v : all)
      if (v.clip == clipName) out.push_back(v);
    return out;
  }
};

}  // namespace vrinko::game::test

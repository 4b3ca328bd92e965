/*
 * Each test gets its own world and audio engine, writing to a log in a scratch directory. A test
 * builds objects from the silent-file-free clips and plain sprites made here, steps the world to a
 * chosen time, then reads back which voices started. Reading shuts the engine down, so it comes
 * last.
 */
#pragma once
// A fixed-step world (60 fps) with offline lockstep audio and a voice log, for the animation
// players: which sounds started, on which output sample.
#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "voice_log.h"
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vrinko/audio/audio_clip.h"
#include "vrinko/audio/audio_engine.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/world.h"
#include "vrinko/render/sprite.h"

namespace vrinko::game::testing {

using Voice = vrinko::testing::VoiceLogRow;

class PerformerWorld : public ::testing::Test {
 protected:
  static constexpr double kFps = 60.0;

  void SetUp() override {
    dir_ = vrinko::testing::scratchDir("vrinko_anim");
    std::filesystem::create_directories(dir_);
    world_ = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(kFps));
    AudioOptions o;
    o.output = AudioOptions::Output::Offline;
    o.voiceLogPath = (dir_ / "voices.csv").string();
    engine_ = &AudioEngine::install(*world_, o);
  }
  void TearDown() override {
    // The world goes before the directory that holds its voice log; engine_ must not be used after
    // this.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  static std::shared_ptr<AudioClip> clip(const char* name, double seconds = 0.1) {
    // The fraction is cut off: 0.1 s gives 4800 mono samples.
    const auto frames = static_cast<std::size_t>(seconds * 48000);
    return AudioClip::fromSamples(name, 1, 48000, std::vector<float>(frames, 0.1f));
  }
  static std::shared_ptr<Sprite> sprite(const std::string& name) {
    return Sprite::solid(Color::white(), {256, 384}, name);
  }
  // Takes an absolute world time, not a duration; a time already reached steps nothing. The small
  // tolerance keeps rounding in the summed frame times from costing an extra frame.
  void runUntil(double seconds) {
    while (world_->time().time < seconds - 1e-9) world_->step();
  }
  // Every voice the mixer started, in order (closes the log).
  std::vector<Voice> voices() {
    engine_->shutdown();
    return vrinko::testing::readVoiceLog(dir_ / "voices.csv");
  }
  // Exact name matches, kept in start order.
  static std::vector<Voice> named(const std::vector<Voice>& all, const std::string& name) {
    std::vector<Voice> out;
    for (const auto& v : all)
      if (v.clip == name) out.push_back(v);
    return out;
  }

  std::filesystem::path dir_;
  std::unique_ptr<World> world_;
  AudioEngine* engine_ = nullptr;
};

}  // namespace vrinko::game::testing

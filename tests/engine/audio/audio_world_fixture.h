#pragma once
// A fixed-step world (60 fps) with the audio engine rendering offline in lockstep, the whole
// output captured through the output filter and every started voice in a voice log.
#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "voice_log.h"
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vrinko/audio/audio_engine.h"
#include "vrinko/audio/audio_player.h"
#include "vrinko/core/component.h"
#include "vrinko/core/object.h"
#include "vrinko/core/world.h"

namespace vrinko::testing {

// Runs actions at exact game times, as scheduled calls: each one's due time is its time.
class Timeline : public Component {
 public:
  void at(double seconds, std::function<void()> fn) { actions_.emplace_back(seconds, std::move(fn)); }
  void start() override {
    const double now = world().time().dueTime();
    for (auto& [t, fn] : actions_) invoke(fn, t - now);
  }

 private:
  std::vector<std::pair<double, std::function<void()>>> actions_;
};

using VoiceRow = vrinko::testing::VoiceLogRow;

class AudioWorldTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kDelay = AudioEngine::kSchedulingDelay;

  void SetUp() override {
    dir_ = vrinko::testing::scratchDir("vrinko_audio");
    std::filesystem::create_directories(dir_);
    world_ = std::make_unique<World>(std::make_unique<FixedStepTimeSource>(60.0));
    AudioOptions o;
    o.output = AudioOptions::Output::Offline;
    o.voiceLogPath = (dir_ / "voices.csv").string();
    o.mixOutPath = (dir_ / "mix.wav").string();
    engine_ = &AudioEngine::install(*world_, o);
    engine_->setOutputFilter([this](float* d, int frames, int channels) {
      for (int i = 0; i < frames * channels; i += channels) {
        left_.push_back(d[i]);
        right_.push_back(d[i + 1]);
      }
    });
    timeline_ = world_->createObject("Timeline")->addComponent<Timeline>();
  }
  void TearDown() override {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The output sample a voice started by a callback due at t begins on.
  static std::int64_t sampleOf(double t) { return std::llround(t * 48000) + kDelay; }

  AudioPlayer* player(const std::string& name, Object* parent = nullptr) {
    auto* p = world_->createObject(name, parent)->addComponent<AudioPlayer>();
    p->playOnAwake = false;
    return p;
  }
  void runUntil(double seconds) {
    while (world_->time().time < seconds) world_->step();
  }
  float out(std::int64_t sample) const { return left_.at(static_cast<std::size_t>(sample)); }

  std::vector<VoiceRow> voiceLog() {
    engine_->shutdown();
    std::string header;
    std::ifstream in(dir_ / "voices.csv");
    std::getline(in, header);
    EXPECT_EQ(header, "sample,clip,object");
    return vrinko::testing::readVoiceLog(dir_ / "voices.csv");
  }

  std::filesystem::path dir_;
  std::unique_ptr<World> world_;
  AudioEngine* engine_ = nullptr;
  Timeline* timeline_ = nullptr;
  std::vector<float> left_, right_;
};

}  // namespace vrinko::testing

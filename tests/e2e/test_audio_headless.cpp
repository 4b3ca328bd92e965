// Headless sessions write the whole output mix (--mix-out) and a row per voice started
// (--voice-log); the two agree to the sample.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vrinko/audio/master_bus.h"

namespace {

namespace fs = std::filesystem;

constexpr float kToneLevel = 0.25f;  // a steady tone, so every one of its samples is recognisable

class HeadlessAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vrinko_e2e_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  void write(const char* name, const std::string& text) const { std::ofstream(dir_ / name) << text; }

  // Half a second of a steady level, at the output rate.
  void writeTone() const {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path("tone.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<float> d(24000, kToneLevel);
    sf_writef_float(f, d.data(), 24000);
    sf_close(f);
  }

  // A scene with one object whose audio player plays the tone when it is created.
  void writeScene() const {
    write("scene.json", R"({
  "name": "AudioCheck",
  "objects": [
    { "name": "Speaker", "active": true,
      "components": [ { "type": "AudioPlayer",
                        "fields": { "clip": ")" + path("tone.wav") + R"(", "playOnAwake": true } } ] }
  ]
})");
  }

  int run(const std::string& script) const {
    write("session.txt", script);
    const std::string cmd = std::string(VRINKO_BINARY) + " --headless --script " + path("session.txt") +
                            " --mix-out " + path("mix.wav") + " --voice-log " + path("voices.csv") +
                            " --log " + path("session.log");
    return std::system(cmd.c_str());
  }

  struct Mix {
    int rate = 0, channels = 0;
    std::vector<float> samples;
  };
  Mix readMix() const {
    Mix m;
    SF_INFO info{};
    SNDFILE* f = sf_open(path("mix.wav").c_str(), SFM_READ, &info);
    if (!f) return m;
    // A mix under 4 GB is a RIFF WAV file (it becomes RF64 only past that, on closing).
    std::ifstream head(path("mix.wav"), std::ios::binary);
    char magic[5] = {};
    head.read(magic, 4);
    EXPECT_STREQ(magic, "RIFF");
    m.rate = info.samplerate;
    m.channels = info.channels;
    m.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, m.samples.data(), info.frames);
    sf_close(f);
    return m;
  }

  std::vector<std::vector<std::string>> readVoiceLog() const {
    std::ifstream in(path("voices.csv"));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::stringstream ss(line);
      std::string field;
      while (std::getline(ss, field, ',')) fields.push_back(field);
      rows.push_back(fields);
    }
    return rows;
  }

  fs::path dir_;
};

TEST_F(HeadlessAudioTest, MixCoversTheWholeSession) {
  ASSERT_EQ(run("wait 2\nquit\n"), 0);
  const Mix mix = readMix();
  EXPECT_EQ(mix.rate, 48000);
  ASSERT_EQ(mix.channels, 2);
  // Two seconds of session, give or take the frame the quit lands in.
  const auto frames = static_cast<long>(mix.samples.size() / 2);
  EXPECT_GE(frames, 2 * 48000 - 800);
  EXPECT_LE(frames, 2 * 48000 + 2 * 800);
  const auto rows = readVoiceLog();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"sample", "clip", "object"}));
}

TEST_F(HeadlessAudioTest, VoiceLogRowMarksTheSampleWhereTheVoiceSounds) {
  writeTone();
  writeScene();
  ASSERT_EQ(run("load " + path("scene.json") + "\nwait 1\nquit\n"), 0);
  const auto rows = readVoiceLog();
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[1].size(), 3u);
  EXPECT_EQ(rows[1][1], "tone");
  EXPECT_EQ(rows[1][2], "Speaker");
  const long start = std::stol(rows[1][0]);
  EXPECT_GE(start, 2048);  // never before the scheduling delay

  const Mix mix = readMix();
  ASSERT_EQ(mix.channels, 2);
  ASSERT_GT(mix.samples.size(), static_cast<std::size_t>(2 * (start + 24000)));
  for (long s = 0; s < start; ++s) ASSERT_EQ(mix.samples[static_cast<std::size_t>(2 * s)], 0.0f) << s;
  // The master bus scales every voice by its headroom; the tone then sounds for exactly its length.
  for (long s = start; s < start + 24000; ++s) {
    ASSERT_EQ(mix.samples[static_cast<std::size_t>(2 * s)], kToneLevel * vrinko::kMasterHeadroom) << s;
    ASSERT_EQ(mix.samples[static_cast<std::size_t>(2 * s + 1)], kToneLevel * vrinko::kMasterHeadroom) << s;
  }
  EXPECT_EQ(mix.samples[static_cast<std::size_t>(2 * (start + 24000))], 0.0f);
}

}  // namespace

// Clip loading: files are read whole and brought to the output rate once.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "vrinko/audio/audio_clip.h"

namespace vrinko {
namespace {

namespace fs = std::filesystem;

struct FileCase {
  const char* file;
  int format;
  int rate;
  int channels;
};

// A sine at 440 Hz, one second, written with libsndfile in the case's format.
std::string writeTone(const fs::path& dir, const FileCase& c) {
  const std::string path = (dir / c.file).string();
  SF_INFO info{};
  info.samplerate = c.rate;
  info.channels = c.channels;
  info.format = c.format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
  if (!f) return path;
  std::vector<float> data(static_cast<std::size_t>(c.rate * c.channels));
  for (int i = 0; i < c.rate; ++i)
    for (int ch = 0; ch < c.channels; ++ch)
      data[static_cast<std::size_t>(i * c.channels + ch)] =
          0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / c.rate));
  sf_writef_float(f, data.data(), c.rate);
  sf_close(f);
  return path;
}

class ClipLoadTest : public ::testing::TestWithParam<FileCase> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vrinko_clip_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(ClipLoadTest, ReadsAndConvertsToTheOutputRate) {
  const FileCase c = GetParam();
  std::string error;
  auto clip = AudioClip::load(writeTone(dir_, c), error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->name(), fs::path(c.file).stem().string());
  EXPECT_EQ(clip->channels(), c.channels > 2 ? 2 : c.channels);
  EXPECT_EQ(clip->frequency(), 48000);
  EXPECT_EQ(clip->sourceFrequency(), c.rate);
  // Lossy codecs may pad or trim a few frames; PCM and FLAC are exact.
  const int slack = (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS ? 2048 : 0;
  EXPECT_NEAR(static_cast<double>(clip->samples()), 48000.0, slack);
  EXPECT_NEAR(clip->lengthSeconds(), 1.0, slack / 48000.0 + 1e-9);
  // A real resampler keeps the tone: the sample a quarter second in (after any codec delay) is
  // still on the sine, within a few percent.
  const std::size_t at = static_cast<std::size_t>(12000) * static_cast<std::size_t>(clip->channels());
  const double expected = 0.5 * std::sin(2 * M_PI * 440.0 * 12000 / 48000.0);
  if (slack == 0) {
    EXPECT_NEAR(clip->data()[at], expected, 0.02);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ClipLoadTest,
    ::testing::Values(FileCase{"mono44k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1},
                      FileCase{"stereo48k.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2},
                      FileCase{"stereo22k.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2},
                      FileCase{"quad48k.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 4}));

TEST(ClipLoad, MissingFileIsAnErrorNamingIt) {
  std::string error;
  EXPECT_EQ(AudioClip::load("/nonexistent/dir/beat.wav", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/dir/beat.wav"), std::string::npos) << error;
}

TEST(ClipLoad, SamplesAtTheOutputRateAreKeptUntouched) {
  std::vector<float> d = {0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f};
  auto clip = AudioClip::fromSamples("pair", 2, 48000, d);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_EQ(clip->data(), d);
}

}  // namespace
}  // namespace vrinko

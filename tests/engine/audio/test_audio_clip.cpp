// Clip loading: files are brought to the output rate once; 16-bit files at the output rate stay
// 16-bit; uncompressed files are decoded when their samples are first needed.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <string>
#include <vector>

#include "vrinko/audio/audio_clip.h"
#include "vrinko/core/log.h"

namespace vrinko {
namespace {

namespace fs = std::filesystem;

struct FileCase {
  const char* file;
  int format;
  int rate;
  int channels;
  SampleFormat held;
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

// A temporary folder for the files a test writes.
class ClipDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vrinko_clip_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

class ClipLoadTest : public ClipDirTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ClipLoadTest, ReadsAndConvertsToTheOutputRate) {
  const FileCase c = GetParam();
  std::string error;
  auto clip = AudioClip::load(writeTone(dir_, c), error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->name(), fs::path(c.file).stem().string());
  EXPECT_EQ(clip->channels(), c.channels > 2 ? 2 : c.channels);
  EXPECT_EQ(clip->frequency(), 48000);
  EXPECT_EQ(clip->sourceFrequency(), c.rate);
  EXPECT_EQ(clip->format(), c.held);
  // Lossy codecs may pad or trim a few frames; PCM and FLAC are exact.
  const int slack = (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS ? 2048 : 0;
  EXPECT_NEAR(static_cast<double>(clip->samples()), 48000.0, slack);
  EXPECT_NEAR(clip->lengthSeconds(), 1.0, slack / 48000.0 + 1e-9);
  // A real resampler keeps the tone: the sample a quarter second in (after any codec delay) is
  // still on the sine, within a few percent.
  const std::size_t at = static_cast<std::size_t>(12000) * static_cast<std::size_t>(clip->channels());
  const double expected = 0.5 * std::sin(2 * M_PI * 440.0 * 12000 / 48000.0);
  if (slack == 0) {
    EXPECT_NEAR(clip->sampleAt(at), expected, 0.02);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ClipLoadTest,
    ::testing::Values(FileCase{"mono44k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, SampleFormat::Float32},
                      FileCase{"stereo48k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, SampleFormat::Int16},
                      FileCase{"quad48k16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 4, SampleFormat::Int16},
                      FileCase{"stereo48k.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, SampleFormat::Float32},
                      FileCase{"stereo22k.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2, SampleFormat::Float32},
                      FileCase{"quad48k.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 4, SampleFormat::Float32}));

// What libsndfile itself reads from a file, as floats (all channels).
std::vector<float> readFloats(const std::string& path, int& channels) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> out(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, out.data(), info.frames);
  sf_close(f);
  channels = info.channels;
  return out;
}

TEST_F(ClipDirTest, SixteenBitClipIsReadWhenNeededAndHoldsWhatLibsndfileReads) {
  const std::string path = writeTone(dir_, {"loop.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, SampleFormat::Int16});
  std::string error;
  auto clip = AudioClip::load(path, error);
  ASSERT_NE(clip, nullptr) << error;
  // The header is enough for the length; nothing is decoded yet.
  EXPECT_FALSE(clip->ready());
  EXPECT_EQ(clip->sampleBytes(), 0u);
  EXPECT_EQ(clip->samples(), 48000);
  ASSERT_NE(clip->pcm16Samples(), nullptr);
  EXPECT_EQ(clip->floatSamples(), nullptr);
  EXPECT_TRUE(clip->ready());
  EXPECT_EQ(clip->sampleBytes(), 48000u * 2 * sizeof(std::int16_t));
  int channels = 0;
  const std::vector<float> expected = readFloats(path, channels);
  ASSERT_EQ(channels, 2);
  ASSERT_EQ(expected.size(), 96000u);
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(clip->sampleAt(i), expected[i]) << i;
}

TEST_F(ClipDirTest, BackgroundLoaderDecodesAPrefetchedClip) {
  const std::string path = writeTone(dir_, {"pre.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, SampleFormat::Int16});
  std::string error;
  auto clip = AudioClip::load(path, error);
  ASSERT_NE(clip, nullptr) << error;
  clip->prefetch();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!clip->ready() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(clip->ready());
  int channels = 0;
  const std::vector<float> expected = readFloats(path, channels);
  ASSERT_EQ(expected.size(), 48000u);
  for (std::size_t i = 0; i < expected.size(); i += 97) ASSERT_EQ(clip->sampleAt(i), expected[i]) << i;
  // A clip dropped while it waits for the loader is simply skipped.
  auto dropped = AudioClip::load(path, error);
  ASSERT_NE(dropped, nullptr);
  dropped->prefetch();
  dropped.reset();
}

TEST_F(ClipDirTest, FileGoneBeforeDecodingLeavesSilenceOfTheSameLength) {
  const std::string path = writeTone(dir_, {"gone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, SampleFormat::Int16});
  std::string error;
  auto clip = AudioClip::load(path, error);
  ASSERT_NE(clip, nullptr) << error;
  fs::remove(path);
  Log::beginCapture();
  clip->ensureLoaded();
  const bool logged = Log::capturedContains(path);
  Log::endCapture();
  EXPECT_TRUE(logged);
  EXPECT_EQ(clip->samples(), 48000);
  EXPECT_EQ(clip->sampleBytes(), 48000u * 2 * sizeof(std::int16_t));
  for (std::size_t i = 0; i < 96000; i += 101) ASSERT_EQ(clip->sampleAt(i), 0.0f) << i;
}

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
  ASSERT_NE(clip->floatSamples(), nullptr);
  EXPECT_EQ(std::vector<float>(clip->floatSamples(), clip->floatSamples() + d.size()), d);
}

// A 16-bit PCM WAV whose header says what the case says, followed by `dataBytes` of silence.
std::string wavWithHeader(std::uint32_t rate, std::uint16_t channels, std::uint32_t claimedDataBytes,
                          std::size_t dataBytes) {
  std::string w;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&](std::uint16_t v) {
    for (int i = 0; i < 2; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  w += "RIFF";
  u32(36 + claimedDataBytes);
  w += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(rate);
  u32(rate * channels * 2u);
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  w += "data";
  u32(claimedDataBytes);
  w += std::string(dataBytes, '\0');
  return w;
}

struct HostileClip {
  const char* name;
  std::string bytes;
  const char* mentions;
};

class HostileClipTest : public ::testing::TestWithParam<HostileClip> {};

TEST_P(HostileClipTest, IsRefusedWithALineNamingTheValue) {
  const fs::path file = fs::temp_directory_path() /
                        (std::string("vrinko-hostile-") + GetParam().name + "-" + std::to_string(::getpid()) + ".wav");
  { std::ofstream(file, std::ios::binary) << GetParam().bytes; }
  std::string error;
  const auto clip = AudioClip::load(file.string(), error);
  fs::remove(file);
  EXPECT_EQ(clip, nullptr);
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

// Found by fuzz_audio_clip: a rate of a billion hertz made the resampler write through a null
// buffer. The others are the neighbours of that case.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileClipTest,
    ::testing::Values(HostileClip{"gigahertz", wavWithHeader(1040318592, 1, 2000, 2000), "1040318592 Hz"},
                      HostileClip{"one_hertz", wavWithHeader(1, 1, 2000, 2000), "a sample rate of 1 Hz"},
                      HostileClip{"many_channels", wavWithHeader(48000, 200, 4000, 4000), "200 channels"},
                      HostileClip{"empty", std::string(), "Cannot read sound file"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ClipLoad, TheFuzzFindingIsRefused) {
  std::string error;
  EXPECT_EQ(AudioClip::load(std::string(VRINKO_SOURCE_DIR) + "/tests/engine/audio/data/rate_1040318592.wav", error),
            nullptr);
  EXPECT_NE(error.find("sample rate"), std::string::npos) << error;
  // The same header arriving as a download, decoded in memory.
  error.clear();
  EXPECT_EQ(AudioClip::decode("download", wavWithHeader(1040318592, 1, 2000, 2000), error), nullptr);
  EXPECT_NE(error.find("a sample rate of 1040318592 Hz"), std::string::npos) << error;
}

// A sampler loop from the first frame marks a seamless loop, read from a file or from a download:
// over the whole file, or ending before it (the frames after it are the loop's tail, and the clip
// is as long as the loop). No loop, or a loop that starts later, does not.
struct LoopMarkCase {
  const char* name;
  int loops;          // sampler loops written (0 or 1)
  unsigned start;     // first frame of the loop
  unsigned end;       // the frame after the loop
  bool seamless;
  std::int64_t tail;  // frames held after the loop region
};

class LoopMarkTest : public ClipDirTest, public ::testing::WithParamInterface<LoopMarkCase> {};

TEST_P(LoopMarkTest, ASamplerLoopOverTheWholeFileMarksASeamlessLoop) {
  const LoopMarkCase& c = GetParam();
  constexpr int kFrames = 4800;
  const std::string path = (dir_ / (std::string(c.name) + ".wav")).string();
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  if (c.loops > 0) {
    SF_INSTRUMENT inst{};
    inst.basenote = 60;
    inst.velocity_hi = 127;
    inst.key_hi = 127;
    inst.loop_count = 1;
    inst.loops[0].mode = SF_LOOP_FORWARD;
    inst.loops[0].start = c.start;
    inst.loops[0].end = c.end;
    ASSERT_EQ(sf_command(f, SFC_SET_INSTRUMENT, &inst, sizeof inst), SF_TRUE);
  }
  std::vector<float> data(2 * kFrames, 0.25f);
  sf_writef_float(f, data.data(), kFrames);
  sf_close(f);

  std::string error;
  const auto loaded = AudioClip::load(path, error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->seamlessLoop(), c.seamless);
  EXPECT_EQ(loaded->tailSamples(), c.tail);
  EXPECT_EQ(loaded->samples() + loaded->tailSamples(), kFrames);
  loaded->ensureLoaded();
  EXPECT_EQ(loaded->sampleAt(2 * (kFrames - 1)), 0.25f) << "the tail's samples are there";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto decoded = AudioClip::decode(c.name, bytes, error);
  ASSERT_NE(decoded, nullptr) << error;
  EXPECT_EQ(decoded->seamlessLoop(), c.seamless);
  EXPECT_EQ(decoded->tailSamples(), c.tail);
  EXPECT_EQ(decoded->samples() + decoded->tailSamples(), kFrames);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopMarkTest,
                         ::testing::Values(LoopMarkCase{"no_loop", 0, 0, 4800, false, 0},
                                           LoopMarkCase{"whole_file", 1, 0, 4800, true, 0},
                                           LoopMarkCase{"with_a_tail", 1, 0, 3600, true, 1200},
                                           LoopMarkCase{"part_of_it", 1, 1200, 4800, false, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace vrinko

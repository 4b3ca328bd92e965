// The recording's file, byte for byte: the 44-byte header with both lengths taken from the file,
// the x32700 conversion with its clamp and ties to even, and the samples in captured order.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "game/recording/wav_writer.h"
#include "recording/recorder_world.h"

namespace vrinko::game::test {
namespace {

std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
std::uint32_t u32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
std::uint16_t u16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::int16_t s16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(u16(b, at)); }

struct Conversion {
  float in;
  std::int16_t out;
};

// x 32700, clamped, then rounded to nearest with ties to even: 0.125 x 32700 = 4087.5 -> 4088,
// 0.375 x 32700 = 12262.5 -> 12262 (both exact in binary, so these are true ties).
TEST(RecordingConversion, ScalesClampsAndRoundsTiesToEven) {
  const std::vector<Conversion> cases = {
      {1.0f, 32700},     {-1.0f, -32700},   {1.5f, 32767},      {-1.5f, -32768},   {0.0f, 0},
      {0.125f, 4088},    {0.375f, 12262},   {0.625f, 20438},    {0.875f, 28612},   {-0.125f, -4088},
      {-0.375f, -12262}, {1.002f, 32765},   {1.0021f, 32767},   {-1.00209f, -32768}, {1e-5f, 0},
  };
  for (const Conversion& c : cases) EXPECT_EQ(wav::toPcm16(c.in), c.out) << "sample " << c.in;
}

// The bulk conversion (eight at a time where the processor allows) follows the same rule as
// one sample, at every position of a run, NaN included.
TEST(RecordingConversion, BulkConversionMatchesTheRuleEverywhere) {
  std::vector<float> in;
  for (int i = -70000; i <= 70000; i += 7) in.push_back(static_cast<float>(i) / 32700.0f);
  for (float t : {0.125f, 0.375f, -0.625f, 0.875f, 1.5f, -1.5f, std::nanf(""), 4087.5f / 32700.0f}) in.push_back(t);
  in.push_back(0.3f);  // an odd length leaves a tail for the one-by-one path
  std::vector<std::int16_t> out(in.size());
  wav::convert(in.data(), in.size(), out.data());
  for (std::size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], wav::toPcm16(in[i])) << "at " << i << ": " << in[i];
  EXPECT_EQ(wav::toPcm16(std::nanf("")), 0);
}

class WavFileTest : public RecorderTest {};

// n samples make a file of exactly 44 + 2n bytes: the canonical header with the lengths of the
// file itself, the engine's rate, then the samples in the order the callback delivered them.
TEST_F(WavFileTest, HeaderAndSamplesByteForByte) {
  RecorderWorld w(dir.path(), {.audio = false});
  w.buildCaptureObject();
  w.rekko->StartAudioListenerRecording();
  const std::vector<float> first = {1.0f, -1.0f, 1.5f, -1.5f, 0.125f, 0.375f};
  const std::vector<float> second = {0.0f, -0.125f, 0.5f, -0.5f};
  w.rekko->OnAudioFilterRead(first.data(), 3, 2);
  w.rekko->OnAudioFilterRead(second.data(), 2, 2);
  w.rekko->StopAudioListenerRecording("take", nullptr, nullptr);

  const std::string b = fileBytes(dir.path() / "take.wav");
  const std::size_t n = first.size() + second.size();
  ASSERT_EQ(b.size(), 44 + 2 * n);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(u32(b, 4), 36 + 2 * n);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(b, 16), 16u);
  EXPECT_EQ(u16(b, 20), 1);
  EXPECT_EQ(u16(b, 22), 2);
  EXPECT_EQ(u32(b, 24), 48000u);
  EXPECT_EQ(u32(b, 28), 48000u * 4);
  EXPECT_EQ(u16(b, 32), 4);
  EXPECT_EQ(u16(b, 34), 16);
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(u32(b, 40), 2 * n);
  const std::vector<std::int16_t> want = {32700, -32700, 32767, -32768, 4088, 12262, 0, -4088, 16350, -16350};
  for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(s16(b, 44 + 2 * i), want[i]) << "sample " << i;
  EXPECT_TRUE(w.rekko->dataQ().empty()) << "the queue is emptied after writing";
  EXPECT_FALSE(w.rekko->audioListenerActive);
}

// The header is filled in from the stream's real length, whatever was written before it, and a
// mono request changes only the channel field.
TEST_F(WavFileTest, FinishWritingTakesBothLengthsFromTheStream) {
  DataFolder folder(dir.path());
  DataFile f = folder.create("raw.wav");
  ASSERT_TRUE(f.write(std::string(44 + 7, 'x')));  // an odd data length
  ASSERT_TRUE(wav::finishWritingFile(f, 44100, 1));
  f.close();
  const std::string b = fileBytes(dir.path() / "raw.wav");
  ASSERT_EQ(b.size(), 51u);
  EXPECT_EQ(u32(b, 4), 43u);
  EXPECT_EQ(u32(b, 40), 7u);
  EXPECT_EQ(u16(b, 22), 1);
  EXPECT_EQ(u32(b, 24), 44100u);
  EXPECT_EQ(u32(b, 28), 44100u * 4) << "byte rate stays the two-channel value";
  EXPECT_EQ(u16(b, 32), 4);
  EXPECT_EQ(b.substr(44), "xxxxxxx");
}

// Only what was captured before the pause reaches the file; a buffer delivered after it is not
// appended, and a second start while paused is refused without moving the start time.
TEST_F(WavFileTest, StopAfterPauseWritesOnlyTheSamplesBeforeThePause) {
  RecorderWorld w(dir.path(), {.audio = false});
  w.buildCaptureObject();
  w.stepSeconds(0.5);
  w.rekko->StartAudioListenerRecording();
  const float started = w.rekko->timeStartRecord;
  const std::vector<float> before(1024, 0.25f), after(1024, -0.25f);
  w.rekko->OnAudioFilterRead(before.data(), 512, 2);
  w.rekko->PauseAudioListenerRecording();
  w.rekko->OnAudioFilterRead(after.data(), 512, 2);
  w.stepSeconds(1);
  Log::beginCapture();
  w.rekko->StartAudioListenerRecording();
  const auto lines = Log::endCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Cannot record multiple things at once, stop current recording to try again");
  EXPECT_EQ(w.rekko->timeStartRecord, started);
  EXPECT_FALSE(w.rekko->recOutput());
  w.rekko->OnAudioFilterRead(after.data(), 512, 2);

  w.rekko->StopAudioListenerRecording("paused", nullptr, nullptr);
  const std::string b = fileBytes(dir.path() / "paused.wav");
  ASSERT_EQ(b.size(), 44u + 2 * 1024);
  for (std::size_t i = 0; i < 1024; ++i) ASSERT_EQ(s16(b, 44 + 2 * i), 8175) << "sample " << i;
}

// Clear with no recording changes nothing and says nothing; stop with no recording or with an
// empty name is logged and ignored, the latter leaving the recording active.
TEST_F(WavFileTest, RefusedStopsAndClearsLeaveTheStateAlone) {
  RecorderWorld w(dir.path(), {.audio = false});
  w.buildCaptureObject();
  std::vector<bool> heard;
  Rekko::shared(w.world).OnStartRecourd.add([&](bool on) { heard.push_back(on); });
  Log::beginCapture();
  w.rekko->ClearAudioListenerRecording();
  w.rekko->StopAudioListenerRecording("x", nullptr, nullptr);
  w.rekko->StartAudioListenerRecording();
  w.rekko->StopAudioListenerRecording("", nullptr, nullptr);
  const auto lines = Log::endCapture();
  EXPECT_EQ(heard, std::vector<bool>{true});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Cannot stop a recording before it has started");
  EXPECT_EQ(lines[1].text, "StopAudioRecording requires fileName length greater than 0");
  EXPECT_TRUE(w.rekko->audioListenerActive);
  EXPECT_TRUE(w.rekko->recOutput());
  for (const std::string& f : w.folder->list()) EXPECT_EQ(f.find(".wav"), std::string::npos) << f;
}

// A disk that fills up while the recording is written: the save is told it failed, and neither
// the recording's name nor a temporary file stays to keep the disk full, also after a retry.
TEST_F(WavFileTest, AFullDiskLeavesNoFileBehind) {
  RecorderWorld w(dir.path(), {.audio = false});
  w.buildCaptureObject();
  const std::vector<float> samples(20000, 0.25f);
  // RLIMIT_FSIZE makes every write past 4 KB fail as a full disk would; the soft limit only,
  // so that it can be raised again.
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    w.rekko->StartAudioListenerRecording();
    w.rekko->OnAudioFilterRead(samples.data(), 10000, 2);
    int failures = 0;
    rlimit tiny = was;
    tiny.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    w.rekko->StopAudioListenerRecording("full", nullptr, nullptr, [&](auto&&...) { ++failures; });
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(w.rekko->audioListenerActive);
    for (const std::string& f : w.folder->list()) EXPECT_EQ(f.find(".wav"), std::string::npos) << f;
  }
  std::signal(SIGXFSZ, oldHandler);
}

}  // namespace
}  // namespace vrinko::game::test

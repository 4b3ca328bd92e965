// The mix file: a WAV counts its bytes in 32 bits, so a mix stops at the last frame that fits,
// with an error, instead of wrapping its sizes; and a disk that refuses the data is an error too.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "audio/src/float_wav_file.h"

namespace vrinko {
namespace {

TEST(FloatWavFile, AMixPastTheSizeLimitEndsWholeWithAnError) {
  const auto path = std::filesystem::temp_directory_path() / ("vrinko-limit-" + std::to_string(::getpid()) + ".wav");
  FloatWavFile f;
  std::string why;
  ASSERT_TRUE(f.open(path.string(), 48000, 2, why)) << why;
  // 4 GB scaled down: room for 1000 frames of 8 bytes.
  f.setDataLimitForTests(8000);
  const std::vector<float> buffer(2 * 600, 0.25f);
  f.writeFrames(buffer.data(), 600);
  EXPECT_EQ(f.error(), "");
  f.writeFrames(buffer.data(), 600);
  f.writeFrames(buffer.data(), 600);
  f.close();
  EXPECT_NE(f.error().find("is longer than a WAV file can hold (4 GB); it ends after 1000 frames"), std::string::npos)
      << f.error();
  SF_INFO info{};
  SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(in, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.frames, 1000);  // the sizes in the header agree with the data
  sf_close(in);
  std::filesystem::remove(path);
}

TEST(FloatWavFile, AFullDiskIsAnErrorNotASuccess) {
  FloatWavFile f;
  std::string why;
  ASSERT_TRUE(f.open("/dev/full", 48000, 2, why)) << why;  // the header waits in the buffer
  const std::vector<float> buffer(2 * 48000, 0.5f);
  f.writeFrames(buffer.data(), 48000);
  f.close();
  EXPECT_NE(f.error().find("could not be written in full"), std::string::npos) << f.error();
}

}  // namespace
}  // namespace vrinko

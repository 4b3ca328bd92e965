// The window's real audio path, through a real PulseAudio server: a null sink recorded from its
// monitor, the game in a window under Xvfb, all of it as an ordinary user (see
// real_sound/session.sh). The recording must be the mix the same session renders headless, sample
// for sample from the first sound on; the voice log must put every voice on the loop grid, where
// the headless log puts it. A machine busy with other tests may still make the device run dry
// now and then: such a gap (silence in the recording, after which it goes on with the mix) is
// allowed a few times, short; anything else that parts the two is a fault. Nine seconds in, the sound server goes away and a new one
// comes: the game reopens the default device and the music goes on, in step. Skips where
// PulseAudio is not installed. The same session on a fully loaded machine is a benchmark
// (bench/real_sound_loaded.sh), since what a loaded machine does is not a pass or a fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

constexpr std::int64_t kLoop = 240000;  // 5.0 s at 48 kHz: every stage loop

// Orange and Blue on the stage; the sound server is replaced at 9 s; the game quits at 16 s.
constexpr const char* kScript =
    "wait 1\ndrag **/Icon_Orange PositionParent/Holder1/Vocel\n"
    "wait 2.2\ndrag **/Icon_Blue PositionParent/Holder3/Vocel\n"
    "wait 12.5\nquit\n";

std::vector<std::int64_t> voiceSamples(const std::string& csv) {
  std::vector<std::int64_t> out;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(std::stoll(line.substr(0, line.find(','))));
  return out;
}

std::vector<std::int64_t> fromFirst(std::vector<std::int64_t> v) {
  for (std::size_t i = v.size(); i-- > 0;) v[i] -= v.front();
  return v;
}

TEST(RealSound, TheRecordedOutputIsTheMixAndSurvivesANewSoundServer) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the real sound path runs in the normal build (its timing is what it tests)";
#endif
  SessionFolder folder{"real_sound"};
  folder.write("game.txt", kScript);
  const std::string source = VRINKO_SOURCE_DIR;
  const std::string cmd = std::string("VRINKO_ASSETS_DIR='") + VRINKO_ASSETS_DIR + "' VRINKO_GENERATED_DIR='" +
                          VRINKO_GENERATED_DIR + "' RESTART_AT=9 timeout 120 bash '" + source + "/tests/e2e/real_sound/session.sh' '" +
                          VRINKO_BINARY + "' '" + folder.dir().string() +
                          "' game.txt --scene scenes/stage_original.json --data-dir data > '" +
                          folder.path("session.out") + "' 2>&1";
  const int status = std::system(cmd.c_str());
  const std::string said = folder.read("session.out");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << said;
  ASSERT_EQ(status, 0) << said << folder.read("game.out");
  ASSERT_NE(said.find("game exit 0"), std::string::npos) << said << folder.read("game.out");

  const std::string log = folder.read("game.log");
  EXPECT_NE(log.find("Audio output: driver pulseaudio, 48000 Hz, buffer 4096 frames"), std::string::npos) << log;
  EXPECT_NE(log.find("Audio device lost"), std::string::npos) << log;
  // Reopened at once if the new server was up, else found by a later try.
  EXPECT_TRUE(log.find("reopened the default device: driver pulseaudio") != std::string::npos ||
              log.find("Audio device found: driver pulseaudio") != std::string::npos)
      << log;
  EXPECT_EQ(log.find("started late"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  // The prediction: the same script, headless.
  ASSERT_EQ(folder.run("--headless --scene scenes/stage_original.json --data-dir hdata --script game.txt "
                       "--mix-out mix.wav --voice-log predicted.csv")
                .exitCode,
            0);
  const auto voices = voiceSamples(folder.read("voices.csv"));
  const auto predicted = voiceSamples(folder.read("predicted.csv"));
  ASSERT_EQ(voices.size(), 5u) << folder.read("voices.csv");  // Orange at 0; both at 1 and 2 loops
  EXPECT_EQ(fromFirst(voices), fromFirst(predicted));
  for (std::int64_t offset : fromFirst(voices)) EXPECT_EQ(offset % kLoop, 0) << "a voice off the loop grid";

  constexpr std::size_t kMostGaps = 3;
  const auto fewShortGaps = [&](const nlohmann::json& gaps) {
    if (gaps.size() > kMostGaps) return false;
    for (const auto& g : gaps)
      if (g["silence"].get<int>() > 4800) return false;  // 100 ms
    return true;
  };
  const auto check = [&](const char* recording, const char* how) {
    const std::string c = "python3 '" + source + "/tests/e2e/real_sound/check.py' '" + folder.path(recording) + "' '" +
                          folder.path("mix.wav") + "' " + how + " > '" + folder.path("check.json") + "'";
    EXPECT_EQ(std::system(c.c_str()), 0);
    return nlohmann::json::parse(folder.read("check.json"));
  };
  // The first server heard the music from its first sample up to its end, exactly.
  const auto first = check("rec.f32", "");
  SCOPED_TRACE(first.dump());
  EXPECT_TRUE(fewShortGaps(first["gaps"]));
  EXPECT_EQ(first["equal"], first["compared"]);
  EXPECT_GT(first["compared"].get<std::int64_t>(), 4 * 48000) << "from the first voice to the server's end";
  // The second server hears the music go on: equal to the mix from where it comes in, with no gap,
  // and across the boundary that starts both voices again.
  const auto second = check("rec2.f32", "--anywhere");
  SCOPED_TRACE(second.dump());
  ASSERT_FALSE(second["prediction_sound_at"].is_null()) << "the second recording is not the game's music";
  EXPECT_TRUE(fewShortGaps(second["gaps"]));
  EXPECT_EQ(second["equal"], second["compared"]);
  if (!first["gaps"].empty() || !second["gaps"].empty())
    std::cout << "dropouts: " << first["gaps"] << " " << second["gaps"] << "\n";
  const std::int64_t from = second["prediction_sound_at"].get<std::int64_t>();
  const std::int64_t to = from + second["compared"].get<std::int64_t>();
  EXPECT_LT(from, predicted.back()) << "the last boundary came after the new server";
  EXPECT_GT(to, predicted.back() + 48000);
}

}  // namespace
}  // namespace vrinko::e2e

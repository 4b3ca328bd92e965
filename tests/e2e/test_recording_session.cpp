// Recording in a real headless session on the Original stage: two performers sing, the record
// button runs for 30 s, the recording is named and saved; a second session over the same data
// folder finds it in "List_Records" and loads its clip. The saved file is the session's own
// output mix over the same span, sample for sample, up to the 16-bit conversion, and both WAV
// files open in standard tools without a warning.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/session_process.h"
#include "vrinko/store/key_value_store.h"

namespace vrinko::e2e {
namespace {

constexpr int kBufferFrames = 512;  // the largest buffer the mix reaches the capture in

std::vector<float> readFloats(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> out(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  sf_readf_float(f, out.data(), info.frames);
  sf_close(f);
  return out;
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the recorder stores for a sample of the mix, written out here on its own terms.
std::int16_t expected16(float x) {
  const float scaled = std::min(32767.0f, std::max(-32768.0f, x * 32700.0f));
  return static_cast<std::int16_t>(std::nearbyint(scaled));
}

TEST(RecordingSession, RecordsThirtySecondsSavesAndFindsItAgain) {
  SessionFolder folder("recording");
  folder.write("record.txt",
               "wait 1\n"
               "drag **/Icon_Orange PositionParent/Holder1/Vocel\n"
               "drag **/Icon_Blue PositionParent/Holder3/Vocel\n"
               "wait 3\n"
               "tap Canvas/RecordButton\n"
               "wait 30\n"
               "tap Canvas/RecordButton\n"
               "wait 0.5\n"
               "tap **/DoneRecording_Popup/Panel/Save\n"
               "wait 0.3\n"
               "tap **/NameBeat_Popup/Panel/NameInput\n"
               "type session beat\n"
               "tap **/NameBeat_Popup/Panel/Save\n"
               "wait 3\n"
               "dump saved.json\n"
               "quit\n");
  const auto first = folder.run("--headless --scene scenes/stage_original.json --data-dir data --script record.txt --size 640x360 --mix-out mix.wav");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(first.output.find("[error]"), std::string::npos) << first.output;
  EXPECT_EQ(first.output.find("[warning]"), std::string::npos) << first.output;

  // The saved popup is up, the list holds the one recording.
  const auto dump = nlohmann::json::parse(folder.read("saved.json"));
  bool savedShown = false;
  for (const auto& o : dump["objects"])
    if (o["path"].get<std::string>().ends_with("BeatSaved_Popup")) savedShown = o["active"].get<bool>();
  EXPECT_TRUE(savedShown);
  {
    auto store = KeyValueStore::openFile(folder.path("data/store.sqlite3"));
    EXPECT_EQ(store->getString("List_Records"), R"({"allRecordClipInfo":[{"name":"session beat","indexType":0}]})");
  }

  // The file: 30 s and at most a frame and a buffer more, and exactly the mix over its span.
  const std::string wav = bytesOf(folder.path("data/session beat.wav"));
  ASSERT_GT(wav.size(), 44u);
  const std::size_t samples = (wav.size() - 44) / 2;
  const std::size_t frames = samples / 2;
  EXPECT_GE(frames, 30u * 48000u);
  EXPECT_LE(frames, 30u * 48000u + 48000u / 60u + 2u * kBufferFrames);
  std::vector<std::int16_t> rec(samples);
  std::memcpy(rec.data(), wav.data() + 44, 2 * samples);
  const std::vector<float> mix = readFloats(folder.path("mix.wav"));
  ASSERT_GT(mix.size(), rec.size());

  std::int64_t offset = -1;
  // Any frame may start it: headless sessions render each frame's samples as they fall due.
  for (std::size_t start = 0; start + rec.size() <= mix.size() && offset < 0; start += 2) {
    std::size_t i = 0;
    while (i < rec.size() && expected16(mix[start + i]) == rec[i]) ++i;
    if (i == rec.size()) offset = static_cast<std::int64_t>(start);
  }
  ASSERT_GE(offset, 0) << "no span of the mix matches the recording sample for sample";
  // It starts with the tap on the record button, 4.6 s into the session (and the frames a tap takes).
  const double startSeconds = static_cast<double>(offset) / 2 / 48000;
  EXPECT_GE(startSeconds, 4.6);
  EXPECT_LE(startSeconds, 4.75);
  // And it is not silence: the performers sang throughout.
  const auto loud = std::count_if(rec.begin(), rec.end(), [](std::int16_t v) { return std::abs(v) > 300; });
  EXPECT_GT(loud, static_cast<long>(rec.size() / 10));

  if (commandExists("soxi")) {
    for (const char* f : {"mix.wav", "data/session beat.wav"}) {
      const std::string cmd = "soxi '" + folder.path(f) + "' > '" + folder.path("soxi.txt") + "' 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << f;
      const std::string said = folder.read("soxi.txt");
      EXPECT_EQ(said.find("WARN"), std::string::npos) << f << ": " << said;
      EXPECT_NE(said.find("Sample Rate    : 48000"), std::string::npos) << said;
    }
  }

  // A second session over the same data folder: the list is read and the clip loaded.
  folder.write("again.txt", "wait 2\nquit\n");
  // Plain log lines go to the log, not to the terminal.
  const auto second = folder.run("--headless --data-dir data --script again.txt --size 320x180 --log again.log");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.output.find("[error]"), std::string::npos) << second.output;
  std::ostringstream loaded;
  loaded << "Saved recording \"session beat\" loaded: " << static_cast<float>(frames) / 48000.0f << " s";
  EXPECT_NE(folder.read("again.log").find(loaded.str()), std::string::npos) << folder.read("again.log");
  auto store = KeyValueStore::openFile(folder.path("data/store.sqlite3"));
  EXPECT_EQ(store->getString("List_Records"), R"({"allRecordClipInfo":[{"name":"session beat","indexType":0}]})");
}

}  // namespace
}  // namespace vrinko::e2e

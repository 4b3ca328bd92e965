// The vector-drawn performers that some stages place are made from the frame-key performers: at
// every frame of either loop the clip shows the pose the frame-key player would show at that
// time, both loops are exactly one loop long, and the rest pose lies beyond the end frame where
// the loops never go. The vector-drawn slots' idle ranges lie inside their clips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
const fs::path kGenerated = VRINKO_GENERATED_DIR;

nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// The first component of that type on the object or below it (a pointer into `o`).
const nlohmann::json* componentIn(const nlohmann::json& o, const std::string& type) {
  if (o.contains("components"))
    for (const auto& c : o["components"])
      if (c["type"] == type) return &c;
  if (o.contains("children"))
    for (const auto& ch : o["children"])
      if (const nlohmann::json* c = componentIn(ch, type)) return c;
  return nullptr;
}

// The drawing a numbered-frame clip shows at frame n: the last numbered frame at or before it.
std::string drawingAt(const nlohmann::json& clip, int n) {
  std::string shown;
  for (const auto& f : clip["frames"])
    if (f["frame"].get<int>() <= n) shown = f["sprite"].get<std::string>();
  return shown;
}

// The pose a frame-key loop shows t seconds in.
std::string poseAt(const nlohmann::json& keys, double t) {
  double start = 0;
  for (const auto& k : keys) {
    start += k["duration"].get<double>();
    if (t < start - 1e-9) return k["index"].get<std::string>();
  }
  return {};
}

TEST(VectorPerformers, ShowTheFrameKeyPosesOnTheLoopClock) {
  const fs::path folder = kGenerated / "templates/vector";
  ASSERT_TRUE(fs::is_directory(folder));
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const nlohmann::json vectorFile = readJson(entry.path());
    // Performer_<Identity>_<Look>, maybe with a variant after it (Kelv5's waiting black performer).
    const std::string keyedName = name.substr(0, name.find('_', name.find('_', name.find('_') + 1) + 1));
    const nlohmann::json keyedFile = readJson(kGenerated / "templates" / (keyedName + ".json"));
    const nlohmann::json& vector = vectorFile["objects"][0];
    const nlohmann::json& keyed = keyedFile["objects"][0];
    const nlohmann::json* wrapper = componentIn(vector, "SwfWrapper");
    const nlohmann::json* player = componentIn(vector, "VectorClipPlayer");
    const nlohmann::json* keys = componentIn(keyed, "AnimationTest");
    ASSERT_TRUE(wrapper && player && keys);
    const nlohmann::json clip = readJson(kGenerated / (*player)["fields"]["clip"].get<std::string>());
    const double rate = clip["frameRate"].get<double>();
    const int first = (*wrapper)["fields"]["firstLoopFrame"], second = (*wrapper)["fields"]["secondLoopFrame"];
    const int idle = (*wrapper)["fields"]["idleFrame"], count = clip["frameCount"];
    const double loopSeconds = (*keys)["fields"]["maxLoopLength"].get<double>();
    EXPECT_EQ(first, 0);
    EXPECT_DOUBLE_EQ(second / rate, loopSeconds) << "loop 1 is one loop long";
    // The wrapper goes back to loop 1 at twice the second loop's start, when the clip is long
    // enough for it; otherwise it repeats loop 1 only.
    EXPECT_GE(count - 1, 2 * second) << "long enough for both loops";
    EXPECT_GT(idle, 2 * second) << "the rest pose is beyond the loops";
    EXPECT_LT(idle, count);
    EXPECT_NE(drawingAt(clip, idle).find("_idle.svg"), std::string::npos);
    for (int n = 0; n < 2 * second; ++n) {
      const bool loop2 = n >= second;
      const double t = (loop2 ? n - second : n) / rate;
      const auto& loopKeys = (*keys)["fields"][loop2 ? "animationKeys2" : "animationKeys1"];
      ASSERT_EQ(drawingAt(clip, n), poseAt(loopKeys, t)) << "frame " << n;
    }
    EXPECT_EQ(drawingAt(clip, 2 * second), drawingAt(clip, 0)) << "the end frame shows where it goes back to";
    // The same voice as the frame-key performer.
    const auto& c1 = componentIn(vector, "Character")->at("fields");
    const auto& c2 = componentIn(keyed, "Character")->at("fields");
    EXPECT_EQ(c1.at("Sound1"), c2.at("Sound1"));
    EXPECT_EQ(c1.at("Sound2"), c2.at("Sound2"));
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

TEST(VectorSlots, IdleRangesLieInsideTheirClips) {
  const nlohmann::json scene = readJson(kGenerated / "scenes/stage_zindle.json");
  int wrappers = 0;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    if (!o.contains("components")) return;
    for (const auto& c : o["components"]) {
      if (c["type"] != "SwfVocelWrapper") continue;
      ++wrappers;
      const nlohmann::json* player = componentIn(o, "VectorClipPlayer");
      ASSERT_NE(player, nullptr);
      const nlohmann::json clip = readJson(kGenerated / (*player)["fields"]["clip"].get<std::string>());
      const int frames = static_cast<int>(clip["frames"].size());
      std::set<std::pair<int, int>> distinct;
      for (const auto& r : c["fields"]["animationRanges"]) {
        const int from = r[0], to = r[1];
        EXPECT_LE(0, from);
        EXPECT_LT(from, to);
        EXPECT_LT(to, frames);
        distinct.insert({from, to});
      }
      EXPECT_GE(distinct.size(), 2u) << "the idle picker needs two different ranges";
    }
  };
  std::function<void(const nlohmann::json&)> tree = [&](const nlohmann::json& o) {
    walk(o);
    if (o.contains("children"))
      for (const auto& ch : o["children"]) tree(ch);
  };
  for (const auto& o : scene["objects"]) tree(o);
  EXPECT_EQ(wrappers, 14) << "seven slots, a cute and a horror look each";
}

}  // namespace

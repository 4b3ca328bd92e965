// Sessions on the Original stage (the game opens on the main menu; these start on the stage):
// the stage as it loads on three screen shapes, a long session in which every voice must land on
// the loop grid, a performer dropped just before a boundary, and the bundled demo.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

constexpr std::int64_t kRate = 48000;
constexpr std::int64_t kLoop = 240000;  // one loop: 5.0 s at 48 kHz

std::vector<Voice> readVoices(const SessionFolder& folder, const std::string& name) {
  return parseVoiceLog(folder.read(name));
}

std::map<std::string, std::vector<Voice>> byObject(const std::vector<Voice>& voices) {
  std::map<std::string, std::vector<Voice>> out;
  for (const Voice& v : voices) out[v.object].push_back(v);
  for (auto& [object, list] : out)
    std::sort(list.begin(), list.end(), [](const Voice& a, const Voice& b) { return a.sample < b.sample; });
  return out;
}

struct Rect {
  double x, y, w, h;  // screen pixels, from the top left
};

class StageSessionTest : public ::testing::Test {
 protected:
  SessionFolder folder{"stage"};

  SessionFolder::Result session(const std::string& script, const std::string& extra) {
    folder.write("session.txt", script);
    return folder.run("--headless --scene scenes/stage_original.json --data-dir data --script session.txt " + extra);
  }

  nlohmann::json dump(const std::string& name) const { return nlohmann::json::parse(folder.read(name)); }
};

// ---------------------------------------------------------------- the stage as it loads

struct ScreenCase {
  const char* size;
  double width;
};

class StageLayoutTest : public StageSessionTest, public ::testing::WithParamInterface<ScreenCase> {};

// The scene loads without an error line on every screen shape the stage supports, with its slot
// row side by side above the tray, every icon inside the tray, and one hidden overlay per slot.
TEST_P(StageLayoutTest, LoadsWithSlotsInARowAboveTheTray) {
  const ScreenCase c = GetParam();
  const auto r = session("wait 1\ndump stage.json\nquit\n", std::string("--size ") + c.size);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[warning]"), std::string::npos) << r.output;

  const nlohmann::json d = dump("stage.json");
  EXPECT_EQ(d["scene"], "stage_original");
  std::vector<Rect> slots, icons;
  Rect tray{0, 0, 0, 0};
  int overlays = 0, hiddenOverlays = 0;
  for (const auto& o : d["objects"]) {
    const auto& types = o["components"];
    auto has = [&](const char* t) { return std::find(types.begin(), types.end(), t) != types.end(); };
    auto rectOf = [&] {
      const auto& q = o["rect"];
      return Rect{q[0].get<double>(), q[1].get<double>(), q[2].get<double>(), q[3].get<double>()};
    };
    if (has("Vocel") && o["active"].get<bool>()) slots.push_back(rectOf());
    if (has("DargDropUI") && o["active"].get<bool>()) icons.push_back(rectOf());
    if (o["path"] == "Canvas/Tray") tray = rectOf();
    if (has("ButtonsVocel")) {
      ++overlays;
      if (!o["active"].get<bool>()) ++hiddenOverlays;
    }
  }
  ASSERT_EQ(slots.size(), 7u);
  EXPECT_GE(icons.size(), 12u);
  EXPECT_EQ(overlays, 7);
  EXPECT_EQ(hiddenOverlays, 7);
  ASSERT_GT(tray.w, 0);
  EXPECT_NEAR(tray.w, c.width, 1.0) << "the tray spans the screen";
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Rect& s = slots[i];
    EXPECT_GE(s.x, 0) << "slot " << i;
    EXPECT_LE(s.x + s.w, c.width) << "slot " << i;
    EXPECT_NEAR(s.y, slots[0].y, 0.5) << "slot " << i << " is out of the row";
    // Standing on the tray's edge at most: the row is above it.
    EXPECT_LT(s.y + s.h * 0.9, tray.y) << "slot " << i;
    if (i > 0) {
      EXPECT_GE(s.x, slots[i - 1].x + slots[i - 1].w) << "slot " << i << " overlaps the one before";
    }
  }
  for (const Rect& icon : icons) {
    EXPECT_GE(icon.x, tray.x);
    EXPECT_LE(icon.x + icon.w, tray.x + tray.w);
    EXPECT_GE(icon.y, tray.y);
    EXPECT_LE(icon.y + icon.h, tray.y + tray.h + 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, StageLayoutTest,
                         ::testing::Values(ScreenCase{"1920x1080", 1920}, ScreenCase{"1440x1080", 1440},
                                           ScreenCase{"2268x1080", 2268}),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) {
                           std::string n = p.param.size;
                           std::replace(n.begin(), n.end(), 'x', '_');
                           return "Screen" + n;
                         });

// ---------------------------------------------------------------- the loop grid

// Three performers dropped at different moments into a session of more than five minutes: a
// frame-key beat first, frame-key chords 23 s later, a singer drawn by its state machine a
// minute after that. Every voice must start a whole number of loops after the first boundary,
// each performer's loops must follow each other exactly one loop apart up to the end, and every
// performer sings loop 1 on the boundaries that announce loop 1 (even ones) and loop 2 on the
// others, so the answering loops of all performers coincide.
TEST_F(StageSessionTest, FiveMinutesOfThreePerformersStayOnTheLoopGrid) {
  struct Drop {
    const char* identity;
    const char* slot;
    double releasedAt;  // seconds of game time when the drag lets go
  };
  // wait 1, drag 0.3 s, wait 23.4, drag, wait 61.7, drag, wait 240.
  const std::vector<Drop> drops = {
      {"Orange", "PositionParent/Holder1", 1.3}, {"Blue", "PositionParent/Holder3", 25.0}, {"Red", "PositionParent/Holder5", 87.0}};
  const std::string script =
      "wait 1\ndrag **/Icon_Orange PositionParent/Holder1/Vocel\n"
      "wait 23.4\ndrag **/Icon_Blue PositionParent/Holder3/Vocel\n"
      "wait 61.7\ndrag **/Icon_Red PositionParent/Holder5/Vocel\n"
      "wait 240\nquit\n";
  const double sessionEnd = 327.0;
  // A small screen: the session is about the sound, and smaller frames draw faster.
  const auto r = session(script, "--size 320x180 --voice-log voices.csv");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

  const auto voices = readVoices(folder, "voices.csv");
  ASSERT_FALSE(voices.empty());
  const auto performers = byObject(voices);
  ASSERT_EQ(performers.size(), drops.size());
  std::int64_t first = voices.front().sample;
  for (const Voice& v : voices) first = std::min(first, v.sample);

  // The first performer waits for the clock, which starts a second after the drop.
  const auto releasedSample = [](double s) { return static_cast<std::int64_t>(s * kRate); };
  EXPECT_GE(first, releasedSample(drops[0].releasedAt + 1.0));
  EXPECT_LT(first, releasedSample(drops[0].releasedAt + 1.1));

  for (const Drop& drop : drops) {
    SCOPED_TRACE(drop.identity);
    const auto it = performers.find(drop.slot);
    ASSERT_NE(it, performers.end());
    const auto& loops = it->second;
    // On the first boundary after the drop, not a later one.
    EXPECT_GT(loops.front().sample, releasedSample(drop.releasedAt));
    EXPECT_LE(loops.front().sample - kLoop, releasedSample(drop.releasedAt + 0.1));
    for (std::size_t i = 0; i < loops.size(); ++i) {
      const std::int64_t offset = loops[i].sample - first;
      ASSERT_EQ(offset % kLoop, 0) << "voice " << i << " at sample " << loops[i].sample << " is off the grid by "
                                   << offset % kLoop;
      if (i > 0) {
        ASSERT_EQ(loops[i].sample - loops[i - 1].sample, kLoop) << "loop " << i << " drifted or skipped";
      }
      const std::int64_t boundary = offset / kLoop;
      EXPECT_EQ(loops[i].clip, std::string(drop.identity) + (boundary % 2 == 0 ? "_soundCut1" : "_soundCut2"))
          << "boundary " << boundary;
    }
    // Singing to the end of the session.
    EXPECT_GT(loops.back().sample + kLoop, releasedSample(sessionEnd - 0.1));
  }
  // More than five minutes of the first performer alone.
  EXPECT_GE(performers.at(drops[0].slot).size(), 60u);
}

// A performer's loops are read when it comes on stage; one dropped in the last frame before a
// boundary leaves no time for the background loader, and must still sound from the boundary's
// first sample. The same session with the icon dropped back on the tray (no performer) gives
// the mix without it: the two mixes agree exactly up to the boundary and differ from there.
std::vector<float> readMix(const std::string& file) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> out(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, out.data(), info.frames);
  sf_close(f);
  return out;
}

TEST_F(StageSessionTest, PerformerDroppedInTheLastFrameBeforeABoundarySoundsOnIt) {
  // The clock starts a second after the first drop (released at 1.3 s), so its second boundary
  // comes 5 s after that; the second drag lets go 6.96 s after the first: one frame before it.
  const std::string head = "wait 1\ndrag **/Icon_Orange PositionParent/Holder1/Vocel\nwait 5.66\n";
  const auto r = session(head + "drag **/Icon_Blue PositionParent/Holder3/Vocel\nwait 1\nquit\n",
                         "--size 320x180 --voice-log voices.csv --mix-out mix.wav");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  const auto performers = byObject(readVoices(folder, "voices.csv"));
  ASSERT_EQ(performers.size(), 2u);
  const auto& beat = performers.at("PositionParent/Holder1");
  const auto& late = performers.at("PositionParent/Holder3");
  ASSERT_EQ(beat.size(), 2u);
  ASSERT_EQ(late.size(), 1u);
  // On the boundary right after the drop, together with the loop already singing.
  EXPECT_EQ(late.front().sample, beat[1].sample);
  const std::vector<float> with = readMix(folder.path("mix.wav"));

  const auto ref = session(head + "drag **/Icon_Blue **/Icon_Blue\nwait 1\nquit\n", "--size 320x180 --mix-out mix.wav");
  ASSERT_EQ(ref.exitCode, 0) << ref.output;
  const std::vector<float> without = readMix(folder.path("mix.wav"));
  ASSERT_EQ(with.size(), without.size());
  const auto start = static_cast<std::size_t>(late.front().sample) * 2;
  ASSERT_LT(start + 9600, with.size());
  for (std::size_t i = 0; i < start; ++i) ASSERT_EQ(with[i], without[i]) << "sample " << i / 2;
  float firstTenth = 0;  // the loop's first 0.1 s
  for (std::size_t i = start; i < start + 9600; ++i) firstTenth = std::max(firstTenth, std::fabs(with[i] - without[i]));
  EXPECT_GT(firstTenth, 1e-3f);
  float firstMillisecond = 0;
  for (std::size_t i = start; i < start + 96; ++i) firstMillisecond = std::max(firstMillisecond, std::fabs(with[i] - without[i]));
  EXPECT_GT(firstMillisecond, 0.0f) << "the loop is late or silent at its boundary";
}

// ---------------------------------------------------------------- the demo

TEST_F(StageSessionTest, DemoDropsMutesSolosAndDismisses) {
  const auto r = folder.run("--demo demo --data-dir data");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("demo"), std::string::npos) << "the run says where the demo went";
  for (const char* shot : {"stage_empty.png", "stage_playing.png", "stage_muted.png", "stage_solo.png", "stage_end.png"})
    EXPECT_TRUE(std::filesystem::exists(folder.path(std::string("demo/") + shot))) << shot;

  // Five performers sang, all on the grid of the first boundary.
  const auto voices = readVoices(folder, "demo/voices.csv");
  ASSERT_FALSE(voices.empty());
  const auto performers = byObject(voices);
  EXPECT_EQ(performers.size(), 5u);
  std::int64_t first = voices.front().sample;
  for (const Voice& v : voices) first = std::min(first, v.sample);
  for (const Voice& v : voices) EXPECT_EQ((v.sample - first) % kLoop, 0) << v.clip << " at " << v.sample;

  // At the end everybody has left: no slot holds a performer and the clock is back at rest.
  const nlohmann::json d = nlohmann::json::parse(folder.read("demo/stage.json"));
  int characters = 0;
  for (const auto& o : d["objects"]) {
    const auto& types = o["components"];
    if (std::find(types.begin(), types.end(), "Character") != types.end()) ++characters;
  }
  EXPECT_EQ(characters, 0);
}

}  // namespace
}  // namespace vrinko::e2e

// The slot overlay's real buttons, pressed through the UI on the Original stage: mute, only-me,
// close, and a dismissal by the second tap. What they do is heard in the mix: with two performers
// on stage, a muted second performer, a soloed first one and a dismissed second one must each
// leave exactly the mix of the first performer alone (the master bus holds no state, so equal
// inputs give equal samples), while the windows in between must differ from it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

struct Mix {
  int rate = 0, channels = 0;
  std::vector<float> samples;
};

Mix readMix(const std::string& file) {
  Mix m;
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return m;
  m.rate = info.samplerate;
  m.channels = info.channels;
  m.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, m.samples.data(), info.frames);
  sf_close(f);
  return m;
}

// The largest sample difference of two mixes between two times, and the loudest sample of the
// first one there.
struct Difference {
  float maxDiff = 0;
  float peak = 0;
};

Difference compare(const Mix& a, const Mix& b, double from, double to) {
  Difference d;
  const auto frame = [&](double t) {
    return static_cast<std::size_t>(t * a.rate) * static_cast<std::size_t>(a.channels);
  };
  const std::size_t end = std::min({frame(to), a.samples.size(), b.samples.size()});
  for (std::size_t i = frame(from); i < end; ++i) {
    d.maxDiff = std::max(d.maxDiff, std::fabs(a.samples[i] - b.samples[i]));
    d.peak = std::max(d.peak, std::fabs(a.samples[i]));
  }
  return d;
}

// Times in seconds of game time, each window's action a few frames after it starts (a tap is a
// press and a release, a frame each). The first performer is released at 1.3 s and the loop
// starts with both at 2.3 s. MUTE, ONLY and CLOSE stand for the shown overlay's buttons.
constexpr const char* kTwoPerformers =
    "wait 1\n"
    "drag **/Icon_Orange PositionParent/Holder1/Vocel\n"
    "wait 0.5\n"
    "drag **/Icon_Purple PositionParent/Holder2/Vocel\n"
    "wait 8\n"                            // 10.1: both sing
    "tap PositionParent/Holder2/Vocel\n"  // the second performer's overlay
    "tap MUTE\n"
    "wait 4\n"  // 14.2
    "tap MUTE\n"
    "wait 3\n"  // 17.3
    "tap CLOSE\n"
    "dump closed.json\n"
    "tap PositionParent/Holder1/Vocel\n"  // the first performer's overlay
    "tap ONLY\n"
    "wait 4\n"    // 21.5
    "tap ONLY\n"  // everybody again
    "tap CLOSE\n"
    "wait 3\n"  // 24.6
    "tap PositionParent/Holder2/Vocel\n"
    "tap PositionParent/Holder2/Vocel\n"  // the second tap dismisses
    "wait 4\n"                            // 28.7
    "quit\n";

constexpr const char* kFirstAlone =
    "wait 1\n"
    "drag **/Icon_Orange PositionParent/Holder1/Vocel\n"
    "wait 28\n"
    "quit\n";

// The shown overlay's buttons as selectors: the i-th active Button of the scene. Which i that is
// depends on the buttons before the overlay in the scene, so a first session opens an overlay and
// counts them.
std::string withOverlayButtons(const SessionFolder& folder, std::string script) {
  folder.write("count.txt",
               "wait 1\ndrag **/Icon_Orange PositionParent/Holder1/Vocel\nwait 0.5\n"
               "tap PositionParent/Holder1/Vocel\nwait 0.2\ndump count.json\nquit\n");
  const auto r =
      folder.run("--headless --scene scenes/stage_original.json --data-dir count --size 640x360 --script count.txt");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  int index = 0, mute = -1;
  const nlohmann::json dump = nlohmann::json::parse(folder.read("count.json"));
  for (const auto& o : dump["objects"]) {
    const auto& types = o["components"];
    if (!o["active"].get<bool>() || std::find(types.begin(), types.end(), "Button") == types.end()) continue;
    const std::string path = o["path"];
    if (mute < 0 && path.size() > 13 && path.compare(path.size() - 13, 13, "/Buttons/Mute") == 0) mute = index;
    ++index;
  }
  EXPECT_GE(mute, 0) << "no overlay mute button";
  const auto replace = [&](const std::string& word, int i) {
    for (std::size_t at; (at = script.find(word)) != std::string::npos;)
      script.replace(at, word.size(), "Button[" + std::to_string(i) + "]");
  };
  replace("MUTE", mute);
  replace("ONLY", mute + 1);
  replace("CLOSE", mute + 2);
  return script;
}

TEST(OverlayButtons, MuteOnlyMeCloseAndDismissActOnTheMix) {
  SessionFolder folder{"overlay_buttons"};
  folder.write("two.txt", withOverlayButtons(folder, kTwoPerformers));
  folder.write("one.txt", kFirstAlone);
  const std::string common = "--headless --scene scenes/stage_original.json --data-dir data --size 640x360 ";
  const auto two = folder.run(common + "--script two.txt --mix-out two.wav");
  ASSERT_EQ(two.exitCode, 0) << two.output;
  EXPECT_EQ(two.output.find("[error]"), std::string::npos) << two.output;
  const auto one = folder.run(common + "--script one.txt --mix-out one.wav");
  ASSERT_EQ(one.exitCode, 0) << one.output;

  const Mix mixTwo = readMix(folder.path("two.wav"));
  const Mix mixOne = readMix(folder.path("one.wav"));
  ASSERT_GT(mixTwo.rate, 0);
  ASSERT_EQ(mixTwo.rate, mixOne.rate);
  ASSERT_GT(mixTwo.samples.size(), static_cast<std::size_t>(28 * mixTwo.rate * mixTwo.channels));

  struct Window {
    const char* what;
    double from, to;
    bool firstAlone;  // only the first performer is heard
  };
  const std::vector<Window> windows = {
      {"both singing", 5.0, 10.0, false}, {"second muted", 10.6, 14.0, true},   {"second unmuted", 14.6, 17.2, false},
      {"first soloed", 17.8, 21.3, true}, {"solo released", 22.0, 24.5, false}, {"second dismissed", 25.0, 28.5, true},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    const Difference d = compare(mixTwo, mixOne, w.from, w.to);
    EXPECT_GT(d.peak, 0.01f) << "the stage is heard";
    if (w.firstAlone) {
      EXPECT_LT(d.maxDiff, 1e-6f) << "only the first performer is heard";
    } else {
      EXPECT_GT(d.maxDiff, 0.01f) << "the second performer is heard too";
    }
  }

  // The close button hid the overlay it belongs to.
  const nlohmann::json closed = nlohmann::json::parse(folder.read("closed.json"));
  int shownOverlays = 0;
  for (const auto& o : closed["objects"]) {
    const auto& types = o["components"];
    if (std::find(types.begin(), types.end(), "ButtonsVocel") != types.end() && o["active"].get<bool>())
      ++shownOverlays;
  }
  EXPECT_EQ(shownOverlays, 0);
}

}  // namespace
}  // namespace vrinko::e2e

// Every voice a performer sounds through follows its slot: muted, it is silent from the mute on
// (its next loop and the tail of the last one included), and dismissed, it is gone at once. Each
// kind of performer sounds its loops its own way (a frame-key player and a state machine through
// the slot's player, a vector clip's second loop through a player of the performer's own), so
// there is a case per kind, and for the vector ones one per stage that has them. What is heard
// is measured in the mix: after the overlay's button, the session must give exactly the mix of
// the same stage with nobody on it (the master bus holds no state, so equal inputs give equal
// samples), while before it the performer must be heard.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

// The largest sample difference of two mixes between two times.
float maxDifference(const Mix& a, const Mix& b, double from, double to) {
  const auto at = [&](double t) { return static_cast<std::size_t>(t * a.rate) * static_cast<std::size_t>(a.channels); };
  const std::size_t end = std::min({at(to), a.samples.size(), b.samples.size()});
  float d = 0;
  for (std::size_t i = at(from); i < end; ++i) d = std::max(d, std::fabs(a.samples[i] - b.samples[i]));
  return d;
}

struct PerformerCase {
  const char* name;
  const char* stage;  // the scene's address key
  bool builtin;       // in the build; otherwise packed into the shipped catalogue
  const char* icon;
};

// Frame-key and state-machine performers sound as on every stage; the vector-drawn ones on each
// stage that has them.
const PerformerCase kCases[] = {
    {"frame_key", "stage_original", true, "Icon_Purple"}, {"state_machine", "stage_original", true, "Icon_Red"},
    {"vector_zindle", "stage_zindle", true, "Icon_Pink"}, {"vector_snorvel", "stage_snorvel", true, "Icon_Blue"},
    {"vector_fradel", "stage_fradel", false, "Icon_Tan"}, {"vector_kelv5", "stage_kelv5", false, "Icon_Purple"},
};

std::string scenePath(const PerformerCase& c) {
  if (c.builtin) return std::string("scenes/") + c.stage + ".json";
  return std::filesystem::weakly_canonical(std::filesystem::path(VRINKO_GENERATED_DIR) / ".." / "stage_downloads" /
                                           c.stage / "scenes" / (std::string(c.stage) + ".json"))
      .string();
}

// The performer is let go at 1.3 s and sings from 2.3 s: its first loop to 7.3 s, its second to
// 12.3 s, its first again. Each action is taken a little inside a loop; SLOT stands for its slot
// and MUTE for the shown overlay's mute button.
struct Action {
  const char* name;
  double at;  // when the button is let go
  const char* taps;
};

const Action kActions[] = {
    {"muted_in_its_first_loop", 4.6, "tap SLOT\ntap MUTE\n"},
    {"muted_in_its_second_loop", 9.6, "tap SLOT\ntap MUTE\n"},
    {"dismissed_in_its_second_loop", 9.6, "tap SLOT\ntap SLOT\n"},
};
constexpr double kEnd = 16.0;

std::string session(const PerformerCase& c, const Action* a) {
  std::string s = "wait 1\n";
  if (!a) return s + "wait " + std::to_string(kEnd) + "\nquit\n";
  s += std::string("drag **/") + c.icon + " PositionParent/Holder2/Vocel\n";
  // The drag takes 0.3 s, each tap two frames.
  s += "wait " + std::to_string(a->at - 1.3 - 4.0 / 30) + "\n" + a->taps;
  s += "wait " + std::to_string(kEnd - a->at) + "\nquit\n";
  return s;
}

class PerformerVoicesSession : public ::testing::TestWithParam<PerformerCase> {};

TEST_P(PerformerVoicesSession, FollowTheSlotsMuteAndDismissal) {
  const PerformerCase& c = GetParam();
  SessionFolder folder{std::string("voices_") + c.name};
  const std::string common = "--headless --size 480x270 --fps 30 --scene '" + scenePath(c) + "' ";

  // The overlay's mute button as a selector: the i-th active Button once the overlay is shown.
  folder.write("count.txt", std::string("wait 1\ndrag **/") + c.icon +
                                " PositionParent/Holder2/Vocel\nwait 0.5\ntap PositionParent/Holder2/Vocel\n"
                                "wait 0.2\ndump count.json\nquit\n");
  const auto counted = folder.run(common + "--data-dir count --script count.txt");
  ASSERT_EQ(counted.exitCode, 0) << counted.output;
  int index = 0, mute = -1;
  const nlohmann::json dump = nlohmann::json::parse(folder.read("count.json"));
  for (const auto& o : dump["objects"]) {
    const auto& types = o["components"];
    if (!o["active"].get<bool>() || std::find(types.begin(), types.end(), "Button") == types.end()) continue;
    const std::string path = o["path"];
    if (mute < 0 && path.size() > 13 && path.compare(path.size() - 13, 13, "/Buttons/Mute") == 0) mute = index;
    ++index;
  }
  ASSERT_GE(mute, 0) << "no overlay mute button";

  folder.write("empty.txt", session(c, nullptr));
  const auto empty = folder.run(common + "--data-dir empty --script empty.txt --mix-out empty.wav");
  ASSERT_EQ(empty.exitCode, 0) << empty.output;
  const Mix nobody = readMix(folder.path("empty.wav"));
  ASSERT_GT(nobody.rate, 0);

  for (const Action& a : kActions) {
    SCOPED_TRACE(a.name);
    std::string script = session(c, &a);
    for (std::size_t at; (at = script.find("SLOT")) != std::string::npos;)
      script.replace(at, 4, "PositionParent/Holder2/Vocel");
    for (std::size_t at; (at = script.find("MUTE")) != std::string::npos;)
      script.replace(at, 4, "Button[" + std::to_string(mute) + "]");
    const std::string name = a.name;
    folder.write(name + ".txt", script);
    const auto r = folder.run(common + "--data-dir " + name + " --script " + name + ".txt --mix-out " + name + ".wav");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    const Mix mix = readMix(folder.path(name + ".wav"));
    ASSERT_EQ(mix.rate, nobody.rate);
    ASSERT_GT(mix.samples.size(), static_cast<std::size_t>((kEnd - 0.5) * mix.rate * mix.channels));
    EXPECT_GT(maxDifference(mix, nobody, a.at - 1.5, a.at - 0.2), 0.01f) << "the performer sang before";
    // The taps take a few frames more than their two each, a tap acts on the output 43 ms after
    // its frame, and a mute or a stop ramps over 10 ms.
    EXPECT_LT(maxDifference(mix, nobody, a.at + 0.2, kEnd - 0.3), 1e-6f) << "nothing of it is heard after";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PerformerVoicesSession, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vrinko::e2e

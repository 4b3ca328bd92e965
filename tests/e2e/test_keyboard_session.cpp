// The Original stage played from the keyboard alone: place a performer, open its overlay, mute
// it with M (heard in the mix), close the overlay and the settings panel with Escape, send the
// performer away with Delete.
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

float peakBetween(const std::string& wav, double from, double to) {
  SF_INFO info{};
  SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
  if (!f) return -1;
  std::vector<float> s(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, s.data(), info.frames);
  sf_close(f);
  const auto at = [&](double t) {
    return std::min(s.size(), static_cast<std::size_t>(t * info.samplerate) * static_cast<std::size_t>(info.channels));
  };
  float peak = 0;
  for (std::size_t i = at(from); i < at(to); ++i) peak = std::max(peak, std::fabs(s[i]));
  return peak;
}

struct Seen {
  int performers = 0;
  int shownOverlays = 0;
  bool settingsShown = false;
};

Seen look(const nlohmann::json& d) {
  Seen s;
  for (const auto& o : d["objects"]) {
    const auto& types = o["components"];
    auto has = [&](const char* t) { return std::find(types.begin(), types.end(), t) != types.end(); };
    if (has("Character")) ++s.performers;
    if (has("ButtonsVocel") && o["active"].get<bool>()) ++s.shownOverlays;
    if (o["path"] == "Canvas_Settings/SettingsPanel") s.settingsShown = o["active"].get<bool>();
  }
  return s;
}

TEST(KeyboardSession, PlacesMutesClosesAndDismissesWithoutAPointer) {
  SessionFolder folder{"keyboard"};
  folder.write("session.txt",
               "wait 1\n"
               "key Return\n"  // take the first icon; the first free slot is chosen
               "key Return\n"  // place it
               "wait 4\n"      // it sings from about 2 s
               "key Up\n"
               "key Return\n"  // its overlay
               "dump open.json\n"
               "key M\n"   // the overlay's mute button
               "wait 3\n"  // 5.2 to 8.2: silent
               "key Escape\n"
               "dump closed.json\n"
               "key S\n"
               "dump settings.json\n"
               "key Escape\n"
               "dump back.json\n"
               "key Delete\n"
               "wait 1.5\n"
               "dump gone.json\n"
               "quit\n");
  const auto r = folder.run(
      "--headless --scene scenes/stage_original.json --data-dir data --size 1280x720 --script session.txt --mix-out "
      "mix.wav");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

  const auto read = [&](const char* name) { return look(nlohmann::json::parse(folder.read(name))); };
  const Seen open = read("open.json");
  EXPECT_EQ(open.performers, 1);
  EXPECT_EQ(open.shownOverlays, 1);
  EXPECT_EQ(read("closed.json").shownOverlays, 0) << "Escape closed the overlay";
  EXPECT_TRUE(read("settings.json").settingsShown) << "S opened the settings";
  const Seen back = read("back.json");
  EXPECT_FALSE(back.settingsShown) << "Escape closed the settings";
  EXPECT_EQ(back.performers, 1) << "Escape closes panels, it sends nobody away";
  EXPECT_EQ(read("gone.json").performers, 0) << "Delete sent the performer away";

  const std::string mix = folder.path("mix.wav");
  EXPECT_GT(peakBetween(mix, 2.5, 5.0), 0.01f) << "the performer sings";
  EXPECT_EQ(peakBetween(mix, 5.5, 8.0), 0.0f) << "M muted it";
}

}  // namespace
}  // namespace vrinko::e2e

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

// Where the keyboard's frame is in a dump, and what lies under its centre.
struct Frame {
  bool shown = false;
  double cx = 0, cy = 0;
};

Frame frameIn(const nlohmann::json& d) {
  Frame f;
  for (const auto& o : d["objects"]) {
    const std::string path = o["path"];
    if (path.size() < 6 || path.compare(path.size() - 6, 6, "/Focus") != 0 || !o["active"].get<bool>()) continue;
    if (!o["rect"].is_array()) continue;
    const auto r = o["rect"].get<std::vector<double>>();
    f = {true, r[0] + r[2] / 2, r[1] + r[3] / 2};
  }
  return f;
}

// The active objects carrying the component, each as its path and its place among them in the
// dump's order (rows made from one template share a path), whose rectangles hold the frame's
// centre.
std::vector<std::string> under(const nlohmann::json& d, const Frame& f, const char* component) {
  std::vector<std::string> out;
  int index = 0;
  for (const auto& o : d["objects"]) {
    const auto& types = o["components"];
    if (std::find(types.begin(), types.end(), component) == types.end() || !o["active"].get<bool>()) continue;
    const std::string name = o["path"].get<std::string>() + "#" + std::to_string(index++);
    if (!o["rect"].is_array()) continue;
    const auto r = o["rect"].get<std::vector<double>>();
    if (f.cx >= r[0] && f.cx <= r[0] + r[2] && f.cy >= r[1] && f.cy <= r[1] + r[3]) out.push_back(name);
  }
  return out;
}

// The settings panel from keys alone, at 16:9: Tab shows the frame on every one of its buttons in
// turn, and Return presses them; the record button has its key; in horror "Back to cute" is
// reached and pressed too.
TEST(KeyboardSession, EveryButtonOfTheSettingsPanelAndTheRecordButtonFromKeys) {
  SessionFolder folder{"keyboard_settings"};
  std::string script =
      "wait 1\n"
      "key Return\nkey Return\n"  // a performer, so the record button can be pressed
      "wait 2\n"
      "key R\n"
      "wait 0.5\n"
      "dump recording.json\n"
      "key S\n";
  for (int i = 0; i < 7; ++i) script += "key Tab\ndump cute" + std::to_string(i) + ".json\n";
  script +=
      "key Escape\n"
      "key Left\nkey Left\nkey Return\nkey Return\n"  // round to the black icon, the tray's last: horror
      "wait 12\n"
      "key S\n";
  for (int i = 0; i < 7; ++i) script += "key Tab\ndump horror" + std::to_string(i) + ".json\n";
  script += "quit\n";
  folder.write("session.txt", script);
  const auto r =
      folder.run("--headless --scene scenes/stage_original.json --data-dir data --size 1280x720 --script session.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const auto read = [&](const std::string& name) { return nlohmann::json::parse(folder.read(name)); };
  {
    bool banner = false;
    const nlohmann::json rec = read("recording.json");
    for (const auto& o : rec["objects"])
      if (o["path"] == "Canvas/RecordButton/RecordingBanner") banner = o["active"].get<bool>();
    EXPECT_TRUE(banner) << "R pressed the record button: the recording runs";
  }
  const auto reached = [&](const std::string& prefix) {
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) {
      const auto d = read(prefix + std::to_string(i) + ".json");
      const Frame f = frameIn(d);
      EXPECT_TRUE(f.shown) << prefix << i << ": the frame shows in the panel";
      for (std::string p : under(d, f, "Button")) {
        p = p.substr(0, p.find('#'));
        if (p.rfind("Canvas_Settings/SettingsPanel/", 0) == 0 && std::find(seen.begin(), seen.end(), p) == seen.end())
          seen.push_back(p);
      }
    }
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  const std::string panel = "Canvas_Settings/SettingsPanel/Popup/";
  EXPECT_EQ(reached("cute"),
            (std::vector<std::string>{panel + "AccentRow/NoneBtn", panel + "Close", panel + "DarkModeRow/DarkMode_Off",
                                      panel + "MainMenu", panel + "SelectMod"}))
      << "dark mode, accent, main menu, the catalogue and close";
  const auto horror = reached("horror");
  EXPECT_NE(std::find(horror.begin(), horror.end(), panel + "CuteMode_Button"), horror.end())
      << "Back to cute is reached in horror";
}

// The stage catalogue from keys alone at 16:9: Tab goes down the whole list, scrolling, and
// shows the frame on every stage's row, the ones below the screen included.
TEST(KeyboardSession, TabReachesEveryRowOfTheStageCatalogue) {
  SessionFolder folder{"keyboard_catalogue"};
  std::string script = "wait 1\n";
  for (int i = 0; i < 40; ++i) script += "key Tab\ndump c" + std::to_string(i) + ".json\n";
  script += "quit\n";
  folder.write("session.txt", script);
  const auto r =
      folder.run("--headless --scene scenes/mode_catalogue.json --data-dir data --size 1280x720 --script session.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> rows, seen;
  const nlohmann::json first = nlohmann::json::parse(folder.read("c0.json"));
  int index = 0;
  for (const auto& o : first["objects"]) {
    const auto& types = o["components"];
    if (o["active"].get<bool>() && std::find(types.begin(), types.end(), "ModeSelect") != types.end())
      rows.push_back(o["path"].get<std::string>() + "#" + std::to_string(index++));
  }
  ASSERT_GE(rows.size(), 10u) << "a row for each of the ten modes";
  for (int i = 0; i < 40; ++i) {
    const auto d = nlohmann::json::parse(folder.read("c" + std::to_string(i) + ".json"));
    const Frame f = frameIn(d);
    if (!f.shown) continue;
    EXPECT_TRUE(f.cy >= 0 && f.cy <= 720) << "the frame is on the screen in c" << i;
    for (const std::string& p : under(d, f, "ModeSelect"))
      if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
  }
  std::sort(rows.begin(), rows.end());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, rows) << "every row of the catalogue was reached";
}

}  // namespace
}  // namespace vrinko::e2e

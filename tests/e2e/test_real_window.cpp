// The game in a real window under Xvfb, driven by real X input events (xdotool): a fast flick
// places a performer, the keyboard places another, a click opens an overlay and Escape closes
// it, and a resize to 4:3 lays the stage out again with its seven slots inside the window. The
// game's own session script takes the dumps and the screenshot at fixed times; the driver waits
// for each dump before it acts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

constexpr const char* kGameScript =
    "wait 2\ndump s1.json\n"    // the driver flicks the orange icon onto the fifth slot
    "wait 2.5\ndump s2.json\n"  // the driver presses Right, Return, Return
    "wait 2.5\ndump s3.json\n"  // the driver clicks the fifth slot's performer
    "wait 1.5\ndump s4.json\n"  // the driver presses Escape
    "wait 1.5\ndump s5.json\n"  // the driver makes the window 1200x900
    "wait 2\ndump s6.json\nscreenshot s6.png\nquit\n";

// The driver runs inside the X server's session. centre FILE PATH prints an object's centre.
constexpr const char* kDriver = R"(#!/bin/bash
set -u
centre() { python3 - "$1" "$2" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
for o in d["objects"]:
    if o["path"] == sys.argv[2] or o["path"].endswith("/" + sys.argv[2]):
        r = o["rect"]; print(int(r[0] + r[2] / 2), int(r[1] + r[3] / 2)); break
PY
}
await() { for i in $(seq 1 300); do [ -s "$1" ] && return 0; sleep 0.1; done; echo "no $1"; return 1; }
"$VRINKO" --scene scenes/stage_original.json --data-dir data --script game.txt > game.txt.out 2>&1 &
GAME=$!
await s1.json || exit 1
W=$(xdotool search --name '^Vrinko$' | head -1)
xdotool getwindowgeometry "$W" > geometry_before.txt
read IX IY < <(centre s1.json Icon_Orange)
read SX SY < <(centre s1.json PositionParent/Holder4/Vocel)
xdotool mousemove --window "$W" $IX $IY mousedown 1 mousemove --window "$W" $SX $SY mouseup 1
await s2.json || exit 1
xdotool windowfocus --sync "$W"
xdotool key --delay 120 Right Return Return
await s3.json || exit 1
read PX PY < <(centre s3.json PositionParent/Holder4/Vocel)
xdotool mousemove --window "$W" $PX $PY click 1
await s4.json || exit 1
xdotool key Escape
await s5.json || exit 1
xdotool windowsize "$W" 1200 900
wait $GAME
echo "game exit $?"
)";

struct Seen {
  std::vector<std::string> performersOn;  // holder paths
  int shownOverlays = 0;
  std::vector<std::vector<double>> slots;
};

Seen look(const nlohmann::json& d) {
  Seen s;
  for (const auto& o : d["objects"]) {
    const auto& types = o["components"];
    auto has = [&](const char* t) { return std::find(types.begin(), types.end(), t) != types.end(); };
    const std::string path = o["path"];
    if (has("Character")) s.performersOn.push_back(path.substr(0, path.rfind('/')));
    if (has("ButtonsVocel") && o["active"].get<bool>()) ++s.shownOverlays;
    if (has("Vocel") && o["rect"].is_array()) s.slots.push_back(o["rect"].get<std::vector<double>>());
  }
  return s;
}

TEST(RealWindow, FlickKeyboardEscapeAndResizeWithRealInputEvents) {
  if (!commandExists("xvfb-run") || !commandExists("xdotool") || !commandExists("python3"))
    GTEST_SKIP() << "needs xvfb-run, xdotool and python3";
  SessionFolder folder{"window"};
  folder.write("game.txt", kGameScript);
  folder.write("driver.sh", kDriver);
  // In a sanitizer build, leaks inside system libraries are not counted against the game.
  const std::string cmd = "cd '" + folder.dir().string() + "' && LSAN_OPTIONS=suppressions='" +
                          std::string(VRINKO_SOURCE_DIR) + "/tests/e2e/lsan_third_party.supp' VRINKO='" +
                          VRINKO_BINARY + "' SDL_AUDIODRIVER=dummy XDG_STATE_HOME='" + folder.path("state") +
                          "' timeout 120 xvfb-run -a -s '-screen 0 1600x1000x24' bash driver.sh > driver.out 2>&1";
  const int status = std::system(cmd.c_str());
  const std::string driver = folder.read("driver.out") + folder.read("game.txt.out");
  ASSERT_EQ(status, 0) << driver;
  EXPECT_NE(driver.find("game exit 0"), std::string::npos) << driver;
  EXPECT_EQ(driver.find("[error]"), std::string::npos) << driver;

  const auto read = [&](const char* name) { return look(nlohmann::json::parse(folder.read(name))); };
  // The window opened fitted to the 1600x1000 screen.
  EXPECT_NE(folder.read("geometry_before.txt").find("1440x810"), std::string::npos)
      << folder.read("geometry_before.txt");

  const Seen flicked = read("s2.json");
  EXPECT_EQ(flicked.performersOn, (std::vector<std::string>{"PositionParent/Holder4"})) << "the flick placed it";
  const Seen keyed = read("s3.json");
  EXPECT_EQ(keyed.performersOn.size(), 2u);
  EXPECT_NE(std::find(keyed.performersOn.begin(), keyed.performersOn.end(), "PositionParent/Holder0"),
            keyed.performersOn.end())
      << "the keyboard placed the second icon on the first free slot";
  EXPECT_EQ(read("s4.json").shownOverlays, 1) << "the click opened the overlay";
  EXPECT_EQ(read("s5.json").shownOverlays, 0) << "Escape closed it";

  // At 4:3 the stage is laid out again: seven slots in a row inside the 1200x900 window, where a
  // stage started at 1200x900 has them.
  const Seen resized = read("s6.json");
  ASSERT_EQ(resized.slots.size(), 7u);
  for (const auto& r : resized.slots) {
    EXPECT_GE(r[0], 0);
    EXPECT_GE(r[1], 0);
    EXPECT_LE(r[0] + r[2], 1200.5);
    EXPECT_LE(r[1] + r[3], 900.5);
  }
  folder.write("fresh.txt", "wait 1\ndump fresh.json\nquit\n");
  ASSERT_EQ(
      folder.run("--headless --scene scenes/stage_original.json --data-dir data2 --size 1200x900 --script fresh.txt")
          .exitCode,
      0);
  const Seen fresh = look(nlohmann::json::parse(folder.read("fresh.json")));
  ASSERT_EQ(fresh.slots.size(), 7u);
  // An idle slot breathes (grows by up to 5 %, about a point near its feet) at random moments, so
  // the two runs agree on where each slot stands and nearly on its size.
  for (std::size_t i = 0; i < 7; ++i) {
    const auto& a = resized.slots[i];
    const auto& b = fresh.slots[i];
    EXPECT_NEAR(a[0] + a[2] / 2, b[0] + b[2] / 2, 1.0) << "slot " << i;
    EXPECT_NEAR(a[1] + a[3], b[1] + b[3], b[3] * 0.03) << "slot " << i;
    EXPECT_NEAR(a[2], b[2], b[2] * 0.06) << "slot " << i;
  }

  // The screenshot is the 1200x900 window, and each free slot's glowing outline is in it, where
  // the dump says the slot is (light pixels along the slot's upper edge, on the sky).
  ASSERT_TRUE(commandExists("convert"));
  const std::string size =
      "convert '" + folder.path("s6.png") + "' -format '%wx%h' info: > '" + folder.path("size.txt") + "'";
  ASSERT_EQ(std::system(size.c_str()), 0);
  EXPECT_EQ(folder.read("size.txt"), "1200x900");
  for (int i : {1, 2, 3, 5, 6}) {
    const auto& r = resized.slots[static_cast<std::size_t>(i)];
    const std::string crop = std::to_string(static_cast<int>(r[2])) + "x" + std::to_string(static_cast<int>(r[3] / 4)) +
                             "+" + std::to_string(static_cast<int>(r[0])) + "+" +
                             std::to_string(static_cast<int>(r[1]));
    const std::string light = "convert '" + folder.path("s6.png") + "' -crop " + crop +
                              " -colorspace Gray -threshold 88% -format '%[fx:mean]' info: > '" +
                              folder.path("light.txt") + "'";
    ASSERT_EQ(std::system(light.c_str()), 0);
    EXPECT_GT(std::stod(folder.read("light.txt")), 0.01) << "no outline of slot " << i << " at " << crop;
  }

  // The window's place is kept for the next run.
  const std::string kept = folder.read("state/vrinko/window.json");
  EXPECT_NE(kept.find("\"width\":1200"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\"height\":900"), std::string::npos) << kept;
}

// The window's place across launches under a window manager that frames it: each launch opens
// the window where the last one closed it, to the pixel, and with its whole frame on the screen.
// The driver launches the game three times from the kept place and writes, per launch, the
// window's client rectangle and its frame's extents.
constexpr const char* kPlaceDriver = R"(#!/bin/bash
set -u
openbox > openbox.out 2>&1 &
OB=$!
for i in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
sleep 0.5
for n in 1 2 3; do
  "$VRINKO" --scene scenes/stage_original.json --data-dir data --script game.txt > game$n.out 2>&1 &
  GAME=$!
  W=$(xdotool search --sync --name '^Vrinko$' | head -1)
  sleep 1.5
  G=$(xwininfo -id "$W" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  F=$(xprop -id "$W" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$G $F" > seen$n.txt
  wait $GAME
  cp state/vrinko/window.json kept$n.json
done
# The window manager may be gone already (a busy machine); what it framed is checked from seen*.txt.
kill $OB 2>/dev/null
true
)";

TEST(RealWindow, TheWindowComesBackWhereItWasAndWhollyOnTheScreen) {
  if (!commandExists("xvfb-run") || !commandExists("xdotool") || !commandExists("openbox") || !commandExists("xprop") ||
      !commandExists("xwininfo"))
    GTEST_SKIP() << "needs xvfb-run, xdotool, openbox, xprop and xwininfo";
  struct Place {
    const char* name;
    int x, y, width, height;
    bool keptAsIs;  // else moved to lie wholly on the 1920x1080 screen
  };
  const Place places[] = {
      {"a place well inside the screen", 124, 120, 1677, 943, true},
      {"a place whose bottom hangs below the screen", 130, 157, 1677, 943, false},
      {"a place off the left and the top", -40, -30, 800, 600, false},
  };
  for (const Place& pl : places) {
    SCOPED_TRACE(pl.name);
    SessionFolder folder{"place"};
    folder.write("game.txt", "wait 3\nquit\n");
    folder.write("driver.sh", kPlaceDriver);
    std::filesystem::create_directories(folder.path("state/vrinko"));
    folder.write(
        "state/vrinko/window.json",
        nlohmann::json{{"x", pl.x}, {"y", pl.y}, {"width", pl.width}, {"height", pl.height}, {"fullscreen", false}}
            .dump());
    const std::string cmd = "cd '" + folder.dir().string() + "' && LSAN_OPTIONS=suppressions='" +
                            std::string(VRINKO_SOURCE_DIR) + "/tests/e2e/lsan_third_party.supp' VRINKO='" +
                            VRINKO_BINARY + "' SDL_AUDIODRIVER=dummy XDG_STATE_HOME='" + folder.path("state") +
                            "' timeout 120 xvfb-run -a -s '-screen 0 1920x1080x24' bash driver.sh > driver.out 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << folder.read("driver.out");
    std::vector<int> first;
    for (int n = 1; n <= 3; ++n) {
      std::istringstream seen(folder.read("seen" + std::to_string(n) + ".txt"));
      int x = 0, y = 0, w = 0, h = 0, left = 0, right = 0, top = 0, bottom = 0;
      seen >> x >> y >> w >> h >> left >> right >> top >> bottom;
      ASSERT_TRUE(seen) << "launch " << n << ": " << folder.read("seen" + std::to_string(n) + ".txt");
      EXPECT_GT(top, 0) << "the window manager framed the window";
      if (n == 1 && pl.keptAsIs) {
        EXPECT_EQ(x, pl.x);
        EXPECT_EQ(y, pl.y);
      }
      EXPECT_EQ(w, pl.width) << "launch " << n;
      EXPECT_EQ(h, pl.height) << "launch " << n;
      EXPECT_GE(x - left, 0) << "launch " << n;
      EXPECT_GE(y - top, 0) << "launch " << n;
      EXPECT_LE(x + w + right, 1920) << "launch " << n;
      EXPECT_LE(y + h + bottom, 1080) << "launch " << n;
      if (n == 1) first = {x, y};
      else EXPECT_EQ((std::vector<int>{x, y}), first) << "launch " << n << " came back elsewhere";
      const auto kept = nlohmann::json::parse(folder.read("kept" + std::to_string(n) + ".json"));
      EXPECT_EQ(kept["x"].get<int>(), x) << "launch " << n;
      EXPECT_EQ(kept["y"].get<int>(), y) << "launch " << n;
    }
  }
}

}  // namespace
}  // namespace vrinko::e2e

// `cmake --install`: the executable, its assets, the desktop entry and the icon land in their
// usual places, and the installed vrinko plays from any folder with the installed assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

namespace fs = std::filesystem;

// Installs the existing build into a prefix inside the session folder, checks the tree it leaves,
// then starts the installed binary through the shell on a short headless script. The game's
// console output, voice log and state log all land in the same folder, and the last checks read
// them back from there.
TEST(Install, PutsEverythingInItsPlaceAndTheInstalledGamePlays) {
  SessionFolder folder{"install"};
  const fs::path prefix = folder.dir() / "prefix";
  const std::string cmd = "cmake --install '" + std::string(VRINKO_BUILD_DIR) + "' --prefix '" + prefix.string() +
                          "' > '" + folder.path("install.txt") + "' 2>&1";
  // Stops the test on failure, since all later checks need the installed tree.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << folder.read("install.txt");

  for (const char* file :
       {"bin/vrinko", "share/applications/vrinko.desktop", "share/icons/hicolor/scalable/apps/vrinko.svg",
        "share/vrinko/assets/settings.json", "share/vrinko/assets/scenes/stage_original.json",
        "share/vrinko/generated/sounds/Orange_soundCut1.wav",
        "share/vrinko/generated/templates/Performer_Orange_Cute.json"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  std::ifstream entry(prefix / "share/applications/vrinko.desktop");
  std::stringstream text;
  text << entry.rdbuf();
  EXPECT_NE(text.str().find("Exec=vrinko"), std::string::npos);
  EXPECT_NE(text.str().find("Icon=vrinko"), std::string::npos);
  // The validator is optional: without it on the machine, only the two text checks above cover the
  // entry.
  if (commandExists("desktop-file-validate")) {
    EXPECT_EQ(std::system(
                  ("desktop-file-validate '" + (prefix / "share/applications/vrinko.desktop").string() + "'").c_str()),
              0);
  }

  // Played from elsewhere: the scene, its templates and sounds come from the installed tree.
  folder.write("session.txt", "wait 1\ndrag **/Icon_Orange PositionParent/Holder1/Vocel\nwait 2.5\nquit\n");
  // The cd comes first, so every path after it, the redirection's included, has to be absolute.
  // XDG_STATE_HOME moves the game's own log into the session folder.
  const std::string play = "cd / && XDG_STATE_HOME='" + folder.path("state") + "' '" +
                           (prefix / "bin/vrinko").string() +
                           "' --headless --scene scenes/stage_original.json --size 640x360 --data-dir '" +
                           folder.path("data") + "' --script '" + folder.path("session.txt") + "' --voice-log '" +
                           folder.path("voices.csv") + "' > '" + folder.path("play.txt") + "' 2>&1";
  const int status = std::system(play.c_str());
  EXPECT_EQ(status, 0) << folder.read("play.txt");
  EXPECT_EQ(folder.read("play.txt").find("[error]"), std::string::npos) << folder.read("play.txt");
  EXPECT_NE(folder.read("voices.csv").find("Orange_soundCut1"), std::string::npos) << "the installed performer sang";
  // The sound alone would not tell which copy of the assets was used; the logged folder has to be
  // the one under the prefix.
  EXPECT_NE(folder.read("state/vrinko/vrinko.log").find("assets: " + (prefix / "share/vrinko/assets").string()),
            std::string::npos)
      << folder.read("state/vrinko/vrinko.log");
}

}  // namespace
}  // namespace vrinko::e2e

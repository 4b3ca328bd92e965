// The stage in windows of other shapes: a stage resized while it plays looks like one started at
// that size, and a portrait screen letterboxes the landscape stage with every slot and icon on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

struct Box {
  double x, y, w, h;
};

// The screen rectangles of the slots and the icons, in hierarchy order.
std::vector<Box> stageBoxes(const nlohmann::json& dump, const char* type) {
  std::vector<Box> out;
  for (const auto& o : dump["objects"]) {
    const auto& types = o["components"];
    if (std::find(types.begin(), types.end(), type) == types.end() || !o["active"].get<bool>()) continue;
    if (!o["rect"].is_array()) continue;  // nothing drawn of it
    const auto& r = o["rect"];
    out.push_back({r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()});
  }
  return out;
}

class ScreenShapes : public ::testing::Test {
 protected:
  SessionFolder folder{"shapes"};
  nlohmann::json run(const std::string& script, const std::string& size,
                     const std::string& scene = "scenes/stage_original.json") {
    folder.write("session.txt", script);
    const auto r = folder.run("--headless --scene " + scene + " --data-dir data --script session.txt --size " + size);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    return nlohmann::json::parse(folder.read("state.json"));
  }
};

TEST_F(ScreenShapes, AStageResizedWhilePlayingLooksLikeOneStartedAtThatSize) {
  const auto resized =
      run("wait 1\ndrag **/Icon_Orange PositionParent/Holder1/Vocel\nwait 1\nresize 1440x1080\n"
          "wait 0.5\ndump state.json\nquit\n",
          "1920x1080");
  const auto started =
      run("wait 1\ndrag **/Icon_Orange PositionParent/Holder1/Vocel\nwait 1.5\ndump state.json\nquit\n", "1440x1080");
  for (const char* type : {"Vocel", "DargDropUI", "SpriteRenderer"}) {
    SCOPED_TRACE(type);
    const auto a = stageBoxes(resized, type), b = stageBoxes(started, type);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].x, b[i].x, 0.5) << i;
      EXPECT_NEAR(a[i].y, b[i].y, 0.5) << i;
      EXPECT_NEAR(a[i].w, b[i].w, 0.5) << i;
      EXPECT_NEAR(a[i].h, b[i].h, 0.5) << i;
    }
  }
}

TEST_F(ScreenShapes, APortraitScreenLetterboxesTheWholeStage) {
  const auto d = run("wait 1\ndump state.json\nscreenshot portrait.png\nquit\n", "720x1280");
  // The stage keeps the narrowest landscape shape, 4:3: 720x540 in the middle of the screen.
  const auto slots = stageBoxes(d, "Vocel"), icons = stageBoxes(d, "DargDropUI");
  ASSERT_EQ(slots.size(), 7u);
  ASSERT_GE(icons.size(), 19u);
  for (const auto* list : {&slots, &icons})
    for (const Box& b : *list) {
      EXPECT_GE(b.x, 0);
      EXPECT_GE(b.y, 0);
      EXPECT_LE(b.x + b.w, 720.5);
      EXPECT_LE(b.y + b.h, 540.5);
    }
  // Bars above and below: the top and bottom rows of the picture are black.
  ASSERT_TRUE(commandExists("convert"));
  const auto pixel = [&](int x, int y) {
    const std::string cmd = "convert '" + folder.path("portrait.png") + "' -format '%[fx:int(255*p{" +
                            std::to_string(x) + "," + std::to_string(y) + "}.r)],%[fx:int(255*p{" + std::to_string(x) +
                            "," + std::to_string(y) + "}.g)]' info: > '" + folder.path("pixel.txt") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return folder.read("pixel.txt");
  };
  EXPECT_EQ(pixel(360, 10), "0,0");
  EXPECT_EQ(pixel(360, 1270), "0,0");
  EXPECT_EQ(pixel(360, 925), "0,0") << "nothing of the stage is drawn on the bar below it";
  EXPECT_EQ(pixel(360, 355), "0,0") << "nor on the bar above it";
  EXPECT_NE(pixel(360, 400), "0,0") << "the stage in the middle";
}

// A 4:3 screen shows every menu whole across: no button of the main menu, the catalogue, the
// board selection or the saved beats is cut at the sides (the catalogue's list scrolls, so only
// its width counts).
TEST_F(ScreenShapes, MenusOnANarrowScreenKeepEveryButtonOnIt) {
  for (const char* scene : {"scenes/main_menu.json", "scenes/mode_catalogue.json", "scenes/soundboard_selection.json",
                            "scenes/saved_beats.json"}) {
    SCOPED_TRACE(scene);
    const auto d = run("wait 1.5\ndump state.json\nquit\n", "1024x768", scene);
    const auto buttons = stageBoxes(d, "Button");
    ASSERT_FALSE(buttons.empty());
    for (const Box& b : buttons) {
      if (b.w <= 0) continue;  // folded away
      EXPECT_GE(b.x, -0.5) << b.x << "," << b.y << " " << b.w << "x" << b.h;
      EXPECT_LE(b.x + b.w, 1024.5) << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
  }
}

}  // namespace
}  // namespace vrinko::e2e

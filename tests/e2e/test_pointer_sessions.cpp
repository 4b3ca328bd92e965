// The pointer on the Original stage, the way a mouse drives it: a fast flick whose press, move and
// release arrive within one frame, and the grip of a dragged icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/session_process.h"

namespace vrinko::e2e {
namespace {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
};

class PointerSessionTest : public ::testing::Test {
 protected:
  SessionFolder folder{"pointer"};

  nlohmann::json run(const std::string& script) {
    folder.write("session.txt", script);
    const auto r = folder.run(
        "--headless --scene scenes/stage_original.json --data-dir data --size 1280x720 --script session.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    return nlohmann::json::parse(folder.read("state.json"));
  }

  static const nlohmann::json* find(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  static Rect rectOf(const nlohmann::json& o) {
    const auto& q = o["rect"];
    return {q[0].get<double>(), q[1].get<double>(), q[2].get<double>(), q[3].get<double>()};
  }
  // The names of the performers standing on a slot holder.
  static std::vector<std::string> performersOn(const nlohmann::json& dump, const std::string& holder) {
    std::vector<std::string> out;
    for (const auto& o : dump["objects"]) {
      const auto& types = o["components"];
      const std::string path = o["path"];
      if (std::find(types.begin(), types.end(), "Character") != types.end() && path.rfind(holder + "/", 0) == 0 &&
          path.find('/', holder.size() + 1) == std::string::npos)
        out.push_back(path);
    }
    return out;
  }
};

TEST_F(PointerSessionTest, AFlickWithinOneFramePlacesThePerformerWhereItWasReleased) {
  const auto d = run("wait 1\nflick **/Icon_Orange PositionParent/Holder4/Vocel\nwait 0.5\ndump state.json\nquit\n");
  EXPECT_EQ(performersOn(d, "PositionParent/Holder4").size(), 1u);
  for (int i = 0; i < 7; ++i) {
    if (i == 4) continue;
    EXPECT_TRUE(performersOn(d, "PositionParent/Holder" + std::to_string(i)).empty()) << "holder " << i;
  }
}

// One big first move: the icon must be under the pointer at once, centre on centre, since the
// press was at its centre.
TEST_F(PointerSessionTest, ADraggedIconStaysUnderThePointerFromItsFirstMove) {
  const auto d =
      run("wait 1\ndown **/Icon_Orange\nmove PositionParent/Holder2/Vocel\nwait 0.1\ndump state.json\nquit\n");
  const nlohmann::json* icon = nullptr;
  for (const auto& o : d["objects"]) {
    const std::string path = o["path"];
    if (path.size() >= 12 && path.compare(path.size() - 12, 12, "/Icon_Orange") == 0) icon = &o;
  }
  const nlohmann::json* slot = find(d, "PositionParent/Holder2/Vocel");
  ASSERT_TRUE(icon && slot);
  const Rect i = rectOf(*icon), s = rectOf(*slot);
  EXPECT_NEAR(i.cx(), s.cx(), 1.0);
  EXPECT_NEAR(i.cy(), s.cy(), 1.0);
}

}  // namespace
}  // namespace vrinko::e2e

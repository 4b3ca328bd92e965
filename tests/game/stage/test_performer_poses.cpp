// A performer's poses are rasterised when it comes on stage: on the shipped stage, with every
// performer of the tray placed, two whole loop cycles are drawn frame by frame and no frame
// rasterises a pose, though each performer shows many.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/shipped_stage.h"
#include "game/stage/character.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game {
namespace {

// Icons and the holders they are dropped on: seven performers, frame-key and state-machine ones.
const char* const kDrops[][2] = {{"Icon_Orange", "Holder1"}, {"Icon_Purple", "Holder2"}, {"Icon_Blue", "Holder3"},
                                 {"Icon_Red", "Holder4"},    {"Icon_Daybo", "Holder5"},  {"Icon_Green", "Holder0"},
                                 {"Icon_Pink", "Holder6"}};

void collectCharacters(Object& o, std::vector<Character*>& out) {
  if (!o.activeSelf()) return;  // templates wait inactive
  if (auto* c = o.getComponent<Character>()) out.push_back(c);
  for (Object* ch : o.children()) collectCharacters(*ch, out);
}

TEST(PerformerPoses, NoFrameThatShowsAPoseRasterisesIt) {
  testing::ShippedStage stage("vrinko_poses");
  ASSERT_EQ(stage.open(), "");
  World& world = stage.world;
  Renderer* renderer = stage.renderer;

  // The stage drawn once, as it stands before anyone comes on.
  renderer->setDrawOnDemand(false);
  ASSERT_EQ(stage.run("wait 1\n"), "");
  const int beforePlacing = renderer->rasterisations();

  // Performers are placed while frames are not drawn: what gets rasterised from here to the
  // first drawn frame is what placing them asked for.
  renderer->setDrawOnDemand(true);
  std::string script;
  for (const auto& drop : kDrops)
    script += std::string("drag **/") + drop[0] + " PositionParent/" + drop[1] + "/Vocel\n";
  script += "wait 0.1\n";
  ASSERT_EQ(stage.run(script), "");
  EXPECT_GT(renderer->rasterisations(), beforePlacing) << "placing performers rasterised none of their poses";

  std::vector<Character*> performers;
  for (Object* root : world.rootsInOrder()) collectCharacters(*root, performers);
  ASSERT_GE(performers.size(), std::size(kDrops));

  // Two loop cycles (loop 1 and loop 2 twice over, 5 s each), every frame drawn.
  renderer->setDrawOnDemand(false);
  world.step();  // the first drawn frame also draws the slots' new looks and the tray as it now is
  const int placed = renderer->rasterisations();
  std::map<std::string, std::set<const Sprite*>> shown;
  std::vector<std::string> rasterisingFrames;
  for (int frame = 0; frame < 60 * 21; ++frame) {
    const int before = renderer->rasterisations();
    world.step();
    for (Character* c : performers) {
      for (SpriteRenderer* sr : c->object().getComponentsInChildren<SpriteRenderer>())
        if (sr->enabled() && sr->object().activeInHierarchy()) shown[c->object().name()].insert(sr->sprite.get());
    }
    if (renderer->rasterisations() != before) rasterisingFrames.push_back(std::to_string(frame));
  }
  EXPECT_EQ(renderer->rasterisations(), placed)
      << "frames that rasterised: " << ::testing::PrintToString(rasterisingFrames);
  for (const auto& [name, sprites] : shown) EXPECT_GT(sprites.size(), 2u) << name << " showed no change of pose";
}

}  // namespace
}  // namespace vrinko::game

// The stage's own animation assets at work: a free slot and a waiting performer drawn by a state
// machine vary their idle pictures at random moments (and come back to rest), and the icon's
// picture blinks when its performer leaves the stage.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "performer_world.h"
#include "vrinko/anim/animator.h"
#include "vrinko/anim/animator_controller.h"
#include "vrinko/anim/asset_fetch.h"
#include "vrinko/core/object.h"
#include "vrinko/core/random.h"
#include "vrinko/render/sprite_renderer.h"

namespace vrinko::game::testing {
namespace {

// Pictures stand in as flat sprites named by their path; everything else loads as the game does.
std::shared_ptr<AnimatorController> loadController(const std::string& assetPath) {
  const AssetFetch fetch = [](const std::string& kind, const std::string& path) -> std::shared_ptr<void> {
    if (kind == Sprite::kAssetKind) return Sprite::solid(Color::white(), {256, 384}, path);
    return defaultAssetFetch()(kind, path);
  };
  const auto file = findAssetFile(assetPath);
  if (file.empty()) throw std::runtime_error("no asset " + assetPath);
  return AnimatorController::loadFile(file, fetch);
}

class IdleAssets : public PerformerWorld {
 protected:
  void SetUp() override {
    PerformerWorld::SetUp();
    Random::seed(11);
    Animator::install(*world_);
  }
  Animator* picture(const std::string& controller, const std::string& first) {
    Object* o = world_->createObject("Picture");
    o->addComponent<SpriteRenderer>();
    auto* a = o->addComponent<Animator>();
    a->controller = loadController(controller);
    world_->step();
    a->play(first, -1, 0.0f);
    return a;
  }
  // Runs of one state over `seconds`: (state, start time).
  std::vector<std::pair<std::string, double>> runs(Animator& a, double seconds) {
    std::vector<std::pair<std::string, double>> out;
    const double end = world_->time().time + seconds;
    while (world_->time().time < end) {
      world_->step();
      const std::string s = a.currentStateName();
      if (out.empty() || out.back().first != s) out.emplace_back(s, world_->time().time);
    }
    return out;
  }
};

struct IdleCase {
  const char* controller;
  const char* first;              // the state the game leaves the picture in
  std::set<std::string> allowed;  // the states it may wander through on its own
  const char* rest;               // the resting state it comes back to
};

class IdleAssetsVary : public IdleAssets, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleAssetsVary, IdlePicturesVaryAtRandomMomentsAndComeBackToRest) {
  const IdleCase& c = GetParam();
  Animator* a = picture(c.controller, c.first);
  const auto r = runs(*a, 90.0);
  std::set<std::string> seen;
  std::set<double> gaps;
  for (std::size_t i = 0; i < r.size(); ++i) {
    seen.insert(r[i].first);
    EXPECT_TRUE(r[i].first == std::string(c.first) || c.allowed.count(r[i].first)) << r[i].first;
    if (i > 0) gaps.insert(r[i].second - r[i - 1].second);
  }
  EXPECT_GE(r.size(), 10u) << "the picture changed state only " << r.size() << " times in 90 s";
  EXPECT_TRUE(seen.count(c.rest)) << "it comes back to rest";
  EXPECT_GE(seen.size(), 3u) << "more than one idle gesture";
  EXPECT_GE(gaps.size(), 5u) << "the moments are random, not a fixed rhythm";
}

INSTANTIATE_TEST_SUITE_P(
    Stage, IdleAssetsVary,
    ::testing::Values(IdleCase{"anim/slot.json", "Appear", {"Idle", "Idle_Breathe", "Idle_Shine"}, "Idle"},
                      IdleCase{
                          "anim/slot.json", "Idle_Horror", {"Idle_Horror_Breathe", "Idle_Horror_Shine"}, "Idle_Horror"},
                      IdleCase{"anim/performers/Red_cute.json", "Idle", {"Idle_Look", "Idle_Blink"}, "Idle"},
                      IdleCase{"anim/performers/Zestor_horror.json", "Idle", {"Idle_Look", "Idle_Blink"}, "Idle"}),
    [](const ::testing::TestParamInfo<IdleCase>& p) {
      std::string n = std::string(p.param.controller) + "_" + p.param.first;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A singing performer's loop is never interrupted by an idle gesture.
TEST_F(IdleAssets, ALoopStateHasNoRandomJumps) {
  Animator* a = picture("anim/performers/Red_cute.json", "Loop1");
  const auto r = runs(*a, 30.0);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, "Loop1");
}

TEST_F(IdleAssets, TheIconBlinksAndComesBackToItsSize) {
  Animator* a = picture("anim/icon.json", "Blink");
  const Transform& t = a->transform();
  float largest = 0, smallest = 10;
  for (int i = 0; i < 40; ++i) {
    world_->step();
    largest = std::max(largest, t.localScale().x);
    smallest = std::min(smallest, t.localScale().x);
  }
  EXPECT_GT(largest, 1.1f);
  EXPECT_LT(smallest, 1.0f);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f) << "at rest after the blink";
}

}  // namespace
}  // namespace vrinko::game::testing

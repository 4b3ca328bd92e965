/*
 * Checks the object tree and scene changes of a World: transforms through parents, sibling order
 * and path lookups, component searches, and what survives when one scene replaces another. Each
 * test builds its own World, so object names and lookups can't collide between tests. The scene
 * tests use both routes: requestSceneChange takes effect within the next step, while
 * changeSceneNow acts at once and reports success. Scene state is kept apart from world state, and
 * the last test follows both through a change.
 */
#include <gtest/gtest.h>

#include "core/recorder.h"
#include "vrinko/core/log.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

using namespace vrinko;

namespace {
class Tagged : public Component {
 public:
  explicit Tagged(int v = 0) : value(v) {}
  int value;
};
// Never added to an object, so a search for it must come back empty even though Tagged components
// are present.
class Other : public Component {};
}  // namespace

TEST(Transform, WorldPositionThroughParentsAndDetachKeepsIt) {
  World w;
  Object* p = w.createObject("P");
  p->transform().setLocalPosition({10, 0, 0});
  p->transform().setLocalScale(2.0f);
  p->transform().setLocalRotationZ(90);
  Object* c = w.createObject("C", p);
  c->transform().setLocalPosition({1, 0, 0});
  const Vec3 wp = c->transform().position();
  // The child's (1, 0) is scaled by 2 to (2, 0), turned 90 degrees to (0, 2), then moved by (10,
  // 0) to (10, 2).
  EXPECT_NEAR(wp.x, 10, 1e-5);
  EXPECT_NEAR(wp.y, 2, 1e-5);
  c->transform().detach(true);
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_NEAR(c->transform().position().x, 10, 1e-5);
  EXPECT_NEAR(c->transform().position().y, 2, 1e-5);
  // With no parent left, the child's own scale and rotation must take over the parent's 2 and 90
  // degrees to keep the same look in the world.
  EXPECT_NEAR(c->transform().localScale().x, 2, 1e-5);
  EXPECT_NEAR(c->transform().rotationZ(), 90, 1e-4);
  c->transform().setParent(&p->transform(), true);
  // Reparenting undoes the same steps: (10, 2) less (10, 0) is (0, 2), turned back to (2, 0),
  // halved to (1, 0).
  EXPECT_NEAR(c->transform().localPosition().x, 1, 1e-5);
  EXPECT_NEAR(c->transform().localPosition().y, 0, 1e-5);
  // The target is in world space although the child has a parent again, so its local position has
  // to become (0, 5).
  c->transform().setPosition({0, 0, 0});
  EXPECT_NEAR(c->transform().position().x, 0, 1e-5);
}

TEST(Transform, SiblingOrderAndPathLookups) {
  World w;
  Object* root = w.createObject("Canvas");
  Object* tray = w.createObject("Tray", root);
  Object* a = w.createObject("A", tray);
  Object* b = w.createObject("B", tray);
  Object* c = w.createObject("C", tray);
  EXPECT_EQ(b->transform().siblingIndex(), 1);
  a->transform().setAsLastSibling();
  EXPECT_EQ(tray->children(), (std::vector<Object*>{b, c, a}));
  c->transform().setSiblingIndex(0);
  EXPECT_EQ(tray->children(), (std::vector<Object*>{c, b, a}));
  // Transform paths start below the object searched from, so "Canvas" is left out; the world's
  // findPath below starts with the root's name.
  EXPECT_EQ(root->transform().find("Tray/B"), &b->transform());
  EXPECT_EQ(root->transform().find("Tray/Z"), nullptr);
  EXPECT_EQ(w.findPath("Canvas/Tray/A"), a);
  EXPECT_EQ(w.findObject("C"), c);
  EXPECT_EQ(a->path(), "Canvas/Tray/A");
  b->transform().setParent(&b->transform());  // an object is never its own parent
  EXPECT_EQ(b->parent(), tray);
  tray->transform().setParent(&a->transform());  // nor its descendant's child
  EXPECT_EQ(tray->parent(), root);
}

TEST(ComponentLookups, OnObjectChildrenAndParentsNearestFirst) {
  World w;
  Object* grand = w.createObject("G");
  Object* parent = w.createObject("P", grand);
  Object* child = w.createObject("C", parent);
  auto* g = grand->addComponent<Tagged>(1);
  auto* p = parent->addComponent<Tagged>(2);
  auto* c = child->addComponent<Tagged>(3);
  EXPECT_EQ(child->getComponentsInParent<Tagged>(), (std::vector<Tagged*>{c, p, g}));
  EXPECT_EQ(child->getComponentInParent<Tagged>(), c);
  EXPECT_EQ(grand->getComponentsInChildren<Tagged>(), (std::vector<Tagged*>{g, p, c}));
  child->setActive(false);
  // The inactive child drops out, leaving g and p; passing true counts it again.
  EXPECT_EQ(grand->getComponentsInChildren<Tagged>().size(), 2u);
  EXPECT_EQ(grand->getComponentsInChildren<Tagged>(true).size(), 3u);
  EXPECT_EQ(parent->getComponentInChildren<Other>(), nullptr);
  EXPECT_EQ(w.findObjectOfType<Tagged>(), g);
}

TEST(Scenes, KeptObjectsSurviveASceneChangeWithTheirRoutines) {
  std::vector<std::string> log;
  World w;
  struct Ticker : Component {
    int ticks = 0;
    // The loop has no end, so ticks grows by one for each frame in which the routine is resumed.
    Routine run() { for (;;) { co_await wait::nextFrame(); ++ticks; } }
  };
  Object* keep = w.createObject("Keep");
  auto* t = keep->addComponent<Ticker>();
  w.dontDestroyOnLoad(keep);
  Object* gone = w.createObject("Gone");
  gone->addComponent<test::Recorder>(log, "gone");
  w.step();
  t->startRoutine(t->run());
  Handle<Object> hg(gone);
  SceneChange change;
  change.name = "Next";
  change.build = [](World& world) { world.createObject("Fresh"); };
  w.engine().requestSceneChange(change);
  w.step();
  EXPECT_FALSE(hg);
  EXPECT_EQ(w.activeScene().name, "Next");
  // The kept object does not count among the new scene's roots, yet rootsInOrder still lists it,
  // after Fresh.
  ASSERT_EQ(w.activeScene().roots.size(), 1u);
  EXPECT_EQ(w.activeScene().roots[0]->name(), "Fresh");
  const int before = t->ticks;
  w.stepFrames(2);
  EXPECT_EQ(t->ticks, before + 2);
  EXPECT_EQ(w.rootsInOrder().back(), keep);
}

TEST(Scenes, ARefusedChangeLeavesTheCurrentSceneRunning) {
  World w;
  w.createObject("Stay");
  std::string error;
  SceneChange change;
  // A non-empty string from prepare refuses the change: build does not run, and onError receives
  // the same text.
  change.prepare = [] { return std::string("broken.json:3:5: expected a text"); };
  change.build = [](World& world) { world.createObject("Never"); };
  change.onError = [&](const std::string& e) { error = e; };
  Log::setStderr(false);
  EXPECT_FALSE(w.engine().changeSceneNow(change));
  // The switch is static and so shared with other tests in the process; it is turned back on
  // straight after the call.
  Log::setStderr(true);
  EXPECT_EQ(error, "broken.json:3:5: expected a text");
  ASSERT_EQ(w.activeScene().roots.size(), 1u);
  EXPECT_EQ(w.activeScene().roots[0]->name(), "Stay");
}

// A scene's shared state is made on first use, outlives the scene's objects (an onDestroy may
// still read it) and goes with the scene; the next scene starts with fresh state; the world's
// own state lasts for the run.
TEST(Scenes, SceneStateGoesWithItsSceneAndWorldStateStays) {
  struct Tally {
    int drops = 0;
    std::vector<std::string>* log = nullptr;
    // The pointer stays null in the world's Tally and in the next scene's, so just the first
    // scene's one reports its end.
    ~Tally() { if (log) log->push_back("tally gone"); }
  };
  struct Reader : Component {
    std::vector<std::string>* log = nullptr;
    void onDestroy() override {
      // If the scene's state had gone first, get would make a fresh Tally and this would read 0
      // instead of 3.
      log->push_back("reader saw " + std::to_string(object().scene()->context.get<Tally>().drops));
    }
  };
  // Declared before the world so that it is still there for whatever the world's teardown writes.
  std::vector<std::string> log;
  World w;
  EXPECT_EQ(w.activeScene().context.find<Tally>(), nullptr) << "nothing is made before it is asked for";
  Tally& tally = w.activeScene().context.get<Tally>();
  tally.log = &log;
  tally.drops = 3;
  EXPECT_EQ(&w.activeScene().context.get<Tally>(), &tally) << "one value of a type";
  w.context().get<Tally>().drops = 7;
  w.createObject("Reader")->addComponent<Reader>()->log = &log;
  w.step();

  SceneChange change;
  // No build is set, so the next scene begins without objects of its own.
  change.name = "Next";
  w.engine().requestSceneChange(change);
  w.step();
  EXPECT_EQ(log, (std::vector<std::string>{"reader saw 3", "tally gone"}));
  EXPECT_EQ(w.activeScene().context.get<Tally>().drops, 0) << "the next scene's state is its own";
  EXPECT_EQ(w.context().get<Tally>().drops, 7) << "the run's state stays";
}

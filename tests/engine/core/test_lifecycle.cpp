#include <gtest/gtest.h>

#include "core/recorder.h"
#include "vrinko/core/world.h"

using namespace vrinko;
using test::Recorder;
using Calls = std::vector<std::string>;

TEST(Lifecycle, AwakeEnableStartUpdateInOrder) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  Object* o = w.createObject("A");
  o->addComponent<Recorder>(log, "a")->recordLate = true;
  EXPECT_EQ(log, (Calls{"a.awake", "a.onEnable"}));
  w.step();
  w.step();
  EXPECT_EQ(log, (Calls{"a.awake", "a.onEnable", "a.start", "a.update", "a.lateUpdate", "a.update", "a.lateUpdate"}));
}

TEST(Lifecycle, ComponentCreatedDuringUpdateStartsNextFrame) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  Object* o = w.createObject("A");
  auto* a = o->addComponent<Recorder>(log, "a");
  w.step();
  log.clear();
  a->onUpdate = [&] {
    a->onUpdate = nullptr;
    w.createObject("B")->addComponent<Recorder>(log, "b");
  };
  w.step();
  EXPECT_EQ(log, (Calls{"a.update", "b.awake", "b.onEnable"}));
  log.clear();
  w.step();
  EXPECT_EQ(log, (Calls{"b.start", "a.update", "b.update"}));
}

TEST(Lifecycle, DisablingParentDisablesChildrenAndReenables) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  Object* parent = w.createObject("P");
  Object* child = w.createObject("C", parent);
  parent->addComponent<Recorder>(log, "p");
  child->addComponent<Recorder>(log, "c");
  w.step();
  log.clear();
  parent->setActive(false);
  EXPECT_EQ(log, (Calls{"p.onDisable", "c.onDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  log.clear();
  w.step();
  EXPECT_TRUE(log.empty()) << "inactive components get no update";
  parent->setActive(true);
  EXPECT_EQ(log, (Calls{"p.onEnable", "c.onEnable"}));
}

TEST(Lifecycle, InactiveObjectAwakesWhenFirstActivated) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  Object* o = w.createObject("A");
  o->setActive(false);
  o->addComponent<Recorder>(log, "a");
  EXPECT_TRUE(log.empty());
  o->setActive(true);
  EXPECT_EQ(log, (Calls{"a.awake", "a.onEnable"}));
}

TEST(Lifecycle, DisabledComponentAwakesButDoesNotEnableOrStart) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  Object* o = w.createObject("A");
  w.beginConstruction();
  auto* r = o->addComponent<Recorder>(log, "a");
  r->setEnabled(false);
  w.endConstruction();
  w.step();
  EXPECT_EQ(log, (Calls{"a.awake"}));
  r->setEnabled(true);
  w.step();
  EXPECT_EQ(log, (Calls{"a.awake", "a.onEnable", "a.start", "a.update"}));
}

TEST(Lifecycle, ConstructionScopeAwakesInHierarchyOrderAfterBuild) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  CodeTemplate tmpl("T", [&](World& world, Object* parent) {
    Object* root = world.createObject("Root", parent);
    Object* a = world.createObject("A", root);
    world.createObject("A1", a)->addComponent<Recorder>(log, "a1");
    world.createObject("B", root)->addComponent<Recorder>(log, "b");
    root->addComponent<Recorder>(log, "root");
    log.push_back("built");
    return root;
  });
  w.instantiate(tmpl);
  EXPECT_EQ(log, (Calls{"built", "root.awake", "root.onEnable", "a1.awake", "a1.onEnable", "b.awake", "b.onEnable"}));
}

TEST(Lifecycle, DestroyIsDeferredToEndOfFrameAndCallsDisableThenDestroy) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  Object* o = w.createObject("A");
  Object* child = w.createObject("C", o);
  o->addComponent<Recorder>(log, "a");
  child->addComponent<Recorder>(log, "c");
  w.step();
  log.clear();
  Handle<Object> h(o), hc(child);
  w.destroy(o);
  EXPECT_TRUE(h) << "the object lives until the end of the frame";
  w.step();
  EXPECT_FALSE(h);
  EXPECT_FALSE(hc) << "children go with their parent";
  EXPECT_EQ(log, (Calls{"a.update", "c.update", "a.onDisable", "c.onDisable", "a.onDestroy", "c.onDestroy"}));
  EXPECT_EQ(w.objectCount(), 0u);
}

TEST(Lifecycle, HandlesGoEmptyForObjectsCreatedAndDestroyedInOneFrame) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  Handle<Object> obj;
  Handle<Recorder> comp;
  Object* driver = w.createObject("Driver");
  auto* d = driver->addComponent<Recorder>(log, "d");
  w.step();
  d->onUpdate = [&] {
    Object* o = w.createObject("Temp");
    comp = o->addComponent<Recorder>(log, "t");
    obj = o;
    w.destroy(o);
    d->onUpdate = nullptr;
  };
  w.step();
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_EQ(comp.get(), nullptr);
}

TEST(Lifecycle, DestroyingOneComponentLeavesTheObject) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  Object* o = w.createObject("A");
  auto* a = o->addComponent<Recorder>(log, "a");
  auto* b = o->addComponent<Recorder>(log, "b");
  Handle<Recorder> ha(a);
  w.step();
  log.clear();
  w.destroy(a);
  w.step();
  EXPECT_FALSE(ha);
  EXPECT_EQ(o->getComponent<Recorder>(), b);
  // Destruction waits for the end of the frame: the component still updates in this one.
  EXPECT_EQ(log, (Calls{"a.update", "b.update", "a.onDisable", "a.onDestroy"}));
}

TEST(Lifecycle, PauseResumeQuitReachEveryComponent) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  w.createObject("A")->addComponent<Recorder>(log, "a");
  Object* off = w.createObject("B");
  off->addComponent<Recorder>(log, "b");
  off->setActive(false);
  log.clear();
  w.notifyPause(true);
  w.notifyPause(false);
  w.notifyQuit();
  EXPECT_EQ(log, (Calls{"a.pause", "b.pause", "a.resume", "b.resume", "a.quit", "b.quit"}));
}

TEST(Lifecycle, TemplateUnderAParentAwakesParentsBeforeChildren) {
  Calls log;
  World w;
  Object* holder = w.createObject("Holder");
  CodeTemplate tmpl("T", [&](World& world, Object* parent) {
    Object* root = world.createObject("Root", parent);
    world.createObject("Kid", root)->addComponent<Recorder>(log, "kid");
    root->addComponent<Recorder>(log, "root");
    return root;
  });
  Object* made = w.instantiate(tmpl, holder);
  EXPECT_EQ(made->parent(), holder);
  EXPECT_EQ(log, (Calls{"root.awake", "root.onEnable", "kid.awake", "kid.onEnable"}));
}

TEST(Lifecycle, AComponentDestroyedBeforeItsFirstFrameIsNeverStarted) {
  Calls log;
  World w;
  w.createObject("A")->addComponent<Recorder>(log, "a");  // queued for start
  World::SceneChange change;
  change.build = [](World& world) { world.createObject("Fresh"); };
  ASSERT_TRUE(w.changeSceneNow(change));  // the scene is replaced before any frame ran
  w.step();
  EXPECT_EQ(log, (Calls{"a.awake", "a.onEnable", "a.onDisable", "a.onDestroy"}));
}

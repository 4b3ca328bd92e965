#include <gtest/gtest.h>

#include "core/recorder.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"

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
  w.engine().beginConstruction();
  auto* r = o->addComponent<Recorder>(log, "a");
  r->setEnabled(false);
  w.engine().endConstruction();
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
  w.engine().notifyPause(true);
  w.engine().notifyPause(false);
  w.engine().notifyQuit();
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
  SceneChange change;
  change.build = [](World& world) { world.createObject("Fresh"); };
  ASSERT_TRUE(w.engine().changeSceneNow(change));  // the scene is replaced before any frame ran
  w.step();
  EXPECT_EQ(log, (Calls{"a.awake", "a.onEnable", "a.onDisable", "a.onDestroy"}));
}

namespace {
Routine recordNextFrameThenEndOfFrame(Calls* log) {
  co_await wait::nextFrame();
  log->push_back("routine.nextFrame");
  co_await wait::endOfFrame();
  log->push_back("routine.endOfFrame");
}
}  // namespace

// The frame order of world.h's opening comment, every step in one frame: systems of each phase,
// start, update, scheduled calls and routines, lateUpdate, end-of-frame routines, destruction,
// the requested scene load, post-frame.
TEST(Lifecycle, OneFrameRunsEveryStepInTheDocumentedOrder) {
  Calls log;  // outlives the world, whose teardown still reports
  World w;
  // Added last phase first: the order comes from the phase; within one, from the order added.
  const std::pair<Phase, const char*> systems[] = {
      {Phase::PostFrame, "post-frame system"}, {Phase::Render, "render system"},
      {Phase::Tweens, "tweens system"},        {Phase::Animation, "animation system"},
      {Phase::PointerEvents, "pointer-events system"}, {Phase::Input, "input system"},
      {Phase::Input, "second input system"}};
  for (const auto& [phase, name] : systems) w.engine().addSystem(phase, [&log, name = name] { log.push_back(name); });

  Object* kept = w.createObject("Kept");
  auto* k = kept->addComponent<Recorder>(log, "k");
  w.dontDestroyOnLoad(kept);
  Object* victim = w.createObject("Victim");
  victim->addComponent<Recorder>(log, "v")->recordLate = true;
  k->recordLate = true;
  w.step();

  // Between frames: a component that starts in the next frame, a routine and a scheduled call.
  Object* newcomer = w.createObject("Newcomer");
  w.dontDestroyOnLoad(newcomer);
  newcomer->addComponent<Recorder>(log, "n")->recordLate = true;
  k->startRoutine(recordNextFrameThenEndOfFrame(&log));
  k->invoke([&log] { log.push_back("k.scheduled call"); }, 0.0);
  k->onUpdate = [&] {
    k->onUpdate = nullptr;
    w.destroy(victim);
    SceneChange change;
    change.name = "Next";
    change.prepare = [&log] { log.push_back("scene.prepare"); return std::string(); };
    change.build = [&log](World&) { log.push_back("scene.build"); };
    change.onLoaded = [&log] { log.push_back("scene.loaded"); };
    w.engine().requestSceneChange(std::move(change));
  };
  log.clear();
  w.step();

  EXPECT_EQ(log, (Calls{"input system", "second input system", "pointer-events system",
                        "n.start",
                        "k.update", "v.update", "n.update",
                        "k.scheduled call", "routine.nextFrame",
                        "animation system", "tweens system",
                        "k.lateUpdate", "v.lateUpdate", "n.lateUpdate",
                        "render system",
                        "routine.endOfFrame",
                        "v.onDisable", "v.onDestroy",
                        "scene.prepare", "scene.build", "scene.loaded",
                        "post-frame system"}));
  EXPECT_EQ(w.activeScene().name, "Next");
}

// A preview is built where a copy would be placed (it sees the parent's transform) but nothing of
// it wakes, and it is gone when the look returns: the parent's children and the world's objects
// are as before, and no callback ever reaches its components.
TEST(Lifecycle, APreviewIsBuiltInPlaceWithoutWakingAndLeavesNothing) {
  Calls log;
  World w;
  Object* holder = w.createObject("Holder");
  holder->transform().setLocalScale({2, 3, 1});
  holder->addComponent<Recorder>(log, "holder");
  CodeTemplate tmpl("T", [&](World& world, Object* parent) {
    Object* root = world.createObject("Root", parent);
    root->addComponent<Recorder>(log, "root");
    Object* child = world.createObject("Child", root);
    child->transform().setLocalScale({0.5f, 0.5f, 1});
    child->addComponent<Recorder>(log, "child");
    return root;
  });
  log.clear();
  const std::size_t objects = w.objectCount();
  Vec3 childScale;
  bool looked = false;
  w.preview(tmpl, holder, [&](Object& root) {
    looked = true;
    EXPECT_EQ(root.name(), "Root");
    EXPECT_FALSE(root.activeInHierarchy());
    childScale = root.transform().find("Child")->lossyScale();
  });
  EXPECT_TRUE(looked);
  EXPECT_FLOAT_EQ(childScale.x, 1.0f);
  EXPECT_FLOAT_EQ(childScale.y, 1.5f);
  EXPECT_TRUE(holder->children().empty());
  EXPECT_EQ(w.objectCount(), objects);
  w.step();
  EXPECT_EQ(log, (Calls{"holder.start", "holder.update"}));
}

// State behaviours (enter, update, exit, playing another state from an update) and keyframed
// tracks on the animator's object and its descendants.
#include "anim_fixture.h"
#include "vrinko/core/property_binding_helpers.h"
#include "vrinko/anim/state_behaviour_registration.h"

using namespace vrinko;
using namespace vrinko::test;

namespace {

// The behaviours are created from controller data, so a test cannot hand them a log of its own.
// They share this one, which is created on first use and lasts across tests.
std::vector<std::string>& behaviourLog() {
  static std::vector<std::string> log;
  return log;
}

// Notes every call; after `jumpAfter` updates (0: never) plays `jumpTo` from inside its update.
struct NotingBehaviour : StateBehaviour {
  // Stays "?" in the log if the controller's fields were not applied.
  std::string tag = "?";
  int jumpAfter = 0;
  std::string jumpTo;
  // Left out of describe() because it is running state, not something a controller sets. It counts
  // only when jumpAfter is above 0, as the condition in onStateUpdate stops before the increment
  // otherwise.
  int updates = 0;
  void onStateEnter(Animator&, const StateInfo& s) override {
    // Starting again from 0 makes jumpAfter count the updates of each visit to the state, not of
    // the whole session.
    updates = 0;
    behaviourLog().push_back(tag + " enter " + s.name);
  }
  void onStateUpdate(Animator& a, const StateInfo& s) override {
    behaviourLog().push_back(tag + " update " + s.name);
    // With jumpAfter 2 the first update counts 1 and goes on, the second counts 2 and plays
    // jumpTo. The update is logged before this call, so it stands ahead of the exit that play()
    // causes.
    if (jumpAfter > 0 && ++updates == jumpAfter) a.play(jumpTo, -1, 0);
  }
  void onStateExit(Animator&, const StateInfo& s) override { behaviourLog().push_back(tag + " exit " + s.name); }
  // The names given here are the keys a controller may write under "fields"; the misspelt "tagg"
  // further down must be refused.
  static void describe(RecordBuilder<NotingBehaviour>& b) {
    b.field("tag", &NotingBehaviour::tag);
    b.field("jumpAfter", &NotingBehaviour::jumpAfter);
    b.field("jumpTo", &NotingBehaviour::jumpTo);
  }
};

}  // namespace

// The anonymous namespace is closed around this registration and reopened after it. Controllers in
// the tests refer to the behaviour by this name in "type".
VRINKO_STATE_BEHAVIOUR(NotingBehaviour)

namespace {

class Behaviours : public AnimWorld {
 protected:
  // The log outlives each test, so entries of an earlier one would break the exact comparisons.
  // Animators are made in the test bodies, after this has run.
  void SetUp() override { behaviourLog().clear(); }
};

TEST_F(Behaviours, EnterUpdateAndExitAreCalledAroundAState) {
  Animator& a = makeAnimator(R"({"default": "Idle", "states": [
    {"name": "Idle"},
    {"name": "Walk", "behaviours": [{"type": "NotingBehaviour", "fields": {"tag": "w"}}]}]})");
  // Idle has no behaviours, so neither leaving it here nor returning to it later adds a log entry.
  // The third step adds none either, because Walk has already been left.
  a.play("Walk");
  stepBy(0.1);
  stepBy(0.1);
  a.play("Idle");
  stepBy(0.1);
  EXPECT_EQ(behaviourLog(), (std::vector<std::string>{"w enter Walk", "w update Walk", "w update Walk", "w exit Walk"}));
}

TEST_F(Behaviours, EachAnimatorHasItsOwnInstancesWithTheControllersFields) {
  const char* json = R"({"states": [{"name": "S", "behaviours": [{"type": "NotingBehaviour", "fields": {"tag": "x"}}]}]})";
  Animator& a = makeAnimator(json, "A");
  Animator& b = makeAnimator(json, "B");
  auto* ba = a.behaviour<NotingBehaviour>("S");
  auto* bb = b.behaviour<NotingBehaviour>("S");
  ASSERT_NE(ba, nullptr);
  ASSERT_NE(bb, nullptr);
  // Both animators come from the same text, yet a shared instance would let one animator's update
  // count disturb the other's.
  EXPECT_NE(ba, bb);
  EXPECT_EQ(ba->tag, "x");
}

TEST_F(Behaviours, AnUpdateMayPlayAnotherStateWhichStartsAtOnce) {
  Animator& a = makeAnimator(R"({"states": [
    {"name": "Wait", "behaviours": [{"type": "NotingBehaviour", "fields": {"tag": "r", "jumpAfter": 2, "jumpTo": "Dance"}}]},
    {"name": "Dance", "clip": {"length": 1, "events": [{"time": 0, "function": "Mark"}]}}]})");
  // No "default" is given, and the log shows the first state, Wait, being entered. The second step
  // reaches jumpAfter at 0.25 + 0.25 = 0.5 s, which is the due time checked below.
  stepBy(0.25);
  stepBy(0.25);
  EXPECT_EQ(a.currentStateName(), "Dance");
  EXPECT_EQ(behaviourLog(), (std::vector<std::string>{"r enter Wait", "r update Wait", "r update Wait", "r exit Wait"}));
  // The played state's first event fires in the same step, due at that frame's time.
  ASSERT_EQ(receiver_->fired.size(), 1u);
  EXPECT_DOUBLE_EQ(receiver_->fired[0].due, 0.5);
}

TEST_F(Behaviours, ReplayingTheSameStateExitsAndEntersItAgain) {
  Animator& a = makeAnimator(R"({"states": [{"name": "S", "behaviours": [{"type": "NotingBehaviour", "fields": {"tag": "s"}}]}]})");
  a.play("S");
  // No step has run, so all three entries come from starting the default state and from play():
  // the first enter belongs to the default start, the exit and second enter to the replay.
  EXPECT_EQ(behaviourLog(), (std::vector<std::string>{"s enter S", "s exit S", "s enter S"}));
}

// Needs no world: parsing alone has to find each fault.
TEST(ControllerFiles, FaultsAreReportedWithWhatIsWrong) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  // Each text has a single fault, paired with a word the message must contain, so that a refusal
  // for some other reason does not pass.
  const Case cases[] = {
      {R"({"states": [{"name": "S", "behaviours": [{"type": "NoSuchBehaviour"}]}]})", "NoSuchBehaviour"},
      {R"({"states": [{"name": "S", "behaviours": [{"type": "NotingBehaviour", "fields": {"tagg": 1}}]}]})", "tagg"},
      {R"({"default": "Nope", "states": [{"name": "S"}]})", "Nope"},
      {R"({"states": [{"name": "S"}, {"name": "S"}]})", "two states"},
      {R"({"states": [{"name": "S", "clip": {"tracks": [{"property": "wobble", "keys": [{"t": 0, "v": 1}]}]}}]})", "wobble"},
      {R"({"states": [{"name": "S", "clip": {"tracks": [{"property": "localPosition", "keys": [{"t": 0, "v": [1, 2, 3, 4, 5]}]}]}}]})", "localPosition"},
      {R"({"states": [{"name": "S", "clip": {"tracks": [{"property": "rotationZ", "keys": [{"t": 0, "v": 1, "interp": "Wobbly"}]}]}}]})", "Wobbly"},
  };
  for (const auto& c : cases) {
    try {
      AnimatorController::parse(c.json);
      // Reached only when parse() did not throw. The loop goes on, so one accepted text does not
      // hide the results of the others.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

// --------------------------------------------------------------------- tracks

// A component with a tint, bound as an animatable property by this test.
class Tinted : public Component {
 public:
  Color tint;
};

TEST_F(AnimWorld, TracksWriteTransformsOfDescendantsWithStepLinearAndEasedKeys) {
  // Paths are relative to the animator's object, and the empty path means that object itself. The
  // last track names an object that does not exist, and the other tracks must still work.
  Animator& a = makeAnimator(R"({"states": [{"name": "Move", "clip": {"length": 2, "tracks": [
    {"path": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [10, 20, 0]}]},
    {"path": "Body/Arm", "property": "rotationZ", "keys": [{"t": 0, "v": 0, "interp": "step"}, {"t": 1, "v": 90}]},
    {"path": "", "property": "localScale", "keys": [{"t": 0, "v": 1, "interp": "InQuad"}, {"t": 2, "v": 3}]},
    {"path": "Body/Arm", "property": "active", "keys": [{"t": 0, "v": true}, {"t": 1.5, "v": false}]},
    {"path": "Missing/Child", "property": "rotationZ", "keys": [{"t": 0, "v": 5}]}]}}]})");
  // The descendants are created after the controller is set but before play(), with the names the
  // track paths use.
  Object* body = world_.createObject("Body", obj_);
  Object* arm = world_.createObject("Arm", body);
  a.play("Move");

  struct Sample {
    double at;
    Vec3 bodyPos;
    float armAngle;
    float scale;
    bool armActive;
  };
  // The angle holds 0 until the key at 1 s because of "step", then jumps to 90. For the scale, u
  // is time / 2: at 1.75 s u = 0.875, and its square is 0.765625. The arm goes inactive at 1.5 s.
  const Sample samples[] = {
      {0.5, {5, 10, 0}, 0, 1.125f, true},  // InQuad at u = 0.25: 1 + 2 * 0.0625
      {1.0, {10, 20, 0}, 90, 1.5f, true},
      {1.75, {10, 20, 0}, 90, 1 + 2 * 0.765625f, false},
      {3.0, {10, 20, 0}, 90, 3.0f, false},  // held at the end
  };
  double t = 0;
  for (const auto& s : samples) {
    // Samples hold absolute times while stepBy() takes a difference, so the steps are 0.5, 0.5,
    // 0.75 and 1.25 s. They must stay in rising order.
    stepBy(s.at - t);
    t = s.at;
    EXPECT_NEAR(body->transform().localPosition().x, s.bodyPos.x, 1e-4) << "at " << s.at;
    EXPECT_NEAR(body->transform().localPosition().y, s.bodyPos.y, 1e-4) << "at " << s.at;
    EXPECT_FLOAT_EQ(arm->transform().localRotationZ(), s.armAngle) << "at " << s.at;
    EXPECT_NEAR(obj_->transform().localScale().x, s.scale, 1e-4) << "at " << s.at;
    EXPECT_EQ(arm->activeSelf(), s.armActive) << "at " << s.at;
  }
}

TEST_F(AnimWorld, ComponentPropertiesAreAnimatedThroughTheirBinders) {
  // Bound before the controller that names these properties is parsed. Both binders work on the
  // same Color: alpha is written by reading the tint, changing it and storing it back, so neither
  // track may undo the other.
  bindColor<Tinted>("Tinted", "tint", [](Tinted& c) { return c.tint; }, [](Tinted& c, Color v) { c.tint = v; });
  bindAlphaOf<Tinted>("Tinted", [](Tinted& c) { return c.tint; }, [](Tinted& c, Color v) { c.tint = v; });
  Animator& a = makeAnimator(R"({"states": [{"name": "Glow", "clip": {"length": 1, "loop": true, "tracks": [
    {"component": "Tinted", "property": "tint", "keys": [{"t": 0, "v": [1, 0, 0]}, {"t": 1, "v": [0, 0, 1]}]},
    {"component": "Tinted", "property": "alpha", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 1}]}]}}]})");
  auto* tinted = obj_->addComponent<Tinted>();
  a.play("Glow");
  stepBy(1.25);  // a looping clip samples at 0.25 of its second pass
  // A quarter of the way from red to blue: red falls from 1 to 0.75, blue rises from 0 to 0.25,
  // and alpha reaches 0.25 through its own track.
  EXPECT_NEAR(tinted->tint.r, 0.75f, 1e-5);
  EXPECT_NEAR(tinted->tint.b, 0.25f, 1e-5);
  EXPECT_NEAR(tinted->tint.a, 0.25f, 1e-5);
}

}  // namespace

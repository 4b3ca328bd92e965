#pragma once
// Shared set-up for animation tests: a world on a test clock, and a receiver component whose
// operations are the targets of clip events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vrinko/anim/animator.h"
#include "vrinko/core/world.h"

namespace vrinko::test {

struct FiredEvent {
  std::string what;
  double due;
  double frameTime;
};

// Receives clip events: "Mark" (no argument), "Boundary" (a text), "Count" (a number),
// "PlayState" (plays the named state on the animator, from inside the event).
class AnimEventReceiver : public Component {
 public:
  std::vector<FiredEvent> fired;
  void Mark() { note("Mark"); }
  void Boundary(const std::string& s) { note(s); }
  void Count(int n) { note("Count " + std::to_string(n)); }
  void PlayState(const std::string& s) {
    note("PlayState " + s);
    object().getComponent<Animator>()->play(s, -1, 0);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& f : fired) out.push_back(f.what);
    return out;
  }
  static void describe(TypeBuilder<AnimEventReceiver>& b);

 private:
  void note(std::string s) { fired.push_back({std::move(s), world().time().dueTime(), world().time().time}); }
};

class AnimWorld : public ::testing::Test {
 protected:
  AnimWorld() : clock_(new ManualTimeSource), world_(std::unique_ptr<TimeSource>(clock_)) {
    Animator::install(world_);
    world_.step();  // frame 0 at time 0
  }
  // An object with an animator running `controllerJson` and an event receiver.
  Animator& makeAnimator(const std::string& controllerJson, const std::string& name = "Clock") {
    obj_ = world_.createObject(name);
    receiver_ = obj_->addComponent<AnimEventReceiver>();
    Animator* a = obj_->addComponent<Animator>();
    a->controller = AnimatorController::parse(controllerJson);
    return *a;
  }
  void stepBy(double dt) {
    clock_->setNextStep(dt);
    world_.step();
  }
  void stepFor(double seconds, double dt) {
    const double end = world_.time().time + seconds;
    clock_->setNextStep(dt);
    while (world_.time().time < end - 1e-9) world_.step();
  }

  ManualTimeSource* clock_;
  World world_;
  Object* obj_ = nullptr;
  AnimEventReceiver* receiver_ = nullptr;
};

}  // namespace vrinko::test

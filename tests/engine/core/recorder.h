#pragma once
// A component that records every lifecycle call it gets into a shared list, so tests can compare
// the order of callbacks with the order they expect.
#include <string>
#include <vector>

#include "vrinko/core/component.h"

namespace vrinko::test {

class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void awake() override { log_.push_back(name_ + ".awake"); }
  void onEnable() override { log_.push_back(name_ + ".onEnable"); }
  void start() override { log_.push_back(name_ + ".start"); }
  void update() override {
    log_.push_back(name_ + ".update");
    if (onUpdate) {
      auto f = onUpdate;  // the callback may clear itself
      f();
    }
  }
  void lateUpdate() override { if (recordLate) log_.push_back(name_ + ".lateUpdate"); }
  void onDisable() override { log_.push_back(name_ + ".onDisable"); }
  void onDestroy() override { log_.push_back(name_ + ".onDestroy"); }
  void onApplicationPause(bool p) override { log_.push_back(name_ + (p ? ".pause" : ".resume")); }
  void onApplicationQuit() override { log_.push_back(name_ + ".quit"); }

  std::function<void()> onUpdate;
  bool recordLate = false;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

}  // namespace vrinko::test

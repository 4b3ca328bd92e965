#pragma once
// Haptic feedback. The desktop has no vibration motor: the patterns are silent and recorded, so
// tests can see what the game asked for.
#include <string>
#include <vector>

namespace vrinko {

class World;

enum class HapticPattern { Selection, MediumImpact, Warning, Failure };
const char* hapticPatternName(HapticPattern p);

class Haptics {
 public:
  void selection() { play(HapticPattern::Selection); }
  void mediumImpact() { play(HapticPattern::MediumImpact); }
  void warning() { play(HapticPattern::Warning); }
  void failure() { play(HapticPattern::Failure); }
  void play(HapticPattern p);

  bool enabled = true;
  const std::vector<HapticPattern>& played() const { return played_; }
  void clearRecord() { played_.clear(); }

  // The current world's service (nullptr when none is installed).
  static Haptics* get();
  // Installs the world's haptics service (idempotent).
  static Haptics& install(World& world);

 private:
  std::vector<HapticPattern> played_;
};

}  // namespace vrinko

#pragma once
// Interface sounds and stings: short, not looped, each rendered into its own buffer.
#include <string_view>
#include <vector>

#include "dsp.h"
#include "render_buffer.h"

namespace vsynth {

struct OneShot {
  std::string_view name;  // file name without ".wav"
  double seconds;         // length of the file
  double peakDb;          // level it is normalised to
  void (*render)(RenderBuffer& buf, Rng& rng);
};

const std::vector<OneShot>& oneShots();

}  // namespace vsynth

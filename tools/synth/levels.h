#pragma once
// Level measurement and normalisation, so that every loop sits at the same loudness and seven of
// them together stay under the master bus knee.
#include "render_buffer.h"

namespace vsynth {

// Seven loops at these levels fit under the master bus knee (half gain, knee at 0.8) in all but
// rare coincidences of peaks; a little under the -18 dBFS first planned, which crossed it often.
inline constexpr double kLoopRmsDb = -19.0;   // target loudness of every loop
inline constexpr double kLoopPeakDb = -10.0;  // peak ceiling, held by the loop limiter

struct Levels {
  double rmsDb = -200.0;
  double peakDb = -200.0;
};
Levels measure(const RenderBuffer& buf);

// Removes DC, then brings the loop to the target RMS. Where that would push peaks over the
// ceiling, a circular look-ahead limiter turns them down and the loudness is set again; a few
// rounds settle it.
void normaliseLoop(RenderBuffer& buf);

// One-shots are levelled by their peak only.
void normalisePeak(RenderBuffer& buf, double peakDb);

// Fades a one-shot in and out over a few milliseconds so it neither starts nor stops on a step.
void edgeFades(RenderBuffer& buf, double inSeconds, double outSeconds);

}  // namespace vsynth

#pragma once
// Level measurement and normalisation, so that every loop of a role sits at the same loudness
// (as listeners hear it, BS.1770) and seven of them together land where a full mix should, with
// the master bus's knee barely touched.
#include <string_view>

#include "render_buffer.h"

namespace vsynth {

// Loudness of every loop, by role, in LUFS. One figure per role, so loops of a role (and any new
// sound given that role) match each other; the roles differ a little so the groove and the bass
// carry a mix and the pads and effects sit behind it.
double loopLoudnessTarget(std::string_view role);
inline constexpr double kLoopPeakDb = -11.0;  // peak ceiling, held by the loop limiter
// Bright material: the share of a loop's energy above kBrightHz that is allowed before its top end
// is turned down (hats and shakers that are mostly fizz would otherwise out-shout the kick).
inline constexpr double kBrightHz = 8000.0;
inline constexpr double kBrightShareMax = 0.42;

struct Levels {
  double rmsDb = -200.0;
  double peakDb = -200.0;
};
Levels measure(const RenderBuffer& buf);

// Loudness of a loop as it repeats, in LUFS.
double loopLoudness(const RenderBuffer& buf);
// Share of a buffer's energy above `hz` (a loop as it repeats, filtered as a circle).
double energyShareAbove(const RenderBuffer& buf, double hz);

// Removes DC, tames a too-bright top end, then brings the loop to its role's loudness. Where that
// would push peaks over the ceiling, a circular look-ahead limiter turns them down and the
// loudness is set again; a few rounds settle it. DC goes again at the end (a limiter's gain curve
// over an uneven wave brings a little back).
void normaliseLoop(RenderBuffer& buf, std::string_view role);

// One-shots are levelled by their peak only.
void normalisePeak(RenderBuffer& buf, double peakDb);

// Fades a one-shot in and out over a few milliseconds so it neither starts nor stops on a step.
void edgeFades(RenderBuffer& buf, double inSeconds, double outSeconds);

}  // namespace vsynth

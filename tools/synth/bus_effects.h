#pragma once
// Effects applied to a whole rendered buffer. On a loop buffer every effect runs once over the
// loop and its tail room, from silence: what it rings past the loop end is the loop's tail, which
// the game sounds under the next loop, so a repeating loop hears it and a first start does not.
#include "render_buffer.h"

namespace vsynth {

struct ReverbSettings {
  double wet = 0.25;     // level of the reverberated signal added to the dry one
  double room = 0.80;    // comb feedback, 0..~0.95: longer tails when higher
  double damp = 0.35;    // high-frequency damping inside the tail
  double preDelayMs = 12.0;
};
void applyReverb(RenderBuffer& buf, const ReverbSettings& settings);

// Ping-pong echo: left repeats on the right and back, each repeat `feedback` quieter and darker.
void applyEcho(RenderBuffer& buf, double delaySeconds, double feedback, double wet);

// Symmetric saturation with the given drive (1 = gentle).
void applyDrive(RenderBuffer& buf, double drive);

// Lowers the sample rate and bit depth to a gritty lo-fi, mixed with the clean signal.
void applyCrush(RenderBuffer& buf, int holdFrames, int bits, double mix);

// Removes everything below `hz` (and the DC offset that saturation leaves).
void applyHighPass(RenderBuffer& buf, double hz);
void applyLowPass(RenderBuffer& buf, double hz);

// Widens a mono-ish sound by a short delay on one side (Haas effect) mixed in at `amount`.
void applyWidth(RenderBuffer& buf, double amount);

}  // namespace vsynth

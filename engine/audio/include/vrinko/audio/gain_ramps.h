#pragma once
// How long the mixer takes over a change of gain, so that no player action steps the output.
#include "vrinko/audio/audio_format.h"

namespace vrinko {

// Volume, mute and listener-volume changes: 10 ms, long enough that even a sub-bass wave turned
// off mid-cycle bends rather than steps.
inline constexpr int kGainRampFrames = kAudioOutputRate / 100;
// A stop, a seamless loop's fade-in and the crossfade where one loop hands over to the next: 5 ms.
// Short, because both sides of a loop join carry the beat's first hit and a longer overlap would
// smear it.
inline constexpr int kFadeFrames = kAudioOutputRate / 200;

}  // namespace vrinko

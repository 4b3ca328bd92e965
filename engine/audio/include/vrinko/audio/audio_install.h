#pragma once
// Puts the audio engine into a world.
#include "vrinko/audio/audio_engine.h"

namespace vrinko {
class World;
}

namespace vrinko::audio {

// Creates the AudioEngine as the world's audio service and hooks it into the frame:
//  - play calls take the running callback's due time from the world's time;
//  - device output: the world's clock becomes the audio-slaved clock (setTimeSource), and the
//    engine is pumped after each frame;
//  - offline output: after each frame the mix is rendered up to the sample of the frame's time
//    (lockstep), so a fixed-step world gives the same output on every run.
AudioEngine& install(World& world, const AudioOptions& options);

}  // namespace vrinko::audio

#pragma once
#include <functional>

namespace vrinko {

// Called on the audio thread with each buffer of the final mix, after the master bus: interleaved
// floats, `frames` frames of `channels` channels, exactly what goes to the output. It must not
// allocate or wait for the main thread (a capture filter may take its own short lock).
using OutputFilter = std::function<void(float* interleaved, int frames, int channels)>;

}  // namespace vrinko

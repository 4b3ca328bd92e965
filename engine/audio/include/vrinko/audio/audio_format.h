#pragma once
// The one output format of the audio module: the mixer, the device, the WAV writer and every
// clip (converted at load) work at this rate and channel count.
namespace vrinko {

inline constexpr int kAudioOutputRate = 48000;  // frames a second
inline constexpr int kAudioChannels = 2;        // interleaved stereo

}  // namespace vrinko

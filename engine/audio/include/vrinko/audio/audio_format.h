#pragma once
// The one output format of the audio module: the mixer, the device, the WAV writer and every
// clip (converted at load) work at this rate and channel count.
namespace vrinko {

inline constexpr int kAudioOutputRate = 48000;  // frames a second
inline constexpr int kAudioChannels = 2;        // interleaved stereo
// From 16-bit samples to floats: the scale libsndfile uses (full scale is 32768), so a 16-bit
// clip mixes to exactly the floats libsndfile would have read.
inline constexpr float kPcm16Scale = 1.0f / 32768.0f;

}  // namespace vrinko

#pragma once
// Writes a 16-bit PCM stereo WAV file: a plain RIFF header and the samples, nothing else, so the
// same samples always give the same bytes.
#include <string>

#include "render_buffer.h"

namespace vsynth {

// Returns false (and leaves errno describing why) if the file could not be written.
bool writeWav16(const std::string& path, const RenderBuffer& buf, int sampleRate);

}  // namespace vsynth

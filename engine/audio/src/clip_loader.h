#pragma once
// The background clip loader: one worker thread that decodes clips asked for with
// AudioClip::prefetch(), so a performer's sounds are in memory before its first loop boundary
// without the frame that asked waiting for the disk. It holds clips weakly while they wait: a
// clip nobody holds any more is skipped. Started on the first request; stopped at exit.
#include <memory>

namespace vrinko {

class AudioClip;

namespace audio {

void requestDecode(std::weak_ptr<const AudioClip> clip);

}  // namespace audio
}  // namespace vrinko

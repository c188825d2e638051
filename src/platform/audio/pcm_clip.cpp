#include "platform/audio/pcm_clip.h"

#include <algorithm>
#include <cmath>

namespace lb {

PcmClip PcmClip::From(const AudioBuffer& b) {
    PcmClip c;
    c.channels = b.channels;
    c.samples.resize(b.samples.size());
    std::transform(b.samples.begin(), b.samples.end(), c.samples.begin(), [](float s) {
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return c;
}

}  // namespace lb

/*
 * Turns a float synthesis buffer into a 16-bit clip, channel count kept.
 */
#include "platform/audio/pcm_clip.h"

#include "platform/audio/synth.h"

namespace lb {

PcmClip PcmClip::From(const AudioBuffer& b) {
    PcmClip c;
    c.channels = b.channels;
    c.samples = synth::ToPcm16(b);
    return c;
}

}  // namespace lb

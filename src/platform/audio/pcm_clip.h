// A finished clip as the mixer plays it: interleaved 16-bit PCM. Synthesis works
// in float; the kept copy is 16-bit, half the memory (the three music loops alone
// are over 40 MB as float stereo) and as good as the device's own output format.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/synth.h"

namespace lb {

struct PcmClip {
    static constexpr float kScale = 1.0f / 32767.0f;  // one step, as a float sample

    int channels = 1;
    std::vector<int16_t> samples;

    /// Rounds each sample to the nearest step; anything past full scale is clamped.
    static PcmClip From(const AudioBuffer& b);

    int Frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    double Duration() const { return static_cast<double>(Frames()) / kAudioRate; }
    float At(int frame, int ch) const { return samples[static_cast<size_t>(frame) * channels + ch] * kScale; }
};

}  // namespace lb

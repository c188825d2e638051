/*
 * Supplies the noise, envelope, filter, delay and reverb arithmetic of the synthesizer, together
 * with operations on finished buffers. The generators and effects work one sample per call and
 * carry their state between calls, so samples must be fed in time order and each independent
 * signal needs its own object. Rendered clips are then layered with MixInto, shaped by helpers
 * that edit the buffer in place, and finally converted by ToPcm16, which WriteWav uses for its
 * sample data. Filter coefficients and envelope lengths are computed for kAudioRate, whatever
 * sampleRate a buffer holds.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cstdio>

namespace lb::synth {
// The loop includes kSize itself because interpolation reads entry i + 1; at the last index, 4095,
// that is v[4096], which closes the cycle.
SinTable::SinTable() {
    for (int i = 0; i <= kSize; ++i) v[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSize));
}

// Draws one random number per call whatever the colour, so equal seeds consume the generator at
// the same pace.
float Noise::Next() {
    float w = rng_.Bipolar();
    switch (color_) {
        case NoiseColor::White: return w;
        case NoiseColor::Pink: {
            b0_ = 0.99886f * b0_ + w * 0.0555179f;
            b1_ = 0.99332f * b1_ + w * 0.0750759f;
            b2_ = 0.96900f * b2_ + w * 0.1538520f;
            b3_ = 0.86650f * b3_ + w * 0.3104856f;
            b4_ = 0.55000f * b4_ + w * 0.5329522f;
            b5_ = -0.7616f * b5_ - w * 0.0168980f;
            float p = b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + w * 0.5362f;
            // Stored after the sum is taken, so this term reaches the output one sample later.
            b6_ = w * 0.115926f;
            return p * 0.11f;
        }
        case NoiseColor::Brown:
            // Dividing by 1.02 makes the sum leak: a constant input of 1 settles at 1, so the
            // state stays bounded instead of wandering off.
            brown_ = (brown_ + 0.02f * w) / 1.02f;
            return brown_ * 3.5f;
    }
    return w;
}

float Adsr::At(float t, float gate) const {
    if (t < 0) return 0.0f;
    // The level while the note is held, ignoring release. Release scales held(gate), so a note let
    // go during its attack fades from where it was: attack 0.1 and gate 0.05 release from 0.5, not
    // from full level.
    auto held = [&](float u) {
        if (u < attack) return attack > 0 ? u / attack : 1.0f;
        if (decay <= 0) return sustain;
        return sustain + (1.0f - sustain) * FastExp(-6.9f * (u - attack) / decay);
    };
    if (t < gate) return held(t);
    if (release <= 0 || t >= gate + release) return 0.0f;
    return held(gate) * FastExp(-6.9f * (t - gate) / release);
}

// Turns times into sample counts and each exponential into a per-sample factor: multiplying by kd_
// for decay * kAudioRate samples gives exp(-6.9), about 0.001. endN_ is built from gateN_, so
// gateN_ must stay declared before it.
Adsr::Gen::Gen(const Adsr& a, float gate)
    : attackN_(std::lround(a.attack * kAudioRate)),
      gateN_(std::lround(gate * kAudioRate)),
      endN_(gateN_ + (a.release > 0 ? std::lround(a.release * kAudioRate) : 0)),
      attackInc_(a.attack > 0 ? 1.0f / (a.attack * kAudioRate) : 1.0f),
      sustain_(a.sustain),
      kd_(a.decay > 0 ? std::exp(-6.9f / (a.decay * kAudioRate)) : 0.0f),
      kr_(a.release > 0 ? std::exp(-6.9f / (a.release * kAudioRate)) : 0.0f) {
    // Matters when the gate also rounds to zero samples: Next then goes straight to release and
    // takes its starting level from held_.
    if (attackN_ == 0) held_ = 1.0f;
}

// Changes only the coefficient and keeps z_, so the cutoff can move mid-signal without resetting
// the filter.
void OnePole::SetCutoff(float hz) {
    hz = std::clamp(hz, 1.0f, 0.49f * kAudioRate);
    a_ = 1.0f - std::exp(-kTwoPi * hz / kAudioRate);
}

// Computes in double, then divides by a0 so that Process needs no a0 term. The delay state is left
// as it is. gainDb affects only the peak and shelf types.
void Biquad::Set(Type type, float hz, float q, float gainDb) {
    hz = std::clamp(hz, 5.0f, 0.49f * kAudioRate);
    q = std::max(q, 0.05f);
    double w0 = kTwoPi * hz / kAudioRate;
    double cw = std::cos(w0), sw = std::sin(w0);
    double alpha = sw / (2.0 * q);
    // A is the square root of the linear gain, because the peak and shelf formulas apply it twice.
    // For +6 dB, A is about 1.41 and the boost A * A about 2.
    double A = std::pow(10.0, gainDb / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
        case Type::Lowpass:
            b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2;
            a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::Highpass:
            b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2;
            a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::Bandpass:  // 0 dB peak gain
            b0 = alpha; b1 = 0; b2 = -alpha;
            a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::Peak:
            b0 = 1 + alpha * A; b1 = -2 * cw; b2 = 1 - alpha * A;
            a0 = 1 + alpha / A; a1 = -2 * cw; a2 = 1 - alpha / A;
            break;
        case Type::LowShelf: {
            double s = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) - (A - 1) * cw + s); b1 = 2 * A * ((A - 1) - (A + 1) * cw);
            b2 = A * ((A + 1) - (A - 1) * cw - s); a0 = (A + 1) + (A - 1) * cw + s;
            a1 = -2 * ((A - 1) + (A + 1) * cw); a2 = (A + 1) + (A - 1) * cw - s;
            break;
        }
        case Type::HighShelf: {
            double s = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) + (A - 1) * cw + s); b1 = -2 * A * ((A - 1) + (A + 1) * cw);
            b2 = A * ((A + 1) + (A - 1) * cw - s); a0 = (A + 1) - (A - 1) * cw + s;
            a1 = 2 * ((A - 1) - (A + 1) * cw); a2 = (A + 1) - (A - 1) * cw - s;
            break;
        }
    }
    b0_ = static_cast<float>(b0 / a0);
    b1_ = static_cast<float>(b1 / a0);
    b2_ = static_cast<float>(b2 / a0);
    a1_ = static_cast<float>(a1 / a0);
    a2_ = static_cast<float>(a2 / a0);
}

void Svf::Set(float hz, float resonance01) {
    hz = std::clamp(hz, 10.0f, 0.45f * kAudioRate);
    // Swept filters call this every sample; a 0.5% cutoff step is inaudible,
    // and skipping the recompute halves the cost of most instruments.
    if (resonance01 == res_ && std::fabs(hz - hz_) < 0.005f * hz_) return;
    // Records the cutoff last applied, not the last requested, so a slow sweep adds up until it
    // passes the threshold: after 1000 Hz, 1004 is skipped and 1006 recomputes. The initial -1
    // values make the first call always compute.
    hz_ = hz;
    res_ = resonance01;
    // The 0.45 clamp above keeps this argument at or below about 1.414, inside the range FastTan
    // is accurate for.
    g_ = FastTan(0.5f * kTwoPi * hz / kAudioRate);
    // Damping runs from 2 at no resonance down to 0.05 at full; it stays above zero so that
    // ringing still dies away.
    k_ = 2.0f - 1.95f * std::clamp(resonance01, 0.0f, 1.0f);
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

// Solves both integrators for the current sample, v1 being band and v2 low, then advances their
// states. The outputs satisfy low + k_ * band + high = x. Set must run first, since a1_ to a3_
// start at zero.
Svf::Out Svf::Process(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

float SoftLimit(float x, float knee) {
    float a = std::fabs(x);
    if (a <= knee) return x;
    float room = 1.0f - knee;
    float y = knee + room * FastTanh((a - knee) / room);
    return x < 0 ? -y : y;
}

// The line holds at least one sample, so Process can always index it. Damping 0 to 1 lowers the
// feedback cutoff from 20000 to 2000 Hz.
Delay::Delay(float seconds, float feedback, float damping01)
    : line_(static_cast<size_t>(std::max(1L, std::lround(seconds * kAudioRate))), 0.0f),
      feedback_(feedback),
      damp_(20000.0f - 18000.0f * std::clamp(damping01, 0.0f, 1.0f)) {}

float Delay::Process(float x) {
    // Reading before overwriting the slot makes the delay exactly line_.size() samples. Only the
    // delayed signal is returned, so the caller adds the dry one.
    float y = line_[pos_];
    line_[pos_] = x + damp_.Lowpass(y) * feedback_;
    if (++pos_ == line_.size()) pos_ = 0;
    return y;
}

// Picks a power of two strictly above the length, 2048 for 1116, so that masking can replace
// modulo and the read slot never coincides with the write slot.
void Reverb::Line::Init(uint32_t length) {
    uint32_t size = 1;
    while (size <= length) size <<= 1;
    buf.assign(size, 0.0f);
    mask = size - 1;
    len = length;
}

// Feedback spans 0.7 to 0.98, below 1 at any room size, so the tail decays.
Reverb::Reverb(float roomSize01, float damping01, float width01)
    : feedback_(0.7f + 0.28f * std::clamp(roomSize01, 0.0f, 1.0f)),
      damp_(0.4f * std::clamp(damping01, 0.0f, 1.0f)),
      width_(std::clamp(width01, 0.0f, 1.0f)) {
    static constexpr uint32_t kComb[4] = {1116, 1277, 1422, 1557};
    static constexpr uint32_t kAllPass[2][2] = {{556, 341}, {579, 364}};
    for (int i = 0; i < 4; ++i) combs_[i].Init(kComb[i]);
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 2; ++i) allpasses_[s][i].Init(kAllPass[s][i]);
}

void Reverb::Process(float in, float& outL, float& outR) {
    const float x = in * 0.05f;
    // The counter may overflow freely: each ring size divides 2^32, so masked positions continue
    // without a jump.
    const uint32_t p = pos_++;
    float tail = 0;
    for (int i = 0; i < 4; ++i) {
        Line& c = combs_[i];
        const float y = c.Read(p);
        // Low-pass inside the loop: higher damp_ keeps more of the previous value, so highs fade
        // faster with each pass.
        store_[i] = y * (1.0f - damp_) + store_[i] * damp_;
        c.Write(p, x + store_[i] * feedback_);
        tail += y;
    }
    float side[2];
    // Both sides start from the same comb sum; only their differing all-pass lengths separate
    // them.
    for (int s = 0; s < 2; ++s) {
        float acc = tail;
        for (Line& a : allpasses_[s]) {
            const float b = a.Read(p);
            const float y = b - acc;
            a.Write(p, acc + b * 0.5f);
            acc = y;
        }
        side[s] = acc;
    }
    // Width 1 gives weights 1 and 0, keeping the sides apart; width 0 gives 0.5 and 0.5, making
    // them identical.
    const float wet1 = 0.5f * (1.0f + width_), wet2 = 0.5f * (1.0f - width_);
    outL = side[0] * wet1 + side[1] * wet2;
    outR = side[1] * wet1 + side[0] * wet2;
}

void MixInto(AudioBuffer& dst, const AudioBuffer& src, int atFrame, float gain, float pan) {
    const int dstFrames = dst.Frames(), srcFrames = src.Frames();
    // Clips the source range to what lands inside dst. With atFrame -100, 500 source frames and
    // 300 in dst, frames 100 to 399 go to 0 to 299.
    const int begin = std::max(0, -atFrame);
    const int end = std::min(srcFrames, dstFrames - atFrame);
    if (begin >= end) return;
    if (dst.channels == 2 && src.channels == 1) {
        // Maps pan to 0 through a quarter turn. The factor of root 2 makes the centre unity on
        // both sides, so a hard pan reaches 1.41 times the gain on one side.
        float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * (kTwoPi / 8.0f);
        float gl = gain * std::cos(angle) * 1.41421356f, gr = gain * std::sin(angle) * 1.41421356f;
        for (int i = begin; i < end; ++i) {
            float s = src.samples[i];
            dst.At(i + atFrame, 0) += s * gl;
            dst.At(i + atFrame, 1) += s * gr;
        }
    } else if (dst.channels == 1 && src.channels == 2) {
        for (int i = begin; i < end; ++i) dst.samples[i + atFrame] += 0.5f * gain * (src.At(i, 0) + src.At(i, 1));
    } else {
        // Handles equal channel counts as one interleaved run; pan has no effect here.
        const int ch = dst.channels;
        float* d = dst.samples.data() + static_cast<size_t>(atFrame + begin) * ch;
        const float* s = src.samples.data() + static_cast<size_t>(begin) * ch;
        for (size_t i = 0, n = static_cast<size_t>(end - begin) * ch; i < n; ++i) d[i] += s[i] * gain;
    }
}

float Peak(const AudioBuffer& buf) {
    float p = 0;
    for (float s : buf.samples) p = std::max(p, std::fabs(s));
    return p;
}

float Rms(const AudioBuffer& buf) {
    if (buf.samples.empty()) return 0.0f;
    // Summed in double so that small squares are not lost against a large running total in long
    // buffers.
    double acc = 0;
    for (float s : buf.samples) acc += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(acc / buf.samples.size()));
}

void Scale(AudioBuffer& buf, float gain) {
    for (float& s : buf.samples) s *= gain;
}

// The threshold avoids dividing by a vanishing peak. A peak of 0.5 with a target of -1 dB scales
// by 0.891 / 0.5, about 1.78.
void Normalize(AudioBuffer& buf, float peakDb) {
    float p = Peak(buf);
    if (p < 1e-9f) return;
    Scale(buf, DbToGain(peakDb) / p);
}

// The first and last frames become exactly zero when their fade is at least one frame long. Fades
// longer than the clip are cut to its length, and where the two overlap both gains multiply.
void Fade(AudioBuffer& buf, float inSeconds, float outSeconds) {
    const int frames = buf.Frames();
    const int fin = std::min(frames, static_cast<int>(inSeconds * buf.sampleRate));
    const int fout = std::min(frames, static_cast<int>(outSeconds * buf.sampleRate));
    for (int i = 0; i < fin; ++i)
        for (int c = 0; c < buf.channels; ++c) buf.At(i, c) *= static_cast<float>(i) / fin;
    for (int i = 0; i < fout; ++i)
        for (int c = 0; c < buf.channels; ++c) buf.At(frames - 1 - i, c) *= static_cast<float>(i) / fout;
}

void RemoveDc(AudioBuffer& buf) {
    for (int c = 0; c < buf.channels; ++c) {
        // Created anew per channel so that one side's filter state does not leak into the other.
        OnePole lp(20.0f);
        for (int i = 0; i < buf.Frames(); ++i) buf.At(i, c) = lp.Highpass(buf.At(i, c));
    }
}

void FoldTail(AudioBuffer& buf, int loopFrames) {
    const int frames = buf.Frames(), ch = buf.channels;
    if (loopFrames <= 0 || frames <= loopFrames) {
        // A render shorter than the loop is padded with silence, so the result has the exact loop
        // length; a length of zero or less empties the buffer.
        buf.samples.resize(static_cast<size_t>(std::max(loopFrames, 0)) * ch, 0.0f);
        return;
    }
    // The modulo lets a tail span several loops: with 100 loop frames, frame 230 adds to frame 30.
    // Targets lie below loopFrames, so no source frame is altered before it is read.
    for (int f = loopFrames; f < frames; ++f)
        for (int c = 0; c < ch; ++c) buf.At(f % loopFrames, c) += buf.At(f, c);
    buf.samples.resize(static_cast<size_t>(loopFrames) * ch);
}

AudioBuffer ToStereo(const AudioBuffer& buf) {
    if (buf.channels == 2) return buf;
    AudioBuffer out(2, buf.Frames());
    for (int i = 0; i < buf.Frames(); ++i) out.At(i, 0) = out.At(i, 1) = buf.samples[i];
    return out;
}

std::vector<int16_t> ToPcm16(const AudioBuffer& buf) {
    std::vector<int16_t> out(buf.samples.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // Scaling by 32767 keeps both polarities symmetric, so -1 becomes -32767.
        float v = std::clamp(buf.samples[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

bool WriteWav(const AudioBuffer& buf, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::vector<int16_t> pcm = ToPcm16(buf);
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    const uint16_t channels = static_cast<uint16_t>(buf.channels);
    const uint32_t rate = static_cast<uint32_t>(buf.sampleRate);
    auto u32 = [&](uint32_t v) { uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
    auto u16 = [&](uint16_t v) { uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
    std::fwrite("RIFF", 1, 4, f);
    // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header, plus the samples.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(rate);
    // Bytes per second, at two bytes per sample: 44100 Hz stereo gives 176400.
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (int16_t s : pcm) u16(static_cast<uint16_t>(s));  // little-endian regardless of host
    return std::fclose(f) == 0;
}

}  // namespace lb::synth

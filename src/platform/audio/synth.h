// A small deterministic synthesizer: every sound the game plays is built from
// these parts at start-up, so the game ships no audio files. Everything works
// on float PCM at 44100 Hz; buffers are mono or interleaved stereo.
// Same code, same build: same samples (own RNG, no clocks, no threads).
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace lb {

constexpr int kAudioRate = 44100;

/// Interleaved float PCM. Samples are nominally in [-1, 1].
struct AudioBuffer {
    int channels = 1;
    int sampleRate = kAudioRate;
    std::vector<float> samples;

    AudioBuffer() = default;
    AudioBuffer(int channels_, int frames) : channels(channels_), samples(static_cast<size_t>(channels_) * frames) {}
    static AudioBuffer Seconds(int channels, double seconds) {
        return AudioBuffer(channels, static_cast<int>(std::lround(seconds * kAudioRate)));
    }
    int Frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    double Duration() const { return static_cast<double>(Frames()) / sampleRate; }
    float& At(int frame, int ch) { return samples[static_cast<size_t>(frame) * channels + ch]; }
    float At(int frame, int ch) const { return samples[static_cast<size_t>(frame) * channels + ch]; }
};

namespace synth {

constexpr float kTwoPi = 6.28318530717958647692f;

inline double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
inline float GainToDb(float g) { return g > 0 ? 20.0f * std::log10(g) : -200.0f; }

/// Deterministic PCG32 generator; the standard distributions differ between
/// library versions, so sounds would not be reproducible with them.
class Rng {
public:
    explicit Rng(uint64_t seed = 0x853c49e6748fea9bULL) : state_(0) {
        Next();
        state_ += seed;
        Next();
    }
    uint32_t Next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
    }
    /// Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    /// Uniform in [-1, 1).
    float Bipolar() { return Unit() * 2.0f - 1.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    uint64_t state_;
};

// ---------------------------------------------------------------- oscillators

enum class Wave { Sine, Square, Saw, Triangle };

// Fast approximations. Music renders evaluate these tens of millions of
// times; libm calls (even floor, without SSE4.1) dominated start-up. They are
// plain float arithmetic, so results are as deterministic as the rest.

inline float FastFloor(float x) {
    float i = static_cast<float>(static_cast<int>(x));
    return i > x ? i - 1.0f : i;
}

/// e^x to about 1e-4 relative; 0 below -80.
inline float FastExp(float x) {
    if (x < -80.0f) return 0.0f;
    x = std::min(x, 80.0f);
    const float y = x * 1.44269504f;
    const float fi = FastFloor(y);
    const float f = y - fi;
    const float p = 1.0f + f * (0.693147f + f * (0.240227f + f * (0.0555041f + f * (0.0096181f + f * 0.0013333f))));
    return p * std::bit_cast<float>((static_cast<int>(fi) + 127) << 23);
}

/// Smooth saturating curve shaped like tanh, exactly +-1 beyond |x| = 3.
inline float FastTanh(float x) {
    if (x >= 3.0f) return 1.0f;
    if (x <= -3.0f) return -1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

/// tan(x) for x in [0, 1.45] (filter prewarping), Pade, ~1e-4 relative.
inline float FastTan(float x) {
    const float x2 = x * x;
    return x * (945.0f - 105.0f * x2 + x2 * x2) / (945.0f - 420.0f * x2 + 15.0f * x2 * x2);
}

struct SinTable {
    static constexpr int kBits = 12;
    static constexpr int kSize = 1 << kBits;
    float v[kSize + 1];
    SinTable();
};
inline const SinTable& GetSinTable() {
    static const SinTable t;
    return t;
}

/// Sine of a 32-bit phase (2^32 = one cycle): table lookup with interpolation.
inline float SinOfPhase(uint32_t phase) {
    const SinTable& t = GetSinTable();
    const uint32_t i = phase >> (32 - SinTable::kBits);
    const float f = static_cast<float>(phase & ((1u << (32 - SinTable::kBits)) - 1)) *
                    (1.0f / static_cast<float>(1u << (32 - SinTable::kBits)));
    return t.v[i] + (t.v[i + 1] - t.v[i]) * f;
}

/// Cycles to a wrapped 32-bit phase; the integer wrap is the fractional part.
inline uint32_t CyclesToPhase(double cycles) {
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(cycles * 4294967296.0)));
}

/// Sine of a phase in cycles (any value).
inline float FastSin(float cycles) { return SinOfPhase(CyclesToPhase(cycles)); }

/// Phase-accumulating oscillator on a 32-bit wrapping phase. Square and saw
/// use PolyBLEP so that high notes and fast sweeps do not alias into a fizz.
class Osc {
public:
    explicit Osc(Wave wave = Wave::Sine, float duty = 0.5f, double phase = 0.0)
        : wave_(wave), duty_(duty), phase_(CyclesToPhase(phase)) {}
    void SetDuty(float duty) { duty_ = duty; }
    /// Returns the sample at the current phase and advances by one sample at `hz`.
    [[gnu::always_inline]] float Next(double hz) {
        const uint32_t inc = Increment(hz);
        const float v = Shape(phase_, inc);
        phase_ += inc;
        return v;
    }
    /// Same, with an extra phase offset in cycles (for FM).
    [[gnu::always_inline]] float NextPm(double hz, double phaseOffset) {
        const uint32_t inc = Increment(hz);
        const float v = Shape(phase_ + CyclesToPhase(phaseOffset), inc);
        phase_ += inc;
        return v;
    }

private:
    static constexpr float kToUnit = 1.0f / 4294967296.0f;
    static uint32_t Increment(double hz) {
        const float f = std::clamp(static_cast<float>(hz), 0.0f, 0.5f * kAudioRate);
        return static_cast<uint32_t>(static_cast<int64_t>(f * (4294967296.0f / kAudioRate)));
    }
    [[gnu::always_inline]] static float Blep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }
    [[gnu::always_inline]] float Shape(uint32_t phase, uint32_t inc) const {
        if (wave_ == Wave::Sine) return SinOfPhase(phase);
        const float t = static_cast<float>(phase) * kToUnit;
        const float dt = std::max(static_cast<float>(inc) * kToUnit, 1e-7f);
        switch (wave_) {
            case Wave::Saw: return 2.0f * t - 1.0f - Blep(t, dt);
            case Wave::Square: {
                // Edge positions in integer phase: float sums near 1.0 would
                // round and misplace the falling edge by a whole step.
                const uint32_t dutyPhase = CyclesToPhase(duty_);
                const float v = phase < dutyPhase ? 1.0f : -1.0f;
                const float u = static_cast<float>(phase - dutyPhase) * kToUnit;
                return v + Blep(t, dt) - Blep(u, dt) - (2.0f * duty_ - 1.0f);  // no DC at any duty
            }
            case Wave::Triangle: {
                float u = t + 0.25f;
                if (u >= 1.0f) u -= 1.0f;
                return 1.0f - 4.0f * std::fabs(u - 0.5f);
            }
            default: return 0.0f;
        }
    }
    Wave wave_;
    float duty_;
    uint32_t phase_;
};

enum class NoiseColor { White, Pink, Brown };

/// Noise source; pink uses Paul Kellet's filter, brown is leaky-integrated white.
class Noise {
public:
    explicit Noise(uint64_t seed, NoiseColor color = NoiseColor::White) : rng_(seed), color_(color) {}
    float Next();

private:
    Rng rng_;
    NoiseColor color_;
    float b0_ = 0, b1_ = 0, b2_ = 0, b3_ = 0, b4_ = 0, b5_ = 0, b6_ = 0;
    float brown_ = 0;
};

// ------------------------------------------------------------------ envelopes

/// Attack-decay-sustain-release, evaluated from time since note-on. The attack
/// is linear (no click), decay and release are exponential like real gear.
struct Adsr {
    float attack = 0.002f;
    float decay = 0.1f;  // time to fall (almost) all the way to sustain
    float sustain = 0.0f;
    float release = 0.05f;
    /// Level at `t` seconds for a note held `gate` seconds.
    float At(float t, float gate) const;
    /// Seconds after which the envelope is silent.
    float Length(float gate) const { return gate + release; }

    /// Sample-by-sample generator of the same curve (no exp per sample).
    class Gen {
    public:
        Gen(const Adsr& a, float gate);
        float Next() {
            float v = 0.0f;
            if (n_ < gateN_) {
                if (n_ < attackN_) {
                    held_ = static_cast<float>(n_) * attackInc_;
                } else {
                    held_ = sustain_ + (1.0f - sustain_) * e_;
                    e_ *= kd_;
                }
                v = held_;
            } else if (n_ < endN_) {
                if (n_ == gateN_) rel_ = held_;
                v = rel_;
                rel_ *= kr_;
            }
            ++n_;
            return v;
        }

    private:
        int64_t n_ = 0, attackN_, gateN_, endN_;
        float attackInc_, sustain_, kd_, kr_;
        float e_ = 1.0f, held_ = 0.0f, rel_ = 0.0f;
    };
    Gen Start(float gate) const { return Gen(*this, gate); }
};

/// Exponential decay to about -60 dB after `time` seconds.
inline float Decay(float t, float time) { return t < 0 ? 0.0f : FastExp(-6.9f * t / time); }

/// Exponential glide from f0 to f1 over `time`, then holds f1.
inline float Glide(float f0, float f1, float t, float time) {
    if (t >= time) return f1;
    if (t <= 0) return f0;
    return f0 * FastExp(std::log(f1 / f0) * (t / time));
}

/// Frequency that falls from `from` towards `to` with time constant `tau`
/// (the kick-drum and impact shape: fast drop, long settle).
inline float Drop(float from, float to, float t, float tau) { return to + (from - to) * FastExp(-t / tau); }

// -------------------------------------------------------------------- filters

/// One-pole low-pass; `Highpass` returns the complement.
class OnePole {
public:
    explicit OnePole(float cutoffHz = 1000.0f) { SetCutoff(cutoffHz); }
    void SetCutoff(float hz);
    float Lowpass(float x) { z_ += a_ * (x - z_); return z_; }
    float Highpass(float x) { return x - Lowpass(x); }

private:
    float a_ = 0;
    float z_ = 0;
};

/// RBJ cookbook biquad for fixed tone shaping.
class Biquad {
public:
    enum class Type { Lowpass, Highpass, Bandpass, Peak, LowShelf, HighShelf };
    Biquad() = default;
    Biquad(Type type, float hz, float q, float gainDb = 0.0f) { Set(type, hz, q, gainDb); }
    void Set(Type type, float hz, float q, float gainDb = 0.0f);
    float Process(float x) {
        float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

/// Topology-preserving state-variable filter: stable under fast cutoff sweeps,
/// which makes it the one for filter envelopes and whooshes.
class Svf {
public:
    struct Out { float low, band, high; };
    void Set(float hz, float resonance01);
    Out Process(float x);
    float Low(float x) { return Process(x).low; }
    float Band(float x) { return Process(x).band; }
    float High(float x) { return Process(x).high; }

private:
    float hz_ = -1.0f, res_ = -1.0f;
    float g_ = 0.1f, k_ = 1.4f, a1_ = 0, a2_ = 0, a3_ = 0;
    float ic1_ = 0, ic2_ = 0;
};

// ------------------------------------------------------------- shaping / fx

/// tanh saturation normalised so that a full-scale input stays full scale.
inline float Saturate(float x, float drive) { return FastTanh(x * drive) / FastTanh(drive); }
/// Soft knee limiter: transparent below `knee`, never exceeds 1.
float SoftLimit(float x, float knee = 0.85f);

/// Feedback delay with a damped feedback path (tape-echo colour).
class Delay {
public:
    Delay(float seconds, float feedback, float damping01);
    float Process(float x);

private:
    std::vector<float> line_;
    size_t pos_ = 0;
    float feedback_;
    OnePole damp_;
};

/// Compact stereo reverb: one bank of parallel damped combs (the tail), then
/// a different pair of all-passes per side for width. Sharing the combs
/// halves the cost against a comb bank per side, which start-up can feel.
class Reverb {
public:
    explicit Reverb(float roomSize01 = 0.6f, float damping01 = 0.4f, float width01 = 1.0f);
    /// Mono in, wet stereo out.
    void Process(float in, float& outL, float& outR);

private:
    // Power-of-two rings read `len` behind one shared write position: no
    // per-line wrap branches in the hot loop.
    struct Line {
        std::vector<float> buf;
        uint32_t mask = 0, len = 0;
        void Init(uint32_t length);
        float Read(uint32_t pos) const { return buf[(pos - len) & mask]; }
        void Write(uint32_t pos, float v) { buf[pos & mask] = v; }
    };
    Line combs_[4];
    Line allpasses_[2][2];
    float store_[4] = {};
    uint32_t pos_ = 0;
    float feedback_, damp_, width_;
};

// ---------------------------------------------------------------- buffer ops

/// Adds `src` into `dst` starting at `atFrame` (may be negative), with an
/// equal-power pan in [-1, 1] when a mono source goes into a stereo target.
void MixInto(AudioBuffer& dst, const AudioBuffer& src, int atFrame, float gain = 1.0f, float pan = 0.0f);
/// Scales so that the absolute peak equals `peakDb` dBFS. Silence is left alone.
void Normalize(AudioBuffer& buf, float peakDb = -1.0f);
void Scale(AudioBuffer& buf, float gain);
/// Linear fades, in seconds, at the start and end.
void Fade(AudioBuffer& buf, float inSeconds, float outSeconds);
/// Removes DC (asymmetric saturation leaves some); 20 Hz high-pass.
void RemoveDc(AudioBuffer& buf);
/// Wraps everything past `loopFrames` back onto the start, so that a loop
/// sounds as if the previous pass were still ringing out. Then truncates.
void FoldTail(AudioBuffer& buf, int loopFrames);
/// Mono to stereo (same signal both sides) or stereo unchanged.
AudioBuffer ToStereo(const AudioBuffer& buf);

float Peak(const AudioBuffer& buf);
float Rms(const AudioBuffer& buf);

/// 16-bit PCM with rounding and clamping.
std::vector<int16_t> ToPcm16(const AudioBuffer& buf);
/// Writes a 16-bit PCM RIFF/WAVE file.
bool WriteWav(const AudioBuffer& buf, const std::string& path);

}  // namespace synth
}  // namespace lb

// Synthesizer building blocks: pitch, envelopes and filters do what the
// recipes assume of them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/audio/synth.h"

using namespace lb;
using namespace lb::synth;

namespace {
/// Frequency from upward zero crossings over one second.
double MeasuredHz(const std::function<float()>& next) {
    int crossings = 0;
    float prev = next();
    for (int i = 1; i < kAudioRate; ++i) {
        float v = next();
        // One full cycle rises through zero once, and a sample of exactly zero is counted on
        // arrival but not again on leaving. A cycle cut off at either end of the second can shift
        // the count by one, which is why the tuning test allows 1 Hz.
        if (prev < 0 && v >= 0) ++crossings;
        prev = v;
    }
    return crossings;
}

/// Steady-state gain of a filter for a sine at `hz`.
double Gain(const std::function<float(float)>& filter, double hz) {
    Osc osc(Wave::Sine);
    double in = 0, out = 0;
    for (int i = 0; i < kAudioRate / 2; ++i) {
        float x = osc.Next(hz);
        float y = filter(x);
        if (i > kAudioRate / 10) in += x * x, out += y * y;  // skip the settling
    }
    // Both sums cover the same samples, so the sample count cancels out and the root of the ratio
    // is the RMS gain.
    return std::sqrt(out / in);
}
}  // namespace

TEST(Synth, OscillatorsPlayInTune) {
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle})
        for (double hz : {55.0, 440.0, 3520.0}) {
            Osc osc(w, 0.5f);
            EXPECT_NEAR(MeasuredHz([&] { return osc.Next(hz); }), hz, 1.0) << static_cast<int>(w) << " at " << hz;
        }
    EXPECT_NEAR(MidiToHz(69), 440.0, 1e-9);
    // Note 60 lies nine semitones below note 69: 440 x 2^(-9/12) = 261.6256.
    EXPECT_NEAR(MidiToHz(60), 261.6256, 1e-3);
}

TEST(Synth, OscillatorsStayInRangeWithoutDc) {
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle})
        for (float duty : {0.5f, 0.25f, 0.125f}) {
            Osc osc(w, duty);
            double sum = 0;
            float peak = 0;
            for (int i = 0; i < kAudioRate; ++i) {
                float v = osc.Next(441.0);  // a whole number of cycles per second
                sum += v;
                peak = std::max(peak, std::fabs(v));
            }
            EXPECT_LT(std::fabs(sum / kAudioRate), 0.01) << static_cast<int>(w) << " duty " << duty;
            // A pulse between -1 and 1 with duty 0.125 averages -0.75; taking that mean out lifts
            // its high part to 1.75, inside the limit of 1.885.
            EXPECT_LE(peak, 2.0f - duty + 0.01f) << static_cast<int>(w) << " duty " << duty;  // 1 + DC shift
        }
}

TEST(Synth, EnvelopeGeneratorFollowsTheCurve) {
    // The curves include a zero attack and a zero sustain. The 0.005 s gate closes before the 0.01
    // s and 0.3 s attacks are over, so the release must also start correctly from a half-risen
    // level.
    for (const Adsr& a : {Adsr{0.01f, 0.2f, 0.5f, 0.1f}, Adsr{0.0f, 0.05f, 0.0f, 0.3f}, Adsr{0.3f, 1.0f, 0.8f, 0.6f}})
        for (float gate : {0.005f, 0.25f, 1.0f}) {
            Adsr::Gen g = a.Start(gate);
            float worst = 0;
            // Runs 0.1 s past the release, so the generator must also agree with the curve once
            // the note is over.
            for (int i = 0; i < static_cast<int>((gate + a.release + 0.1f) * kAudioRate); ++i)
                worst = std::max(worst, std::fabs(g.Next() - a.At(static_cast<float>(i) / kAudioRate, gate)));
            EXPECT_LT(worst, 2e-3f) << "attack " << a.attack << " gate " << gate;
        }
    const Adsr a{0.01f, 0.1f, 0.5f, 0.1f};
    EXPECT_NEAR(a.At(0.005f, 1.0f), 0.5f, 1e-3f);   // half way up the attack
    EXPECT_NEAR(a.At(0.8f, 1.0f), 0.5f, 1e-3f);     // holding at sustain
    EXPECT_EQ(a.At(1.2f, 1.0f), 0.0f);              // released
}

TEST(Synth, FastApproximationsAreCloseEnough) {
    // Compares by ratio, since exp runs from about 2e-9 to 148 over this range and an absolute
    // error would say little at the low end.
    for (float x = -20.0f; x <= 5.0f; x += 0.37f) EXPECT_NEAR(FastExp(x) / std::exp(x), 1.0f, 2e-4f) << x;
    // FastSin takes its argument in cycles, not radians: 0.25 is a quarter turn and gives 1.
    for (float c = -3.0f; c <= 3.0f; c += 0.013f) EXPECT_NEAR(FastSin(c), std::sin(kTwoPi * c), 1e-5f) << c;
    // Stops at 1.45, short of pi/2 (about 1.571), where the tangent grows without bound.
    for (float x = 0.05f; x <= 1.45f; x += 0.05f) EXPECT_NEAR(FastTan(x) / std::tan(x), 1.0f, 1e-3f) << x;
    for (float x = -4.0f; x <= 4.0f; x += 0.1f) EXPECT_NEAR(FastTanh(x), std::tanh(x), 0.03f) << x;
}

TEST(Synth, LowpassFiltersPassLowsAndCutHighs) {
    OnePole one(1000.0f);
    Biquad bq(Biquad::Type::Lowpass, 1000.0f, 0.707f);
    Svf svf;
    svf.Set(1000.0f, 0.0f);
    const std::function<float(float)> filters[] = {[&](float x) { return one.Lowpass(x); },
                                                   [&](float x) { return bq.Process(x); },
                                                   [&](float x) { return svf.Low(x); }};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(Gain(filters[i], 100.0), 1.0, 0.05) << i;
        // At ten times the cutoff a one-pole filter still lets about 0.1 through, a two-pole one
        // about 0.01, hence the two limits.
        EXPECT_LT(Gain(filters[i], 10000.0), i == 0 ? 0.15 : 0.02) << i;
    }
    Biquad hp(Biquad::Type::Highpass, 1000.0f, 0.707f);
    EXPECT_LT(Gain([&](float x) { return hp.Process(x); }, 100.0), 0.02);
    EXPECT_NEAR(Gain([&](float x) { return hp.Process(x); }, 10000.0), 1.0, 0.02);
}

TEST(Synth, BufferOpsNormaliseFoldAndPan) {
    AudioBuffer b(1, 100);
    for (int i = 0; i < 100; ++i) b.samples[i] = 0.01f * i;
    Normalize(b, -1.0f);
    // The ramp peaks at 0.99 and has to be scaled down to about 0.891, which is -1 dB.
    EXPECT_NEAR(Peak(b), DbToGain(-1.0f), 1e-6f);

    AudioBuffer loop(1, 10);
    for (float& s : loop.samples) s = 1.0f;
    FoldTail(loop, 4);  // frames 4..9 land on 0..3 (twice on 0 and 1)
    // Frame 0 collects frames 4 and 8 (1 + 1 + 1 = 3), while frame 2 gets only frame 6 (1 + 1 =
    // 2). The comparison also requires the buffer to have shrunk to 4 samples.
    EXPECT_EQ(loop.samples, (std::vector<float>{3, 3, 2, 2}));

    AudioBuffer mono(1, 1), stereo(2, 1);
    mono.samples[0] = 1.0f;
    MixInto(stereo, mono, 0, 1.0f, -1.0f);
    // Panned hard left, the whole signal sits in one channel at root 2: a power of 2, the same as
    // 1 in both channels.
    EXPECT_NEAR(stereo.At(0, 0), std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(stereo.At(0, 1), 0.0f, 1e-5f);
    MixInto(stereo, mono, 5, 1.0f);  // past the end: nothing, no overrun
    EXPECT_NEAR(stereo.At(0, 1), 0.0f, 1e-5f);
}

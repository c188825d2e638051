// The software mixer, driven directly on buffers (no device).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/clips.h"
#include "platform/audio/mixer.h"

using namespace lb;

namespace {
// Clips are 16-bit: expectations use what a clip holds (At), not the value asked for.
PcmClip Constant(float value, int frames, int channels = 1) {
    // The rounding is why callers compare with At: 0.1 is stored as 3277 of 32767, which reads
    // back as about 0.100009.
    AudioBuffer b(channels, frames);
    for (float& s : b.samples) s = value;
    return PcmClip::From(b);
}

/// Mixes `frames` and returns the left channel of the last frame.
float MixAndSample(Mixer& m, int frames = 1024) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    m.Mix(out.data(), frames);
    // Output is interleaved stereo, so frame i has its left sample at 2 * i. At least one frame
    // must be asked for.
    return out[2 * (frames - 1)];
}
}  // namespace

TEST(Mixer, StealsTheOldestVoiceWhenThePoolIsFull) {
    // Each clip holds a distinct level, so the output tells which are sounding.
    std::vector<PcmClip> clips;
    // One clip more than there are voices, so the last can only sound by taking a voice. Four
    // seconds of length keeps any clip from ending by itself during the two mixes.
    for (int i = 0; i <= Mixer::kVoices; ++i) clips.push_back(Constant(1e-3f * (i + 1), kAudioRate * 4));
    Mixer m;
    float expectedAll = 0;
    for (int i = 0; i < Mixer::kVoices; ++i) {
        m.Play(&clips[i], 1.0f);
        expectedAll += clips[i].At(0, 0);
    }
    EXPECT_NEAR(MixAndSample(m), expectedAll, 1e-4f);
    EXPECT_EQ(m.ActiveVoices(), Mixer::kVoices);
    EXPECT_EQ(m.Steals(), 0u);

    m.Play(&clips[Mixer::kVoices], 1.0f);
    EXPECT_EQ(m.ActiveVoices(), Mixer::kVoices);
    // The steal is counted by Play itself, before the next Mix runs.
    EXPECT_EQ(m.Steals(), 1u);
    // After the short declick fade, clip 0 (the oldest) is gone and the new one sounds.
    EXPECT_NEAR(MixAndSample(m), expectedAll - clips[0].At(0, 0) + clips[Mixer::kVoices].At(0, 0), 1e-4f);
}

TEST(Mixer, SurvivesAFloodOfOverlappingPlays) {
    const ClipBank bank(ClipBank::Mode::Background);
    std::vector<const PcmClip*> clips;
    for (const char* name : {"explosion", "shot_multiple", "hit", "punch_hit", "jump", "ui_click"})
        clips.push_back(bank.Get(name));
    MusicStream music;
    ASSERT_TRUE(music.Claim(bank.GetMusic("music_fight_1"), true));
    music.Fill();
    Mixer m;
    m.PlayMusic(&music, 0.6f);
    std::vector<float> out(2 * 256);
    float peak = 0;
    for (int i = 0; i < 3000; ++i) {
        music.Fill();
        // Four neighbours in a list of six are always different clips, so these starts cannot be
        // merged as repeats of one clip and really do crowd the pool. The pitches run from 0.9 to
        // 1.05.
        for (int k = 0; k < 4; ++k) m.Play(clips[(i + k) % clips.size()], 1.0f, 0.9f + 0.05f * k);
        m.Mix(out.data(), 256);
        ASSERT_LE(m.ActiveVoices(), Mixer::kVoices);
        for (float s : out) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
    }
    EXPECT_GT(m.Steals(), 0u);
    // Fill runs before each Mix on this same thread, so the ring must have music ready for every
    // block of 256 frames.
    EXPECT_EQ(music.Underruns(), 0u);
    EXPECT_LE(peak, 1.0f) << "the limiter must keep a pile-up from clipping";
    EXPECT_GT(peak, 0.5f);
}

TEST(Mixer, MergesStartsOfOneClipInTheSameInstant) {
    const PcmClip clip = Constant(0.01f, kAudioRate);
    Mixer m;
    m.Play(&clip, 0.5f);
    // No Mix runs between these calls, so they count as one instant. The quiet request comes first
    // to show that a later, louder one raises the voice: the level ends at 1.0 times the clip, not
    // at the 9.5 that stacking would give.
    for (int i = 0; i < 9; ++i) m.Play(&clip, 1.0f);
    EXPECT_EQ(m.ActiveVoices(), 1);
    EXPECT_NEAR(MixAndSample(m), clip.At(0, 0), 1e-6f);  // the loudest request wins, nothing stacks
    m.Play(&clip, 1.0f);  // a block later it is a new sound again
    EXPECT_EQ(m.ActiveVoices(), 2);
}

TEST(Mixer, VolumesScaleTheOutput) {
    const PcmClip sfx = Constant(0.1f, kAudioRate * 2);
    const PcmClip music = Constant(0.05f, kAudioRate * 2, 2);
    struct Case {
        float master, sfxVol, musicVol, voice;
    };
    for (const Case& c : {Case{1, 1, 1, 1}, Case{0.5f, 1, 1, 1}, Case{1, 0.25f, 1, 1}, Case{1, 1, 0, 1},
                          Case{0.8f, 0.5f, 0.5f, 0.5f}, Case{0, 1, 1, 1}}) {
        Mixer m;
        m.SetGains(c.master, c.sfxVol, c.musicVol);
        m.Play(&sfx, c.voice);
        m.PlayMusic(&music, 1.0f, true);
        MixAndSample(m);  // gain changes ramp in over one block
        // Master scales both parts, while the voice volume touches only the effect. For the case
        // 0.8, 0.5, 0.5, 0.5 this is about 0.8 * (0.1 * 0.5 * 0.5 + 0.05 * 0.5) = 0.04.
        const float expected = c.master * (sfx.At(0, 0) * c.sfxVol * c.voice + music.At(0, 0) * c.musicVol);
        EXPECT_NEAR(MixAndSample(m), expected, 1e-5f)
            << "master " << c.master << " sfx " << c.sfxVol << " music " << c.musicVol << " voice " << c.voice;
    }
}

TEST(Mixer, VolumeChangesRampInsteadOfJumping) {
    const PcmClip sfx = Constant(0.2f, kAudioRate);
    Mixer m;
    m.Play(&sfx, 1.0f);
    MixAndSample(m);
    m.SetGains(1.0f, 0.0f, 1.0f);
    std::vector<float> out(2 * 512);
    m.Mix(out.data(), 512);
    // An even ramp over the 512 frames moves 0.2 / 512 per frame; the limit allows twice that, yet
    // the last frame must have reached silence.
    for (int i = 1; i < 512; ++i) EXPECT_LE(std::fabs(out[2 * i] - out[2 * (i - 1)]), 0.2f / 256);
    EXPECT_NEAR(out[2 * 511], 0.0f, 1e-6f);
}

TEST(Mixer, PitchChangesThePlaybackRate) {
    const PcmClip clip = Constant(0.1f, 1000);
    for (float pitch : {0.5f, 1.0f, 2.0f}) {
        Mixer m;
        m.Play(&clip, 1.0f, pitch);
        std::vector<float> out(2 * 4000);
        m.Mix(out.data(), 4000);
        int sounding = 0;
        for (int i = 0; i < 4000; ++i) sounding += out[2 * i] > 0.05f;
        // 1000 frames last 2000 at pitch 0.5 and 500 at pitch 2, so the 4000 mixed frames cover
        // every case. Two frames of slack allow for rounding at the ends.
        EXPECT_NEAR(sounding, 1000 / pitch, 2) << pitch;
        EXPECT_EQ(m.ActiveVoices(), 0);
    }
}

TEST(Mixer, MusicLoopsPlaysOnceOrStops) {
    AudioBuffer ramp(2, 1000);
    for (int i = 0; i < 1000; ++i) ramp.At(i, 0) = ramp.At(i, 1) = 0.001f * (i % 100) + 0.1f;
    const PcmClip loop = PcmClip::From(ramp);
    {
        Mixer m;
        m.PlayMusic(&loop, 1.0f, true);
        std::vector<float> out(2 * 5000);
        m.Mix(out.data(), 5000);
        EXPECT_TRUE(m.MusicPlaying());
        // Neighbouring frames differ by at least 0.001, far above the tolerance, so a frame
        // dropped or repeated at the loop point shifts the rest and fails. The run covers five
        // passes.
        for (int i = 0; i < 5000; ++i) ASSERT_NEAR(out[2 * i], loop.At(i % 1000, 0), 1e-6f) << i;
    }
    {
        Mixer m;
        m.PlayMusic(&loop, 1.0f, false);
        MixAndSample(m, 900);
        EXPECT_TRUE(m.MusicPlaying());
        // 900 + 200 frames pass the end of the 1000-frame clip within this block.
        MixAndSample(m, 200);
        EXPECT_FALSE(m.MusicPlaying());
        EXPECT_EQ(MixAndSample(m, 100), 0.0f);
    }
    {
        // A level clip is needed here: the ramp above falls by 0.099 every 100 frames, which the
        // click limit would catch.
        const PcmClip steady = Constant(0.2f, 1000, 2);
        Mixer m;
        m.PlayMusic(&steady, 1.0f, true);
        MixAndSample(m, 512);
        m.StopMusic();
        // MusicPlaying turns false at once, although the fade-out is still to be mixed below.
        EXPECT_FALSE(m.MusicPlaying());
        std::vector<float> out(2 * 4096);
        m.Mix(out.data(), 4096);
        for (int i = 1; i < 4096; ++i) EXPECT_LE(std::fabs(out[2 * i] - out[2 * (i - 1)]), 0.01f) << "click at " << i;
        EXPECT_EQ(out[2 * 4095], 0.0f);
    }
}

TEST(Mixer, SwitchingMusicCrossfades) {
    const PcmClip a = Constant(0.2f, kAudioRate * 2, 2), b = Constant(-0.2f, kAudioRate * 2, 2);
    Mixer m;
    m.PlayMusic(&a, 1.0f, true);
    MixAndSample(m);
    m.PlayMusic(&b, 1.0f, true);
    std::vector<float> out(2 * kAudioRate);
    m.Mix(out.data(), kAudioRate);
    // The levels have opposite signs, so a hard switch would jump by 0.4. With this limit the
    // change has to spread over about 400 frames or more.
    for (int i = 1; i < kAudioRate; ++i) ASSERT_LE(std::fabs(out[2 * i] - out[2 * (i - 1)]), 0.001f) << i;
    EXPECT_NEAR(out[0], 0.2f, 0.01f);
    EXPECT_NEAR(out[2 * (kAudioRate - 1)], b.At(0, 0), 1e-6f);
}

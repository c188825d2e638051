// Music streamed through a small ring: the same samples as the whole track, a
// seamless loop, crossfades and one-time music as from a whole clip, and a
// streamer that hands its rings out and takes them back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/clips.h"
#include "platform/audio/mixer.h"
#include "platform/audio/music_stream.h"

using namespace lb;

namespace {
/// A bank whose music sits in this build's cache files, as the game's does.
class CachedBank {
public:
    CachedBank() : dir_(testing::TempDir() + "lb_music_stream_cache") {
        std::filesystem::remove_all(dir_);
        if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_ = old, hadOld_ = true;
        setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
        bank_ = std::make_unique<ClipBank>(ClipBank::Mode::Deferred);
        bank_->StartWorker();
    }
    ~CachedBank() {
        bank_.reset();
        if (hadOld_) setenv("XDG_CACHE_HOME", saved_.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }
    const ClipBank& operator*() const { return *bank_; }

private:
    std::string dir_, saved_;
    bool hadOld_ = false;
    std::unique_ptr<ClipBank> bank_;
};

/// Stereo saw-tooth steps, the right side the left inverted: each frame of a period distinct.
PcmClip Ramp(int frames, int period, float offset, float step = 0.0005f) {
    AudioBuffer b(2, frames);
    for (int i = 0; i < frames; ++i) {
        b.At(i, 0) = offset + step * (i % period);
        b.At(i, 1) = -b.At(i, 0);
    }
    return PcmClip::From(b);
}
}  // namespace

TEST(MusicStream, AStreamedTrackIsTheWholeRenderSampleForSampleAcrossItsLoop) {
    CachedBank bank;
    const MusicTrack* track = (*bank).GetMusic("music_menu");
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(track->FromFile()) << "the game's music is read from its cache file";
    const PcmClip whole = PcmClip::From(RenderClip("music_menu"));
    const int n = whole.Frames();
    ASSERT_EQ(track->Frames(), n);

    // Straight off the ring, taken in uneven bites so reads straddle the ring's
    // wrap and the track's: every sample as rendered, on into the second pass.
    MusicStream stream(4096);
    ASSERT_TRUE(stream.Claim(track, true));
    int64_t pos = 0, mismatches = 0;
    for (int bite = 1; pos < n + n / 4; bite = bite * 7 % 3001 + 1) {
        stream.Fill();
        const size_t take = std::min<size_t>(stream.Readable(), static_cast<size_t>(bite));
        for (size_t k = 0; k < take; ++k, ++pos)
            for (int c = 0; c < 2; ++c)
                mismatches += stream.Peek(k)[c] != whole.samples[2 * static_cast<size_t>(pos % n) + c];
        stream.Consume(take);
    }
    EXPECT_EQ(mismatches, 0);

    // Through the mixer: the output of a streamed track is float for float the
    // output of the whole clip, over the loop point and on.
    Mixer fromClip, fromStream;
    MusicStream ring(8192);
    ASSERT_TRUE(ring.Claim(track, true));
    ring.Fill();
    fromClip.PlayMusic(&whole, 0.6f, true);
    fromStream.PlayMusic(&ring, 0.6f);
    std::vector<float> a(2 * 512), b(2 * 512);
    int64_t differing = 0;
    for (int64_t done = 0; done < n + kAudioRate; done += 512) {
        ring.Fill();
        fromClip.Mix(a.data(), 512);
        fromStream.Mix(b.data(), 512);
        differing += a != b;
    }
    EXPECT_EQ(differing, 0) << "blocks that differ";
    EXPECT_EQ(ring.Underruns(), 0u);
}

TEST(MusicStream, CrossfadesStopsAndOneTimeMusicSoundAsFromWholeClips) {
    // The same script of requests against whole clips and against streams of them.
    const PcmClip a = Ramp(3000, 300, 0.1f), b = Ramp(20000, 500, -0.2f), c = Ramp(5000, 700, 0.3f);
    const MusicTrack ta(PcmClip{a}), tb(PcmClip{b}), tc(PcmClip{c});
    struct Step {
        int block;
        const PcmClip* clip;  // nullptr: stop
        const MusicTrack* track;
        bool loop;
    };
    const std::vector<Step> script = {
        {0, &a, &ta, true},     // a loop
        {20, &b, &tb, false},   // crossfade to one-time music
        {25, &c, &tc, true},    // and again before the fade is done: a is dropped
        {60, nullptr, nullptr, false},  // stop
        {70, &b, &tb, false},   // one-time from silence, left to end by itself
    };
    std::vector<std::unique_ptr<MusicStream>> streams;
    Mixer fromClips, fromStreams;
    std::vector<float> x(2 * 256), y(2 * 256);
    size_t next = 0;
    for (int block = 0; block < 200; ++block) {
        for (; next < script.size() && script[next].block == block; ++next) {
            const Step& s = script[next];
            if (!s.clip) {
                fromClips.StopMusic();
                fromStreams.StopMusic();
                continue;
            }
            streams.push_back(std::make_unique<MusicStream>(1024));
            ASSERT_TRUE(streams.back()->Claim(s.track, s.loop));
            streams.back()->Fill();
            fromClips.PlayMusic(s.clip, 0.8f, s.loop);
            fromStreams.PlayMusic(streams.back().get(), 0.8f);
        }
        for (auto& s : streams) s->Fill();
        fromClips.Mix(x.data(), 256);
        fromStreams.Mix(y.data(), 256);
        ASSERT_EQ(x, y) << "block " << block;
        ASSERT_EQ(fromClips.MusicPlaying(), fromStreams.MusicPlaying()) << "block " << block;
    }
    EXPECT_FALSE(fromStreams.MusicPlaying()) << "the one-time track ended";
    // Every stream was handed back once the mixer was done with it.
    for (auto& s : streams) {
        EXPECT_TRUE(s->FreeIfRetired());
        EXPECT_EQ(s->Underruns(), 0u);
    }
}

TEST(MusicStream, AShortRingPlaysWhatItHoldsAndGoesOnWhereItStopped) {
    const PcmClip clip = Ramp(3000, 3000, 0.0f, 0.0001f);
    const MusicTrack track{PcmClip{clip}};
    MusicStream stream(1024);
    ASSERT_TRUE(stream.Claim(&track, true));
    stream.Fill();
    ASSERT_TRUE(stream.Primed());
    Mixer m;
    m.PlayMusic(&stream, 1.0f);
    std::vector<float> out(2 * 1500);
    m.Mix(out.data(), 1500);  // wants more than the ring holds
    EXPECT_EQ(stream.Underruns(), 1u);
    EXPECT_FLOAT_EQ(out[2 * 1023], clip.At(1023, 0));
    EXPECT_EQ(out[2 * 1024], 0.0f);
    stream.Fill();
    m.Mix(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], clip.At(1024, 0)) << "nothing skipped";
}

TEST(MusicStream, TheStreamerFillsItsRingsAndTakesRetiredOnesBack) {
    const MusicTrack track{Ramp(100000, 1000, 0.1f)};
    MusicStreamer streamer(4096);
    std::vector<MusicStream*> taken;
    for (int i = 0; i < MusicStreamer::kStreams; ++i) {
        taken.push_back(streamer.Start(&track, i % 2 == 0));
        ASSERT_NE(taken.back(), nullptr);
    }
    EXPECT_EQ(streamer.Start(&track, true), nullptr) << "every ring is in use";
    auto waitFor = [](auto done) {
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    EXPECT_TRUE(waitFor([&] {
        for (MusicStream* s : taken)
            if (!s->Primed()) return false;
        return true;
    })) << "the streamer fills new rings by itself";
    taken[1]->Retire();
    MusicStream* again = nullptr;
    EXPECT_TRUE(waitFor([&] { return (again = streamer.Start(&track, true)) != nullptr; }));
    EXPECT_EQ(again, taken[1]);
}

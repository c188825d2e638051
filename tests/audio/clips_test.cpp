// The synthesized clip set: complete, deterministic, audible, unclipped, and
// music that loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/clips.h"
#include "platform/core/build_cache.h"

using namespace lb;

namespace {
// Rendering everything takes a moment; do it once for the whole file. These are
// the float renders; the bank keeps 16-bit copies of them.
const AudioBuffer& Clip(std::string_view name) {
    static const std::map<std::string, AudioBuffer, std::less<>> renders = [] {
        std::map<std::string, AudioBuffer, std::less<>> m;
        for (const ClipInfo& c : ClipCatalog()) m.emplace(std::string(c.name), RenderClip(c.name));
        return m;
    }();
    auto it = renders.find(name);
    EXPECT_NE(it, renders.end()) << name;
    static const AudioBuffer empty;
    return it != renders.end() ? it->second : empty;
}

/// The largest difference between a 16-bit clip and the float render it came from.
float WorstDifference(const PcmClip& pcm, const AudioBuffer& f) {
    if (pcm.channels != f.channels || pcm.samples.size() != f.samples.size()) return 1e9f;
    float worst = 0;
    for (int i = 0; i < f.Frames(); ++i)
        for (int c = 0; c < f.channels; ++c) worst = std::max(worst, std::fabs(pcm.At(i, c) - f.At(i, c)));
    return worst;
}

/// A track read whole, as the mixer hears it over one pass.
PcmClip Whole(const MusicTrack& t) {
    PcmClip c;
    c.channels = t.Channels();
    c.samples.resize(static_cast<size_t>(t.Channels()) * t.Frames());
    EXPECT_TRUE(t.Read(0, t.Frames(), c.samples.data()));
    return c;
}

/// What a bank holds for a clip, effect or music, as 16-bit samples.
PcmClip Held(const ClipBank& bank, size_t index) {
    if (const MusicTrack* t = bank.GetMusic(static_cast<int>(index))) return Whole(*t);
    const PcmClip* c = bank.Get(static_cast<int>(index));
    return c ? *c : PcmClip{};
}

double WindowRms(const AudioBuffer& b, int from, int frames) {
    double acc = 0;
    for (int i = from; i < from + frames; ++i)
        for (int c = 0; c < b.channels; ++c) acc += static_cast<double>(b.At(i, c)) * b.At(i, c);
    return std::sqrt(acc / (static_cast<double>(frames) * b.channels));
}
/// Points the build cache at a fresh folder for the life of the object.
class FreshCacheFolder {
public:
    explicit FreshCacheFolder(const char* name) : dir_(testing::TempDir() + name) {
        std::filesystem::remove_all(dir_);
        if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_ = old, hadOld_ = true;
        setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
    }
    ~FreshCacheFolder() {
        if (hadOld_) setenv("XDG_CACHE_HOME", saved_.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }
    /// This build's cache file of one stem: "clips" (the effects) or a music track's name.
    std::string File(const char* stem) const {
        return build_cache::FilePath(dir_ + "/linebrawl", stem, build_cache::BuildKey());
    }

private:
    std::string dir_, saved_;
    bool hadOld_ = false;
};

}  // namespace

TEST(AudioClips, CatalogueHoldsEveryClipTheGameAsksFor) {
    const std::vector<std::string> effects = {"jump", "pickup", "swing", "hit", "die", "shot_single",
                                              "shot_multiple", "shot_burst", "shot_grenade", "shot_bounce",
                                              "explosion", "ui_click", "coin", "punch_hit", "countdown", "fight",
                                              "win", "lose", "laser"};
    for (const std::string& name : effects) {
        const ClipInfo* info = FindClip(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->kind, ClipKind::Sfx) << name;
    }
    int music = 0;
    for (const ClipInfo& c : ClipCatalog()) {
        EXPECT_EQ(ClipIndex(c.name), &c - ClipCatalog().data()) << "duplicate name " << c.name;
        EXPECT_GT(c.gain, 0.0f);
        EXPECT_LE(c.gain, 1.0f);
        if (c.kind == ClipKind::Music) {
            ++music;
            EXPECT_EQ(c.name.substr(0, 6), "music_");
        }
    }
    EXPECT_GE(music, 3);
    EXPECT_EQ(FindClip("no_such_clip"), nullptr);
    EXPECT_EQ(RenderClip("no_such_clip").Frames(), 0);
}

TEST(AudioClips, EveryClipIsAudibleUnclippedAndOfSensibleLength) {
    for (const ClipInfo& c : ClipCatalog()) {
        SCOPED_TRACE(std::string(c.name));
        const AudioBuffer& b = Clip(c.name);
        ASSERT_GT(b.Frames(), 0);
        EXPECT_EQ(b.sampleRate, kAudioRate);
        EXPECT_TRUE(b.channels == 1 || b.channels == 2);
        float peak = 0;
        for (float s : b.samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        // Normalised to -1 dBFS: loud, with headroom.
        EXPECT_NEAR(synth::GainToDb(peak), -1.0f, 0.1f);
        EXPECT_GT(synth::Rms(b), 0.05f) << "too quiet to carry";
        if (c.kind == ClipKind::Music) {
            EXPECT_EQ(b.channels, 2);
            EXPECT_EQ(b.Frames(), static_cast<int>(std::lround(c.seconds * kAudioRate)));
            EXPECT_GE(b.Duration(), 8.0);
            EXPECT_LE(b.Duration(), 16.0);
        } else {
            EXPECT_GE(b.Duration(), 0.05);
            EXPECT_LE(b.Duration(), 3.0);
            // Effects die away to nothing: no click when the voice ends.
            EXPECT_LT(WindowRms(b, b.Frames() - 441, 441), 0.01);
            for (int ch = 0; ch < b.channels; ++ch) EXPECT_LT(std::fabs(b.At(b.Frames() - 1, ch)), 1e-3f);
        }
    }
}

TEST(AudioClips, SynthesisIsDeterministic) {
    for (const ClipInfo& c : ClipCatalog()) {
        const AudioBuffer again = RenderClip(c.name);
        const AudioBuffer& first = Clip(c.name);
        ASSERT_EQ(again.samples.size(), first.samples.size()) << c.name;
        EXPECT_TRUE(again.samples == first.samples) << c.name << " differs between two renders";
    }
}

TEST(AudioClips, ClipsAreDistinctSounds) {
    // Guards against two names quietly sharing one recipe.
    const auto& cat = ClipCatalog();
    for (size_t i = 0; i < cat.size(); ++i)
        for (size_t j = i + 1; j < cat.size(); ++j)
            EXPECT_FALSE(Clip(cat[i].name).samples == Clip(cat[j].name).samples) << cat[i].name << " = " << cat[j].name;
}

TEST(AudioClips, MusicLoopsJoinWithoutASeam) {
    for (const ClipInfo& c : ClipCatalog()) {
        if (c.kind != ClipKind::Music) continue;
        SCOPED_TRACE(std::string(c.name));
        const AudioBuffer& b = Clip(c.name);
        const int n = b.Frames();
        ASSERT_GT(n, kAudioRate);

        // The step across the loop point is no bigger than steps inside the music.
        float interiorMax = 0;
        for (int i = 0; i + 1 < n; ++i)
            for (int ch = 0; ch < 2; ++ch) interiorMax = std::max(interiorMax, std::fabs(b.At(i + 1, ch) - b.At(i, ch)));
        for (int ch = 0; ch < 2; ++ch) EXPECT_LE(std::fabs(b.At(0, ch) - b.At(n - 1, ch)), interiorMax);

        // Rendered straight through twice from silence, the second pass is
        // what a listener hears on every repeat; the loop must be that.
        const AudioBuffer straight = RenderMusicStraight(c.name);
        ASSERT_EQ(straight.samples.size(), b.samples.size());
        float worst = 0;
        for (size_t i = 0; i < b.samples.size(); ++i) worst = std::max(worst, std::fabs(straight.samples[i] - b.samples[i]));
        EXPECT_LT(worst, 3e-3f) << "the loop differs from a real repeat";

        // The music plays right up to the loop point rather than fading out.
        EXPECT_GT(WindowRms(b, n - 2205, 2205), 0.25 * synth::Rms(b));
    }
}

TEST(AudioClips, EveryBankHoldsEachRenderToWithinHalfA16BitStep) {
    // The bank keeps what was rendered, rounded to 16 bits: nothing shifted, cut or rescaled.
    // Music comes only as a track and effects only as clips.
    FreshCacheFolder folder("lb_clip_cache_modes");
    for (ClipBank::Mode mode : {ClipBank::Mode::Eager, ClipBank::Mode::Background, ClipBank::Mode::Deferred}) {
        ClipBank bank(mode);
        for (size_t i = 0; i < ClipCatalog().size(); ++i) {
            SCOPED_TRACE(std::string(ClipCatalog()[i].name));
            const bool music = ClipCatalog()[i].kind == ClipKind::Music;
            // Get waits for (and if need be starts) the worker.
            EXPECT_EQ(bank.Get(static_cast<int>(i)) == nullptr, music);
            EXPECT_EQ(bank.GetMusic(static_cast<int>(i)) == nullptr, !music);
            if (music) EXPECT_EQ(bank.GetMusic(static_cast<int>(i))->FromFile(), mode == ClipBank::Mode::Deferred);
            EXPECT_LE(WorstDifference(Held(bank, i), Clip(ClipCatalog()[i].name)), 0.5f * PcmClip::kScale + 1e-7f);
        }
        EXPECT_EQ(bank.Get(-1), nullptr);
        EXPECT_EQ(bank.GetMusic(-1), nullptr);
        EXPECT_EQ(bank.TryGet(static_cast<int>(ClipCatalog().size())), nullptr);
        EXPECT_EQ(bank.TryGetMusic(static_cast<int>(ClipCatalog().size())), nullptr);
    }
}

TEST(AudioClips, DeferredBankKeepsItsClipsForTheNextRunOfTheSameBuild) {
    FreshCacheFolder folder("lb_clip_cache");
    ASSERT_NE(build_cache::BuildKey(), 0u);
    {
        ClipBank first(ClipBank::Mode::Deferred);
        first.StartWorker();
        for (size_t i = 0; i < ClipCatalog().size(); ++i) ASSERT_GT(Held(first, i).samples.size(), 0u);
    }  // joined: the worker wrote the effects' file after the last of them
    ASSERT_TRUE(std::filesystem::exists(folder.File("clips")));
    for (const char* track : {"music_menu", "music_fight_1", "music_fight_2"})
        ASSERT_TRUE(std::filesystem::exists(folder.File(track))) << track;
    {
        // Read back: the same samples, the music left in its files.
        ClipBank again(ClipBank::Mode::Deferred);
        const MusicTrack* music = again.GetMusic("music_fight_2");
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->FromFile());
        for (size_t i = 0; i < ClipCatalog().size(); ++i)
            EXPECT_LE(WorstDifference(Held(again, i), Clip(ClipCatalog()[i].name)), 0.5f * PcmClip::kScale + 1e-7f)
                << ClipCatalog()[i].name;
    }
    // A damaged file is not trusted: the bank synthesizes that part again (and so
    // waits for StartWorker), and takes the rest from the good files.
    auto damage = [](const std::string& path) {
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        bytes[bytes.size() / 3] = static_cast<char>(bytes[bytes.size() / 3] ^ 4);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    damage(folder.File("clips"));
    damage(folder.File("music_fight_2"));
    ClipBank damaged(ClipBank::Mode::Deferred);
    ASSERT_NE(damaged.Get("jump"), nullptr);
    EXPECT_EQ(damaged.TryGet(ClipIndex("fight")), nullptr) << "a stinger from the damaged effects file";
    EXPECT_EQ(damaged.TryGetMusic(ClipIndex("music_fight_2")), nullptr);
    for (int waited = 0; !damaged.TryGetMusic(ClipIndex("music_fight_1")) && waited < 1000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(damaged.TryGetMusic(ClipIndex("music_fight_1")), nullptr) << "a good track file is used as it is";
    EXPECT_EQ(damaged.TryGetMusic(ClipIndex("music_fight_2")), nullptr);
    damaged.StartWorker();
    ASSERT_NE(damaged.GetMusic("music_fight_2"), nullptr);
    EXPECT_LE(WorstDifference(Whole(*damaged.GetMusic("music_fight_2")), Clip("music_fight_2")),
              0.5f * PcmClip::kScale + 1e-7f);
}

TEST(AudioClips, DeferredBankRendersTheEffectsByItselfAndTheMusicOnlyWhenLetGo) {
    FreshCacheFolder folder("lb_clip_cache_none");  // nothing cached: everything is synthesized
    ClipBank bank(ClipBank::Mode::Deferred);
    // Waiting for an effect does not let the music start: that is the first frame's call.
    for (const char* effect : {"jump", "ui_click", "laser"}) EXPECT_NE(bank.Get(effect), nullptr) << effect;
    for (const char* held : {"music_menu", "fight", "music_fight_2"})
        EXPECT_TRUE(!bank.TryGet(ClipIndex(held)) && !bank.TryGetMusic(ClipIndex(held)))
            << held << " must wait for StartWorker";
    bank.StartWorker();
    EXPECT_NE(bank.GetMusic("music_fight_2"), nullptr);
    EXPECT_NE(bank.TryGetMusic(ClipIndex("music_menu")), nullptr);
}

TEST(AudioClips, DeferredBankQuitsPromptlyWhileHeld) {
    // Destroyed before StartWorker: the waiting worker must wake and end, not hang.
    FreshCacheFolder folder("lb_clip_cache_quit");
    ClipBank bank(ClipBank::Mode::Deferred);
    EXPECT_NE(bank.Get("jump"), nullptr);
}

TEST(AudioClips, SixteenBitCopyRoundsAndClamps) {
    AudioBuffer f(2, 4);
    f.samples = {0.0f, 1.0f, -1.0f, 0.5f, 1.5f, -2.0f, 0.25f * PcmClip::kScale, 0.75f * PcmClip::kScale};
    const PcmClip c = PcmClip::From(f);
    EXPECT_EQ(c.channels, 2);
    EXPECT_EQ(c.Frames(), 4);
    EXPECT_EQ(c.samples, (std::vector<int16_t>{0, 32767, -32767, 16384, 32767, -32767, 0, 1}));
    EXPECT_FLOAT_EQ(c.At(0, 1), 1.0f);
}

TEST(AudioClips, WavWriterProducesAReadableFile) {
    const std::string path = testing::TempDir() + "lb_ui_click.wav";
    ASSERT_TRUE(WriteClipWav("ui_click", path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char h[44];
    ASSERT_EQ(std::fread(h, 1, 44, f), 44u);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    std::remove(path.c_str());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h), 4), "RIFF");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h + 8), 8), "WAVEfmt ");
    const AudioBuffer& b = Clip("ui_click");
    const uint32_t dataBytes = h[40] | (h[41] << 8) | (h[42] << 16) | (static_cast<uint32_t>(h[43]) << 24);
    EXPECT_EQ(dataBytes, b.samples.size() * 2);
    EXPECT_EQ(size, 44 + static_cast<long>(dataBytes));
    EXPECT_EQ(h[22], b.channels);
    EXPECT_FALSE(WriteClipWav("no_such_clip", path));
}

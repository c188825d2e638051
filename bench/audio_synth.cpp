// Start-up synthesis cost and mixer cost.
// Also a dev helper: `bench_audio_synth --wav-dir=/tmp/lb_audio` writes every
// clip as WAV (for listening, or measuring with `sox FILE -n stat`) and exits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/clips.h"
#include "platform/audio/mixer.h"
#include "platform/audio/music_stream.h"

namespace {
using namespace lb;

void BM_AllEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const ClipInfo& c : ClipCatalog())
            if (c.kind == ClipKind::Sfx) benchmark::DoNotOptimize(RenderClip(c.name));
}
BENCHMARK(BM_AllEffects)->Unit(benchmark::kMillisecond);

void BM_Music(benchmark::State& state) {
    const ClipInfo& c = ClipCatalog()[state.range(0)];
    state.SetLabel(std::string(c.name));
    for (auto _ : state) benchmark::DoNotOptimize(RenderClip(c.name));
}
void MusicArgs(benchmark::internal::Benchmark* b) {
    for (size_t i = 0; i < ClipCatalog().size(); ++i)
        if (ClipCatalog()[i].kind == ClipKind::Music) b->Arg(static_cast<int64_t>(i));
}
BENCHMARK(BM_Music)->Apply(MusicArgs)->Unit(benchmark::kMillisecond);

// Everything the game synthesizes, on one core: the start-up constructor
// renders only the short effects and hands the rest to a worker, but this is
// the whole bill.
void BM_BankEager(benchmark::State& state) {
    for (auto _ : state) {
        ClipBank bank(ClipBank::Mode::Eager);
        benchmark::DoNotOptimize(bank.TryGet(0));
        state.counters["short_effects_ms"] = bank.EffectsMilliseconds();
    }
}
BENCHMARK(BM_BankEager)->Unit(benchmark::kMillisecond);

// What start-up actually waits for: the game's bank, which renders everything
// on its worker, so this is the cost of starting a thread.
void BM_StartupBlocking(benchmark::State& state) {
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto bank = std::make_unique<ClipBank>(ClipBank::Mode::Deferred);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        bank.reset();  // joins the worker, outside the measured time
    }
}
BENCHMARK(BM_StartupBlocking)->UseManualTime()->Unit(benchmark::kMillisecond);

// One 512-frame device block with every voice busy plus music.
void BM_MixFullPool(benchmark::State& state) {
    // Distinct copies: starts of one clip in the same block would merge.
    static const std::vector<PcmClip> shots(Mixer::kVoices, PcmClip::From(RenderClip("explosion")));
    static const PcmClip music = PcmClip::From(RenderClip("music_menu"));
    Mixer mixer;
    std::vector<float> out(512 * 2);
    mixer.PlayMusic(&music, 0.6f, true);
    for (auto _ : state) {
        if (mixer.ActiveVoices() < Mixer::kVoices)
            for (const PcmClip& s : shots) mixer.Play(&s, 0.5f, 0.97f);
        mixer.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixFullPool)->Unit(benchmark::kMicrosecond);

// The audio thread's side of streamed music: one 512-frame block of a track
// taken from its ring against the same block read from the whole clip (the
// ring is topped up outside the measured time, as the streamer does).
void BM_MixMusic(benchmark::State& state) {
    static const PcmClip whole = PcmClip::From(RenderClip("music_menu"));
    static const MusicTrack track{PcmClip{whole}};
    const bool streamed = state.range(0) != 0;
    state.SetLabel(streamed ? "from a ring" : "whole clip");
    MusicStream ring;
    Mixer mixer;
    if (streamed) {
        ring.Claim(&track, true);
        ring.Fill();
        mixer.PlayMusic(&ring, 0.6f);
    } else {
        mixer.PlayMusic(&whole, 0.6f, true);
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
        if (streamed && ring.Readable() < 8192) {
            state.PauseTiming();
            ring.Fill();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MixMusic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int WriteAll(const std::string& dir) {
    std::filesystem::create_directories(dir);
    int failed = 0;
    for (const ClipInfo& c : ClipCatalog()) {
        std::string path = dir + "/" + std::string(c.name) + ".wav";
        if (!WriteClipWav(c.name, path)) ++failed;
        else std::printf("%s\n", path.c_str());
    }
    return failed == 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--wav-dir=", 10) == 0) return WriteAll(argv[i] + 10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

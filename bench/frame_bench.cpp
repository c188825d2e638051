// Frame time of the match scene drawn at 1280x720: the game scene as the program
// builds it, a match in play with all four stickmen driven by the computer (ragdolls,
// weapons, particles, damage numbers, camera kicks) and the control overlay.
//
//   taskset -c 8-11 xvfb-run -a -s "-screen 0 1280x720x24" ./bench_frame_bench
//
// taskset outside xvfb-run pins the X server to the same cores. The game draws with
// whichever backend it picks on this machine (its own rasteriser without a graphics card,
// on up to four threads); the floor below draws through SDL's accelerated renderer (Mesa's
// software rasteriser here, one thread per core it can see: the run sets LP_NUM_THREADS
// to the cores it is pinned to unless given). Both renderers' names are printed.
//
// BM_MatchFrame needs a display (it skips without one); BM_MatchFrameOffscreen and
// BM_MatchDrawList run anywhere. Each reports the mean, median and 99th percentile of its
// frames (mean_ms, p50_ms, p99_ms). LB_FRAME_SHOT=file.png saves one frame of the windowed scene.
//
// BM_MinimalSdlFrame is the floor: a bare SDL program replaying the game's own draw calls.
// The game plays the same frames as BM_MatchFrame once, untimed, with SDL's backend
// recording every call into the window: the backdrop copy (no blending), the geometry with its atlas
// page (glyphs packed into it), vertices, indices, clip and blend mode. The bare program
// uploads those textures once, outside the timed loop, with the game's filtering. Each
// frame it reads its events, issues one call per run of the same texture, blend and clip
// (as few as SDL allows while keeping the drawing order) and presents, in a window and
// renderer made as the game's SDL backend makes them. So it puts the same picture on the
// screen as the game, and the ratio the run ends with (the medians over the repetitions of
// both sides' median frame) is the game's whole frame (the scene's update, building the
// draw list, drawing and presenting) against SDL drawing that picture alone. An untextured, unblended
// floor would instead leave out most of what the rasteriser pays for: sampling the atlas
// and blending. Five repetitions, interleaved, unless told otherwise.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "interleaved_main.h"
#include "app/options.h"
#include "control/controller.h"
#include "match/game.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/assets.h"
#include "platform/render/backend.h"
#include "platform/render/band_pool.h"
#include "platform/render/components.h"
#include "platform/render/draw_list.h"
#include "platform/render/frame_record.h"
#include "platform/render/sdl_window.h"
#include "platform/render/world_drawer.h"
#include "platform/store/prefs.h"
#include "platform/ui/front_end.h"
#include "platform/ui/ui_system.h"

namespace lb {
namespace {

constexpr int kW = 1280, kH = 720;
constexpr float kDt = 1.0f / 60.0f;
/// Frames each repetition of the windowed benchmarks plays: 20 s of the match (a result
/// screen and the next match's start included), the same frames every time.
constexpr int kFrames = 60 * 20;
/// The floor replays one recorded frame in this many (memory: about half a megabyte each).
constexpr int kRecordEvery = 8;

/// The game scene with --autoplay: the computer plays every slot and replays after each result.
struct MatchScene {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(7);

    /// Builds the scene (after `fe->Init`, when there is a front end) and plays into the fight,
    /// undrawn but for the last half second.
    bool Build(FrontEnd* fe) {
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        if (fe) {
            fe->Init(*scene);
        } else {
            Display::Of(*scene).width = kW;
            Display::Of(*scene).height = kH;
            UISystem::Install(*scene);
        }
        Options o;
        o.headless = true;  // silent: the benchmark costs drawing, not the mixer
        o.autoplay = true;
        BuildGameScene(*scene, o);
        Game* game = Game::instance(*scene);
        if (!game || !game->playerController) return false;
        for (int i = 0; i < 60 * 20 && !game->playerController->canControl; ++i) scene->Frame(kDt);
        // A few seconds into the fight: weapons dropped, first hits landed.
        for (int i = 0; i < 60 * 4; ++i) {
            if (fe && i >= 60 * 4 - 30) fe->RunFrame(*scene);
            else scene->Frame(kDt);
        }
        return game->playerController->canControl;
    }
};

/// The windowed front end as the game opens it, without vsync (the bench wants the cost,
/// not the display's rate).
FrontEndOptions WindowedOptions() {
    FrontEndOptions opt;
    opt.vsync = false;
    opt.fixedStep = true;
    return opt;
}

/// Processor time of the whole process (the rasteriser's threads included) in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// Times each iteration of `frame` and reports mean and 99th percentile in milliseconds, and
/// the process's processor time per frame (proc_ms): on a shared machine the wall clock also
/// counts the rasteriser's threads waiting for a core.
template <class F>
void TimeFrames(benchmark::State& state, F&& frame) {
    std::vector<double> ms;
    ms.reserve(4096);
    const double cpu0 = ProcessCpuMs();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (ms.empty()) return;
    state.counters["proc_ms"] = (ProcessCpuMs() - cpu0) / static_cast<double>(ms.size());
    double sum = 0;
    for (double v : ms) sum += v;
    std::sort(ms.begin(), ms.end());
    state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
    state.counters["max_ms"] = ms.back();
}

void BM_MatchFrame(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    auto fe = FrontEnd::Create(WindowedOptions());
    if (!fe) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    MatchScene m;
    if (!m.Build(fe.get())) {
        state.SkipWithError("the match never started");
        return;
    }
    if (const char* shot = std::getenv("LB_FRAME_SHOT")) fe->SaveScreenshot(shot);
    double build = 0, render = 0;
    size_t tris = 0;
    int calls = 0;
    TimeFrames(state, [&] {
        fe->RunFrame(*m.scene);
        build += fe->LastFrame().buildMs;
        render += fe->LastFrame().renderMs;
        tris = std::max(tris, fe->LastFrame().triangles);
        calls = std::max(calls, fe->LastFrame().drawCalls);
    });
    const double n = static_cast<double>(state.iterations());
    state.counters["scene_ms"] = build / n;
    state.counters["render_ms"] = render / n;
    state.counters["triangles"] = static_cast<double>(tris);
    state.counters["draw_calls"] = calls;
    state.SetLabel(fe->Backend()->RendererName());
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

void BM_MatchFrameOffscreen(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    FrontEndOptions opt;
    opt.headless = true;
    opt.screenshotPath = "unused";  // asks for the offscreen renderer
    opt.screenshotAt = 1e9f;
    opt.fixedStep = true;
    auto fe = FrontEnd::Create(opt);
    if (!fe) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    MatchScene m;
    if (!m.Build(fe.get())) {
        state.SkipWithError("the match never started");
        return;
    }
    TimeFrames(state, [&] { fe->RunFrame(*m.scene); });
}
BENCHMARK(BM_MatchFrameOffscreen)->Unit(benchmark::kMillisecond)->MinTime(3.0);

/// The game frame plus building the draw list, without any backend: the CPU side of a frame.
void BM_MatchDrawList(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    MatchScene m;
    if (!m.Build(nullptr)) {
        state.SkipWithError("the match never started");
        return;
    }
    Assets::Atlas();
    DrawList list;
    UISystem* ui = UISystem::Of(*m.scene);
    TimeFrames(state, [&] {
        m.scene->Frame(kDt);
        list.Clear();
        WorldDrawer::DrawBackdrop(*m.scene, kW, kH, list);
        WorldDrawer::DrawWorld(*m.scene, nullptr, kW, kH, list);
        ui->Draw(list, false);
        benchmark::DoNotOptimize(list.TriangleCount());
    });
    state.counters["triangles"] = static_cast<double>(list.TriangleCount());
}
BENCHMARK(BM_MatchDrawList)->Unit(benchmark::kMillisecond)->MinTime(3.0);

/// The game's calls into the window over the frames BM_MatchFrame plays (one in
/// kRecordEvery kept), recorded once per process; null without a display.
const FrameRecord* GameRecord() {
    static std::unique_ptr<FrameRecord> record;
    static bool tried = false;
    if (tried) return record.get();
    tried = true;
    // Recorded through SDL's renderer whichever backend the game picks here: the calls are
    // what the bare program replays, and the draw list (so the picture) is the same.
    FrontEndOptions opt = WindowedOptions();
    opt.renderer = RendererChoice::Gpu;
    auto fe = FrontEnd::Create(opt);
    if (!fe) return nullptr;
    MatchScene m;
    if (!m.Build(fe.get())) return nullptr;
    auto rec = std::make_unique<FrameRecord>();
    if (!fe->Backend()->Record(rec.get())) return nullptr;
    for (int i = 0; i < kFrames; ++i) {
        fe->RunFrame(*m.scene);
        if (i % kRecordEvery != 0 && !rec->frames.empty()) rec->frames.pop_back();
    }
    if (!fe->Backend()->Record(nullptr) || rec->frames.empty()) return nullptr;
    record = std::move(rec);
    return record.get();
}

/// A recorded frame with neighbouring calls of the same texture, blend and clip joined.
std::vector<FrameRecord::Call> Joined(const std::vector<FrameRecord::Call>& calls) {
    using Kind = FrameRecord::Call::Kind;
    std::vector<FrameRecord::Call> out;
    for (const FrameRecord::Call& c : calls) {
        if (!out.empty() && c.kind == Kind::Geometry && out.back().kind == Kind::Geometry &&
            out.back().texture == c.texture && out.back().blendMode == c.blendMode && out.back().clip == c.clip) {
            FrameRecord::Call& last = out.back();
            const int base = static_cast<int>(last.vertices.size());
            last.vertices.insert(last.vertices.end(), c.vertices.begin(), c.vertices.end());
            for (int i : c.indices) last.indices.push_back(i + base);
            continue;
        }
        out.push_back(c);
    }
    return out;
}

void BM_MinimalSdlFrame(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    const FrameRecord* rec = GameRecord();
    if (!rec) {
        state.SkipWithError("no display (run under xvfb-run), or the match never started");
        return;
    }
    std::vector<std::vector<FrameRecord::Call>> frames;
    size_t calls = 0, tris = 0;
    for (const auto& f : rec->frames) {
        frames.push_back(Joined(f));
        calls += frames.back().size();
        for (const auto& c : frames.back()) tris += c.indices.size() / 3;
    }

    // The window and renderer as CreateSdlBackend makes them for the benchmark (no vsync).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SDL_Window* win = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH,
                                       SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!ren && win) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.SkipWithError("no renderer");
        return;
    }
    std::vector<SDL_Texture*> tex;
    for (const FrameRecord::Texture& t : rec->textures) {
        SDL_Texture* s = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.w, t.h);
        if (s) {
            SDL_UpdateTexture(s, nullptr, t.rgba.data(), t.w * 4);
            SDL_SetTextureScaleMode(s, t.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        tex.push_back(s);
    }

    size_t next = 0;
    TimeFrames(state, [&] {
        using Kind = FrameRecord::Call::Kind;
        // Any SDL program reads its window's events every frame, as the game does.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        ClipRect clip;
        for (const FrameRecord::Call& c : frames[next]) {
            if (!(c.clip == clip)) {
                SDL_Rect r{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
                SDL_RenderSetClipRect(ren, c.clip.enabled ? &r : nullptr);
                clip = c.clip;
            }
            SDL_Texture* t = c.texture >= 0 ? tex[c.texture] : nullptr;
            const auto mode = static_cast<SDL_BlendMode>(c.blendMode);
            if (t) SDL_SetTextureBlendMode(t, mode);
            else SDL_SetRenderDrawBlendMode(ren, mode);
            switch (c.kind) {
                case Kind::Clear:
                    SDL_SetRenderDrawColor(ren, c.clearRgb[0], c.clearRgb[1], c.clearRgb[2], 255);
                    SDL_RenderClear(ren);
                    break;
                case Kind::Copy: SDL_RenderCopy(ren, t, nullptr, nullptr); break;
                case Kind::Geometry:
                    SDL_RenderGeometry(ren, t, reinterpret_cast<const SDL_Vertex*>(c.vertices.data()),
                                       static_cast<int>(c.vertices.size()), c.indices.data(),
                                       static_cast<int>(c.indices.size()));
                    break;
            }
        }
        if (clip.enabled) SDL_RenderSetClipRect(ren, nullptr);
        SDL_RenderPresent(ren);
        next = (next + 1) % frames.size();
    });
    const double n = static_cast<double>(frames.size());
    state.counters["triangles"] = static_cast<double>(tris) / n;
    state.counters["draw_calls"] = static_cast<double>(calls) / n;
    state.SetLabel(SdlRendererName(ren) + "; the game's: " + rec->renderer);
    for (SDL_Texture* t : tex)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_MinimalSdlFrame)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

/// The usual table, then the windowed frame's median over the minimal program's: each
/// side's median frame, the median of that over the repetitions.
class FrameRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            for (const char* c : {"p50_ms", "scene_ms", "render_ms", "proc_ms"})
                if (auto it = r.counters.find(c); it != r.counters.end())
                    values_[r.run_name.function_name][c].push_back(it->second.value);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto game = values_.find("BM_MatchFrame"), bare = values_.find("BM_MinimalSdlFrame");
        if (game == values_.end() || bare == values_.end()) return;
        const double g = bench::Median(game->second["p50_ms"]), b = bench::Median(bare->second["p50_ms"]);
        if (b <= 0) return;
        std::printf("BM_MatchFrame median %.2f ms (scene and draw list %.2f, backend and present %.2f, means); "
                    "BM_MinimalSdlFrame median %.2f ms (%zu/%zu runs); ratio %.3f\n",
                    g, bench::Median(game->second["scene_ms"]), bench::Median(game->second["render_ms"]), b,
                    game->second["p50_ms"].size(), bare->second["p50_ms"].size(), g / b);
        const double gp = bench::Median(game->second["proc_ms"]), bp = bench::Median(bare->second["proc_ms"]);
        if (bp > 0)
            std::printf("processor time per frame, all threads: BM_MatchFrame %.2f ms; BM_MinimalSdlFrame %.2f ms; ratio %.3f\n",
                        gp, bp, gp / bp);
    }

private:
    std::map<std::string, std::map<std::string, std::vector<double>>> values_;
};

}  // namespace
}  // namespace lb

int main(int argc, char** argv) {
    // The floor's GL rasteriser draws with one thread per pinned core (the game's own uses
    // up to four of them).
    const int cores = lb::BandPool::UsableCores();
    if (!std::getenv("LP_NUM_THREADS")) setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 1);
    std::printf("cores pinned: %d; LP_NUM_THREADS=%s\n", cores,
                std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(unset)");
    lb::FrameRatioReporter reporter;
    return lb::bench::RunInterleaved(argc, argv, reporter);
}

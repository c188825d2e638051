// Frame time of the match scene drawn at 1280x720: the game scene as the program
// builds it, a match in play with all four stickmen driven by the computer (ragdolls,
// weapons, particles, damage numbers, camera kicks) and the control overlay.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" ./bench_frame_bench
//
// BM_MatchFrame needs a display (it skips without one); BM_MatchFrameOffscreen and
// BM_MatchDrawList run anywhere. Each reports the mean, median and 99th percentile of its
// frames (mean_ms, p50_ms, p99_ms). LB_FRAME_SHOT=file.png saves one frame of the windowed scene.
//
// BM_MinimalSdlFrame is the floor: the triangles of one frame of the same match drawn by a
// bare SDL program in a window of the same size, in one untextured SDL_RenderGeometry call
// (one texture for every triangle would have to be the atlas page, and Mesa's software
// rasteriser then pays more for sampling the page than for anything the game draws). The run
// ends with BM_MatchFrame's median over that floor's.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "app/game_runner.h"
#include "app/options.h"
#include "control/controller.h"
#include "match/game.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/assets.h"
#include "platform/render/components.h"
#include "platform/render/draw_list.h"
#include "platform/render/world_drawer.h"
#include "platform/store/prefs.h"
#include "platform/ui/front_end.h"
#include "platform/ui/ui_system.h"

namespace lb {
namespace {

constexpr int kW = 1280, kH = 720;
constexpr float kDt = 1.0f / 60.0f;

/// The game scene with --autoplay: the computer plays every slot and replays after each result.
struct MatchScene {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(7);

    /// Builds the scene (after `fe->Init`, when there is a front end) and plays into the fight.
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
        for (int i = 0; i < 60 * 20 && !game->playerController->canControl; ++i) Step(fe);
        // A few seconds into the fight: weapons dropped, first hits landed.
        for (int i = 0; i < 60 * 4; ++i) Step(fe);
        return game->playerController->canControl;
    }
    void Step(FrontEnd* fe) {
        if (fe) fe->RunFrame(*scene);
        else scene->Frame(kDt);
    }
};

/// Times each iteration of `frame` and reports mean and 99th percentile in milliseconds.
template <class F>
void TimeFrames(benchmark::State& state, F&& frame) {
    std::vector<double> ms;
    ms.reserve(4096);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (ms.empty()) return;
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
    FrontEndOptions opt;
    opt.vsync = false;
    opt.fixedStep = true;
    auto fe = FrontEnd::Create(opt);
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
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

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

/// One frame of the match as a draw list, built without any backend.
DrawList OneFrameList() {
    MatchScene m;
    DrawList list;
    if (!m.Build(nullptr)) return list;
    list.premultiplied = true;
    WorldDrawer::DrawBackdrop(*m.scene, kW, kH, list);
    UISystem* ui = UISystem::Of(*m.scene);
    ui->Draw(list, true);
    WorldDrawer::DrawWorld(*m.scene, Camera::Main(*m.scene), kW, kH, list);
    ui->Draw(list, false);
    return list;
}

void BM_MinimalSdlFrame(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    DrawList list = OneFrameList();
    if (list.Empty()) {
        state.SkipWithError("the match never started");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SDL_Window* win = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, SDL_WINDOW_SHOWN);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!ren && win) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.SkipWithError("no renderer");
        return;
    }
    std::vector<int> idx(list.Indices().begin(), list.Indices().end());
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(list.Vertices().data());
    TimeFrames(state, [&] {
        SDL_SetRenderDrawColor(ren, 30, 34, 48, 255);
        SDL_RenderClear(ren);
        SDL_RenderGeometry(ren, nullptr, verts, static_cast<int>(list.Vertices().size()), idx.data(),
                           static_cast<int>(idx.size()));
        SDL_RenderPresent(ren);
    });
    state.counters["triangles"] = static_cast<double>(list.TriangleCount());
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_MinimalSdlFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

/// The usual table, then the windowed frame's median over the minimal program's.
class FrameRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto it = r.counters.find("p50_ms");
            if (it != r.counters.end() && !r.error_occurred) p50_[r.run_name.function_name] = it->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto game = p50_.find("BM_MatchFrame"), bare = p50_.find("BM_MinimalSdlFrame");
        if (game == p50_.end() || bare == p50_.end() || bare->second <= 0) return;
        std::printf("BM_MatchFrame median %.2f ms; BM_MinimalSdlFrame median %.2f ms; ratio %.3f\n", game->second,
                    bare->second, game->second / bare->second);
    }

private:
    std::map<std::string, double> p50_;
};

}  // namespace
}  // namespace lb

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    lb::FrameRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// Headless autoplay as the game runs it: four stickmen under computer control
// fighting with weapons, drops and crates through match after match (menu,
// countdowns and slide-ins included). Reports game seconds simulated per wall
// second, and the cost of one frame (one physics step) beside the same four
// ragdolls replayed from this run in a bare Bullet world (bare_bullet.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/game_runner.h"
#include "app/options.h"
#include "bare_bullet.h"
#include "body/character_information.h"
#include "match/game.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/components.h"
#include "platform/store/prefs.h"

using namespace lb;

namespace {

using bare::kStep;
constexpr float kWarmUp = 10;  ///< game seconds: past the first countdown, into the first fight

void BM_AutoplayFrame(benchmark::State& state) {
    Options o;
    o.headless = true;
    o.autoplay = true;
    auto scene = std::make_unique<Scene>(static_cast<uint32_t>(state.range(0)));
    Prefs::Use(*scene, KeyValueStore::OpenInMemory());
    Display::Of(*scene).drawn = false;  // as in `linebrawl --headless`: nothing draws
    BuildGameScene(*scene, o);
    while (scene->time.time < kWarmUp) scene->Frame(kStep);
    const float start = scene->time.time;
    for (auto _ : state) scene->Frame(kStep);
    const double simulated = scene->time.time - start;
    state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.SetLabel("4 AI stickmen, weapons and drops; one frame = one physics step");
    scene.reset();
}
// Enough frames for several matches, so the mix of fighting and countdowns is the game's own.
BENCHMARK(BM_AutoplayFrame)->Arg(1)->Iterations(60 * 300)->Unit(benchmark::kMicrosecond);

constexpr int kRecordedFrames = 600;  ///< ten seconds of fighting, the span the bare replay steps through

/// The game frames the bare replay is recorded from, and only those: the fight from the end of
/// the warm-up on. Over the whole run the game also counts menus and countdowns with fewer
/// bodies, which the replay never has, so that ratio reads low.
void BM_AutoplayFightFrame(benchmark::State& state) {
    Options o;
    o.headless = true;
    o.autoplay = true;
    std::unique_ptr<Scene> scene;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            scene.reset();
            scene = std::make_unique<Scene>(1);
            Prefs::Use(*scene, KeyValueStore::OpenInMemory());
            Display::Of(*scene).drawn = false;
            BuildGameScene(*scene, o);
            while (scene->time.time < kWarmUp) scene->Frame(kStep);
            left = kRecordedFrames;
            state.ResumeTiming();
        }
        scene->Frame(kStep);
        --left;
    }
    state.SetLabel("the same fight frames as the bare replay");
    scene.reset();
}
BENCHMARK(BM_AutoplayFightFrame)->Iterations(kRecordedFrames * 3)->Unit(benchmark::kMicrosecond);

/// Ten seconds of the same play from the same point, stickmen and scenery.
bare::Recording RecordAutoplay() {
    Options o;
    o.headless = true;
    o.autoplay = true;
    bare::Recording rec;
    {
        auto scene = std::make_unique<Scene>(1);
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        Display::Of(*scene).drawn = false;  // set up as the frames it is compared with
        BuildGameScene(*scene, o);
        while (scene->time.time < kWarmUp) scene->Frame(kStep);
        rec = bare::Record(*scene, [&scene] {
            std::vector<GameObject*> roots;
            if (Game::instance(*scene))
                for (auto& p : Game::instance(*scene)->players) roots.push_back(p ? p->gameObject() : nullptr);
            return roots;
        }, kRecordedFrames);
    }
    return rec;
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetLevel(LogLevel::Warning);
    return bare::RunWithRatios(argc, argv, {{"BM_BareBulletAutoplay", RecordAutoplay, {"BM_AutoplayFrame", "BM_AutoplayFightFrame"}, kRecordedFrames}});
}

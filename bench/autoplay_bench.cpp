// Headless autoplay as the game runs it: four stickmen under computer control
// fighting with weapons, drops and crates through match after match (menu,
// countdowns and slide-ins included). Reports game seconds simulated per wall
// second, and the cost of one frame (one physics step) beside the same four
// ragdolls stepped in a bare Bullet world.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/game_runner.h"
#include "app/options.h"
#include "bare_bullet.h"
#include "match/game.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"

using namespace lb;

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kStickmen = 4;
constexpr float kSpawnHeight = 1.2f;
constexpr float kSpawnZ[kStickmen] = {-6, -2, 2, 6};
constexpr float kWarmUp = 10;  ///< game seconds: past the first countdown, into the first fight

void BM_AutoplayFrame(benchmark::State& state) {
    Prefs::SetCurrent(KeyValueStore::OpenInMemory());
    Options o;
    o.headless = true;
    o.autoplay = true;
    auto scene = std::make_unique<Scene>(static_cast<uint32_t>(state.range(0)));
    BuildGameScene(*scene, o);
    while (scene->time.time < kWarmUp) scene->Frame(kStep);
    const float start = scene->time.time;
    for (auto _ : state) scene->Frame(kStep);
    const double simulated = scene->time.time - start;
    state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.SetLabel("4 AI stickmen, weapons and drops; one frame = one physics step");
    scene.reset();
    Prefs::SetCurrent(nullptr);
}
// Enough frames for several matches, so the mix of fighting and countdowns is the game's own.
BENCHMARK(BM_AutoplayFrame)->Arg(1)->Iterations(60 * 300)->Unit(benchmark::kMicrosecond);

void BM_BareBulletSameBodies(benchmark::State& state) {
    bare::BareWorld w(kStickmen, kSpawnHeight, kSpawnZ, kStep);
    for (auto _ : state) w.world.stepSimulation(kStep, 0);
    state.SetLabel("4 stickmen, one stepSimulation, no behaviours");
}
BENCHMARK(BM_BareBulletSameBodies)->Unit(benchmark::kMicrosecond);

/// Prints the usual table, then the game frame's cost relative to bare Bullet.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto bare = times_.find("BM_BareBulletSameBodies");
        if (bare == times_.end() || bare->second <= 0) return;
        for (auto& [name, t] : times_)
            if (name.rfind("BM_AutoplayFrame", 0) == 0)
                std::printf("%s / BM_BareBulletSameBodies = %.2f\n", name.c_str(), t / bare->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    Log::SetLevel(LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// The cost of one coin write (one committed SetInt, as PersistenData.Coin does)
// with synchronous=FULL, which the game uses, beside NORMAL; and what it does to
// play: the slowest frames of a headless autoplay minute over a store on disk.
// Runs on the filesystem of the player's data folder (a sibling temporary
// folder), since a RAM-backed /tmp would make the sync free. LINEBRAWL_DATA_DIR
// picks another disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "app/options.h"
#include "match/game.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"

using namespace lb;

namespace {

std::string TempBesideData() {
    const std::filesystem::path data = Prefs::ResolveDataDir("");
    std::filesystem::create_directories(data.parent_path());
    std::string tmpl = (data.parent_path() / "linebrawl-bench-XXXXXX").string();
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

void BM_CoinWrite(benchmark::State& state) {
    const auto sync = state.range(0) ? KeyValueStore::Sync::Full : KeyValueStore::Sync::Normal;
    const std::string tmpl = TempBesideData();
    if (tmpl.empty()) {
        state.SkipWithError("no temporary folder beside the data folder");
        return;
    }
    {
        auto store = KeyValueStore::Open(tmpl + "/store.db", sync);
        int coins = 0;
        for (auto _ : state) store->SetInt("UserCoin", ++coins);
        if (store->Degraded()) state.SkipWithError("the store could not be written");
    }
    std::filesystem::remove_all(tmpl);
    state.SetLabel(sync == KeyValueStore::Sync::Full ? "synchronous=FULL" : "synchronous=NORMAL");
}
BENCHMARK(BM_CoinWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2);

// One minute of autoplay (menu, countdowns, fights, results, replays) with every
// store write going to disk: the slowest frame and the 99.9th percentile, of all
// frames and of the frames that begin in a fight (where a hitch shows most).
void BM_AutoplayMinuteOnDisk(benchmark::State& state) {
    const auto sync = state.range(0) ? KeyValueStore::Sync::Full : KeyValueStore::Sync::Normal;
    const std::string tmpl = TempBesideData();
    if (tmpl.empty()) {
        state.SkipWithError("no temporary folder beside the data folder");
        return;
    }
    Log::SetLevel(LogLevel::Warning);
    std::vector<double> frames, fight;
    for (auto _ : state) {
        std::filesystem::remove(tmpl + "/store.db");
        Options o;
        o.headless = true;
        o.autoplay = true;
        auto scene = std::make_unique<Scene>(3u);
        Prefs::Use(*scene, KeyValueStore::Open(tmpl + "/store.db", sync));
        BuildGameScene(*scene, o);
        bool fighting = false;  // as the frame begins: the first frame starts the game
        for (int i = 0; i < 60 * 60; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            scene->Frame(1.0f / 60.0f);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (fighting) fight.push_back(frames.back());
            const Game* game = Game::instance(*scene);
            fighting = game && !game->InMenu() && !game->WaitingForTouch() && !game->MatchOver() && !game->callingEndGame;
        }
        scene.reset();
    }
    std::sort(frames.begin(), frames.end());
    state.counters["max_frame_ms"] = frames.back();
    state.counters["p999_frame_ms"] = frames[frames.size() * 999 / 1000];
    state.counters["median_frame_ms"] = frames[frames.size() / 2];
    std::sort(fight.begin(), fight.end());
    if (!fight.empty()) {
        state.counters["fight_max_frame_ms"] = fight.back();
        state.counters["fight_p999_frame_ms"] = fight[fight.size() * 999 / 1000];
        state.counters["fight_frames"] = static_cast<double>(fight.size());
    }
    std::filesystem::remove_all(tmpl);
    state.SetLabel(sync == KeyValueStore::Sync::Full ? "synchronous=FULL" : "synchronous=NORMAL");
}
BENCHMARK(BM_AutoplayMinuteOnDisk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

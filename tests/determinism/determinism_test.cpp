// A seeded headless match replays byte for byte: in a second world in the same
// process, and in a separate run of the game program. The final poses are
// pinned by a hash, so an accidental change of the simulation is a named failure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/game_runner.h"
#include "app/options.h"
#include "match/match_report.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/device/local_date.h"
#include "platform/store/prefs.h"

using namespace lb;

namespace {
constexpr uint32_t kSeed = 7;
constexpr float kSeconds = 20;  // countdown, then about 17 s of fighting with drops
constexpr LocalDate kDay{2026, 1, 1};

// The simulation's current result. When a change to the game is meant to alter
// play, run this test and put the printed hash here.
constexpr uint64_t kPinnedPoseHash = 5139896540066303325ull;

struct Replay {
    std::string report;
    uint64_t poses = 0;
};

void Mix(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

void HashTree(uint64_t& h, const GameObject* g) {
    if (!g->activeInHierarchy()) return;
    Mix(h, g->name.data(), g->name.size());
    const Vec3 p = g->transform().Position();
    const Quat q = g->transform().Rotation();
    const float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
    Mix(h, v, sizeof v);
    for (const GameObject* c : g->Children()) HashTree(h, c);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game as `linebrawl --headless --autoplay` runs it, in a world of its own that is gone afterwards.
Replay RunInProcess(const std::string& dir) {
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = kSeed;
    o.seedGiven = true;
    o.seconds = kSeconds;
    o.date = kDay;
    o.dataDir = dir + "/data";
    o.reportPath = dir + "/report.jsonl";
    Replay run;
    const int rc = RunGame(o, [&](Scene& scene) {
        run.poses = 1469598103934665603ull;
        for (const GameObject* root : scene.Roots()) HashTree(run.poses, root);
    });
    EXPECT_EQ(rc, 0);
    run.report = ReadAll(o.reportPath);
    return run;
}

std::string RunProgram(const std::string& dir) {
    const std::string report = dir + "/report.jsonl";
    const std::string cmd = std::string("'") + LB_GAME_BINARY + "' --headless --autoplay --seconds " +
                            std::to_string(static_cast<int>(kSeconds)) + " --seed " + std::to_string(kSeed) +
                            " --date 2026-01-01 --data-dir '" + dir + "/data' --report '" + report + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return "(the program failed)";
    return ReadAll(report);
}
}  // namespace

TEST(Determinism, SeededMatchReplaysByteForByte) {
    Log::SetLevel(LogLevel::Warning);
    char tmpl[] = "/tmp/lb-determinism-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    for (const char* sub : {"/a", "/b", "/c"}) std::filesystem::create_directories(dir + sub);

    const Replay first = RunInProcess(dir + "/a");
    const Replay second = RunInProcess(dir + "/b");  // a second world, after the first is gone
    ASSERT_GT(first.report.size(), 200u) << first.report;
    EXPECT_NE(first.report.find("\"event\":\"fight\""), std::string::npos) << first.report;
    EXPECT_EQ(second.report, first.report);
    EXPECT_EQ(second.poses, first.poses);
    EXPECT_EQ(RunProgram(dir + "/c"), first.report) << "a separate run of the game program differs";
    std::filesystem::remove_all(dir);

    EXPECT_EQ(first.poses, kPinnedPoseHash)
        << "the final poses of seed " << kSeed << " changed: if the change to the game is meant, set kPinnedPoseHash to "
        << first.poses << "ull in " << __FILE__;
}

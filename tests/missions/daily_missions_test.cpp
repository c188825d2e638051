// The day's missions over several game starts: made on the first start of a later
// day, kept otherwise (also when the date goes backwards), advanced by reports,
// signalled by the badge and paid once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>

#include "missions/missions_fixture.h"
#include "platform/ui/tween.h"

using namespace lb;

namespace {
struct DailyMissions : test::MissionsTest {};
constexpr LocalDate kMarch5{2026, 3, 5};
constexpr LocalDate kMarch8{2026, 3, 8};
constexpr LocalDate kMarch1{2026, 3, 1};

// Kinds, targets, progress and collected flags of today's slots.
std::vector<std::tuple<MissionType, float, float, bool>> Snapshot(const DailyMissionController& c) {
    std::vector<std::tuple<MissionType, float, float, bool>> out;
    for (const Mission& m : c.todayMissions) out.emplace_back(m.type, m.Amount(), m.CurrentProgress(), m.Collected());
    return out;
}
void Finish(DailyMissionController& c, int slot) {
    const Mission& m = c.todayMissions[slot];
    c.AddMissionProgress(m.type, m.Amount() - m.CurrentProgress());
}
}  // namespace

TEST_F(DailyMissions, FirstStartEverMakesDistinctKindsWithTargetsFromTheirRanges) {
    // Every slot count, over many seeds: distinct kinds, targets on their grid and in range.
    for (int slots = 1; slots <= 7; ++slots) {
        for (int run = 0; run < 20; ++run) {
            UseStore(KeyValueStore::OpenInMemory());
            StartOn(kMarch5, slots);
            ASSERT_EQ(static_cast<int>(missions->todayMissions.size()), slots);
            std::set<MissionType> kinds;
            for (int i = 0; i < slots; ++i) {
                const Mission& m = missions->todayMissions[i];
                EXPECT_EQ(m.missionOrder, i);
                kinds.insert(m.type);
                const MissionKind* k = FindMissionKind(m.IntType());
                ASSERT_NE(k, nullptr);
                EXPECT_EQ(k->type, m.type);
                int amount = static_cast<int>(m.Amount());
                EXPECT_EQ(amount % k->step, 0);
                EXPECT_GE(amount / k->step, k->minDraw);
                EXPECT_LE(amount / k->step, k->maxDraw);
                EXPECT_FLOAT_EQ(m.CurrentProgress(), 0);
                EXPECT_FALSE(m.Collected());
                EXPECT_EQ(Prefs::Of(*scene).GetInt("DailyMissionCollect" + std::to_string(i), -1), 0);
            }
            EXPECT_EQ(static_cast<int>(kinds.size()), slots);
            EXPECT_EQ(Prefs::Of(*scene).GetString("MissionDay", ""), "5:3:2026");
            ASSERT_EQ(static_cast<int>(Events("mission").size()), slots);
        }
    }
    auto e = Events("mission")[0];
    EXPECT_EQ(e["slot"], 0);
    EXPECT_EQ(e["progress"], 0);
    EXPECT_EQ(e["done"], false);
    EXPECT_EQ(e["collected"], false);
    EXPECT_TRUE(e["type"].is_string());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DailyMissions, SameDayAndEarlierDaysKeepTheStoredMissions) {
    StartOn(kMarch5);
    missions->AddMissionProgress(missions->todayMissions[1].type, 3);
    Finish(*missions, 2);
    ASSERT_TRUE(missions->CollectPrize(2));
    auto before = Snapshot(*missions);
    for (LocalDate day : {kMarch5, kMarch1, LocalDate{2025, 12, 31}}) {
        StartOn(day);
        EXPECT_EQ(Snapshot(*missions), before);
        EXPECT_TRUE(Events("mission").empty());
        EXPECT_EQ(Prefs::Of(*scene).GetString("MissionDay", ""), "5:3:2026");
    }
    // The first start after the stored day replaces them all.
    StartOn(kMarch8);
    EXPECT_EQ(Events("mission").size(), 3u);
    EXPECT_EQ(Prefs::Of(*scene).GetString("MissionDay", ""), "8:3:2026");
    for (const Mission& m : missions->todayMissions) {
        EXPECT_FLOAT_EQ(m.CurrentProgress(), 0);
        EXPECT_FALSE(m.Collected());
    }
}

TEST_F(DailyMissions, ADayThatDoesNotReadAsThreeIntegersCountsAsNeverMade) {
    for (const char* stored : {"garbage", "5:3", "5:3:2026:1", "a:3:2026", "5::2026", "", "5:3:2026x", "99:99:99999"}) {
        UseStore(KeyValueStore::OpenInMemory());
        Prefs::Of(*scene).SetString("MissionDay", stored);
        warnings.clear();
        StartOn(kMarch5);
        // "99:99:99999" reads fine and lies in the future: the stored missions stay.
        bool readable = std::string(stored) == "99:99:99999";
        EXPECT_EQ(Events("mission").size(), readable ? 0u : 3u) << stored;
        EXPECT_EQ(warnings.size(), readable ? 0u : 1u) << stored;
        if (!readable) EXPECT_EQ(Prefs::Of(*scene).GetString("MissionDay", ""), "5:3:2026");
    }
}

TEST_F(DailyMissions, ProgressGoesToTheFirstOpenMissionOfTheKindAndStopsWhenDone) {
    StartOn(kMarch5);
    const Mission m = missions->todayMissions[0];
    const float target = m.Amount();
    missions->AddMissionProgress(m.type, target - 1);
    EXPECT_FALSE(m.IsDone());
    EXPECT_TRUE(Events("mission").size() == 3u);
    // The last report may carry past the target; after that the mission takes no more.
    missions->AddMissionProgress(m.type, 5);
    EXPECT_FLOAT_EQ(m.CurrentProgress(), target + 4);
    ASSERT_EQ(Events("mission").size(), 4u);
    EXPECT_EQ(Events("mission")[3]["done"], true);
    missions->AddMissionProgress(m.type, 100);
    EXPECT_FLOAT_EQ(m.CurrentProgress(), target + 4);
    EXPECT_EQ(Events("mission").size(), 4u);
    // A kind with no mission today, and a report that is not a number, change nothing.
    std::set<MissionType> today;
    for (auto& x : missions->todayMissions) today.insert(x.type);
    auto before = Snapshot(*missions);
    for (int k = 0; k < kMissionKindCount; ++k)
        if (!today.count(static_cast<MissionType>(k))) missions->AddMissionProgress(static_cast<MissionType>(k), 50);
    missions->AddMissionProgress(missions->todayMissions[1].type, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Snapshot(*missions), before);
}

TEST_F(DailyMissions, RunTargetOf1800IsDoneAfter450000SpeedUnitsAtSixtyFrames) {
    StartOn(kMarch5, 7);  // every kind
    Mission run = missions->todayMissions[SlotOf(MissionType::Run)];
    run.SetAmount(1800);
    // 1800 frames at 250 units/s: each frame reports 250 / 250 at 60 fps.
    for (int i = 0; i < 1799; ++i) missions->AddMissionProgress(MissionType::Run, 250.0f / 250.0f);
    EXPECT_FALSE(run.IsDone());
    missions->AddMissionProgress(MissionType::Run, 1);
    EXPECT_TRUE(run.IsDone());
}

TEST_F(DailyMissions, CollectPaysADoneMissionOnceAndTheLastCollectHidesTheBadge) {
    StartOn(kMarch5);
    PersistenData::SetCoin(*scene, 100);
    // Not done: no coins, not collected, however often it is tried.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(missions->CollectPrize(0));
    EXPECT_EQ(PersistenData::Coin(*scene), 100);
    EXPECT_FALSE(missions->todayMissions[0].Collected());
    EXPECT_FALSE(missions->CollectPrize(-1));
    EXPECT_FALSE(missions->CollectPrize(3));

    missions->CheckMissions();
    EXPECT_FALSE(badge->activeSelf());
    Finish(*missions, 0);
    Finish(*missions, 2);
    missions->CheckMissions();
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_TRUE(badge->GetComponent<TweenScale>()->IsPlaying() || badge->GetComponent<TweenScale>()->Factor() > 0);

    const int r0 = missions->todayMissions[0].Reward(), r2 = missions->todayMissions[2].Reward();
    EXPECT_TRUE(missions->CollectPrize(0));
    EXPECT_EQ(PersistenData::Coin(*scene), 100 + r0);
    EXPECT_TRUE(badge->activeSelf());  // slot 2 still waits
    EXPECT_FALSE(missions->CollectPrize(0));
    EXPECT_EQ(PersistenData::Coin(*scene), 100 + r0);
    EXPECT_TRUE(missions->CollectPrize(2));
    EXPECT_EQ(PersistenData::Coin(*scene), 100 + r0 + r2);
    EXPECT_FALSE(badge->activeSelf());
    auto last = Events("mission").back();
    EXPECT_EQ(last["slot"], 2);
    EXPECT_EQ(last["collected"], true);
    EXPECT_EQ(last["done"], true);
    // Collected stays collected on the next start of the same day.
    StartOn(kMarch5);
    EXPECT_FALSE(missions->CollectPrize(0));
    EXPECT_FALSE(missions->HasPrizeWaiting());
}

// Reports in a fight must not sync the disk each time: progress waits in memory
// (the game reads it at once) until a save, a pause or the scene going, and a
// mission that a report finishes is on disk at once.
TEST_F(DailyMissions, ProgressReachesTheFileAtSavesAndWhenAMissionIsDone) {
    char tmpl[] = "/tmp/lb-missions-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string path = std::string(tmpl) + "/store.db";
    UseStore(KeyValueStore::Open(path));
    // A fresh handle each time: a store remembers what it read, so only a new one shows the file.
    auto onDisk = [&](int slot) {
        return KeyValueStore::Open(path)->GetFloat("DailyMissionProgress" + std::to_string(slot), -1);
    };
    StartOn(kMarch5);
    const Mission m = missions->todayMissions[0];

    missions->AddMissionProgress(m.type, 1);
    missions->AddMissionProgress(m.type, 1);
    EXPECT_FLOAT_EQ(m.CurrentProgress(), 2);
    EXPECT_FLOAT_EQ(onDisk(0), 0);
    missions->SaveProgress();
    EXPECT_FLOAT_EQ(onDisk(0), 2);

    missions->AddMissionProgress(m.type, 1);
    scene->SetApplicationPaused(true);
    EXPECT_FLOAT_EQ(onDisk(0), 3);
    missions->AddMissionProgress(m.type, 1);
    StartOn(kMarch5);  // the old scene goes
    EXPECT_FLOAT_EQ(onDisk(0), 4);
    EXPECT_FLOAT_EQ(missions->todayMissions[0].CurrentProgress(), 4);

    Finish(*missions, 1);
    EXPECT_FLOAT_EQ(onDisk(1), missions->todayMissions[1].Amount());
    EXPECT_EQ(Events("mission").back()["done"], true);
    EXPECT_FALSE(Prefs::Of(*scene).HoldsAny());
    scene.reset();
    UseStore(KeyValueStore::OpenInMemory());
    std::filesystem::remove_all(tmpl);
}

// The match reports the kinds the results credit: every kill the player's
// statistics count (also one in the last seconds of a match) and every won level;
// and it saves the held progress at each pause of the fight.
#include <gtest/gtest.h>

#include <map>

#include "body/character_information.h"
#include "combat/character_health.h"
#include "match/game.h"
#include "match/game_scene_fixture.h"
#include "platform/core/log.h"
#include "progress/daily_mission_controller.h"

using namespace lb;

namespace {
class Tally : public DailyMissionController {
public:
    std::map<MissionType, float> total;
    void AddMissionProgress(MissionType kind, float amount) override { total[kind] += amount; }
};

struct MatchProgress : test::GameSceneTest {
    MatchProgress() : GameSceneTest(3) {}
    Tally* tally = nullptr;
    void Configure() override {
        Log::SetLevel(LogLevel::Warning);  // no kill lines in the test output
        game->AllowComputer = false;
        tally = scene->CreateObject("Tally")->AddComponent<Tally>();
        game->dailyMission = tally;
    }
    void Fight() {
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
        scene->RunFrames(2);
        game->TouchToStartGame();
        scene->RunSeconds(3.0f);
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        Log::SetLevel(LogLevel::Info);
    }
    CharacterInformation* P(int slot) const { return game->players[slot].Get(); }
    void Kill(int victim, int attacker) { P(victim)->characterHealth->Die(attacker >= 0 ? P(attacker) : nullptr); }
};
}  // namespace

TEST_F(MatchProgress, AKillWhileTheMatchEndsIsCountedAsTheResultsCountIt) {
    Fight();
    Kill(1, 0);
    Kill(2, 3);
    game->EndGame();  // lost: the end-of-match routine runs and deaths no longer matter to the wave
    ASSERT_TRUE(game->callingEndGame);
    Kill(3, 0);
    scene->RunSeconds(3.0f);
    auto ends = EventsNamed("match_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["kills"], 2);
    EXPECT_FLOAT_EQ(tally->total[MissionType::Kill], 2);
    EXPECT_FLOAT_EQ(tally->total[MissionType::Win], 0);
}

TEST_F(MatchProgress, AWonLevelCountsOnce) {
    Fight();
    for (int i = 0; i < 20; ++i) game->gameSession->EnemyDie(true);
    Kill(1, 0);
    Kill(2, 0);
    Kill(3, 0);
    scene->RunSeconds(3.0f);
    auto ends = EventsNamed("match_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["won"], true);
    EXPECT_FLOAT_EQ(tally->total[MissionType::Win], 1);
    EXPECT_FLOAT_EQ(tally->total[MissionType::Kill], 3);
}

namespace {
struct SavedProgress : test::GameSceneTest {
    SavedProgress() : GameSceneTest(3) {}
    DailyMissionController* missions = nullptr;
    void Configure() override {
        Log::SetLevel(LogLevel::Warning);
        game->AllowComputer = false;
        missions = game->dailyMission;
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        Log::SetLevel(LogLevel::Info);
    }
    CharacterInformation* P(int slot) const { return game->players[slot].Get(); }
    // A report that finishes no mission, so only the game's own saves commit it.
    void Report() { missions->AddMissionProgress(missions->todayMissions[0].type, 0.25f); }
    bool Held() const { return Prefs::Of(*scene).HoldsAny(); }
};
}  // namespace

TEST_F(SavedProgress, HeldProgressIsSavedAtWaveEndMatchEndAndOnLeavingPlay) {
    ASSERT_NE(missions, nullptr);
    ASSERT_FALSE(missions->todayMissions.empty());
    game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    scene->RunFrames(2);
    game->TouchToStartGame();
    scene->RunSeconds(3.0f);

    Report();
    scene->RunSeconds(0.5f);
    EXPECT_TRUE(Held());  // a fight by itself writes nothing
    for (int slot = 1; slot < 4; ++slot) P(slot)->characterHealth->Die(P(0));
    ASSERT_EQ(Count("wave_cleared"), 1u);
    EXPECT_FALSE(Held());
    ASSERT_TRUE(game->callingEndGame);  // the first level is a single wave

    Report();  // reports in the results' delay still count, and are saved with the results
    scene->RunSeconds(3.0f);
    ASSERT_EQ(Count("match_end"), 1u);
    EXPECT_FALSE(Held());

    game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    scene->RunFrames(2);
    game->TouchToStartGame();
    scene->RunSeconds(3.0f);
    Report();
    game->LoadMenu(false);
    EXPECT_FALSE(Held());
    EXPECT_FLOAT_EQ(missions->todayMissions[0].CurrentProgress(), 0.75f);
}

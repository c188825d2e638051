// Waves, deaths, the end of a match, weapon drops and falling boxes, played on the
// real game scene with the opponents' control switched off so only the test kills.
#include <gtest/gtest.h>

#include <algorithm>

#include "body/character_information.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/weapon.h"
#include "match/game.h"
#include "match/map.h"
#include "platform/physics/physics.h"
#include "match/game_scene_fixture.h"
#include "match/match_report.h"
#include "match/quickplay_mode.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/store/prefs.h"
#include "screens/placeholders.h"

namespace lb {
struct GameTestAccess {
    static RoutineHandle StartBoxes(Game& g, float delay) { return g.StartRoutine(g.coroSpawnExplodingBox(delay)); }
};
}  // namespace lb

using namespace lb;

namespace {
class CountingOffer : public WatchVideoContinue {
public:
    int shown = 0;
    void ShowPanel() override { ++shown; }
};

struct Waves : test::GameSceneTest {
    Waves() : GameSceneTest(3) {}
    void Configure() override { game->AllowComputer = false; }

    // Starts a match and runs through the countdown to the fight.
    void Fight() {
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
        scene->RunFrames(2);
        game->TouchToStartGame();
        scene->RunSeconds(3.0f);
        ASSERT_EQ(Count("fight"), 1u);
    }
    CharacterInformation* P(int slot) const { return game->players[slot].Get(); }
    void Kill(int victim, int attacker) {
        P(victim)->characterHealth->Die(attacker >= 0 ? P(attacker) : nullptr);
    }
    CountingOffer* AddReviveOffer() {
        GameObject* g = scene->CreateObject("ReviveOffer");
        auto* offer = g->AddComponent<CountingOffer>();
        game->watchToContinue = offer;
        return offer;
    }
};
}  // namespace

TEST_F(Waves, LevelZeroAssistThenTwoKillsWinsWithExactlyOneLevelMore) {
    Fight();
    Kill(1, 2);  // opponent on opponent: 50
    EXPECT_FLOAT_EQ(game->gameSession->CurrentLevelPoint(), 50);
    Kill(2, 0);
    EXPECT_FLOAT_EQ(game->gameSession->CurrentLevelPoint(), 150);
    EXPECT_EQ(Count("wave_cleared"), 0u) << "two stickmen still stand";
    // Points far beyond the target still raise the level by one.
    for (int i = 0; i < 20; ++i) game->gameSession->EnemyDie(true);
    Kill(3, 0);
    ASSERT_EQ(Count("wave_cleared"), 1u);
    EXPECT_TRUE(game->isWinQuickPlay);
    EXPECT_TRUE(game->callingEndGame);

    // A death while the match ends changes nothing.
    Kill(0, -1);
    scene->RunSeconds(2.4f);
    EXPECT_EQ(Count("match_end"), 0u) << "results come 2.5 s after the end";
    scene->RunSeconds(0.2f);
    auto end = EventsNamed("match_end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_TRUE(end[0]["won"].get<bool>());
    EXPECT_EQ(end[0]["level"], 0);
    EXPECT_EQ(end[0]["kills"], 2);
    EXPECT_EQ(QuickplayMode::Level(*scene), 1);
    EXPECT_FALSE(game->callingEndGame);
}

TEST_F(Waves, OpponentsDyingWhileThePlayerLiesDeadEarnNothing) {
    game->watchToContinue = nullptr;
    Fight();
    Kill(0, 1);
    Kill(2, 1);
    Kill(3, 1);
    Kill(1, -1);
    EXPECT_FLOAT_EQ(game->gameSession->CurrentLevelPoint(), 0);
    EXPECT_EQ(Count("wave_cleared"), 0u);
    // No revive offer in the scene: the death is final, results follow.
    scene->RunSeconds(3.2f);
    auto end = EventsNamed("match_end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_FALSE(end[0]["won"].get<bool>());
    EXPECT_EQ(QuickplayMode::Level(*scene), 0);
}

TEST_F(Waves, ReviveIsOfferedOncePerWave) {
    QuickplayMode::SetLevel(*scene, 20);  // a target above what one wave of assists brings
    CountingOffer* offer = AddReviveOffer();
    Fight();
    Kill(0, 1);
    scene->RunSeconds(0.4f);
    EXPECT_EQ(offer->shown, 0) << "the offer comes 0.5 s after the death";
    scene->RunSeconds(0.2f);
    EXPECT_EQ(offer->shown, 1);
    EXPECT_TRUE(P(1)->freeze);
    game->Revie();
    EXPECT_TRUE(P(0)->isAlive);
    EXPECT_FALSE(P(1)->freeze);

    // Cleared without the target (three assists, 150): a new wave.
    Kill(2, 1);
    Kill(3, 1);
    Kill(1, -1);
    ASSERT_EQ(Count("wave_cleared"), 1u);
    EXPECT_FALSE(game->isWinQuickPlay);
    scene->RunSeconds(1.5f);  // slow motion (1 s real) and the 0.8 s slide
    EXPECT_EQ(P(0)->waves, 1);
    EXPECT_EQ(Count("map"), 2u);
    scene->RunSeconds(3.5f);  // countdown without a touch
    ASSERT_EQ(Count("fight"), 2u);
    EXPECT_FLOAT_EQ(scene->time.timeScale, 1.0f);
    EXPECT_TRUE(P(3)->isAlive) << "the new wave brings the opponents back";

    Kill(0, 2);
    scene->RunSeconds(0.6f);
    EXPECT_EQ(offer->shown, 2) << "a new wave makes the offer again";
    game->Revie();
    Kill(0, 2);
    scene->RunSeconds(0.6f);
    EXPECT_EQ(offer->shown, 2) << "a second death in the same wave gets no offer";
    scene->RunSeconds(2.5f);
    ASSERT_EQ(Count("match_end"), 1u);
    EXPECT_FALSE(EventsNamed("match_end")[0]["won"].get<bool>());
}

TEST_F(Waves, WeaponsDropEveryEighteenSecondsAndUnclaimedOnesGo) {
    Fight();
    const double fight = EventsNamed("fight")[0]["t"].get<double>();
    scene->RunFrames(2);
    ASSERT_EQ(Count("drop"), 1u);
    ASSERT_EQ(game->previousSpawn.size(), 3u);
    std::vector<Ref<Weapon>> first = game->previousSpawn;
    // The player takes one of the first drop and still holds it at the next.
    auto* fighting = P(0)->gameObject()->GetComponent<CharacterFighting>();
    ASSERT_NE(fighting, nullptr);
    if (fighting->hasWeapon()) fighting->DropWeapon();
    fighting->PickupWeapon(first[1].Get(), true);
    ASSERT_EQ(first[1]->owner, P(0));

    // Just before the second drop: which weapons of the first one are still held?
    scene->RunSeconds(static_cast<float>(fight + 17.8 - scene->time.time));
    ASSERT_EQ(Count("drop"), 1u);
    std::vector<bool> held;
    for (auto& w : first) held.push_back(w && w->owner);
    ASSERT_TRUE(held[1]);
    scene->RunSeconds(static_cast<float>(fight + 39.0 - scene->time.time));
    auto drops = EventsNamed("drop");
    ASSERT_EQ(drops.size(), 3u);
    // The timer is set in the step that drops and counted down in that step too, so
    // each interval runs a step long; allow that drift.
    const double step = 1.0 / 60;
    EXPECT_NEAR(drops[0]["t"].get<double>() - fight, 0.0, 2 * step);
    EXPECT_NEAR(drops[1]["t"].get<double>() - fight, 18.0, 3 * step);
    EXPECT_NEAR(drops[2]["t"].get<double>() - fight, 36.0, 4 * step);
    for (auto& d : drops) EXPECT_EQ(d["ids"].size(), 3u);
    scene->RunFrames(1);
    // Unclaimed weapons of the previous drop are removed, held ones stay (a stickman
    // standing under a drop point may have caught one by touch).
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(static_cast<bool>(first[i]), held[i]) << "weapon " << i;
}

TEST_F(Waves, PauseStopsDropsAndBoxes) {
    Fight();
    game->SpawnExplodingBoxCoro.Stop();
    game->sinceSpawnBox = 5;
    RoutineHandle boxes = GameTestAccess::StartBoxes(*game, 1.5f);
    scene->RunSeconds(1.0f);
    const size_t drops = Count("drop"), boxCount = Count("box");
    const float untilDrop = game->sinceSpawnWeapon, untilBox = game->sinceSpawnBox;
    game->PauseGame();
    scene->RunSeconds(30.0f);
    EXPECT_EQ(Count("drop"), drops);
    EXPECT_EQ(Count("box"), boxCount);
    EXPECT_FLOAT_EQ(game->sinceSpawnWeapon, untilDrop);
    EXPECT_FLOAT_EQ(game->sinceSpawnBox, untilBox);
    game->ResumeGame();
    scene->RunSeconds(5.0f);
    EXPECT_GT(Count("box"), boxCount);
    boxes.Stop();
}

TEST_F(Waves, BoxesFallBetweenMinusTenAndNine) {
    static const Template empty("empty_box", {{"name", "Box"}});
    Fight();
    game->SpawnExplodingBoxCoro.Stop();  // this wave may have drawn its own boxes
    game->explodingBox = &empty;
    game->sinceSpawnBox = 0;
    RoutineHandle boxes = GameTestAccess::StartBoxes(*game, 0.0f);  // one per step
    scene->RunFrames(600);
    boxes.Stop();
    int lo = 100, hi = -100;
    for (auto& b : EventsNamed("box")) {
        int z = static_cast<int>(b["z"].get<double>());
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    EXPECT_GE(Count("box"), 500u);
    EXPECT_EQ(lo, -10);
    EXPECT_EQ(hi, 9);
}

TEST_F(Waves, TheNextWaveStartsEverybodyOnTheNewMapsSpawnPoints) {
    QuickplayMode::SetLevel(*scene, 20);  // three assists do not reach the target
    Fight();
    Kill(1, 2);
    Kill(2, 3);
    Kill(3, -1);
    ASSERT_EQ(Count("wave_cleared"), 1u);
    scene->RunSeconds(2.5f);  // slow motion and the slide
    ASSERT_EQ(Count("map"), 2u);
    ASSERT_EQ(Count("fight"), 1u);
    Map* map = game->playingMap.Get();
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < 4; ++i) {
        const Vec3 spawn = map->spawnPosition[i]->transform().Position();
        const Vec3 body = P(i)->mainRig->Position();
        EXPECT_LT(std::fabs(body.z - spawn.z), 0.5f) << "slot " << i;
        EXPECT_LT(std::fabs(body.y - spawn.y), 1.0f) << "slot " << i;
    }
    scene->RunSeconds(3.0f);  // the countdown; then they stand on the new map, not in the void
    ASSERT_EQ(Count("fight"), 2u);
    for (int i = 0; i < 4; ++i) EXPECT_GT(P(i)->mainRig->Position().y, -1.0f) << "slot " << i;
}

TEST_F(Waves, AtMostTwelveBoxesAndTheOldestGoesOffFirst) {
    Fight();
    game->SpawnExplodingBoxCoro.Stop();
    game->sinceSpawnBox = 0;
    RoutineHandle boxes = GameTestAccess::StartBoxes(*game, 0.1f);
    Ref<GameObject> first;
    bool seen = false;
    size_t most = 0;
    for (int i = 0; i < 150; ++i) {
        scene->RunFrames(1);
        if (!seen && !game->createdBox.empty()) {
            first = game->createdBox.front();
            seen = true;
        }
        size_t alive = 0;
        for (auto& b : game->createdBox)
            if (b && !b->IsDestroying()) ++alive;
        most = std::max(most, alive);
        if (Count("box") == 13) EXPECT_FALSE(first && !first->IsDestroying()) << "the 13th box sets the first off";
    }
    boxes.Stop();
    EXPECT_GE(Count("box"), 20u);
    EXPECT_LE(most, 12u);
    EXPECT_EQ(most, 12u);
}

TEST_F(Waves, NothingHarmsAfterTheWaveIsCleared) {
    Fight();
    Kill(1, 0);
    Kill(2, 0);
    Kill(3, -1);
    ASSERT_EQ(Count("wave_cleared"), 1u);
    // A blast, a bullet or a border in the slow motion changes nothing, for the living or the dead.
    const float health = P(0)->characterHealth->currentHealth;
    P(0)->characterHealth->TakeDamage(1000, nullptr, false);
    EXPECT_TRUE(P(0)->isAlive);
    EXPECT_FLOAT_EQ(P(0)->characterHealth->currentHealth, health);
    EXPECT_EQ(Count("death"), 3u);
}

TEST_F(Waves, DebugKeysFinishTheOpponentsAndArmThePlayer) {
    auto* input = scene->AddSystem(std::make_unique<InputSystem>());
    Fight();
    auto* fighting = P(0)->gameObject()->GetComponent<CharacterFighting>();
    if (fighting->hasWeapon()) fighting->DropWeapon();
    input->InjectKey(Key::O, true);
    scene->RunFrames(1);
    input->InjectKey(Key::O, false);
    ASSERT_TRUE(fighting->hasWeapon());
    EXPECT_EQ(fighting->weapon->Level, 10);

    input->InjectKey(Key::H, true);
    scene->RunFrames(1);
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(P(i)->isAlive) << "slot " << i;
    EXPECT_EQ(P(0)->kills, 3);
    EXPECT_EQ(Count("wave_cleared"), 1u);
}

TEST(MatchReportSummary, CountsMatchesWinsAndWaveLengths) {
    Scene scene(1);
    auto* report = scene.AddSystem(std::make_unique<MatchReport>());
    auto at = [&](double t, nlohmann::json e) {
        scene.time.time = t;
        report->Emit(scene, std::move(e));
    };
    at(3, {{"event", "fight"}});
    at(13, {{"event", "wave_cleared"}, {"points", 150}});
    at(20, {{"event", "fight"}});
    at(50, {{"event", "wave_cleared"}, {"points", 300}});
    at(53, {{"event", "match_end"}, {"won", true}});
    at(60, {{"event", "fight"}});
    at(80, {{"event", "match_end"}, {"won", false}});  // lost: the wave ends with the match
    auto s = report->Summary();
    EXPECT_EQ(s["event"], "summary");
    EXPECT_EQ(s["matches"], 2);
    EXPECT_EQ(s["won"], 1);
    EXPECT_EQ(s["waves"], 3);
    EXPECT_DOUBLE_EQ(s["mean_wave_seconds"].get<double>(), 20.0);
    EXPECT_DOUBLE_EQ(s["longest_wave_seconds"].get<double>(), 30.0);

    // A run cut inside a wave counts that wave up to the end of the run.
    at(90, {{"event", "fight"}});
    auto open = report->Summary(190);
    EXPECT_EQ(open["waves"], 4);
    EXPECT_DOUBLE_EQ(open["longest_wave_seconds"].get<double>(), 100.0);
    EXPECT_DOUBLE_EQ(open["mean_wave_seconds"].get<double>(), 40.0);
}

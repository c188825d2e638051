// The match spine: menu, a new match with its four stickmen and map, the
// countdown (and pause holding it), clearing away, and the menu buttons' entrance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "body/character_information.h"
#include "combat/character_health.h"
#include "match/game.h"
#include "match/game_scene_fixture.h"
#include "match/map.h"
#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/ui/tween.h"
#include "progress/persisten_data.h"

using namespace lb;

namespace {
// One fixed seed for these tests, so their random choices repeat from run to run.
struct GameFlow : test::GameSceneTest {
    GameFlow() : GameSceneTest(7) {}
};
}  // namespace

TEST_F(GameFlow, StartShowsTheMenuAndOwnsOutfitZero) {
    EXPECT_TRUE(game->InMenu());
    EXPECT_EQ(game->levelOutMenuText, "Level 1");
    EXPECT_EQ(PersistenData::GetOutfitLevel(*scene, 0), 0);
    EXPECT_EQ(EventsNamed("menu").size(), 1u);
    EXPECT_EQ(scene->time.targetFrameRate, 60);
}

TEST_F(GameFlow, NewMatchSpawnsFourStickmenOnTheFirstMapOfTheRotation) {
    game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    ASSERT_EQ(EventsNamed("match_start").size(), 1u);
    // The report counts levels from zero: this is the level the menu shows as "Level 1".
    EXPECT_EQ(EventsNamed("match_start")[0]["level"], 0);
    auto maps = EventsNamed("map");
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]["group"], QuickplayMode::LastPlayedGroup(*scene));
    ASSERT_TRUE(game->playingMap);
    EXPECT_EQ(game->playingMap->id, game->gameSession->currentMapID);

    const char* names[] = {"You", "Enemy 2", "Enemy 3", "Enemy 4"};
    // Slot 0 is the player on layer 9; the enemies are named by slot number plus one and sit on
    // layers 10 to 12.
    for (int i = 0; i < 4; ++i) {
        CharacterInformation* p = game->players[i].Get();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->gameObject()->name, names[i]);
        EXPECT_TRUE(p->isAlive);
        // The whole tree is on the slot's layer.
        for (auto* part : p->gameObject()->GetComponentsInChildren<Component>(true))
            EXPECT_EQ(part->gameObject()->layer(), 9 + i);
        EXPECT_TRUE(p->activeOutfit.has_value());
    }
    EXPECT_FLOAT_EQ(game->players[0]->characterHealth->currentHealth, 150);
    EXPECT_FLOAT_EQ(game->players[0]->characterHealth->damageReduceMultiplier, 0.75f);
    for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(game->players[i]->characterHealth->currentHealth, 100);
    EXPECT_EQ(game->AlivePlayers(), 4);
    // No frame has run since the load, so the match is still waiting and spawning is off.
    EXPECT_TRUE(game->WaitingForTouch());
    EXPECT_FALSE(game->allowSpawn);
}

TEST_F(GameFlow, CountdownRunsInGameTimeAndPauseHoldsIt) {
    game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    // A new player owns no weapon: the pre-game panel starts play at once, in the next frame.
    EXPECT_TRUE(game->WaitingForTouch());
    scene->RunFrames(1);
    EXPECT_FALSE(game->WaitingForTouch());
    ASSERT_EQ(EventsNamed("countdown").size(), 1u);
    double touch = TimeOf("countdown", 0);
    // One second in, the texts at 0 and 0.75 s have been shown.
    scene->RunSeconds(1.0f);
    game->PauseGame();
    // Only 1.75 s of the countdown are left, so a pause that failed to hold it would let the fight
    // start within these 3 s. The count of texts must also stay at two.
    scene->RunSeconds(3.0f);
    EXPECT_TRUE(EventsNamed("fight").empty());
    EXPECT_EQ(EventsNamed("countdown").size(), 2u);
    game->ResumeGame();
    // Again longer than the remaining 1.75 s, so the countdown surely ends.
    scene->RunSeconds(3.0f);
    auto texts = EventsNamed("countdown");
    ASSERT_EQ(texts.size(), 4u);
    const char* expect[] = {"3", "2", "1", "Fight!"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(texts[i]["text"], expect[i]);
    // Game time stood still while paused, so the fight starts 2.75 game seconds after the touch.
    EXPECT_NEAR(TimeOf("fight") - touch, 2.75, 1.0 / 60 + 1e-3);
    // Texts are 0.75 game seconds apart; this pair lies wholly before the pause.
    EXPECT_NEAR(TimeOf("countdown", 1) - TimeOf("countdown", 0), 0.75, 1e-3);
    EXPECT_TRUE(game->allowSpawn);
    EXPECT_EQ(EventsNamed("pause").size(), 1u);
    EXPECT_EQ(EventsNamed("resume").size(), 1u);
    for (auto& p : game->players) EXPECT_FALSE(p->freeze);
}

TEST_F(GameFlow, MenuClearsTheMatchAway) {
    game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    // References are taken before the menu loads and turn false once their objects are destroyed,
    // which is how the test sees that the match is gone.
    Ref<CharacterInformation> player(game->players[0].Get());
    Ref<Map> map(game->playingMap.Get());
    game->LoadMenu(false);
    // The references are checked only after a frame, so the test does not require them to be empty
    // as soon as LoadMenu returns.
    scene->RunFrames(1);
    EXPECT_FALSE(player);
    EXPECT_FALSE(map);
    EXPECT_EQ(EventsNamed("clear").size(), 1u);
    EXPECT_TRUE(game->InMenu());
    // A second clear-up finds nothing and skips the destroyed entries.
    game->ClearOlds();
    // The frame after the second clear-up has to run through as well.
    scene->RunFrames(1);
}

TEST_F(GameFlow, ReplayStartsAFreshMatch) {
    game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    // Slot 0 holds a new player after the restart, so the old one has to be remembered here to
    // check that it is gone.
    Ref<CharacterInformation> first(game->players[0].Get());
    game->StartNewGame();
    scene->RunFrames(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(game->players[0]);
    EXPECT_EQ(EventsNamed("match_start").size(), 2u);
}

TEST_F(GameFlow, OutfitBonusRaisesThePlayersHealth) {
    // Chosen before the match loads, as the bonus is part of the health the player starts with:
    // 150 * 1.2 = 180.
    PersistenData::SetUsingOutfit(*scene, 4);  // +20 %
    game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    EXPECT_FLOAT_EQ(game->players[0]->characterHealth->currentHealth, 180);
}

// Full-screen ads inside the real game scene: the match clock stops as under the
// pause button and comes back as it was, with no pause of the game's own.
#include <gtest/gtest.h>

#include "ads_game_scene.h"

#include "app/game_runner.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_system.h"
#include "services/game_untils.h"

namespace lb::test {
namespace {

struct GameWithAds : AdsGameScene {
    GameUntils* ads = nullptr;
    void SetUp() override {
        BuildWithAds(3);
        ASSERT_NE(game, nullptr);
        ads = GameUntils::Existing(*scene);
        ASSERT_NE(ads, nullptr);
        scene->RunSeconds(2);  // every format has loaded
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
        scene->RunFrames(2);
    }
};

TEST_F(GameWithAds, AVideoStopsTheMatchClockAndEscapeCannotPause) {
    const long steps = scene->PhysicsStepCount();
    const double gameTime = scene->time.time;
    int rewards = 0;
    ads->ShowVideo([&] { ++rewards; }, nullptr, nullptr);
    ASSERT_TRUE(ads->IsShowingFullScreenAd());
    InputSystem::Of(*scene)->InjectKey(Key::Escape, true);
    scene->RunSeconds(3);
    EXPECT_EQ(scene->PhysicsStepCount(), steps);
    EXPECT_EQ(scene->time.time, gameTime);
    EXPECT_EQ(Count("pause"), 0u) << "no pause panel, and the key does not reach the game";
    scene->RunSeconds(4);
    EXPECT_FALSE(ads->IsShowingFullScreenAd());
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(scene->time.timeScale, 1);
    scene->RunSeconds(0.5f);
    EXPECT_GT(scene->PhysicsStepCount(), steps);
}

TEST_F(GameWithAds, TheAppOpenAdLeavesAPlayersPauseInPlace) {
    game->PauseGame();
    scene->SetApplicationPaused(true);
    scene->SetApplicationPaused(false);  // back from the background: the app-open ad
    scene->RunFrames(1);
    ASSERT_TRUE(ads->IsShowingFullScreenAd());
    scene->RunSeconds(4);
    EXPECT_FALSE(ads->IsShowingFullScreenAd());
    EXPECT_EQ(scene->time.timeScale, 0) << "still paused by the player";
    EXPECT_EQ(Count("resume"), 0u);
    game->ResumeGame();
    EXPECT_EQ(scene->time.timeScale, 1);
}

}  // namespace
}  // namespace lb::test

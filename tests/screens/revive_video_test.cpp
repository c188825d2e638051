// The revive offer with the simulated ad network: a watched video revives, the
// countdown holds while the video is up, and a reward that arrives after the offer
// closed revives nobody.
#include <gtest/gtest.h>

#include "ads_game_scene.h"

#include "app/game_runner.h"
#include "body/character_information.h"
#include "combat/character_health.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_system.h"
#include "screens/watch_video_continue.h"
#include "services/game_untils.h"

using namespace lb;

namespace {
struct ReviveVideo : lb::test::AdsGameScene {
    void SetUp() override {
        BuildWithAds(4);
        ASSERT_NE(game, nullptr);
        game->AllowComputer = false;
        scene->RunSeconds(2);  // the ad formats load
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
        scene->RunSeconds(4);
        game->players[0]->characterHealth->Die(game->players[1].Get());
        while (!offer()->counting) scene->RunFrames(1);
    }
    WatchVideoContinue* offer() const { return game->watchToContinue; }
    bool PlayerAlive() const { return game->players[0] && game->players[0]->isAlive; }
};
}  // namespace

TEST_F(ReviveVideo, AWatchedVideoRevivesAndTheCountdownHoldsMeanwhile) {
    scene->RunSeconds(1);
    offer()->WatchAdsToRevive();
    const float left = offer()->timeToCount;
    for (int i = 0; i < 60 * 15 && offer()->counting; ++i) {
        scene->RunFrames(1);
        if (GameUntils::Existing(*scene)->IsShowingFullScreenAd())
            EXPECT_GE(offer()->timeToCount, left - 1.5f) << "the video holds the countdown";
    }
    EXPECT_FALSE(offer()->counting);
    EXPECT_TRUE(PlayerAlive()) << "revived";
    EXPECT_EQ(Count("match_end"), 0u);
}

TEST_F(ReviveVideo, ARewardAfterTheOfferClosedRevivesNobody) {
    // The offer ends (declined or run out) while the asked-for video is still to come, as on
    // a network whose video loads while the clock runs.
    offer()->WatchAdsToRevive();
    offer()->NoThanks();
    scene->RunSeconds(15);
    EXPECT_GE(Count("ad"), 1u) << "the video still played and paid";
    EXPECT_FALSE(PlayerAlive()) << "the match was already lost";
    ASSERT_EQ(Count("match_end"), 1u);
    for (auto& e : report->Events())
        if (e["event"] == "match_end") EXPECT_FALSE(e["won"].get<bool>());
}

// The reward calendar on the game scene, tapped as a finger taps it: when it
// opens, how its tiles read, what Collect and the doubled collect pay, and its
// entry animation running in real time.
#include <gtest/gtest.h>

#include "missions/screens_fixture.h"
#include "platform/core/game_object.h"
#include "platform/ui/tween.h"
#include "screens/daily_reward_ui.h"

using namespace lb;

namespace {
struct Calendar : test::ScreensOnADay {
    static constexpr LocalDate kMarch5{2026, 3, 5};
    static std::string Tile(int i, const char* part) {
        return "DailyReward/Panel/Window/Tiles/Tile" + std::to_string(i) + "/" + part;
    }
    std::string Background(int i) const {
        GameObject* g = At("DailyReward/Panel/Window/Tiles/Tile" + std::to_string(i));
        auto* s = g ? g->GetComponent<UISprite>() : nullptr;
        return s ? s->spriteName : "";
    }
    DailyRewardUI* Screen() const { return scene->FindObjectOfType<DailyRewardUI>(true); }
    bool Open() const { return Screen() && Screen()->IsShown(); }
};
const Color kYellow = Color::Bytes(255, 234, 0, 255);
}  // namespace

TEST_F(Calendar, FirstStartOpensOnTodayAndCollectPaysTheFirstTileOnce) {
    StartOn(kMarch5, "1.6 tap DailyReward/Panel/Window/Collect\n+0.2 quit\n");
    ASSERT_TRUE(Open());
    EXPECT_EQ(Text(Tile(0, "Day")), "Today");
    EXPECT_EQ(Text(Tile(0, "Amount")), "+100");
    EXPECT_EQ(ColorOf(Tile(0, "Day")), kYellow);
    EXPECT_EQ(Background(0), "tile_selected");
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(Text(Tile(i, "Day")), "Day " + std::to_string(i + 1));
        EXPECT_EQ(ColorOf(Tile(i, "Amount")), Color::White());
        EXPECT_EQ(Background(i), "tile");
    }
    Play();
    EXPECT_FALSE(Open());
    EXPECT_EQ(PersistenData::Coin(*scene), 100);
    auto paid = Events("daily_reward");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0]["day"], 1);
    EXPECT_EQ(paid[0]["amount"], 100);
    EXPECT_EQ(paid[0]["doubled"], false);
    EXPECT_EQ(Prefs::Of(*scene).GetString("DailyRewardDay", ""), "2026:3:5:0");

    // Not again the same day, nor on a day the clock went back to.
    for (LocalDate d : {kMarch5, LocalDate{2026, 3, 1}}) {
        StartOn(d);
        EXPECT_FALSE(Open());
    }
    // Three days later: day 2, with day 1 shown as rewarded.
    StartOn({2026, 3, 8});
    ASSERT_TRUE(Open());
    EXPECT_EQ(Text(Tile(0, "Day")), "Day 1");
    EXPECT_EQ(Text(Tile(0, "Amount")), "Rewarded");
    EXPECT_EQ(ColorOf(Tile(0, "Day")), Color::Bytes(165, 159, 115, 255));
    EXPECT_EQ(ColorOf(Tile(0, "Amount")), Color::Bytes(115, 110, 80, 255));
    EXPECT_EQ(Text(Tile(1, "Day")), "Today");
    EXPECT_EQ(Text(Tile(1, "Amount")), "+150");
    EXPECT_EQ(Text(Tile(2, "Day")), "Day 3");
}

TEST_F(Calendar, AfterTheSeventhTileItStartsOverAndLeavingOffersTheSameDayAgain) {
    Device::SetTodayOverride(*scene, LocalDate{2026, 3, 4});
    PersistenData::SaveRewardProgress(*scene, 6);
    for (int start = 0; start < 2; ++start) {  // the second start: not collected the first time
        StartOn(kMarch5);
        ASSERT_TRUE(Open());
        EXPECT_EQ(Screen()->rewardDay, 0);
        EXPECT_EQ(Text(Tile(0, "Day")), "Today");
        for (int i = 1; i < 7; ++i) EXPECT_EQ(Text(Tile(i, "Amount")), "+" + std::to_string(Screen()->rewards[i]));
    }
}

TEST_F(Calendar, DoubledCollectWithoutAVideoPaysTheSingleAmountOnce) {
    Device::SetTodayOverride(*scene, LocalDate{2026, 3, 4});
    PersistenData::SaveRewardProgress(*scene, 1);
    PersistenData::SetCoin(*scene, 7);
    // Both buttons tapped: the first closes the calendar, the second finds it gone.
    StartOn(kMarch5, "1.6 tap DailyReward/Panel/Window/CollectX2\n+0.3 quit\n");
    Play();
    EXPECT_EQ(PersistenData::Coin(*scene), 7 + 200);
    auto paid = Events("daily_reward");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0]["day"], 3);
    EXPECT_EQ(paid[0]["doubled"], false);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Prefs::Of(*scene).GetString("DailyRewardDay", ""), "2026:3:5:2");
    Screen()->Collect();
    Screen()->CollectX2();
    EXPECT_EQ(PersistenData::Coin(*scene), 7 + 200);
}

TEST_F(Calendar, DoubledCollectPaysTwiceForAWatchedVideoAndOnceOtherwise) {
    struct Case {
        AdMode mode;
        AdViewer viewer;
        int coins;
        bool doubled;
    };
    const Case cases[] = {
        {AdMode::House, AdViewer::Watch, 200, true},
        {AdMode::None, AdViewer::Watch, 100, false},   // no video: the single amount at once
        {AdMode::House, AdViewer::Skip, 100, false},   // closed before the reward
        {AdMode::House, AdViewer::Close, 100, false},
    };
    for (const Case& c : cases) {
        UseStore(KeyValueStore::OpenInMemory());
        StartOn(kMarch5, "2 tap DailyReward/Panel/Window/CollectX2\n", std::pair{c.mode, c.viewer});
        // Until the video has paid (the ad holds the game clock, so count frames), then a
        // second more to see that nothing pays again.
        for (int i = 0; i < 60 * 30 && Events("daily_reward").empty(); ++i) scene->RunFrames(1);
        scene->RunFrames(60);
        ASSERT_EQ(driver->Error(), "");
        EXPECT_EQ(PersistenData::Coin(*scene), c.coins) << static_cast<int>(c.mode) << "/" << static_cast<int>(c.viewer);
        auto paid = Events("daily_reward");
        ASSERT_EQ(paid.size(), 1u);
        EXPECT_EQ(paid[0]["doubled"], c.doubled);
        EXPECT_FALSE(Open());
        EXPECT_EQ(Prefs::Of(*scene).GetString("DailyRewardDay", ""), "2026:3:5:0") << "collected whatever the video did";
    }
}

TEST_F(Calendar, EntryAnimationRunsInRealTimeWhileTheGameClockStands) {
    StartOn(kMarch5);
    scene->time.timeScale = 0;
    const double gameTime = scene->time.time;
    GameObject* last = At("DailyReward/Panel/Window/Tiles/Tile6");
    GameObject* collect = At("DailyReward/Panel/Window/Collect");
    const Vec3 restTile = Screen()->DayTweener[6]->to, restButton = Screen()->ClaimButtonTweener[0]->to;
    EXPECT_NEAR(last->transform().LocalPosition().y, restTile.y - 600, 1e-3);
    EXPECT_NEAR(collect->transform().LocalPosition().y, restButton.y - 200, 1e-3);
    // 7 tiles 0.1 s apart, 0.25 s, then the buttons; all at rest well within 2 s.
    for (int i = 0; i < 120; ++i) scene->Frame(1.0f / 60.0f);
    EXPECT_NEAR(last->transform().LocalPosition().y, restTile.y, 1e-3);
    EXPECT_NEAR(collect->transform().LocalPosition().y, restButton.y, 1e-3);
    EXPECT_EQ(scene->time.time, gameTime) << "the game clock stood still throughout";
}

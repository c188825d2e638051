// The missions screen and the menu's badge on the game scene, tapped as a finger
// taps them: a row in progress, one done and one collected, and collecting once.
#include <gtest/gtest.h>

#include "missions/screens_fixture.h"
#include "platform/core/game_object.h"
#include "screens/text_table.h"

using namespace lb;

namespace {
struct MissionsScreen : test::ScreensOnADay {
    static constexpr LocalDate kMarch5{2026, 3, 5};
    static std::string Row(int i, const char* part) {
        return "Missions/Window/Rows/Row" + std::to_string(i) + "/" + part;
    }
    bool Tappable(int row) const {
        auto* b = At(Row(row, "Button"))->GetComponent<UIButton>();
        return b && b->IsEnabled();
    }
    bool BadgeShown() const { return At("Menu/Missions/Badge")->activeSelf(); }
};
}  // namespace

TEST_F(MissionsScreen, RowsShowProgressDoneAndCollectedAndPayOnce) {
    // Take the day's calendar, open the missions, collect row 1 twice, close.
    StartOn(kMarch5,
            "1.6 tap DailyReward/Panel/Window/Collect\n"
            "+1.5 tap Menu/Missions\n"
            "+0.5 tap Missions/Window/Rows/Row1/Button\n"
            "+0.3 tap Missions/Window/Rows/Row1/Button\n"
            "+0.3 tap Missions/Window/Close\n"
            "+0.3 quit\n");
    DailyMissionController* c = Missions();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->todayMissions.size(), 3u);
    const Mission &m0 = c->todayMissions[0], &m1 = c->todayMissions[1], &m2 = c->todayMissions[2];
    m0.SetCurrentProgress(2.5f);  // shows as 2: halves go to even
    m1.SetCurrentProgress(m1.Amount());
    m2.SetCurrentProgress(m2.Amount() + 3);
    ASSERT_TRUE(c->CollectPrize(2));
    const int coinsBefore = PersistenData::Coin(*scene);

    // Stop just after the missions screen opened.
    for (int i = 0; i < 60 * 3 + 30 && !At("Missions")->activeSelf(); ++i) scene->RunFrames(1);
    ASSERT_TRUE(At("Missions")->activeSelf());
    EXPECT_TRUE(BadgeShown()) << "row 1 waits to be collected";
    const MissionKind* k0 = FindMissionKind(m0.IntType());
    EXPECT_EQ(Text(Row(0, "Desc")), FormatText(TextTable::Shared().Get(k0->textKey, 0), {m0.AmountText()}));
    EXPECT_EQ(Text(Row(0, "Reward/Amount")), std::to_string(m0.Reward()));
    EXPECT_EQ(Text(Row(0, "Button/Progress")),
              "[FF0000FF]2[-][FFFFFFFF]/" + std::to_string(static_cast<int>(m0.Amount())) + "[-]");
    EXPECT_FALSE(Tappable(0));
    EXPECT_EQ(Text(Row(1, "Button/Progress")), "Collect Reward");
    EXPECT_EQ(ColorOf(Row(1, "Button/Progress")), Color::Bytes(255, 234, 0, 255));
    EXPECT_TRUE(Tappable(1));
    EXPECT_EQ(Text(Row(2, "Button/Progress")), "Collected");
    EXPECT_EQ(ColorOf(Row(2, "Button/Progress")), Color(0, 1, 0, 1));
    EXPECT_FALSE(Tappable(2));
    for (int i = 0; i < 3; ++i) {
        auto* icon = At(Row(i, "Icon"))->GetComponent<UISprite>();
        EXPECT_EQ(icon->spriteName, std::to_string(c->todayMissions[i].IntType()));
    }

    Play();
    ASSERT_EQ(Events("daily_reward").size(), 1u);
    const int calendar = Events("daily_reward")[0]["amount"];
    EXPECT_EQ(PersistenData::Coin(*scene), coinsBefore + calendar + m1.Reward()) << "the second tap pays nothing";
    EXPECT_TRUE(m1.Collected());
    EXPECT_EQ(Text(Row(1, "Button/Progress")), "Collected");
    EXPECT_FALSE(Tappable(1));
    EXPECT_FALSE(At("Missions")->activeSelf());
    scene->RunFrames(12);
    EXPECT_FALSE(BadgeShown()) << "nothing waits any more";
    EXPECT_TRUE(At("Menu")->activeSelf());
}

TEST_F(MissionsScreen, TheBadgeShowsOnTheMenuWhileADoneMissionWaits) {
    StartOn(kMarch5);
    scene->RunFrames(12);
    EXPECT_FALSE(BadgeShown());
    DailyMissionController* c = Missions();
    c->AddMissionProgress(c->todayMissions[0].type, c->todayMissions[0].Amount());
    // The menu checks 0.1 s after it is loaded.
    Game::instance(*scene)->LoadMenu(false);
    scene->RunFrames(12);
    EXPECT_TRUE(BadgeShown());
    // The next start of the same day still shows it.
    StartOn(kMarch5);
    scene->RunFrames(12);
    EXPECT_TRUE(BadgeShown());
}

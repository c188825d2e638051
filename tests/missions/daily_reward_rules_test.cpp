// When the calendar is due and which tile it offers, over days of collecting,
// missing days and leaving without collecting.
#include <gtest/gtest.h>

#include "platform/device/local_date.h"
#include "platform/store/prefs.h"
#include "progress/daily_reward.h"
#include "progress/persisten_data.h"

using namespace lb;

namespace {
struct RewardRules : ::testing::Test {
    static constexpr int kTiles = 7;
    void SetUp() override { Prefs::SetCurrent(KeyValueStore::OpenInMemory()); }
    void TearDown() override { Device::SetTodayOverride(std::nullopt); }
    // Collects whatever is offered on `day`; returns the index collected.
    int CollectOn(LocalDate day) {
        Device::SetTodayOverride(day);
        int offered = DailyReward::OfferedDay(kTiles);
        PersistenData::SaveRewardProgress(offered);
        return offered;
    }
};
}  // namespace

TEST_F(RewardRules, FirstStartOffersTheFirstTile) {
    EXPECT_TRUE(DailyReward::IsDue({2026, 3, 5}));
    EXPECT_EQ(DailyReward::OfferedDay(kTiles), 0);
    // Even a device clock before 1990 never sees it due: nothing to collect before the first day.
    EXPECT_FALSE(DailyReward::IsDue({1990, 1, 1}));
}

TEST_F(RewardRules, OncePerDayAndMissedDaysAreSkippedNotLost) {
    EXPECT_EQ(CollectOn({2026, 3, 5}), 0);
    EXPECT_EQ(CollectOn({2026, 3, 6}), 1);
    EXPECT_EQ(CollectOn({2026, 3, 7}), 2);  // day 3
    EXPECT_FALSE(DailyReward::IsDue({2026, 3, 7}));
    EXPECT_FALSE(DailyReward::IsDue({2026, 3, 1}));  // the clock went backwards
    // Three days later the calendar simply goes on with day 4.
    EXPECT_TRUE(DailyReward::IsDue({2026, 3, 10}));
    EXPECT_EQ(DailyReward::OfferedDay(kTiles), 3);
    // Leaving without collecting offers the same day again at the next start.
    EXPECT_TRUE(DailyReward::IsDue({2026, 3, 11}));
    EXPECT_EQ(DailyReward::OfferedDay(kTiles), 3);
    // A new year and a new month are later days too.
    EXPECT_TRUE(DailyReward::IsDue({2027, 1, 1}));
    EXPECT_TRUE(DailyReward::IsDue({2026, 4, 1}));
}

TEST_F(RewardRules, AfterTheLastTileTheCalendarStartsOver) {
    Device::SetTodayOverride(LocalDate{2026, 3, 5});
    PersistenData::SaveRewardProgress(6);
    EXPECT_EQ(DailyReward::OfferedDay(kTiles), 0);
    for (int stored : {7, 40, -3}) {
        PersistenData::SaveRewardProgress(stored);
        EXPECT_EQ(DailyReward::OfferedDay(kTiles), 0) << stored;
    }
    PersistenData::SaveRewardProgress(2);
    EXPECT_EQ(DailyReward::OfferedDay(3), 0);
    EXPECT_EQ(DailyReward::OfferedDay(4), 3);
}

TEST_F(RewardRules, TilesBeforeTodayArePastAndAfterAreLater) {
    using S = DailyReward::TileState;
    EXPECT_EQ(DailyReward::TileStateOf(1, 1), S::Today);
    EXPECT_EQ(DailyReward::TileStateOf(2, 1), S::Later);
    EXPECT_EQ(DailyReward::TileStateOf(3, 4), S::Past);
    EXPECT_EQ(DailyReward::TileStateOf(7, 7), S::Today);
}

// When the calendar is due and which tile it offers, over days of collecting,
// missing days and leaving without collecting.
#include <gtest/gtest.h>

#include "platform/core/scene.h"

#include "platform/device/local_date.h"
#include "platform/store/prefs.h"
#include "progress/daily_reward.h"
#include "progress/persisten_data.h"

using namespace lb;

namespace {
struct RewardRules : ::testing::Test {
    static constexpr int kTiles = 7;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();  // a fresh world: its own store and day
    void SetUp() override { Prefs::Use(*scene, KeyValueStore::OpenInMemory()); }
    void TearDown() override { Device::SetTodayOverride(*scene, std::nullopt); }
    // Collects whatever is offered on `day`; returns the index collected.
    int CollectOn(LocalDate day) {
        Device::SetTodayOverride(*scene, day);
        int offered = DailyReward::OfferedDay(*scene, kTiles);
        PersistenData::SaveRewardProgress(*scene, offered);
        return offered;
    }
};
}  // namespace

TEST_F(RewardRules, FirstStartOffersTheFirstTile) {
    EXPECT_TRUE(DailyReward::IsDue(*scene, {2026, 3, 5}));
    EXPECT_EQ(DailyReward::OfferedDay(*scene, kTiles), 0);
    // Even a device clock before 1990 never sees it due: nothing to collect before the first day.
    EXPECT_FALSE(DailyReward::IsDue(*scene, {1990, 1, 1}));
}

TEST_F(RewardRules, OncePerDayAndMissedDaysAreSkippedNotLost) {
    EXPECT_EQ(CollectOn({2026, 3, 5}), 0);
    EXPECT_EQ(CollectOn({2026, 3, 6}), 1);
    EXPECT_EQ(CollectOn({2026, 3, 7}), 2);  // day 3
    EXPECT_FALSE(DailyReward::IsDue(*scene, {2026, 3, 7}));
    EXPECT_FALSE(DailyReward::IsDue(*scene, {2026, 3, 1}));  // the clock went backwards
    // Three days later the calendar simply goes on with day 4.
    EXPECT_TRUE(DailyReward::IsDue(*scene, {2026, 3, 10}));
    EXPECT_EQ(DailyReward::OfferedDay(*scene, kTiles), 3);
    // Leaving without collecting offers the same day again at the next start.
    EXPECT_TRUE(DailyReward::IsDue(*scene, {2026, 3, 11}));
    EXPECT_EQ(DailyReward::OfferedDay(*scene, kTiles), 3);
    // A new year and a new month are later days too.
    EXPECT_TRUE(DailyReward::IsDue(*scene, {2027, 1, 1}));
    EXPECT_TRUE(DailyReward::IsDue(*scene, {2026, 4, 1}));
}

TEST_F(RewardRules, AfterTheLastTileTheCalendarStartsOver) {
    Device::SetTodayOverride(*scene, LocalDate{2026, 3, 5});
    PersistenData::SaveRewardProgress(*scene, 6);
    EXPECT_EQ(DailyReward::OfferedDay(*scene, kTiles), 0);
    for (int stored : {7, 40, -3}) {
        PersistenData::SaveRewardProgress(*scene, stored);
        EXPECT_EQ(DailyReward::OfferedDay(*scene, kTiles), 0) << stored;
    }
    PersistenData::SaveRewardProgress(*scene, 2);
    EXPECT_EQ(DailyReward::OfferedDay(*scene, 3), 0);
    EXPECT_EQ(DailyReward::OfferedDay(*scene, 4), 3);
}

TEST_F(RewardRules, TilesBeforeTodayArePastAndAfterAreLater) {
    using S = DailyReward::TileState;
    EXPECT_EQ(DailyReward::TileStateOf(1, 1), S::Today);
    EXPECT_EQ(DailyReward::TileStateOf(2, 1), S::Later);
    EXPECT_EQ(DailyReward::TileStateOf(3, 4), S::Past);
    EXPECT_EQ(DailyReward::TileStateOf(7, 7), S::Today);
}

// One mission slot: what it pays, how its target reads, and that only a finished
// mission can be marked collected.
#include <gtest/gtest.h>

#include "platform/core/scene.h"

#include "platform/store/prefs.h"
#include "progress/mission.h"

using namespace lb;

namespace {
// Checks a mission's reward, target text and collected flag against an in-memory store. Stored
// fills one slot through the mission's setters, and the tests then read results from that handle,
// from the raw store key or from a second handle loaded on the same slot.
struct MissionSlot : ::testing::Test {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();  // a fresh world: its own store and day
    void SetUp() override { Prefs::Use(*scene, KeyValueStore::OpenInMemory()); }
    // The store and slot go in before the setters, which write through them. The kind is set
    // twice: the field serves this handle, the stored integer serves a later Load.
    Mission Stored(int slot, MissionType kind, float amount, float progress = 0) {
        Mission m;
        m.store = &Prefs::Of(*scene);
        m.missionOrder = slot;
        m.type = kind;
        m.SetIntType(static_cast<int>(kind));
        m.SetAmount(amount);
        m.SetCurrentProgress(progress);
        return m;
    }
};
}  // namespace

TEST_F(MissionSlot, RewardIsTargetTimesFactorRoundedHalfToEven) {
    struct Case {
        MissionType kind;
        float amount;
        int reward;
    };
    // Kill pays 50 a unit, so 18 gives 900; DealDamage pays 0.12, so 6000 gives 720 and 9000 gives
    // 1080.
    const Case cases[] = {
        {MissionType::DealDamage, 6000, 720}, {MissionType::Kill, 18, 900},       {MissionType::Shoot, 500, 750},
        {MissionType::Win, 11, 1650},         {MissionType::Run, 1800, 900},      {MissionType::PickUpWeapon, 15, 450},
        {MissionType::Headshot, 59, 1475},    {MissionType::DealDamage, 9000, 1080},
        // Halves go to the even neighbour: 1.5 x 5 = 7.5 -> 8, 0.5 x 5 = 2.5 -> 2.
        {MissionType::Shoot, 5, 8},           {MissionType::Run, 5, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Stored(0, c.kind, c.amount).Reward(), c.reward) << c.amount;
    Mission unknown = Stored(1, MissionType::Kill, 20);
    // Only the field changes; the store still says Kill, which would pay 1000, so the 0 shows that
    // Reward goes by the field.
    unknown.type = static_cast<MissionType>(9);
    EXPECT_EQ(unknown.Reward(), 0);
    EXPECT_EQ(FindMissionKind(9), nullptr);
    EXPECT_EQ(FindMissionKind(-1), nullptr);
}

TEST_F(MissionSlot, TargetTextIsShortestDecimalAndRunIsRounded) {
    EXPECT_EQ(Stored(0, MissionType::DealDamage, 6000).AmountText(), "6000");
    EXPECT_EQ(Stored(0, MissionType::Kill, 18.5f).AmountText(), "18.5");
    // 0.1f is not exactly 0.1; the text is the shortest that reads back as the same float.
    EXPECT_EQ(Stored(0, MissionType::Kill, 0.1f).AmountText(), "0.1");
    // A tie again goes to even: 1800, not 1801.
    EXPECT_EQ(Stored(0, MissionType::Run, 1800.5f).AmountText(), "1800");
    EXPECT_EQ(Stored(0, MissionType::Run, 2900).AmountText(), "2900");
}

TEST_F(MissionSlot, OnlyADoneMissionCanBeMarkedCollected) {
    Mission m = Stored(2, MissionType::Kill, 20, 19);
    m.SetCollected(true);
    EXPECT_FALSE(m.Collected());
    // The default -5 is neither 0 nor 1, so getting it back proves the key is absent.
    EXPECT_EQ(Prefs::Of(*scene).GetInt("DailyMissionCollect2", -5), -5);  // nothing stored
    m.SetCurrentProgress(20);
    EXPECT_TRUE(m.IsDone());
    m.SetCollected(true);
    EXPECT_TRUE(m.Collected());
    EXPECT_EQ(Prefs::Of(*scene).GetInt("DailyMissionCollect2", -5), 1);
    m.SetCollected(false);
    // Clearing writes 0 and keeps the key; a removed key would read -5.
    EXPECT_EQ(Prefs::Of(*scene).GetInt("DailyMissionCollect2", -5), 0);
    // Every property is the store's: a second handle on the slot sees the same mission.
    Mission again = Mission::Load(Prefs::Of(*scene), 2);
    EXPECT_EQ(again.type, MissionType::Kill);
    EXPECT_FLOAT_EQ(again.Amount(), 20);
    EXPECT_FLOAT_EQ(again.CurrentProgress(), 20);
}

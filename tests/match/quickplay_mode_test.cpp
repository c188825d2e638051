// Level rules: targets and health by level, points, and the map rotation.
#include <gtest/gtest.h>

#include "platform/core/scene.h"

#include <vector>

#include "match/quickplay_mode.h"
#include "platform/core/random.h"
#include "platform/store/prefs.h"

using namespace lb;

namespace {
using LD = QuickplayMode::LevelData;

// Each test gets its own scene, with an in-memory store installed before the test body runs. That
// order matters because every test hands Prefs::Of(*scene) to a QuickplayMode.
struct Rules : ::testing::Test {
    Random random{1};
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();  // a fresh world: its own store and day
    void SetUp() override { Prefs::Use(*scene, KeyValueStore::OpenInMemory()); }
};
}  // namespace

TEST_F(Rules, TargetAndEnemyHealthByLevel) {
    QuickplayMode q({{0, 0}}, random, Prefs::Of(*scene));
    struct Case {
        int level;
        float target, health;
    };
    // The expected values follow 100 * 1.05^level for the target and 100 * 1.01^level for the
    // health. At level 10 that is 100 * 1.62889 = 162.889 and 100 * 1.10462 = 110.462.
    for (const Case& c : {Case{0, 100, 100}, Case{1, 105, 101}, Case{10, 162.889f, 110.462f},
                          Case{20, 265.330f, 122.019f}, Case{50, 1146.74f, 164.463f}}) {
        // The same q serves every case without a reset, so both getters must follow the stored
        // level at the time of the call.
        QuickplayMode::SetLevel(*scene, c.level);
        EXPECT_NEAR(q.GetLevelTarget(), c.target, 0.01f) << c.level;
        EXPECT_NEAR(q.GetLevelEnemyHealth(), c.health, 0.01f) << c.level;
    }
}

TEST_F(Rules, PointsCompleteTheLevel) {
    QuickplayMode q({{0, 0}}, random, Prefs::Of(*scene));
    std::vector<std::pair<float, float>> seen;
    // The handler records the points so far and the target. It captures seen by reference, so the
    // list must outlive the events raised below.
    q.OnLevelPointChange.Subscribe(this, [&](float c, float t) { seen.emplace_back(c, t); });
    q.ResetSessionData();
    EXPECT_TRUE(seen.empty());  // a new level raises nothing
    q.EnemyDie(false);
    EXPECT_FALSE(q.IsCompleted());
    q.EnemyDie(false);
    EXPECT_TRUE(q.IsCompleted());  // exactly the target counts
    EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{50, 100}, {100, 100}}));

    // At level 1 the target is 105. The reset clears the 100 points of the level before; then a
    // kill passed as true brings 100 and one passed as false brings 50, which makes 150.
    QuickplayMode::SetLevel(*scene, 1);
    q.ResetSessionData();
    q.EnemyDie(true);
    EXPECT_FALSE(q.IsCompleted());  // 100 < 105
    q.EnemyDie(false);
    EXPECT_TRUE(q.IsCompleted());
}

TEST_F(Rules, RotationHoldsEachGroupOnceInOrderOfAppearance) {
    // Each entry is a group followed by a map id. Group 3 comes twice, so it takes one place in
    // the rotation, while levelByGroup still keeps all four entries.
    QuickplayMode q({{3, 0}, {1, 1}, {3, 2}, {2, 3}}, random, Prefs::Of(*scene));
    EXPECT_EQ(q.playingGroup, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(q.levelByGroup.size(), 4u);
    EXPECT_EQ(q.levelByGroup[2].groupID, 3);
    EXPECT_EQ(q.levelByGroup[2].levelID, 2);
}

TEST_F(Rules, NewLevelNeverStartsInTheGroupPlayedLast) {
    // Maps: group g has maps 10g and 10g+1.
    std::vector<LD> maps;
    for (int g = 0; g < 3; ++g) {
        maps.push_back({g, g * 10});
        maps.push_back({g, g * 10 + 1});
    }
    // Many seeds give many shuffles, and seed % 3 lets each group be the one played last in turn.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Random r(seed);
        QuickplayMode q(maps, r, Prefs::Of(*scene));
        int last = static_cast<int>(seed % 3);
        QuickplayMode::SetLastPlayedGroup(*scene, last);
        q.ResetSessionData();
        int first = QuickplayMode::LastPlayedGroup(*scene);
        EXPECT_NE(first, last) << "seed " << seed;
        // Dividing by 10 gives the group back from the map id, for example 21 / 10 = 2, so the
        // chosen map is checked against the group written to the store.
        EXPECT_EQ(q.currentMapID / 10, first);
        // The groups then take turns in the shuffled order.
        std::vector<int> order{first};
        for (int i = 0; i < 5; ++i) {
            q.NextMap();
            order.push_back(QuickplayMode::LastPlayedGroup(*scene));
            EXPECT_EQ(q.currentMapID / 10, order.back());
        }
        // With three groups the order repeats after three maps, so the fourth entry equals the
        // first and the fifth the second.
        EXPECT_EQ(order[3], order[0]);
        EXPECT_EQ(order[4], order[1]);
        EXPECT_NE(order[0], order[1]);
        EXPECT_NE(order[1], order[2]);
    }
}

TEST_F(Rules, SingleGroupPlaysOnlyItsMaps) {
    QuickplayMode q({{4, 7}, {4, 8}}, random, Prefs::Of(*scene));
    // The only group is also the one played last. There is no other to start with, so it has to be
    // allowed to repeat.
    QuickplayMode::SetLastPlayedGroup(*scene, 4);
    q.ResetSessionData();
    EXPECT_EQ(q.playingGroup, (std::vector<int>{4}));
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(q.currentMapID == 7 || q.currentMapID == 8);
        q.NextMap();
    }
    EXPECT_EQ(QuickplayMode::LastPlayedGroup(*scene), 4);
}

TEST_F(Rules, KnownShuffleCarriesTheLastGroupToTheEnd) {
    // Groups A=0, B=1, C=2 shuffled into B, A, C with B played last: the level plays A, C, B, A.
    uint32_t seed = 0;
    // Looks for a seed whose first shuffle gives B, A, C. This works only while the mode's first
    // use of its generator is the same shuffle of the groups in order of appearance.
    for (uint32_t s = 1; s < 500 && !seed; ++s) {
        Random probe(s);
        std::vector<int> g{0, 1, 2};
        probe.Shuffle(g);
        if (g == std::vector<int>{1, 0, 2}) seed = s;
    }
    ASSERT_NE(seed, 0u);
    // A fresh generator is needed because the probe has already used up the numbers of its first
    // shuffle.
    Random r(seed);
    QuickplayMode q({{0, 0}, {1, 1}, {2, 2}}, r, Prefs::Of(*scene));
    QuickplayMode::SetLastPlayedGroup(*scene, 1);
    q.ResetSessionData();
    std::vector<int> played{q.currentMapID};
    for (int i = 0; i < 3; ++i) {
        q.NextMap();
        played.push_back(q.currentMapID);
    }
    // Each group has one map with the group's own number, so ids read as groups. The shuffle 1, 0,
    // 2 with 1 played last becomes 0, 2, 1, and the fourth map starts again at 0.
    EXPECT_EQ(played, (std::vector<int>{0, 2, 1, 0}));
    EXPECT_EQ(QuickplayMode::LastPlayedGroup(*scene), 0);
}

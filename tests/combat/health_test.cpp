// Whether a hit counts, what it takes from health, who is credited, and the one
// door every weapon and hazard uses (CharacterPart).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_fixture.h"
#include "platform/core/log.h"

using namespace lb;
using namespace lb::test;

namespace {

/// Info lines of the log while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    // The sink holds a pointer to this object, so the object must stay where it is until its
    // destructor runs. Each line is stored as a string of its own, because a string_view does not
    // keep its text alive.
    LogCapture() {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Info) lines.emplace_back(line);
        });
    }
    // This puts in an empty sink and does not bring back an earlier one, so two captures must not
    // overlap. Without it, later log lines would be written to a destroyed vector.
    ~LogCapture() { Log::SetSink({}); }
};

// Two stickmen share a scene, and the fixture listens to the victim's events. The counters keep
// adding up through a test, so a test that counts per case resets them itself.
struct HealthTest : ::testing::Test {
    Scene scene{3};
    Hub victim = MakeHub(scene, "Victim", 10);
    Hub attacker = MakeHub(scene, "Attacker", 9);
    int events = 0;
    float lastEventDamage = 0;
    CharacterInformation* lastEventAttacker = nullptr;
    int deaths = 0;
    CharacterInformation* lastKiller = nullptr;

    void SetUp() override {
        Prefs::Use(scene, KeyValueStore::OpenInMemory());  // the sound setting is read from it
        victim.Ready(100);
        attacker.Ready(100);
        // The value recorded here is the one the event carries, which can differ from what leaves
        // the health bar once a reduction or a demo stickman is involved.
        victim.health->OnStickmanTakeDamage.Subscribe(this, [this](CharacterInformation* a, float d) {
            ++events;
            lastEventDamage = d;
            lastEventAttacker = a;
        });
        victim.health->OnStickmanDie.Subscribe(this, [this](CharacterInformation* v, CharacterInformation* k) {
            EXPECT_EQ(v, victim.info);
            ++deaths;
            lastKiller = k;
        });
    }
};

TEST_F(HealthTest, GatesDecideWhetherAHitCountsAtAll) {
    // Loss of health and the event are listed apart because they are separate results. They agree
    // in all these rows; a demo stickman, tested below, raises the event and loses nothing.
    struct Case {
        const char* what;
        float sinceSpawn, sinceDamage, damage;
        bool alive, ending, immortal;
        bool takesHealth, raisesEvent;
    };
    // The rows sit on the edges of the rules. Damage of exactly 1 counts, exactly 0.1 s since the
    // last hit is still too soon, and 500 is the first amount to pass the interval. The spawn
    // grace is stronger than that bypass, since 1000 is refused inside it.
    const Case cases[] = {
        {"normal hit", 1, 1, 10, true, false, false, true, true},
        {"inside the spawn grace", 0.49f, 1, 10, true, false, false, false, false},
        {"even a border hit inside the grace", 0.49f, 1, 1000, true, false, false, false, false},
        {"under one", 1, 1, 0.99f, true, false, false, false, false},
        {"exactly one", 1, 1, 1, true, false, false, true, true},
        {"dead", 1, 1, 10, false, false, false, false, false},
        {"0.05 s after the last hit", 1, 0.05f, 10, true, false, false, false, false},
        {"exactly 0.1 s after the last hit", 1, 0.1f, 10, true, false, false, false, false},
        {"just past the interval", 1, 0.11f, 10, true, false, false, true, true},
        {"499 inside the interval", 1, 0.05f, 499, true, false, false, false, false},
        {"500 bypasses the interval", 1, 0.05f, 500, true, false, false, true, true},
        {"game ending", 1, 1, 10, true, true, false, false, false},
        {"immortal", 1, 1, 10, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With 1000 health the 500 hit is not fatal, so no row mixes a death into its result. The
        // row's own values are set afterwards, so they are what the hit meets.
        victim.Ready(1000);
        victim.health->sinceSpawn = c.sinceSpawn;
        victim.health->sinceDamage = c.sinceDamage;
        victim.info->isAlive = c.alive;
        // Both switches are written for each row, so a value from the row before cannot leak into
        // this one.
        victim.health->EndingGame = c.ending;
        victim.health->CanTakeDamage = !c.immortal;
        attacker.info->damage = 0;
        events = 0;

        victim.health->TakeDamage(c.damage, attacker.info, false);

        EXPECT_EQ(victim.health->currentHealth < 1000, c.takesHealth);
        EXPECT_EQ(events, c.raisesEvent ? 1 : 0);
        // Statistics and the last attacker follow the event: an immortal stickman gives nothing.
        EXPECT_EQ(attacker.info->damage, c.raisesEvent ? c.damage : 0);
        // An accepted hit restarts the interval, while a refused one leaves the timer alone.
        // Refused hits therefore do not lengthen the protection.
        EXPECT_EQ(victim.health->sinceDamage == 0, c.raisesEvent);
    }
}

TEST_F(HealthTest, PlayerHeadshotReportsRawDamageAndTakesTheHeadFactor) {
    // The attacker is handed over as the player, which is what makes its hits count towards
    // missions.
    DetachedGame game(scene, attacker.info);
    // Missions and the attacker's statistics get the raw 10. The head factor of 1.8 then turns it
    // into 18, which is what the health loses and the event reports.
    victim.health->TakeDamage(10, attacker.info, true);

    EXPECT_FLOAT_EQ(game.missions->Total(MissionType::DealDamage), 10);
    EXPECT_FLOAT_EQ(game.missions->Total(MissionType::Headshot), 1);
    EXPECT_FLOAT_EQ(attacker.info->damage, 10);
    EXPECT_EQ(attacker.info->headShots, 1);
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 100 - 18);
    EXPECT_EQ(events, 1);
    EXPECT_FLOAT_EQ(lastEventDamage, 18);
    EXPECT_EQ(lastEventAttacker, attacker.info);
    EXPECT_EQ(victim.health->lastEnemyAttack.Get(), attacker.info);
}

TEST_F(HealthTest, ReductionComesAfterTheEventValueAndDemoStickmenKeepTheirHealth) {
    victim.health->damageReduceMultiplier = 0.75f;
    // The head factor gives 10 x 1.8 = 18 for the event, and the reduction then takes 18 x 0.75 =
    // 13.5 from the health.
    victim.health->TakeDamage(10, attacker.info, true);
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 100 - 13.5f);
    EXPECT_FLOAT_EQ(lastEventDamage, 18);

    // Nobody is the player here: no missions even with a match controller around.
    DetachedGame game(scene, nullptr);
    victim.info->isDemo = true;
    victim.health->sinceDamage = 1;
    // The demo victim stays at 86.5, but the hit still raises the event and adds to the attacker's
    // statistics: 10 + 20 = 30.
    victim.health->TakeDamage(20, attacker.info, false);
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 100 - 13.5f);
    EXPECT_EQ(events, 2);
    EXPECT_FLOAT_EQ(attacker.info->damage, 30);
    EXPECT_TRUE(game.missions->reports.empty());
}

TEST_F(HealthTest, DeathCreditsTheAttackerOrTheLastAttackerWithinFiveSeconds) {
    LogCapture log;
    struct Case {
        float sinceHit;
        bool credited;
    };
    // The rows close in on the limit from both sides: 4.99 s still earns the kill and exactly 5 s
    // does not.
    for (Case c : {Case{4.9f, true}, Case{4.99f, true}, Case{5.0f, false}, Case{7, false}}) {
        SCOPED_TRACE(c.sinceHit);
        victim.Ready(100);
        attacker.info->kills = 0;
        deaths = 0;
        // This hit makes the attacker the last enemy. The line after it overwrites the age of that
        // hit, so no frames need to run.
        victim.health->TakeDamage(10, attacker.info, false);
        victim.health->sinceLastEnemyAttack = c.sinceHit;
        victim.health->sinceDamage = 1;
        // Falling onto a border: no attacker of its own.
        victim.health->TakeDamage(1000, nullptr, false);
        EXPECT_FALSE(victim.info->isAlive);
        EXPECT_EQ(deaths, 1);
        // The killer is not reset between rows, but the death counted just above proves that this
        // row has overwritten it.
        EXPECT_EQ(lastKiller, c.credited ? attacker.info : nullptr);
        EXPECT_EQ(attacker.info->kills, c.credited ? 1 : 0);
        // An assertion is used because back() on an empty vector is undefined.
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), c.credited ? "Attacker killed Victim" : "Victim died");
    }

    // A direct kill credits the attacker whatever the last attacker was.
    Hub other = MakeHub(scene, "Other", 11);
    // Two hits of 5 use up the 10 health, the first from the former attacker and the second from
    // the new one, so the credit can be told apart.
    victim.Ready(10);
    victim.health->TakeDamage(5, attacker.info, false);
    victim.health->sinceDamage = 1;
    victim.health->TakeDamage(5, other.info, false);
    EXPECT_EQ(lastKiller, other.info);
    EXPECT_EQ(other.info->kills, 1);
    // Dead: later hits change nothing.
    events = 0;
    // The interval is opened so that being dead is the one thing left to refuse the hit.
    victim.health->sinceDamage = 1;
    victim.health->TakeDamage(50, attacker.info, false);
    EXPECT_EQ(events, 0);
    // The count was last reset in the final row of the table, so it holds that row's death and the
    // direct kill.
    EXPECT_EQ(deaths, 2);
}

TEST_F(HealthTest, HealthExactlyZeroKillsAndHidesTheBar) {
    GameObject* group = scene.CreateObject("HpGroup", victim.root);
    GameObject* bar = scene.CreateObject("HpBar", group);
    victim.health->hpGroup = group;
    victim.health->hpBar = bar;
    victim.Ready(30);
    victim.health->TakeDamage(12, attacker.info, false);
    EXPECT_TRUE(group->activeSelf());
    // The bar's width follows the share of health left: 30 - 12 = 18, so 1.9 x 18 / 30 = 1.14. Its
    // height stays at 0.3.
    EXPECT_NEAR(bar->transform().LocalScale().x, 1.9f * 18 / 30, 1e-5f);
    EXPECT_FLOAT_EQ(bar->transform().LocalScale().y, 0.3f);
    victim.health->sinceDamage = 1;
    // This takes the remaining 18 and lands on exactly zero, which must count as dead. A test for
    // health below zero would miss it.
    victim.health->TakeDamage(18, attacker.info, false);
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 0);
    EXPECT_FALSE(victim.info->isAlive);
    EXPECT_FALSE(group->activeSelf());
    EXPECT_EQ(deaths, 1);
    // The hit that killed still reports itself, after the death.
    EXPECT_EQ(events, 2);
}

TEST_F(HealthTest, RespawnKeepsOrReplacesTheMaximumAndForgetsTheLastAttacker) {
    victim.Ready(100);
    victim.health->TakeDamage(40, attacker.info, false);
    // Zero means keep the present maximum and fill up to it. A positive value, as in the second
    // call below, becomes the new maximum.
    victim.health->Respawn(0);
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 100);
    EXPECT_FLOAT_EQ(victim.health->maxHealth, 100);
    EXPECT_FALSE(victim.health->lastEnemyAttack);
    EXPECT_FLOAT_EQ(victim.health->sinceSpawn, 0);
    EXPECT_FLOAT_EQ(victim.info->isFallen, 0);

    victim.health->Respawn(250);
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 250);
    EXPECT_FLOAT_EQ(victim.health->maxHealth, 250);

    // Right after a respawn even the border is ignored; the timers run with the frames.
    victim.health->TakeDamage(1000, nullptr, false);
    EXPECT_TRUE(victim.info->isAlive);
    // The frames have to carry the timer past the 0.5 s grace. At 1/60 s a frame, 31 of them make
    // about 0.517 s.
    for (int i = 0; i < 31; ++i) scene.Frame(kFrame);
    EXPECT_GT(victim.health->sinceSpawn, 0.5f);
    victim.health->TakeDamage(1000, nullptr, false);
    EXPECT_FALSE(victim.info->isAlive);
    // The attacker's hit is much less than five seconds old, so it would have earned this kill had
    // the respawn not forgotten it.
    EXPECT_EQ(lastKiller, nullptr);
    // ...and keep running while dead.
    float before = victim.health->sinceLastEnemyAttack;
    scene.Frame(kFrame);
    EXPECT_GT(victim.health->sinceLastEnemyAttack, before);
}

// These tests need a World because pushes show up as velocity after a physics step. The victim's
// 200 health leaves room for several hits in one test.
struct PartTest : ::testing::Test {
    World world;
    Hub victim = MakeHub(*world.scene, "Victim", 10);
    Hub attacker = MakeHub(*world.scene, "Attacker", 9);
    void SetUp() override {
        victim.Ready(200);
        attacker.Ready(100);
    }
};

TEST_F(PartTest, TakeDamagePassesTheHeadFlagAndPushesOnlyAboveUnitForce) {
    CharacterPart* head = victim.AddPart("Head", {0, 2, 0}, true);
    CharacterPart* leg = victim.AddPart("Leg", {0, 0.5f, 0});
    world.Frames(1);

    head->TakeDamage(10, attacker.info, Vec3{0, 0, 1});
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 200 - 18);
    EXPECT_EQ(attacker.info->headShots, 1);

    victim.health->sinceDamage = 1;
    // The push has a length of exactly 1, which is not enough: the force must be greater than 1 to
    // move the part.
    leg->TakeDamage(10, attacker.info, Vec3{0, 0, 1.0f});
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 200 - 28);
    world.Frames(1);
    EXPECT_NEAR(leg->rig->Velocity().z, 0, 1e-4f);

    // Even an ignored hit pushes.
    leg->TakeDamage(10, attacker.info, Vec3{0, 0, 3});
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 200 - 28);
    world.Frames(1);
    EXPECT_NEAR(leg->rig->Velocity().z, 3 / leg->rig->Mass(), 0.05f);
}

TEST_F(PartTest, BorderTouchKillsWithoutAttackerExceptInTheSpawnGrace) {
    CharacterPart* hip = victim.AddPart("Hip", {0, 1, 0});
    world.Frames(1);
    victim.Ready(200);
    GameObject* border = world.Wall({0, -9, 0}, {6, 2, 40}, "KillOnTouch", "Bottom");
    // The contact is handed over directly, so it does not matter that the border lies far below
    // the hip.
    hip->OnCollisionEnter(Touch(border));
    EXPECT_FALSE(victim.info->isAlive);
    // Health is not held at zero: a border hit of 1000 leaves 200 - 1000 = -800.
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 200 - 1000);

    // A dead stickman ignores further touches; a fresh one in its grace survives the border.
    victim.health->Respawn(200);
    // No frame has run since the respawn, so the grace timer still stands at zero.
    hip->OnCollisionEnter(Touch(border));
    EXPECT_TRUE(victim.info->isAlive);
}

}  // namespace

// Opponent difficulty: Normal is the plain opponent; Easy waits before striking and aims
// like a slow hand; Hard turns on whoever hurt it most and goes for stronger weapons.
#include <gtest/gtest.h>

#include <cmath>

#include "ai_world.h"
#include "control/opponent_difficulty.h"
#include "control/opponent_profile.h"
#include "control_world.h"

namespace lb::test {
namespace {

TEST(Difficulty, NormalIsTheNeutralProfileAndTheDefault) {
    // The in-memory store starts empty, so the first read shows the default and the second shows
    // how a bad number is handled.
    Scene scene;
    Prefs::Use(scene, KeyValueStore::OpenInMemory());
    EXPECT_EQ(OpponentDifficulty::Stored(scene), Difficulty::Normal);
    Prefs::Of(scene).SetInt("Difficulty", 9);
    EXPECT_EQ(OpponentDifficulty::Stored(scene), Difficulty::Normal) << "a value out of range reads as Normal";
    const OpponentProfile n = OpponentProfile::For(Difficulty::Normal);
    EXPECT_FALSE(n.HumanAim());
    EXPECT_FALSE(n.retaliate);
    // The neutral values are those that change nothing: no delay, scales of 1 and the computer
    // control's own check interval.
    EXPECT_EQ(n.attackDelay, 0);
    EXPECT_EQ(n.rangeDeltaScale, 1);
    EXPECT_EQ(n.startDelayScale, 1);
    EXPECT_EQ(n.checkInterval, AIController::kCheckInterval);
    EXPECT_EQ(n.strongerWeapons, 0);
    // Every level aims no better than a hand and none is told to hit harder: only Normal is exact.
    for (Difficulty d : {Difficulty::Easy, Difficulty::Hard}) {
        OpponentProfile p = OpponentProfile::For(d);
        EXPECT_TRUE(p.HumanAim() && p.turnRate > 0 && p.aimError > 0) << DifficultyName(d);
    }
}

TEST(Difficulty, TheMatchGivesTheStoredLevelToOpponentsAndNormalToThePlayersOwnStickman) {
    Match m;
    // The level is stored before Play, and autoplay gives slot 0 a computer control too, so that
    // its exemption from the stored level can be checked.
    OpponentDifficulty::Store(*m.scene, Difficulty::Hard);
    m.game->autoplay = true;
    ASSERT_TRUE(m.Play());
    for (size_t i = 0; i < m.game->players.size(); ++i) {
        auto* ai = m.game->players[i]->gameObject()->GetComponent<AIController>();
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->difficulty, i == 0 ? Difficulty::Normal : Difficulty::Hard) << "slot " << i;
    }
}

TEST(Difficulty, EasyNeedsAMomentInRangeBeforeItPunches) {
    for (Difficulty d : {Difficulty::Normal, Difficulty::Easy}) {
        AiWorld w;
        OpponentDifficulty::Store(*w.scene, d);
        Brawler& me = w.Spawn(0);
        // The foe stands 0.8 away and the punch range is set to 1 below, so distance never holds
        // the punch back and only the delay separates the two levels.
        Brawler& foe = w.Spawn(0.8f);
        w.RegisterAll(0.2f);
        w.Frames(1);
        EXPECT_EQ(me.ai->difficulty, d);
        me.ai->punchRange = 1;
        me.Activate();
        me.ai->targetEnemy = foe.info;
        w.Frames(2);
        // Two frames have passed, about 0.03 s, so a value under 0.1 means that a punch was thrown
        // just now. Normal must have struck and Easy must not. For Easy the delay in seconds is
        // then turned into frames at 60 a second, with two more as a margin.
        EXPECT_EQ(me.fighting->sincePunch < 0.1f, d == Difficulty::Normal) << DifficultyName(d);
        if (d != Difficulty::Easy) continue;
        // (A level without the delay has struck already; its next blow waits on the punch interval.)
        w.Frames(static_cast<int>(OpponentProfile::For(Difficulty::Easy).attackDelay * 60) + 2);
        EXPECT_LT(me.fighting->sincePunch, 0.1f) << "it strikes once the delay is over";
    }
}

TEST(Difficulty, HardTurnsOnTheStickmanThatHurtItMost) {
    for (Difficulty d : {Difficulty::Normal, Difficulty::Hard}) {
        AiWorld w;
        OpponentDifficulty::Store(*w.scene, d);
        // The three stand at 0, 4 and 8. The first is the one under test, the second is its
        // nearest and current target, and the third will hurt it most.
        for (int i = 0; i < 3; ++i) w.Spawn(static_cast<float>(i) * 4);
        w.RegisterAll();
        w.Frames(1);
        Brawler& me = w.brawlers[0];
        me.Activate();
        me.ai->targetEnemy = w.brawlers[1].info;
        me.ai->OnStickmanTakeDamage(w.brawlers[2].info, 30);
        // The weaker hit comes last, so choosing the most recent source of damage instead of the
        // largest would fail: 30 from the third stickman must outweigh 5 from the second.
        me.ai->OnStickmanTakeDamage(w.brawlers[1].info, 5);
        // Clearing the wait makes the target check due in the single frame that follows.
        me.ai->delayCheck = 0;
        w.Frames(1);
        EXPECT_EQ(me.ai->targetEnemy.Get(), d == Difficulty::Hard ? w.brawlers[2].info : w.brawlers[1].info)
            << DifficultyName(d);
    }
}

TEST(Difficulty, HardGoesForAStrongerWeaponALittleFurtherAway) {
    for (Difficulty d : {Difficulty::Normal, Difficulty::Hard}) {
        AiWorld w;
        OpponentDifficulty::Store(*w.scene, d);
        Brawler& me = w.Spawn(0);
        w.Spawn(20);
        w.RegisterAll();
        // The pistol lies 2 along z from the stickman and the minigun 4.5 on the other side.
        // Normal takes the nearer weapon, and Hard accepts the longer way for the stronger one.
        Weapon* pistol = w.DropWeapon({0, 1, 2}, "weapons/pistol");
        Weapon* minigun = w.DropWeapon({0, 1, -4.5f}, "weapons/minigun");
        w.Frames(1);
        EXPECT_EQ(me.ai->GetTargetWeapon(), d == Difficulty::Hard ? minigun : pistol) << DifficultyName(d);
    }
}

TEST(Difficulty, EasyAimTrailsTurnsAtABoundedRateAndStaysNearTheTarget) {
    AiWorld w;
    OpponentDifficulty::Store(*w.scene, Difficulty::Easy);
    Brawler& me = w.Spawn(0);
    Brawler& foe = w.Spawn(5);
    w.RegisterAll(0.3f);
    w.Frames(1);
    me.Activate();
    // The foe must outlive two seconds of attacks, or the aim would lose its target before it
    // settles.
    foe.info->characterHealth->CanTakeDamage = false;
    me.ai->targetEnemy = foe.info;
    const OpponentProfile p = me.ai->profile;
    w.Frames(120);
    // An error of up to aimError on both axes at once gives a distance of aimError times the
    // square root of 2; the extra 0.5 is slack.
    EXPECT_LT(Vec3::Distance(me.Aim(), foe.Body()), p.aimError * std::sqrt(2.0f) + 0.5f) << "settled near the target";
    // The target jumps to the other side: the aim swings over, never faster than the turn rate.
    foe.info->mainRig->transform().SetPosition(me.Body() + Vec3{0, 0, -5});
    // The direction of the aim as an angle in the y-z plane, seen from the aim helper.
    auto angle = [&] {
        Vec3 d = me.Aim() - me.info->aimHelper->transform().Position();
        return std::atan2(d.y, d.z);
    };
    float before = angle();
    float largest = 0;
    for (int i = 0; i < 60; ++i) {
        w.Frames(1);
        float a = angle();
        // The remainder keeps a step across the ±pi seam small: from 3.1 to -3.1 the plain
        // difference is -6.2, but the real turn is only about 0.08 radians.
        float step = std::fabs(std::remainder(a - before, 2 * kPi));
        largest = std::max(largest, step);
        before = a;
    }
    // The rate is in degrees per second, so it is converted to radians and multiplied by the
    // length of one frame; 0.02 is tolerance.
    EXPECT_LE(largest, p.turnRate * kDeg2Rad * kAiFrame + 0.02f);
    // Rules out an aim that never moved, which would meet the upper limit trivially.
    EXPECT_GT(largest, 0.0f);
}

}  // namespace
}  // namespace lb::test

// The computer opponent's decisions on real stickmen: the distance band, target
// choice, the damage evaluation, the start delay, jumping and weapon fetching.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ai_world.h"

using namespace lb;
using namespace lb::test;

namespace {

// Worlds are built per test, so no state passes between tests. Stickmen spawn frozen, so a test
// that needs the opponent to act unfreezes it first, usually after one frame for start-up. It then
// either steps frames and lets the opponent decide, or calls one decision method directly and
// reads the effect from fields such as the target, the running flag or the time since the last
// jump. The BandCase rows feed the parameterised suite, which tests the distance band without
// stepping the opponent itself.
struct BandCase {
    const char* name;
    bool armed;
    float sincePunch;
    // rangeDelta is a fraction of the range, not a distance: 6 with 0.3 allows 1.8 either way, 1
    // with 0.2 allows 0.2.
    float punchRange, gunRange, rangeDelta;
    float offset;  ///< target body z minus own body z
    int expect;    ///< -1 backs off, 0 stands and may attack, +1 closes in
};

class DistanceBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(DistanceBand, MovesOrStandsByTheBand) {
    const BandCase& c = GetParam();
    AiWorld w;
    Brawler& me = w.Spawn(0);
    Brawler& foe = w.Spawn(c.offset);
    w.RegisterAll(c.rangeDelta);
    w.Frames(1);  // starts; both stay frozen, so nothing moves
    me.ai->punchRange = c.punchRange;
    me.ai->gunRange = c.gunRange;
    if (c.armed) me.fighting->PickupWeapon(w.DropWeapon(me.Body()), true);
    ASSERT_EQ(me.fighting->hasWeapon(), c.armed);
    EXPECT_FLOAT_EQ(me.ai->playingRange(), c.armed ? c.gunRange : c.punchRange);
    me.fighting->sincePunch = c.sincePunch;
    me.ai->targetEnemy = foe.info;
    // Preset to the opposite of the expected result, so the check below holds only if
    // KeepRangeWithStickman really writes the flag, in both directions.
    me.ai->canAttack = c.expect != 0;
    me.rotation->lookingRight = c.expect * (c.offset >= 0 ? 1 : -1) > 0;  // the opposite of what a move sets

    me.ai->KeepRangeWithStickman();

    EXPECT_EQ(me.ai->canAttack, c.expect == 0);
    EXPECT_EQ(me.step->running, c.expect != 0);
    if (c.expect != 0) {
        // The direction along z: towards the target for +1, away from it for -1.
        // ArmedTooCloseOtherSide has offset -4.1 and expect -1, so move is +1 and the stickman
        // must not look right.
        float move = static_cast<float>(c.expect) * (c.offset >= 0 ? 1.0f : -1.0f);
        EXPECT_EQ(me.rotation->lookingRight, move < 0) << "a move towards -z faces right";
    }
}

// Rows sit just inside and just outside the band's edges, with targets on both sides, so a wrong
// comparison or sign shows. The lambda makes each row's name part of the test name, so names must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceBand,
    ::testing::Values(
        // Armed, gun range 6 and delta 0.3: the band is 4.2 .. 7.8 whichever side the target is on.
        BandCase{"ArmedTooClose", true, 10, 1.2f, 6, 0.3f, 4.1f, -1},
        BandCase{"ArmedJustInside", true, 10, 1.2f, 6, 0.3f, 4.3f, 0},
        BandCase{"ArmedMiddle", true, 10, 1.2f, 6, 0.3f, -6, 0},
        BandCase{"ArmedFarEdge", true, 10, 1.2f, 6, 0.3f, -7.7f, 0},
        BandCase{"ArmedTooFar", true, 10, 1.2f, 6, 0.3f, 7.9f, 1},
        BandCase{"ArmedTooCloseOtherSide", true, 10, 1.2f, 6, 0.3f, -4.1f, -1},
        BandCase{"ArmedTooFarOtherSide", true, 10, 1.2f, 6, 0.3f, -7.9f, 1},
        // Armed, a recent punch does not widen the band.
        BandCase{"ArmedIgnoresPunch", true, 0.3f, 1.2f, 6, 0.3f, 8.5f, 1},
        // Unarmed just after a punch, range 1 and delta 0.2: the band doubles to 1.6 .. 2.4.
        BandCase{"PunchedTooClose", false, 0.3f, 1, 6, 0.2f, 1.5f, -1},
        BandCase{"PunchedInBand", false, 0.3f, 1, 6, 0.2f, -2.0f, 0},
        BandCase{"PunchedTooFar", false, 0.3f, 1, 6, 0.2f, 2.5f, 1},
        // Unarmed half a second after the punch: back to 0.8 .. 1.2.
        BandCase{"RestedCloseIn", false, 0.6f, 1, 6, 0.2f, 1.5f, 1},
        BandCase{"RestedInBand", false, 0.6f, 1, 6, 0.2f, 1.0f, 0},
        // Exactly level: sign(0) counts as +1, so backing off goes towards -z.
        BandCase{"LevelBacksOffTowardsMinusZ", false, 10, 1, 6, 0.2f, 0, -1}),
    [](const ::testing::TestParamInfo<BandCase>& i) { return std::string(i.param.name); });

}  // namespace

// Despite its name, GetNearestTargetEnemy draws among the living: the stickman at 9 must turn up
// as well as the one at 3. With 200 draws between two candidates, missing one by chance is
// practically impossible.
TEST(AIControllerTargets, DrawsOnlyLivingOthersAtRandom) {
    AiWorld w;
    for (int i = 0; i < 4; ++i) w.Spawn(static_cast<float>(i) * 3);
    w.RegisterAll();
    w.brawlers[2].info->isAlive = false;
    // Slot 0 (the player's stickman under autoplay) registers everybody, itself included.
    AIController* ai = w.brawlers[0].ai;
    ASSERT_EQ(ai->listEnemy.size(), 4u);
    std::set<CharacterInformation*> seen;
    for (int i = 0; i < 200; ++i) seen.insert(ai->GetNearestTargetEnemy());
    EXPECT_EQ(seen, (std::set<CharacterInformation*>{w.brawlers[1].info, w.brawlers[3].info}));

    w.brawlers[1].info->isAlive = false;
    w.brawlers[3].info->isAlive = false;
    EXPECT_EQ(ai->GetNearestTargetEnemy(), nullptr);
}

// RegisterAll without an argument keeps the width that RegisterEnemies drew. Fifty registrations
// must give more than ten different values, which a constant would not, and must leave two damage
// records, so each registration rebuilds that list instead of adding to it.
TEST(AIControllerTargets, RegisteringDrawsTheBandWidth) {
    AiWorld w;
    w.Spawn(0);
    w.Spawn(3);
    std::set<float> widths;
    for (int i = 0; i < 50; ++i) {
        w.RegisterAll();
        float d = w.brawlers[0].ai->rangeDelta;
        EXPECT_GE(d, 0.2f);
        EXPECT_LE(d, 0.5f);
        widths.insert(d);
    }
    EXPECT_GT(widths.size(), 10u);
    EXPECT_EQ(w.brawlers[0].ai->damageInfos.size(), 2u);
}

TEST(AIControllerTargets, KillingTheTargetDrawsANewOneNextFrame) {
    AiWorld w;
    for (int i = 0; i < 3; ++i) w.Spawn(static_cast<float>(i) * 4);
    w.RegisterAll();
    w.Frames(1);
    Brawler& me = w.brawlers[0];
    me.Activate();
    me.ai->targetEnemy = w.brawlers[1].info;
    w.brawlers[1].info->isAlive = false;
    w.Frames(1);
    EXPECT_EQ(me.ai->targetEnemy.Get(), w.brawlers[2].info);

    // Nobody left: it stops running and waits.
    w.brawlers[2].info->isAlive = false;
    me.step->PlayRunAnimation();
    w.Frames(1);
    EXPECT_EQ(me.ai->targetEnemy.Get(), nullptr);
    EXPECT_FALSE(me.step->running);
}

TEST(AIControllerDamage, EvaluationFindsTheWorstAttackerAndClears) {
    AiWorld w;
    for (int i = 0; i < 3; ++i) w.Spawn(static_cast<float>(i) * 4);
    w.RegisterAll();
    w.Frames(1);
    Brawler& me = w.brawlers[0];
    CharacterInformation* a = w.brawlers[1].info;
    CharacterInformation* b = w.brawlers[2].info;
    CharacterHealth* health = me.info->characterHealth;

    // Hits arrive through the stickman's own health event.
    health->sinceSpawn = 1;
    health->sinceDamage = 1;
    // One hit goes through TakeDamage to show that the event reaches the opponent; the others call
    // the handler directly. The totals are then 10 for a, 25 for b and at most 50 for itself.
    health->TakeDamage(10, a, false);
    me.ai->OnStickmanTakeDamage(b, 25);
    me.ai->OnStickmanTakeDamage(me.info, 50);  // its own record never wins
    me.ai->OnStickmanTakeDamage(nullptr, 40);  // no attacker: nothing recorded
    EXPECT_FLOAT_EQ(me.ai->damageInfos[1].totalDamage, 10);

    // Asking also wipes the records: b wins with 25 over 10, and a second call finds only zeros
    // and gives null. A call made just to look would lose the totals.
    EXPECT_EQ(me.ai->GetMostDamageEnemy(), b);
    EXPECT_FLOAT_EQ(me.ai->damageInfos[1].totalDamage, 0);
    EXPECT_FLOAT_EQ(me.ai->damageInfos[2].totalDamage, 0);
    EXPECT_EQ(me.ai->GetMostDamageEnemy(), nullptr) << "nothing since the last evaluation";

    // Ties keep the earlier attacker.
    me.ai->OnStickmanTakeDamage(b, 5);
    // The hit from a comes second, but a stands before b in the list, so at 5 each the list order
    // decides, not the order of the hits.
    me.ai->OnStickmanTakeDamage(a, 5);
    EXPECT_EQ(me.ai->GetMostDamageEnemy(), a);

    me.ai->OnStickmanTakeDamage(a, 7);
    me.ai->ResetTarget();
    EXPECT_FLOAT_EQ(me.ai->damageInfos[1].totalDamage, 0);
    EXPECT_EQ(me.ai->targetEnemy.Get(), nullptr);
}

TEST(AIControllerDamage, OnlyMatchStickmenAreEvaluatedAndDemonstrationNever) {
    for (bool demo : {false, true}) {
        AiWorld w;
        w.Spawn(0);
        w.Spawn(6);
        // A copy, not a reference: the next line removes the vector's element and a reference to
        // it would dangle. The stickman itself stays in the scene, so the copied pointers still
        // work.
        Brawler outsider = w.Spawn(-6);
        w.brawlers.pop_back();  // not registered with the others
        w.RegisterAll();
        w.Frames(1);
        Brawler& me = w.brawlers[0];
        me.Activate();
        me.info->isDemo = demo;
        me.ai->OnStickmanTakeDamage(outsider.info, 99);
        me.ai->OnStickmanTakeDamage(w.brawlers[1].info, 30);
        // 3.2 s is about 192 frames. The evaluation clears the records, so a total of 0 shows that
        // it ran, and the 30 left in a demonstration shows that it did not.
        w.Frames(static_cast<int>(3.2f / kAiFrame));  // past the first evaluation at 3 s
        EXPECT_FLOAT_EQ(me.ai->damageInfos[1].totalDamage, demo ? 30 : 0) << (demo ? "demo" : "match");
        for (auto& d : me.ai->damageInfos) EXPECT_NE(d.attacker.Get(), outsider.info);
    }
}

TEST(AIControllerLifecycle, WaitsTheStartDelayAndActsTheFrameAfter) {
    AiWorld w;
    w.Spawn(0);
    w.Spawn(5);
    w.RegisterAll();
    w.Frames(1);
    Brawler& me = w.brawlers[0];
    // DeFreeze rather than Activate, which would also set the start delay to 0 and leave nothing
    // to measure.
    me.info->DeFreeze();
    me.ai->ResetDelay();
    int frames = 0;
    while (me.ai->startDelay > 0) {
        // The check below also covers the frame that uses up the delay: that frame must not choose
        // a target yet, and the one after the loop must.
        w.Frames(1);
        ++frames;
        EXPECT_EQ(me.ai->targetEnemy.Get(), nullptr) << "acted during the delay, frame " << frames;
    }
    EXPECT_NEAR(frames * kAiFrame, 2.0f, kAiFrame * 1.01f);
    w.Frames(1);
    EXPECT_EQ(me.ai->targetEnemy.Get(), w.brawlers[1].info);
}

TEST(AIControllerLifecycle, FrozenOrDeadDoesNothing) {
    AiWorld w;
    w.Spawn(0);
    w.Spawn(5);
    w.RegisterAll();
    w.Frames(1);
    Brawler& me = w.brawlers[0];
    me.ai->ResetDelay();
    w.Frames(60);  // still frozen from the template
    EXPECT_FLOAT_EQ(me.ai->startDelay, 2.0f) << "the delay must not run down while frozen";
    EXPECT_EQ(me.ai->targetEnemy.Get(), nullptr);

    me.Activate();
    me.info->characterHealth->Die(nullptr);
    w.Frames(5);
    EXPECT_EQ(me.ai->targetEnemy.Get(), nullptr);
}

TEST(AIControllerJump, AtMostOneJumpPerFifthOfASecond) {
    AiWorld w;
    Brawler& me = w.Spawn(0);
    w.Frames(1);
    me.info->DeFreeze();
    me.ai->SetEnabled(false);  // no random jumps of its own
    w.Frames(60);
    ASSERT_TRUE(me.info->isGrounded);
    me.info->jumpTick = 0;

    me.ai->AIJump();
    EXPECT_FLOAT_EQ(me.info->sinceJumped, 0);
    EXPECT_EQ(me.info->jumpTick, 1) << "a ground jump grants one air jump";
    // Frames last 1/60 s, so 6 of them stay inside the 0.2 s limit, and the 9 further down bring
    // the total to 15, past it.
    w.Frames(6);  // 0.1 s
    me.ai->AIJump();
    EXPECT_EQ(me.info->jumpTick, 1) << "second request inside 0.2 s refused";
    EXPECT_GT(me.info->sinceJumped, 0.05f);
    w.Frames(9);  // 0.25 s after the first
    me.ai->AIJump();
    EXPECT_FLOAT_EQ(me.info->sinceJumped, 0);
    EXPECT_EQ(me.info->jumpTick, 0) << "the air jump";
    // 13 frames are about 0.217 s, past the 0.2 s limit, so this refusal can only come from having
    // no jumps left. An allowed jump would have put sinceJumped back to 0.
    w.Frames(13);
    me.ai->AIJump();
    EXPECT_GT(me.info->sinceJumped, 0.2f) << "no jumps left in the air";
}

TEST(AIControllerJump, AWallInTheAirGivesAStraightJump) {
    AiWorld w;
    Brawler& me = w.Spawn(0);
    w.Frames(1);
    me.info->DeFreeze();
    me.ai->SetEnabled(false);
    me.info->SetEnabled(false);  // the ground and wall state is set by hand
    w.Frames(1);
    me.info->isGrounded = false;
    me.info->sinceGrounded = 0.5f;
    me.info->sinceWall = 0.1f;
    me.info->sinceJumped = 1;
    // A push off this wall would go towards +z. AIJump has to clear the normal, and the z speed
    // must stay within 0.5 of the value read before the jump.
    me.info->wallNormal = {0, 0, 1};
    float vz = me.info->mainRig->Velocity().z;

    me.ai->AIJump();
    EXPECT_EQ(me.info->wallNormal, Vec3::Zero());
    w.Frames(1);
    Vec3 v = me.info->mainRig->Velocity();
    EXPECT_GT(v.y, 5);
    EXPECT_NEAR(v.z, vz, 0.5f) << "no push away from the wall";
}

TEST(AIControllerJump, WallContactAsksForAJumpFor0_4Seconds) {
    struct Case {
        float sinceWall;
        bool jumps;
    };
    // The limit is exclusive: 0.39 jumps and 0.4 does not. A jump sets sinceJumped to 0 and no
    // frame passes before the check, so the exact comparison works.
    for (Case c : {Case{0.3f, true}, Case{0.4f, false}, Case{0.39f, true}}) {
        AiWorld w;
        Brawler& me = w.Spawn(0);
        w.Frames(1);
        me.info->SetEnabled(false);
        me.info->isGrounded = true;
        me.info->sinceGrounded = 0;
        me.info->sinceJumped = 1;
        me.info->sinceWall = c.sinceWall;
        me.ai->CheckWallToJump(-1);
        EXPECT_EQ(me.info->sinceJumped == 0, c.jumps) << "sinceWall " << c.sinceWall;
    }
}

// Backing off from a target too close, the wall behind is the arena's edge: no hop. Closing in on
// a target beyond the same wall, it hops.
TEST(AIControllerJump, NoWallHopWhileBackingOff) {
    struct Case {
        float foeAt;
        bool jumps;
    };
    // Both rows run towards -z, into the wall: the first away from a target at 0.5, the second
    // towards one at -3. Only the reason for the move differs, so the direction of the wall alone
    // cannot decide.
    for (Case c : {Case{0.5f, false}, Case{-3.0f, true}}) {
        AiWorld w;
        Brawler& me = w.Spawn(0);
        Brawler& foe = w.Spawn(c.foeAt);
        w.RegisterAll(0.3f);
        w.Frames(1);
        me.info->SetEnabled(false);
        me.fighting->sincePunch = 10;
        me.ai->targetEnemy = foe.info;
        me.info->isGrounded = true;
        me.info->sinceGrounded = 0;
        me.info->sinceJumped = 1;
        me.info->sinceWall = 0.1f;
        me.info->wallNormal = {0, 0, 1};  // a wall on the -z side
        me.ai->KeepRangeWithStickman();
        me.ai->CheckWallToJump(0);  // the next frame's look at the wall, the way it last ran
        EXPECT_EQ(me.info->sinceJumped == 0, c.jumps) << "foe at " << c.foeAt;
    }
}

TEST(AIControllerWeapons, PicksTheNearestFreeWeaponStillInTheArena) {
    AiWorld w;
    Brawler& me = w.Spawn(0);
    Brawler& other = w.Spawn(8);
    auto place = [&](Vec3 at) {
        Weapon* wp = w.DropWeapon(at);
        wp->body->SetKinematic(true);
        return wp;
    };
    Weapon* held = place({0, 1, 0.5f});
    held->owner = other.info;
    // From a hip at about y 1.05 this one is roughly 7.6 away and the one at y -6.4 roughly 10.6.
    // Once the weapon at z -3 is gone, only the height limit keeps this nearer one from being
    // chosen.
    place({0, -6.5f, 1.0f});  // fallen out
    Weapon* low = place({0, -6.4f, 7.5f});
    Weapon* near = place({0, 1, -3});
    w.Frames(1);
    EXPECT_EQ(me.ai->GetTargetWeapon(), near);
    w.scene->Destroy(near->gameObject());
    w.Frames(1);
    EXPECT_EQ(me.ai->GetTargetWeapon(), low) << "y -6.4 still counts";
    w.scene->Destroy(low->gameObject());
    w.Frames(1);
    EXPECT_EQ(me.ai->GetTargetWeapon(), nullptr);
}

TEST(AIControllerWeapons, LooksOnlyAtActiveWeaponsOfItsOwnScene) {
    AiWorld w;
    Brawler& me = w.Spawn(0);
    AiWorld elsewhere;
    auto place = [](AiWorld& in, Vec3 at) {
        Weapon* wp = in.DropWeapon(at);
        wp->body->SetKinematic(true);
        return wp;
    };
    // The wrong choices are the nearer ones: 0.5 away but in the other scene, then 1 away but
    // inactive. The valid weapon is the farthest, at 5.
    place(elsewhere, {0, 1, 0.5f});
    Weapon* hidden = place(w, {0, 1, 1});
    hidden->gameObject()->SetActive(false);
    Weapon* far = place(w, {0, 1, 5});
    w.Frames(1);
    EXPECT_EQ(me.ai->GetTargetWeapon(), far);
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(me.ai->GetTargetWeapon(), hidden);
}

TEST(AIControllerWeapons, UnarmedRunsToAWeaponAndJumpsWhenItIsHigher) {
    AiWorld w;
    Brawler& me = w.Spawn(0);
    // The target and the weapon lie on opposite sides, so a run towards +z can only be for the
    // weapon.
    Brawler& foe = w.Spawn(-9);
    w.RegisterAll(0.3f);
    w.Frames(1);
    me.info->DeFreeze();
    me.ai->SetEnabled(false);
    w.Frames(60);  // settle on the floor
    ASSERT_TRUE(me.info->isGrounded);
    me.ai->SetEnabled(true);
    me.ai->startDelay = 0;
    me.fighting->sincePunch = 10;
    Weapon* up = w.DropWeapon(me.Body() + Vec3{0, 3, 2});
    up->body->SetKinematic(true);
    w.Frames(1);
    EXPECT_EQ(me.ai->targetWeapon.Get(), up);
    EXPECT_EQ(me.ai->targetEnemy.Get(), foe.info);
    EXPECT_TRUE(me.step->running);
    EXPECT_FALSE(me.rotation->lookingRight) << "the weapon lies towards +z";
    EXPECT_LT(me.info->sinceJumped, 0.05f) << "jumps at a weapon above it";
    EXPECT_LT(Vec3::Distance(me.Aim(), foe.Body()), 1e-4f) << "keeps aiming at its target while it fetches";
}

TEST(AIControllerFight, PunchesOnlyWhenCloserThanThePunchRange) {
    // With range 1 and delta 0.2 the band is 0.8 to 1.2, so at 1.1 the opponent stands and may
    // attack, yet it must not punch: that also needs a distance below punchRange.
    for (float gap : {0.8f, 1.1f}) {
        AiWorld w;
        Brawler& me = w.Spawn(0);
        Brawler& foe = w.Spawn(gap);
        w.RegisterAll(0.2f);
        w.Frames(1);
        me.ai->punchRange = 1;
        me.Activate();
        me.ai->targetEnemy = foe.info;
        w.Frames(2);
        EXPECT_EQ(me.fighting->sincePunch < 0.1f, gap < 1) << "gap " << gap;
        EXPECT_LT(Vec3::Distance(me.Aim(), foe.Body()), 1e-4f);
    }
}

TEST(AIControllerFight, ArmedFiresOnlyInsideItsBand) {
    for (float gap : {3.0f, 6.0f}) {
        AiWorld w;
        Brawler& me = w.Spawn(0);
        Brawler& foe = w.Spawn(gap);
        w.RegisterAll(0.3f);
        w.Frames(1);
        me.Activate();
        foe.info->characterHealth->CanTakeDamage = false;
        Weapon* gun = w.DropWeapon(me.Body());
        me.fighting->PickupWeapon(gun, true);
        me.ai->targetEnemy = foe.info;
        gun->sinceShoot = 10;
        // Ten frames are a sixth of a second. In that time the stickman at 3 must not get out to
        // the band's near edge, 6 * 0.7 = 4.2, or it would be allowed to fire.
        w.Frames(10);
        EXPECT_EQ(gun->currentAmmo < gun->MaxAmmo(), gap > 4.2f) << "gap " << gap;
    }
}

TEST(AIControllerFight, ASpecialTargetOnlyAimsAndAttacks) {
    AiWorld w;
    Brawler& me = w.Spawn(0);
    Brawler& foe = w.Spawn(10);
    w.RegisterAll(0.3f);
    w.Frames(1);
    me.Activate();
    // Without a special target, the enemy at 10 and the free weapon at 3 would both draw it
    // towards +z, which would turn lookingRight to false. The aim still goes to the registered
    // enemy, not to this object.
    me.ai->specialTarget = w.scene->CreateObject("Dummy");
    w.DropWeapon({0, 1, 3})->body->SetKinematic(true);
    me.rotation->lookingRight = true;
    w.Frames(10);
    EXPECT_FALSE(me.step->running);
    EXPECT_TRUE(me.rotation->lookingRight) << "it never moved";
    EXPECT_EQ(me.ai->targetEnemy.Get(), foe.info);
    EXPECT_LT(Vec3::Distance(me.Aim(), foe.Body()), 1e-4f);
}

// An opponent under a platform with a weapon on top walks out to the platform's end and climbs
// up from there instead of jumping into the underside.
TEST(AIControllerRoutes, TakesAWeaponFromThePlatformAboveIt) {
    // The shelf covers z from -2.5 to 2.5, so two starts lie beneath it and -6 lies outside, where
    // the first step of walking out is not needed.
    for (float start : {0.0f, 1.5f, -6.0f}) {
        AiWorld w;
        GameObject* shelf = w.scene->CreateObject("Shelf");
        shelf->tag = "Ground";
        shelf->transform().SetPosition({0, 2.35f, 0});  // underside 2.1, top 2.6
        shelf->AddComponent<BoxCollider>()->size = {2, 0.5f, 5};
        Brawler& me = w.Spawn(start);
        Brawler& foe = w.Spawn(-14);
        w.RegisterAll(0.3f);
        w.Frames(1);
        me.Activate();
        foe.info->DeFreeze();
        foe.ai->SetEnabled(false);
        Weapon* up = w.DropWeapon({0, 2.8f, 0.8f});
        up->body->SetKinematic(true);
        float underside = 0;  // time spent with the head against the underside
        bool taken = false;
        for (int i = 0; i < 8 * 60 && !taken; ++i) {
            w.Frames(1);
            taken = me.fighting->hasWeapon();
            const Vec3 head = me.info->headTransform->transform().Position();
            // A head between 1.8 and the underside at 2.1, within the shelf's length, counts as
            // pressed against it. Each such frame adds 1/60 s, so about 30 of them reach the 0.5 s
            // limit; a short touch in passing is allowed.
            if (std::fabs(head.z) < 2.5f && head.y > 1.8f && head.y < 2.1f) underside += kAiFrame;
        }
        EXPECT_TRUE(taken) << "start z " << start;
        EXPECT_EQ(up->owner, me.info) << "start z " << start;
        EXPECT_LT(underside, 0.5f) << "start z " << start;
    }
}

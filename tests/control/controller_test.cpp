/*
 * Exercises the player's controller: where it aims, what its power-ups spend and freeze, how a
 * held attack, the ammunition label and the joystick tilt follow the stickman, and what a revive
 * restores. The aiming and power-up tests place stickmen by slot with Hub in a bare Arena and call
 * Bind before they use the controller; slot 0 is the player's own stickman there. The later tests
 * need a whole Match whose Play has succeeded. They change a weapon, the knob or the health
 * directly and then run frames, because the results are read only after the scene has advanced.
 */
#include <gtest/gtest.h>

#include "body/character_step.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "control/ai_controller.h"
#include "control_world.h"
#include "platform/ui/widgets.h"

namespace lb::test {
namespace {

// ---------------------------------------------------------------------------
// Aiming

TEST(ControllerAim, TheNearestLivingOpponentWinsAndTheEarlierSlotBreaksTies) {
    // The dead stickman in slot 3 is closest, at distance 2, so the result also shows that dead
    // opponents are skipped and not merely outranked.
    Arena a;
    a.Hub(0, {0, 0, 0});
    a.Hub(1, {0, 0, 5});
    a.Hub(2, {0, 0, -5});
    a.Hub(3, {0, 0, 2}, /*alive=*/false);
    a.Bind();
    a.controller->AimAtNearestTarget();
    EXPECT_EQ(a.AimPoint(), (Vec3{0, 0, 5}));  // 5 and 5: slot 1 before slot 2

    // With slot 1 dead the tie is gone and slot 2 is the only living opponent, so the aim has to
    // flip to the other side on the next call.
    a.game->players[1]->isAlive = false;
    a.controller->AimAtNearestTarget();
    EXPECT_EQ(a.AimPoint(), (Vec3{0, 0, -5}));
}

TEST(ControllerAim, OpponentsAThousandOrMoreAwayAreNeverAimedAt) {
    Arena a;
    a.Hub(0, {0, 0, 0});
    // Exactly 1000 is the boundary and already counts as too far, while 999.5 is still in reach.
    a.Hub(1, {0, 0, 1000});
    a.Hub(2, {0, 0, -999.5f});
    a.Bind();
    a.controller->AimAtNearestTarget();
    EXPECT_EQ(a.AimPoint(), (Vec3{0, 0, -999.5f}));
    a.game->players[2]->isAlive = false;
    a.controller->AimAtNearestTarget();
    EXPECT_NE(a.AimPoint(), (Vec3{0, 0, 1000}));
}

TEST(ControllerAim, WithNoTargetItAimsTenUnitsAheadOfTheFacing) {
    Arena a;
    // The player stands at z = 3 rather than at the origin, so the fallback point proves to be
    // relative to the stickman: 3 - 10 = -7 facing right and 3 + 10 = 13 facing left. The dead
    // stickman at z = 8 must not count as a target.
    CharacterInformation* me = a.Hub(0, {0, 0, 3});
    a.Hub(1, {0, 0, 8}, false);
    a.Bind();
    auto* rot = me->gameObject()->GetComponent<CharacterRotation>();
    rot->lookingRight = true;
    a.controller->AimAtNearestTarget();
    EXPECT_EQ(a.AimPoint(), (Vec3{0, 1, 3 - 10}));
    rot->lookingRight = false;
    a.controller->AimAtNearestTarget();
    EXPECT_EQ(a.AimPoint(), (Vec3{0, 1, 3 + 10}));
    // The helper's aim direction points at the aim point.
    Vec3 d = a.controller->aimHelper->Value();
    EXPECT_NEAR(d.z, 1.0f, 1e-4f);
}

TEST(ControllerAim, AComputerDrivenStickmanIsLeftToItsComputerControl) {
    Arena a;
    CharacterInformation* me = a.Hub(0, {0, 0, 0});
    auto* autopilot = me->gameObject()->AddComponent<AIController>();  // no hub of its own: it stays idle
    a.Hub(1, {0, 0, 4});
    a.Bind();
    // Taken before any frame runs, so that equality afterwards means three frames of play left the
    // aim alone.
    const Vec3 before = a.AimPoint();
    a.scene->RunFrames(3);
    EXPECT_EQ(a.AimPoint(), before);  // autoplay: the player's control does not steer
    // Disabling the component is enough to hand the aim back; it stays attached to the stickman.
    autopilot->SetEnabled(false);
    a.scene->RunFrames(3);
    EXPECT_EQ(a.AimPoint(), (Vec3{0, 0, 4}));
}

// ---------------------------------------------------------------------------
// Power-ups

TEST(ControllerPowerUps, EachUseSpendsOneFromItsStock) {
    Arena a;
    a.Hub(0, {0, 0, 0});
    a.Bind();
    PersistenData::SetHealPowerUps(*a.scene, 2);
    PersistenData::SetImmoPowerUps(*a.scene, 1);
    a.controller->UseHealthPowerUp();
    a.controller->UseImmoPowerUp();
    // The third call must leave the immunity stock at 0 and not take it to -1.
    a.controller->UseImmoPowerUp();  // the stock is empty now
    EXPECT_EQ(PersistenData::HealPowerUps(*a.scene), 1);
    EXPECT_EQ(PersistenData::ImmoPowerUps(*a.scene), 0);
}

TEST(ControllerPowerUps, NothingIsSpentWhileDeadOrWithoutControl) {
    Arena a;
    CharacterInformation* me = a.Hub(0, {0, 0, 0});
    a.Bind();
    PersistenData::SetHealPowerUps(*a.scene, 3);
    PersistenData::SetFreezePowerUps(*a.scene, 3);
    // The two conditions are tried one at a time. The stickman is brought back to life before the
    // control is hidden, so the second refusal can come only from the missing control.
    me->isAlive = false;
    a.controller->UseHealthPowerUp();
    me->isAlive = true;
    a.controller->HideController(false);
    a.controller->UseFreezePowerUp();
    EXPECT_EQ(PersistenData::HealPowerUps(*a.scene), 3);
    EXPECT_EQ(PersistenData::FreezePowerUps(*a.scene), 3);
}

TEST(ControllerPowerUps, FreezeHoldsEveryOtherStickmanForThreeSecondsAndRestartsWhenUsedAgain) {
    Arena a;
    CharacterInformation* me = a.Hub(0, {0, 0, 0});
    CharacterInformation* live = a.Hub(1, {0, 0, 4});
    CharacterInformation* dead = a.Hub(2, {0, 0, -4}, false);
    a.Bind();
    PersistenData::SetFreezePowerUps(*a.scene, 2);
    a.controller->UseFreezePowerUp();
    EXPECT_EQ(PersistenData::FreezePowerUps(*a.scene), 1);
    EXPECT_TRUE(live->freeze);
    EXPECT_TRUE(dead->freeze);  // alive or not
    EXPECT_FALSE(me->freeze);
    // The first freeze would end at 3 s. Used again at 2 s, it has to last until 5 s: the check at
    // 4 s still finds the opponent frozen, and the one at 5.1 s finds it free.
    a.scene->RunSeconds(2.0f);
    a.controller->UseFreezePowerUp();  // the first routine stops before its release
    a.scene->RunSeconds(2.0f);
    EXPECT_TRUE(live->freeze);
    a.scene->RunSeconds(1.1f);
    EXPECT_FALSE(live->freeze);
    EXPECT_FALSE(dead->freeze);
    EXPECT_EQ(PersistenData::FreezePowerUps(*a.scene), 0);
}

// ---------------------------------------------------------------------------
// Attack button, ammunition, icons

TEST(ControllerAttack, HoldingWithAWeaponReportsOneShotPerBulletFired) {
    Match m;
    ASSERT_TRUE(m.Play());
    auto* missions = m.scene->CreateObject("Missions")->AddComponent<MissionLog>();
    m.game->dailyMission = missions;
    CharacterInformation* me = m.Player();
    ASSERT_NE(me, nullptr);
    Weapon* w = m.GiveWeapon("weapons/pistol");
    ASSERT_NE(w, nullptr);
    w->currentAmmo = 100000;  // never runs dry here
    // A fixed step of 1/50 s makes the one-second hold span 50 steps, which is where the upper
    // bound of 50 comes from.
    m.scene->time.fixedDeltaTime = 1.0f / 50.0f;
    m.controller->OnHoldButtonAttack();
    m.scene->RunSeconds(1.0f);
    m.controller->OnReleaseButtonAttack();
    m.Frames(10);
    // The cooldown lets out far fewer bullets than the 50 attack requests of the hold;
    // each bullet counts once, a refused request not at all.
    const float fired = static_cast<float>(100000 - w->currentAmmo);
    // Without this lower bound the test would also pass if nothing had been fired, since 0 shots
    // would equal 0 bullets.
    EXPECT_GT(fired, 0.0f);
    EXPECT_LT(fired, 50.0f);
    EXPECT_FLOAT_EQ(missions->shots, fired);
}

TEST(ControllerAttack, AmmunitionLabelAndAttackFaceFollowTheWeapon) {
    Match m;
    ASSERT_TRUE(m.Play());
    CharacterInformation* me = m.Player();
    auto* fighting = me->gameObject()->GetComponent<CharacterFighting>();
    // Whatever weapon the match handed out is dropped first, so the label and the icons are
    // checked from the unarmed state.
    if (fighting->hasWeapon()) fighting->DropWeapon();
    m.Frames(2);
    EXPECT_EQ(m.controller->lbAmountAmmo->text, "\u221E");
    EXPECT_TRUE(m.controller->punchIcon->activeSelf());
    EXPECT_FALSE(m.controller->shootIcon->activeSelf());
    Weapon* w = m.GiveWeapon("weapons/pistol");
    ASSERT_NE(w, nullptr);
    // Setting the count by hand keeps the expected text independent of how much ammunition the
    // pistol comes with.
    w->currentAmmo = 12;
    m.Frames(2);
    EXPECT_EQ(m.controller->lbAmountAmmo->text, "12");
    EXPECT_TRUE(m.controller->shootIcon->activeSelf());
    EXPECT_FALSE(m.controller->punchIcon->activeSelf());
}

// ---------------------------------------------------------------------------
// Running from the joystick

TEST(ControllerRun, TheDeadZoneIsATenthOfTheTilt) {
    Match m;
    ASSERT_TRUE(m.Play());
    auto* step = m.Player()->gameObject()->GetComponent<CharacterStep>();
    auto* rotation = m.Player()->gameObject()->GetComponent<CharacterRotation>();
    ASSERT_NE(step, nullptr);
    GameObject* knob = m.controller->moveJoystick->joystickNum;
    const float r = m.controller->moveJoystick->joystickRadius;
    // The knob is moved directly, without a touch, so the tilt is its offset divided by the
    // radius: 0.11 here, just beyond the dead zone.
    knob->transform().SetLocalPosition({0.11f * r, 0, 0});
    m.Frames(2);
    EXPECT_TRUE(step->running);
    EXPECT_TRUE(rotation->lookingRight);  // right tilt runs towards -z
    // A tilt of exactly 0.1 still belongs to the dead zone, so the run has to stop.
    knob->transform().SetLocalPosition({0.1f * r, 0, 0});
    m.Frames(2);
    EXPECT_FALSE(step->running);
    // The tilt is (-0.5, 0.45): a strong upward share must neither stop the run nor change its
    // direction.
    knob->transform().SetLocalPosition({-0.5f * r, 0.9f * r * 0.5f, 0});
    m.Frames(2);
    EXPECT_TRUE(step->running);
    EXPECT_FALSE(rotation->lookingRight);
}

TEST(ControllerRevive, ComesBackAliveWithFullHealthUntouchableAndInControl) {
    Match m;
    ASSERT_TRUE(m.Play());
    CharacterInformation* me = m.Player();
    me->characterHealth->Die(nullptr);
    // The control is hidden as well, so that Revive has both the death and the lost control to
    // undo.
    m.controller->HideController(false);
    m.Frames(2);
    ASSERT_FALSE(me->isAlive);
    m.controller->Revive();
    m.Frames(1);
    EXPECT_TRUE(me->isAlive);
    EXPECT_FLOAT_EQ(me->characterHealth->currentHealth, me->characterHealth->maxHealth);
    EXPECT_FALSE(me->characterHealth->CanTakeDamage);
    EXPECT_TRUE(m.controller->canControl);
    EXPECT_TRUE(m.controller->gameObject()->activeInHierarchy());
    // The protection seen one frame after the revive must have run out by itself after a little
    // over five seconds.
    m.scene->RunSeconds(5.1f);
    EXPECT_TRUE(me->characterHealth->CanTakeDamage);
}

}  // namespace
}  // namespace lb::test

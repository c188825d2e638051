// Punch timing and the limbs that swing, what a swinging limb may deal, and
// picking up, holding and dropping weapons.
#include <gtest/gtest.h>

#include "combat/character_punch.h"
#include "combat/weapon.h"
#include "combat_fixture.h"
#include "body/character_stay_in_dimension.h"

using namespace lb;
using namespace lb::test;

namespace {

// Weightless, so a limb rests where the template puts it until a swing moves it.
nlohmann::json Limb(const char* name, const Vec3& at) {
    return {{"name", name},
            {"position", {at.x, at.y, at.z}},
            {"components",
             {{{"type", "Rigidbody"}, {"mass", 0.5}, {"useGravity", false}},
              {{"type", "SphereCollider"}, {"radius", 0.1}}}}};
}

/// A stickman's arms and knee without the rest of the body.
struct FightingTest : ::testing::Test {
    World world;
    Hub me;
    Hub enemy;
    CharacterPart* enemyBody = nullptr;
    CharacterPart* enemyHead = nullptr;
    AimHelper* aim = nullptr;
    std::vector<bool> changes;

    // The limbs are part of the template, so CharacterFighting has them by the time the built
    // object is used: the punches are expected to exist without being assigned here. Info and
    // health are added afterwards and have to be wired by hand, including the info of each punch.
    void SetUp() override {
        nlohmann::json fighter = {
            {"name", "Fighter"},
            {"layer", 9},
            {"components", {{{"type", "CharacterFighting"}, {"punchTime", 0.3}, {"punchForce", 4000}}}},
            {"children",
             {Limb("HandL", {0, 1, 0.2f}), Limb("HandR", {0, 1, -0.2f}), Limb("LowerLegL", {0, 0.4f, 0}),
              Limb("Torso", {0, 1.3f, 0})}}};
        me.root = world.Build(fighter, {0, 0, 0});
        me.root->SetLayerInTree(9);
        me.fighting = me.root->GetComponent<CharacterFighting>();
        me.info = me.root->AddComponent<CharacterInformation>();
        me.health = me.root->AddComponent<CharacterHealth>();
        me.health->info = me.info;
        me.info->characterHealth = me.health;
        me.fighting->info = me.info;
        for (CharacterPunch* p : {me.fighting->leftHandPunch, me.fighting->rightHandPunch, me.fighting->leftKneePunch}) {
            ASSERT_NE(p, nullptr);
            p->info = me.info;
        }
        GameObject* aimObject = world.scene->CreateObject("Aim", me.root);
        aimObject->transform().SetPosition({0, 1.2f, 0});
        aim = aimObject->AddComponent<AimHelper>();
        aim->aimTarget = world.scene->CreateObject("AimTarget", me.root);
        aim->aimPosition = aimObject;
        // Aims level along +z from (0, 1.2, 0). The swing and push tests rely on this direction
        // when they look at z speeds.
        aim->TargetAim({0, 1.2f, 5});
        me.fighting->aimHelper = aim;
        me.Ready(100);

        // Layer 10 differs from the fighter's 9, so a weapon's layer tells whose it is.
        enemy = MakeHub(*world.scene, "Enemy", 10);
        enemyBody = enemy.AddPart("Chest", {0, 1, 5});
        enemyHead = enemy.AddPart("Head", {0, 1.6f, 5}, true);
        enemy.Ready(200);
        me.fighting->OnWeaponChange.Subscribe(this, [this](bool has) { changes.push_back(has); });
        // A fresh stickman has just "punched": the first punch waits out the interval.
        EXPECT_FALSE(me.fighting->Attack());
        Wait(0.5f);
    }
    // Selects a hand punch rather than a kick. There is no floor here to hold the timers, so tests
    // repeat this after a wait and before the attack.
    void OnGround() {
        me.info->sinceGrounded = 0;
        me.info->sinceJumped = 10;
    }
    /// Which limb swings now: "L", "R", "K" or "" (none).
    std::string Swinging() const {
        // Letters are joined, so two limbs swinging at once would give a text such as LR and fail
        // the comparison with a single letter.
        std::string s;
        if (me.fighting->leftHandPunch->isSetPunch) s += "L";
        if (me.fighting->rightHandPunch->isSetPunch) s += "R";
        if (me.fighting->leftKneePunch->isSetPunch) s += "K";
        return s;
    }
    // Adding 0.5 before the cut rounds to the nearest frame: 0.55 s is 33 frames even if the float
    // product falls just below 33.
    void Wait(float seconds) { world.Frames(static_cast<int>(seconds * 60 + 0.5f)); }
    Weapon* Pistol(const Vec3& at = {0, 1, 3}) {
        GameObject* g = world.scene->Instantiate(Content::GetTemplate("weapons/pistol"), at, Quat::Euler(0, 90, 0));
        auto* w = g->GetComponent<Weapon>();
        w->body->SetUseGravity(false);
        return w;
    }
    // The layer is read from the object of the first collider, so the weapon needs at least one.
    int WeaponLayer(const Weapon* w) const { return w->cols.front()->gameObject()->layer(); }
};

TEST_F(FightingTest, HandsAlternateStartingRightAndAirborneAttacksKick) {
    OnGround();
    EXPECT_TRUE(me.fighting->Attack());
    EXPECT_EQ(Swinging(), "R");
    // Within half a second nothing happens.
    Wait(0.25f);
    OnGround();
    // Refused 0.25 s after the punch; the next attempt comes at 0.55 s, past both the interval and
    // the 0.3 s punch time.
    EXPECT_FALSE(me.fighting->Attack());
    Wait(0.3f);
    EXPECT_EQ(Swinging(), "");
    OnGround();
    EXPECT_TRUE(me.fighting->Attack());
    EXPECT_EQ(Swinging(), "L");
    Wait(0.55f);

    // Off the ground for more than 0.3 s, or just after a jump: the left knee, hands untouched.
    me.info->sinceGrounded = 0.31f;
    me.info->sinceJumped = 10;
    EXPECT_TRUE(me.fighting->Attack());
    EXPECT_EQ(Swinging(), "K");
    Wait(0.55f);
    me.info->sinceGrounded = 0;
    // On the ground this time, so the recent jump alone must select the kick.
    me.info->sinceJumped = 0.2f;
    EXPECT_TRUE(me.fighting->Attack());
    EXPECT_EQ(Swinging(), "K");
    Wait(0.55f);
    OnGround();
    EXPECT_TRUE(me.fighting->Attack());
    // The last hand was the left, and the two kicks in between do not count in the alternation.
    EXPECT_EQ(Swinging(), "R");
}

TEST_F(FightingTest, ASwingPullsTheLimbAlongTheAimAndLastsItsPunchTime) {
    OnGround();
    Rigidbody* hand = me.fighting->rightHand;
    ASSERT_TRUE(me.fighting->Attack());
    Wait(0.1f);
    EXPECT_TRUE(me.fighting->isSwinging);
    EXPECT_GT(hand->Velocity().z, 1.0f);
    EXPECT_NEAR(hand->Velocity().y, 0, 0.2f);
    Wait(0.25f);
    EXPECT_EQ(Swinging(), "");
    EXPECT_FALSE(me.fighting->isSwinging);
}

TEST_F(FightingTest, AFistOnSceneryStopsTheSwingAndRestartsTheInterval) {
    GameObject* wall = world.Wall({0, 1, 1}, {2, 2, 0.2f});
    OnGround();
    ASSERT_TRUE(me.fighting->Attack());
    Wait(0.1f);
    // The contact is handed in directly, as the fist need not reach the wall. It sets stopHit; the
    // following frame ends the swing and clears the flag.
    me.fighting->rightHandPunch->OnCollisionEnter(Touch(wall, {0, 0, 8}));
    EXPECT_TRUE(me.fighting->stopHit);
    EXPECT_FLOAT_EQ(me.fighting->sincePunch, 0);
    world.Frames(1);
    EXPECT_EQ(Swinging(), "");
    EXPECT_FALSE(me.fighting->stopHit);
    // 0.6 s after the punch began but only 0.45 s after the impact.
    Wait(0.45f);
    OnGround();
    EXPECT_FALSE(me.fighting->Attack());
    // By the next attempt about 0.57 s have passed since the impact, counting the one frame before
    // the waits, so the half second is over.
    Wait(0.1f);
    OnGround();
    EXPECT_TRUE(me.fighting->Attack());
}

TEST_F(FightingTest, ALimbDealsFifteenOnlyWhileItsSwingMayHit) {
    struct Case {
        const char* what;
        float speed;
        bool set;
        float sincePunch, punchTime;
        bool swinging, alive;
        bool hits;
    };
    // The rows bracket the limits: speed 5 hits and 4.9 does not, and a 0.3 s swing hits at 0.1 s
    // but no longer at 0.25 s. A punch time of 1 s hits without isSwinging, while 1.5 s needs it.
    const Case cases[] = {
        {"early in a short swing", 5, true, 0.1f, 0.3f, true, true, true},
        {"grazing at 4.9", 4.9f, true, 0.1f, 0.3f, true, true, false},
        {"no swing running", 8, false, 0.1f, 0.3f, true, true, false},
        {"late in a short swing", 8, true, 0.25f, 0.3f, true, true, false},
        {"a one-second swing hits throughout", 8, true, 0.8f, 1.0f, false, true, true},
        {"a long swing while swinging", 8, true, 0.8f, 1.5f, true, true, true},
        {"a long swing before its curve rises", 8, true, 0.1f, 1.5f, false, true, false},
        {"a dead puncher", 8, true, 0.1f, 0.3f, true, false, false},
    };
    CharacterPunch* fist = me.fighting->rightHandPunch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores health to 200 and passes the damage interval, so a hit in one row cannot block
        // or add to the next.
        enemy.Ready(200);
        fist->isSetPunch = c.set;
        me.fighting->sincePunch = c.sincePunch;
        me.fighting->punchTime = c.punchTime;
        me.fighting->isSwinging = c.swinging;
        me.info->isAlive = c.alive;
        fist->OnCollisionEnter(Touch(enemyBody->gameObject(), {0, 0, c.speed}));
        EXPECT_FLOAT_EQ(200 - enemy.health->currentHealth, c.hits ? 15 : 0);
        // Hitting a stickman, unlike scenery, lets the swing go on.
        EXPECT_FALSE(me.fighting->stopHit);
    }
    // The head counts as a headshot, and the blow pushes along the aim.
    me.info->isAlive = true;
    me.fighting->punchTime = 0.3f;
    me.fighting->sincePunch = 0.05f;
    fist->isSetPunch = true;
    fist->forceMultiplier = 2;
    enemy.Ready(200);
    enemyHead->rig->SetVelocity({});
    fist->OnCollisionEnter(Touch(enemyHead->gameObject(), {0, 0, 9}));
    // A headshot multiplies the 15 by 1.8, giving 27.
    EXPECT_FLOAT_EQ(200 - enemy.health->currentHealth, 27);
    EXPECT_EQ(me.info->headShots, 1);
    world.Frames(1);
    // The queued push is an impulse, so the speed is twice kPush divided by the head's mass; the
    // frame before lets it act.
    EXPECT_NEAR(enemyHead->rig->Velocity().z, 2 * CharacterPunch::kPush / enemyHead->rig->Mass(), 1.0f);
}

TEST_F(FightingTest, PickupHoldsTheWeaponOnTheStickmansLayerInTheRightHand) {
    Weapon* w = Pistol();
    me.fighting->PickupWeapon(w, false);
    EXPECT_TRUE(me.fighting->hasWeapon());
    EXPECT_EQ(w->owner.Get(), me.info);
    EXPECT_EQ(WeaponLayer(w), 9);
    EXPECT_FLOAT_EQ(w->body->AngularDrag(), 20);
    EXPECT_FALSE(w->gameObject()->GetComponent<CharacterStayInDimension>()->enabled());
    ASSERT_NE(me.fighting->holdWeaponJoint, nullptr);
    // The joint sits on the hand and points to the weapon, so releasing means removing a component
    // of the hand.
    EXPECT_EQ(me.fighting->holdWeaponJoint->connectedBody, w->body);
    EXPECT_EQ(me.fighting->holdWeaponJoint->gameObject(), me.fighting->rightHand->gameObject());
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(me.fighting->GetWeaponCurrentAmmo(), w->currentAmmo);

    // Another weapon: ignored by touch, taken over with forcePick.
    Weapon* other = Pistol({0, 1, 8});
    me.fighting->PickupWeapon(other, false);
    EXPECT_EQ(me.fighting->weapon.Get(), w);
    me.fighting->PickupWeapon(other, true);
    EXPECT_EQ(me.fighting->weapon.Get(), other);
    EXPECT_FALSE(w->owner);
    // Forcing a pick drops the old weapon first, so listeners hear false before the new true.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

TEST_F(FightingTest, ADroppedWeaponSpinsAwayAndKeepsTheHoldersLayerForThreeSeconds) {
    Weapon* w = Pistol();
    me.fighting->PickupWeapon(w, false);
    world.Frames(2);
    me.fighting->DropWeapon();
    EXPECT_FALSE(me.fighting->hasWeapon());
    EXPECT_FALSE(w->owner);
    EXPECT_EQ(me.fighting->holdWeaponJoint, nullptr);
    EXPECT_FLOAT_EQ(w->transform().LocalScale().x, 1.25f);
    EXPECT_FLOAT_EQ(w->body->AngularDrag(), 0);
    EXPECT_TRUE(w->gameObject()->GetComponent<CharacterStayInDimension>()->enabled());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    world.Frames(1);
    EXPECT_GT(w->body->Velocity().y, 0);
    EXPECT_NEAR(w->body->AngularVelocity().Magnitude(), Weapon::kMaxAngularVelocity, 0.1f);
    // Checked after a frame: the pointer is cleared at once, while removal of the component may
    // take until the frame ends.
    EXPECT_TRUE(me.fighting->rightHand->gameObject()->GetComponents<ConfigurableJoint>().empty());

    // On its holder's layer, which does not touch that stickman, for 3 s; then on the default one.
    const LayerMatrix& layers = world.physics->Layers();
    EXPECT_FALSE(layers.Collides(WeaponLayer(w), 9));
    EXPECT_TRUE(layers.Collides(WeaponLayer(w), 10));
    // With the frame already run this makes about 2.92 s, still inside the 3 s; the next wait
    // brings it to about 3.12 s.
    Wait(2.9f);
    EXPECT_EQ(WeaponLayer(w), 9);
    Wait(0.2f);
    EXPECT_EQ(WeaponLayer(w), 0);
    EXPECT_TRUE(layers.Collides(0, 9));
    // Dropping with nothing held does nothing.
    me.fighting->DropWeapon();
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(FightingTest, AWeaponPickedUpByAnotherKeepsItsNewLayer) {
    Weapon* w = Pistol();
    me.fighting->PickupWeapon(w, false);
    me.fighting->DropWeapon();
    enemy.fighting->PickupWeapon(w, false);
    EXPECT_EQ(WeaponLayer(w), 10);
    // Outlasts the 3 s after the drop. The delayed return to the default layer must give way to
    // the new holder, or the weapon would end on layer 0.
    Wait(3.2f);
    EXPECT_EQ(WeaponLayer(w), 10);
}

TEST_F(FightingTest, TouchingALyingWeaponPicksItUpOnlyWhenUnarmedAndUnowned) {
    CharacterPart* myHand = me.AddPart("Palm", {0, 1, 0});
    myHand->fighting = me.fighting;
    Weapon* w = Pistol();
    Weapon* held = Pistol({0, 1, 9});
    enemy.fighting->PickupWeapon(held, false);

    // Tried while still unarmed, so ownership alone is what refuses this weapon.
    myHand->OnCollisionEnter(Touch(held->gameObject()));
    EXPECT_FALSE(me.fighting->hasWeapon());
    myHand->OnCollisionEnter(Touch(w->gameObject()));
    EXPECT_EQ(me.fighting->weapon.Get(), w);
    Weapon* third = Pistol({0, 1, 12});
    myHand->OnCollisionEnter(Touch(third->gameObject()));
    EXPECT_EQ(me.fighting->weapon.Get(), w);
    EXPECT_FALSE(third->owner);
}

}  // namespace

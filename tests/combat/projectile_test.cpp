// What each projectile does on contact, how blasts fall off with distance, and
// how exploding crates set each other off.
#include <gtest/gtest.h>

#include "combat/explosion.h"
#include "combat/projectiles.h"
#include "combat/weapon.h"
#include "combat_fixture.h"
#include "platform/render/components.h"

using namespace lb;
using namespace lb::test;

namespace {

// Shots start near the origin by default. The victim's body is 3 away at z = 3 and the shooter's
// is 20 away at z = -20, outside the blasts set off around the middle. The distances used in the
// tests below depend on these positions.
struct ProjectileTest : ::testing::Test {
    World world;
    Hub shooter = MakeHub(*world.scene, "Shooter", 9);
    Hub victim = MakeHub(*world.scene, "Victim", 10);
    CharacterPart* shooterBody = nullptr;
    CharacterPart* victimBody = nullptr;

    void SetUp() override {
        shooterBody = shooter.AddPart("Hip", {0, 1, -20});
        shooter.info->mainRig = shooterBody->rig;
        victimBody = victim.AddPart("Hip", {0, 1, 3});
        world.Frames(1);
        // Health is set after the first frame, so each test starts from these values whatever that
        // frame did.
        shooter.Ready(100);
        victim.Ready(200);
    }
    // Creates a projectile facing +z and arms it. T must be a component type found on the
    // template, because the result is used without a null check. With owned set to false the shot
    // has no shooter to credit.
    template <class T = Bullet>
    T* Fire(const char* path, const Vec3& at = {0, 1, 0}, float damage = 20, bool owned = true) {
        GameObject* g = world.scene->Instantiate(Content::GetTemplate(path), at, Quat::LookRotation(Vec3::Forward()));
        auto* b = g->GetComponent<T>();
        b->SetBullet(damage, owned ? shooter.info : nullptr);
        return b;
    }
    // The crate is kinematic so that gravity and pushes cannot move it, which keeps the distances
    // in the blast sums exact.
    GameObject* Crate(const Vec3& at) {
        GameObject* g = world.scene->Instantiate(Content::GetTemplate("props/bomb_crate"), at);
        g->GetComponent<Rigidbody>()->SetKinematic(true);
        return g;
    }
    // This body can move but is neither a stickman's part nor a bomb crate, so a projectile meets
    // it as plain loose matter.
    GameObject* LooseBody(const Vec3& at) {
        GameObject* g = world.scene->CreateObject("Loose");
        g->transform().SetPosition(at);
        g->AddComponent<Rigidbody>()->SetUseGravity(false);
        g->AddComponent<BoxCollider>();
        return g;
    }
    // This counts from the 200 set in SetUp and is meaningless in a test that readies the victim
    // with another amount.
    float Lost() const { return 200 - victim.health->currentHealth; }
};

TEST_F(ProjectileTest, ArmingFlattensIntoThePlaneAndTakesTheShootersLayer) {
    GameObject* g = world.scene->Instantiate(Content::GetTemplate("projectiles/bullet"), {0.4f, 1, 0},
                                             Quat::LookRotation(Vec3{0.5f, 0.2f, 1}));
    auto* b = g->GetComponent<Bullet>();
    // Arming drops the x part of both place and direction: x goes from 0.4 to 0, and a heading of
    // (0.5, 0.2, 1) becomes one along (0, 0.2, 1).
    b->SetBullet(12, shooter.info);
    EXPECT_FLOAT_EQ(g->transform().Position().x, 0);
    EXPECT_NEAR(b->moveDirection.x, 0, 1e-5f);
    EXPECT_NEAR(Vec3::Angle(b->moveDirection, Vec3{0, 0.2f, 1}), 0, 0.01f);
    EXPECT_EQ(g->layer(), shooter.root->layer());
    EXPECT_FLOAT_EQ(b->damage, 12);
    EXPECT_NEAR((b->body()->Velocity() - b->moveDirection * b->speed).Magnitude(), 0, 1e-3f);
}

TEST_F(ProjectileTest, BulletContactRules) {
    // A border ends it with nothing else.
    GameObject* border = world.Wall({0, 4, 19}, {6, 40, 2}, "KillOnTouch", "Left");
    Bullet* b = Fire("projectiles/bullet");
    b->OnCollisionEnter(Touch(border));
    EXPECT_TRUE(b->Spent());
    EXPECT_FLOAT_EQ(Lost(), 0);

    // A weapon, lying or held, never stops it.
    GameObject* weapon = world.scene->Instantiate(Content::GetTemplate("weapons/pistol"), {0, 5, 5});
    b = Fire("projectiles/bullet");
    b->OnCollisionEnter(Touch(weapon));
    EXPECT_FALSE(b->Spent());

    // A stickman takes the damage with the shooter as attacker and a push along the flight.
    b->OnCollisionEnter(Touch(victimBody->gameObject()));
    EXPECT_TRUE(b->Spent());
    EXPECT_FLOAT_EQ(Lost(), 20);
    EXPECT_FLOAT_EQ(shooter.info->damage, 20);
    // Spent: a second contact in the same step does nothing.
    GameObject* crate = Crate({0, 0.5f, 8});
    b->OnCollisionEnter(Touch(crate));
    EXPECT_FALSE(crate->GetComponent<BombCrate>()->Blown());
    // The impulse becomes visible as velocity once the physics has stepped, so a frame must run
    // before the check.
    world.Frames(1);
    EXPECT_NEAR(victimBody->rig->Velocity().z, Bullet::kHitPush / victimBody->rig->Mass(), 1.0f);
}

TEST_F(ProjectileTest, ABulletBlowsACrateWithoutItsHitSparksButSparksOnScenery) {
    GameObject* crate = Crate({0, 0.5f, -8});
    Bullet* b = Fire("projectiles/bullet");
    // The emitter is remembered before the contact, because the test has to follow it after the
    // bullet is spent.
    ParticleEmitter* sparks = b->hitpar;
    ASSERT_NE(sparks, nullptr);
    b->OnCollisionEnter(Touch(crate));
    EXPECT_TRUE(b->Spent());
    EXPECT_TRUE(crate->GetComponent<BombCrate>()->Blown());
    EXPECT_FALSE(sparks->IsPlaying());
    // The sparks were not needed, so they are still attached to the bullet. In the scenery case
    // below they are cut loose, which lets them play on without it.
    EXPECT_EQ(sparks->gameObject()->Parent(), b->gameObject());

    GameObject* wall = world.Wall({0, 1, 10}, {2, 2, 1});
    b = Fire("projectiles/bullet");
    sparks = b->hitpar;
    b->OnCollisionEnter(Touch(wall));
    EXPECT_TRUE(b->Spent());
    EXPECT_TRUE(sparks->IsPlaying());
    EXPECT_EQ(sparks->gameObject()->Parent(), nullptr);
    // A Ref turns false once its object is destroyed, whereas a plain pointer would dangle. The
    // sparks must still exist after 60 frames and be gone after 70.
    const Ref<GameObject> fx(sparks->gameObject());
    world.Frames(60);
    EXPECT_TRUE(fx);
    world.Frames(10);
    EXPECT_FALSE(fx);
}

TEST_F(ProjectileTest, ABouncingProjectileDamagesOnlyBeforeItsLastBounce) {
    GameObject* floor = world.Wall({0, -1, 0}, {4, 2, 80});
    GameObject* wall = world.Wall({0, 1, 12}, {2, 2, 1});

    auto* ball = Fire<BounceBullet>("projectiles/bounce_ball");
    // With a count of 3 the floor and the wall use the first two contacts. The third is the last
    // one, so it ends the ball and the stickman met there loses nothing.
    ball->bounceCount = 3;
    ball->OnCollisionEnter(Touch(floor));
    ball->OnCollisionEnter(Touch(wall));
    EXPECT_FALSE(ball->Spent());
    ball->OnCollisionEnter(Touch(victimBody->gameObject()));
    EXPECT_TRUE(ball->Spent());
    EXPECT_FLOAT_EQ(Lost(), 0);

    ball = Fire<BounceBullet>("projectiles/bounce_ball");
    ball->bounceCount = 3;
    // The crate stands 17 from the victim, beyond its blast radius of 6, so the loss measured
    // below comes from the ball alone.
    GameObject* crate = Crate({0, 0.5f, 20});
    ball->OnCollisionEnter(Touch(crate));
    EXPECT_TRUE(crate->GetComponent<BombCrate>()->Blown());
    EXPECT_FALSE(ball->Spent());  // it flies on through the blast
    victim.health->sinceDamage = 1;
    float before = Lost();
    // This is the second contact of three, so the ball still carries its full damage of 20, and
    // hitting a stickman ends it early.
    ball->OnCollisionEnter(Touch(victimBody->gameObject()));
    EXPECT_TRUE(ball->Spent());
    EXPECT_FLOAT_EQ(Lost() - before, 20);
}

TEST_F(ProjectileTest, GrenadeContactRules) {
    GameObject* floor = world.Wall({0, -1, 0}, {4, 2, 80});
    GameObject* border = world.Wall({0, -9, 0}, {6, 2, 40}, "KillOnTouch", "Bottom");

    // A border swallows it silently.
    auto* g = Fire<Grenade>("projectiles/grenade", {0, 1, 0}, 45);
    // The blast is kept in a pointer of its own so that it can be checked after the grenade is
    // spent.
    Explosion* blast = g->explode;
    g->OnCollisionEnter(Touch(border));
    EXPECT_TRUE(g->Spent());
    EXPECT_FALSE(blast->Exploded());

    // Loose bodies use up bounces but never set it off.
    g = Fire<Grenade>("projectiles/grenade", {0, 1, -10}, 45);
    g->bounceCount = 1;
    GameObject* loose = LooseBody({0, 1, -12});
    g->OnCollisionEnter(Touch(loose));
    g->OnCollisionEnter(Touch(loose));
    // Two contacts take the count from 1 to -1. It is not held at zero, so code that reads it must
    // treat negative values as used up.
    EXPECT_EQ(g->bounceCount, -1);
    EXPECT_FALSE(g->Spent());
    // Scenery with the count used up sets it off.
    g->OnCollisionEnter(Touch(floor));
    EXPECT_TRUE(g->Spent());

    // Scenery with bounces left is bounced off; a stickman sets it off at once.
    g = Fire<Grenade>("projectiles/grenade", {0, 1, 2.5f}, 45);
    g->bounceCount = 5;
    blast = g->explode;
    g->OnCollisionEnter(Touch(floor));
    EXPECT_FALSE(g->Spent());
    g->OnCollisionEnter(Touch(victimBody->gameObject()));
    EXPECT_TRUE(g->Spent());
    EXPECT_TRUE(blast->Exploded());
    // The blast leaves the grenade before going off, so it does not depend on the spent grenade's
    // object.
    EXPECT_EQ(blast->gameObject()->Parent(), nullptr);
    EXPECT_GT(Lost(), 0);
    EXPECT_EQ(victim.health->lastEnemyAttack.Get(), shooter.info);
}

TEST_F(ProjectileTest, BlastDamageFallsOffLinearlyAndCountsTheHead) {
    // The crate's blast: radius 6 and 75 at the centre, whatever its template says.
    GameObject* crate = Crate({0, 1, 0});
    crate->GetComponent<BombCrate>()->Blow(shooter.info);
    EXPECT_FLOAT_EQ(Lost(), 37.5f);  // 75 x (6 - 3) / 6
    EXPECT_EQ(victim.health->lastEnemyAttack.Get(), shooter.info);

    Hub other = MakeHub(*world.scene, "Other", 11);
    // The head is also 3 from the crate, on the other side. It takes the same 37.5, multiplied by
    // the head factor: 37.5 x 1.8 = 67.5.
    CharacterPart* head = other.AddPart("Head", {0, 1, -3}, true);
    other.Ready(200);
    world.Frames(1);
    other.Ready(200);
    crate = Crate({0, 1, 0});
    crate->GetComponent<BombCrate>()->Blow(nullptr);
    EXPECT_FLOAT_EQ(200 - other.health->currentHealth, 67.5f);
    EXPECT_EQ(head->health, other.health);
}

TEST_F(ProjectileTest, CratesInReachGoOffInOneChainCreditingTheFirstShooter) {
    std::vector<BombCrate*> crates;
    // Neighbours are 4 apart, within the radius of 6, but the first and third are 8 apart. The
    // third can therefore go off through the second alone.
    for (float z : {-12.0f, -8.0f, -4.0f}) crates.push_back(Crate({0, 1, z})->GetComponent<BombCrate>());
    // Each crate reaches the next but none reaches the victim, 7 or more away.
    crates[0]->Blow(shooter.info);
    // No frame runs before this check, so the whole chain has to finish inside the first call to
    // Blow.
    for (BombCrate* c : crates) EXPECT_TRUE(c->Blown());
    EXPECT_FLOAT_EQ(Lost(), 0);
    world.Frames(1);

    // Closer in, the chained crate's blast is credited to the first crate's shooter.
    victim.Ready(200);
    crates.clear();
    // The first crate is 8 from the victim and cannot hurt it. The second is 4 away and takes 75 x
    // 2 / 6 = 25.
    for (float z : {-5.0f, -1.0f}) crates.push_back(Crate({0, 1, z})->GetComponent<BombCrate>());
    crates[0]->Blow(shooter.info);
    EXPECT_TRUE(crates[1]->Blown());
    EXPECT_FLOAT_EQ(Lost(), 75.0f * (6 - 4) / 6);
    EXPECT_EQ(victim.health->lastEnemyAttack.Get(), shooter.info);
    // The shooter's statistics show the victim's 25 and nothing more, so setting off a crate does
    // not count as damage dealt.
    EXPECT_FLOAT_EQ(shooter.info->damage, 25);
}

TEST_F(ProjectileTest, AThrowerCaughtInItsOwnBlastIsItsOwnKiller) {
    shooter.Ready(10);
    // The grenade is 1 from the shooter's own body, and the shooter has just 10 health, so the
    // blast is fatal.
    auto* g = Fire<Grenade>("projectiles/grenade", {0, 1, -19}, 45);
    int kills = 0;
    CharacterInformation* killer = nullptr;
    // The handler writes to local variables by reference, so the event must not be raised after
    // this test body ends.
    shooter.health->OnStickmanDie.Subscribe(this, [&](CharacterInformation*, CharacterInformation* k) {
        ++kills;
        killer = k;
    });
    g->Boom();
    EXPECT_FALSE(shooter.info->isAlive);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(killer, shooter.info);
    // Killing oneself is counted like another kill, so the thrower's own total goes up.
    EXPECT_EQ(shooter.info->kills, 1);
}

TEST_F(ProjectileTest, AnAutoCrateGoesOffOnItsTimerCreditingNoOneButKillCreditHolds) {
    world.Wall({0, -0.5f, 0}, {4, 1, 40});
    GameObject* g = Crate({0, 1, 1});
    // The crate is held through a Ref because it may be destroyed once it has blown, and the last
    // check must be able to notice that.
    Ref<BombCrate> crate(g->GetComponent<BombCrate>());
    crate->autoExplode = true;
    crate->explodeAfter = 2;
    victim.Ready(30);
    // This leaves 25 health and makes the shooter the last enemy. The crate is 2 away and takes 75
    // x 4 / 6 = 50, which is fatal. By then the shooter's hit is about two seconds old, inside the
    // five seconds that earn the kill.
    victim.health->TakeDamage(5, shooter.info, false);
    CharacterInformation* killer = nullptr;
    victim.health->OnStickmanDie.Subscribe(this, [&](CharacterInformation*, CharacterInformation* k) { killer = k; });
    // At 1/60 s a frame the timer of 2 s runs out at frame 120, so the checks stand at 115 and
    // 125, one on each side.
    world.Frames(115);
    ASSERT_TRUE(crate);
    EXPECT_FALSE(crate->Blown());
    world.Frames(10);
    EXPECT_TRUE(!crate || crate->Blown()) << "a blown crate may already be gone";
    EXPECT_FALSE(victim.info->isAlive);
    EXPECT_EQ(killer, shooter.info);
}

}  // namespace

TEST(ProjectileClear, ClearingTheArenaRemovesEveryFlyingProjectileAndNothingElse) {
    World world;
    std::vector<Ref<GameObject>> flying;
    for (const char* path : {"projectiles/bullet", "projectiles/bounce_ball", "projectiles/grenade"}) {
        GameObject* g = world.scene->Instantiate(Content::GetTemplate(path), {0, 5, 0});
        // Asking for Bullet also finds the bouncing ball and the grenade, since both are kinds of
        // Bullet. The clear relies on the same relation to reach all three.
        g->GetComponent<Bullet>()->SetBullet(10, nullptr);
        flying.emplace_back(g);
    }
    // Props in the arena are not projectiles.
    GameObject* crate = world.scene->Instantiate(Content::GetTemplate("props/crate_wood"), {0, 0, 30});
    world.Frames(1);

    Bullet::DestroyAll(*world.scene);
    // A frame runs before the check so that objects marked for removal have time to go.
    world.Frames(1);
    for (auto& g : flying) EXPECT_FALSE(g) << "a projectile outlived the clear";
    EXPECT_TRUE(Ref<GameObject>(crate));
    EXPECT_TRUE(world.scene->FindObjectsOfType<Bullet>(true).empty());
}

// Weapon values by level, the price of the next upgrade, the shooting rules of
// the five attack types, and the catalogue the shop and the drops read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "combat/projectiles.h"
#include "combat/weapon.h"
#include "combat_fixture.h"
#include "platform/audio/audio.h"
#include "platform/render/components.h"

using namespace lb;
using namespace lb::test;

namespace {

// Builds a minimal weapon template: a light body without gravity, one box and a muzzle child. The
// parameters are the values the tests vary; the rest, such as the 0.5 s cooldown and the recoil of
// 10, are fixed and the tests below count on them. The extra braces round the muzzle make
// "children" a list of one; with one pair fewer it would become a plain object.
nlohmann::json WeaponJson(const std::string& type, int ammo, int fan = 1, int burst = 1, float spread = 0) {
    nlohmann::json weapon = {{"type", "Weapon"},     {"id", 0},           {"itemName", "Test"},
                             {"priceCoin", 100},     {"baseAmmo", ammo},  {"upgradeAmmo", 1},
                             {"sprName", "weapon_pistol"}, {"damage", 10}, {"shootCooldown", 0.5},
                             {"recoilForce", 10},    {"spread", spread},  {"attackType", type},
                             {"multipleShotCount", fan}, {"burstShotCount", burst},
                             {"muzzleTransform", "Muzzle"}, {"shootSound", "shot_single"}};
    // A grenade weapon names its projectile under a key of its own, and of the other types only
    // Bounce gets something else than the plain bullet.
    if (type == "Grenade") weapon["grenadePrefab"] = "projectiles/grenade";
    else weapon["bulletPrefab"] = type == "Bounce" ? "projectiles/bounce_ball" : "projectiles/bullet";
    // The muzzle is turned 90 degrees about y, so its forward lies along the weapon's right axis,
    // as the catalogue test demands of the real weapons.
    return {{"name", "TestWeapon"},
            {"components",
             {weapon,
              {{"type", "Rigidbody"}, {"mass", 0.5}, {"useGravity", false}},
              {{"type", "BoxCollider"}, {"size", {0.5, 0.2, 0.2}}},
              {{"type", "CharacterStayInDimension"}, {"pin", "position"}}}},
            {"children", {{{"name", "Muzzle"}, {"position", {0.3, 0.05, 0}}, {"rotation", {0, 90, 0}}}}}};
}

TEST(WeaponValues, LevelsCompoundDamageCooldownRecoilAndAddAmmo) {
    struct Case {
        int level;
        float damage, cooldown, recoil;
        int ammo;
    };
    // Each level multiplies damage by 1.03, cooldown by 0.97 and recoil by 0.98, and adds
    // upgradeAmmo rounds. Level 5 gives 10 * 1.03^5 = 11.5927 damage and 5 + 5 * 2 = 15 rounds.
    const Case cases[] = {
        {0, 10, 0.5f, 10, 5},
        {5, 11.592741f, 0.42936967f, 9.0392079f, 15},
        {10, 13.439164f, 0.36871215f, 8.1707280f, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Weapon w;
        w.damage = 10;
        w.shootCooldown = 0.5f;
        w.recoilForce = 10;
        w.baseAmmo = 5;
        w.upgradeAmmo = 2;
        // Setting the level must also fill the magazine, while the base getters checked below keep
        // the unlevelled values.
        w.SetLevel(c.level);
        EXPECT_NEAR(w.WeaponDamage(), c.damage, 1e-4f);
        EXPECT_NEAR(w.WeaponShootCooldown(), c.cooldown, 1e-5f);
        EXPECT_NEAR(w.WeaponRecoilForce(), c.recoil, 1e-4f);
        EXPECT_EQ(w.MaxAmmo(), c.ammo);
        EXPECT_EQ(w.currentAmmo, c.ammo);
        EXPECT_FLOAT_EQ(w.WeaponBaseDamage(), 10);
        EXPECT_FLOAT_EQ(w.WeaponBaseShootCooldown(), 0.5f);
        EXPECT_FLOAT_EQ(w.WeaponBaseRecoilForce(), 10);
    }
}

TEST(WeaponValues, UpgradePriceRoundsHalvesToEven) {
    Weapon w;
    w.priceCoin = 100;
    // The price grows by a quarter per level before rounding: level 3 is 100 * 1.25^3 = 195.31, so
    // 195.
    const int expected[] = {100, 125, 156, 195, 244, 305};
    for (int lv = 0; lv < 6; ++lv) {
        w.SetLevel(lv);
        EXPECT_EQ(w.PriceUpgrade(), expected[lv]) << "level " << lv;
    }
    // Level 1 puts both prices below exactly on a half. Rounding halves up would also give 8 for
    // the second, so it is the first, 2.5 to 2, that tells the two rules apart.
    w.SetLevel(1);
    w.priceCoin = 2;  // 2.5
    EXPECT_EQ(w.PriceUpgrade(), 2);
    w.priceCoin = 6;  // 7.5
    EXPECT_EQ(w.PriceUpgrade(), 8);
    EXPECT_TRUE(w.CanBuyWithCoin());
    // A price of zero means not for sale for coins, rather than free.
    w.priceCoin = 0;
    EXPECT_FALSE(w.CanBuyWithCoin());
}

// Fires real weapons in a physics world. Every weapon from Make reports its projectiles into the
// one list, so a test using several weapons must clear it or look only at the newest entry.
struct ShootTest : ::testing::Test {
    World world;
    Hub holder = MakeHub(*world.scene, "Holder", 9);
    // References rather than pointers, because a projectile can be destroyed while a test still
    // holds it; such an entry then tests false.
    std::vector<Ref<Bullet>> fired;

    float nextHeight = 5;

    /// A weapon lying as the drops leave it (turned 90 degrees about y), each above the last.
    Weapon* Make(const nlohmann::json& json) {
        GameObject* g = world.Build(json, {0, nextHeight, 0}, Quat::Euler(0, 90, 0));
        nextHeight += 3;
        auto* w = g->GetComponent<Weapon>();
        w->OnProjectileCreated.Subscribe(this, [this](Bullet* b) { fired.emplace_back(b); });
        world.Frames(1);
        return w;
    }
    /// Ready to fire now: the cooldown has passed.
    void Cool(Weapon* w) {
        // Both are needed: the flag lets a shot go in this frame, and the elapsed time, far above
        // the 0.5 s cooldown, keeps the next frame from clearing the flag again.
        w->sinceShoot = 10;
        w->canShoot = true;
    }
    // Signed angle in degrees from the muzzle's forward to the projectile's, measured about the
    // projectile's own right axis.
    float FanAngle(const Weapon* w, const Bullet* b) const {
        return Vec3::SignedAngle(w->muzzleTransform->transform().Forward(), b->transform().Forward(),
                                 b->transform().Right());
    }
};

TEST_F(ShootTest, EmptyOrCoolingWeaponsFireNothing) {
    Weapon* w = Make(WeaponJson("Single", 2));
    w->currentAmmo = 0;
    Cool(w);
    EXPECT_FALSE(w->Shoot({}));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(w->currentAmmo, 0);

    // Now there is ammunition but the cooldown has just begun, so each half of the test leaves a
    // single reason to refuse.
    w->currentAmmo = 2;
    w->sinceShoot = 0;
    world.Frames(1);
    EXPECT_FALSE(w->canShoot);
    EXPECT_FALSE(w->Shoot({}));
    EXPECT_TRUE(fired.empty());
}

TEST_F(ShootTest, TheCooldownIsCheckedOncePerFrame) {
    Weapon* w = Make(WeaponJson("Single", 5));
    w->sinceShoot = 10;
    world.Frames(1);
    ASSERT_TRUE(w->canShoot);
    // Both shots pass because firing does not clear canShoot; the next frame does.
    EXPECT_TRUE(w->Shoot({}));
    EXPECT_TRUE(w->Shoot({}));
    EXPECT_EQ(w->currentAmmo, 3);
    world.Frames(1);
    EXPECT_FALSE(w->Shoot({}));
    // With the frame above this makes 28 since the shots, and the next three make 31; the 0.5 s
    // cooldown must end between the two.
    world.Frames(27);
    EXPECT_FALSE(w->canShoot);
    world.Frames(3);
    EXPECT_TRUE(w->canShoot);
}

TEST_F(ShootTest, ABurstIsFiredInFullEvenPastTheLastRound) {
    Weapon* w = Make(WeaponJson("Burst", 1, 1, 3));
    holder.fighting->PickupWeapon(w, false);
    ASSERT_EQ(w->owner.Get(), holder.info);
    int changes = 0;
    // A pickup counts 10 and a loss 1, so the total of 1 expected below means exactly one loss and
    // no pickup.
    holder.fighting->OnWeaponChange.Subscribe(this, [&changes](bool has) { changes += has ? 10 : 1; });
    Cool(w);
    EXPECT_TRUE(w->Shoot({}));
    // The whole burst is charged at the first shot: 1 - 3 = -2.
    EXPECT_EQ(w->currentAmmo, -2);
    // Dropped at once; the rest of the burst follows every 0.05 s from the muzzle, unowned.
    EXPECT_FALSE(holder.fighting->hasWeapon());
    EXPECT_FALSE(w->owner);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->shooter.Get(), holder.info);
    world.Frames(9);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_FALSE(fired[2]->shooter);
    // The emptied weapon removes itself: it must still exist 59 frames after the shot and be gone
    // by 64.
    const Ref<Weapon> ref(w);
    world.Frames(50);
    EXPECT_TRUE(ref);
    world.Frames(5);
    EXPECT_FALSE(ref);
}

TEST_F(ShootTest, AFanTurnsEachProjectileAboutItsOwnAxis) {
    struct Case {
        int count;
        std::vector<float> angles;
    };
    // The steps are 10 degrees and start at -10 * (count / 2) in whole numbers. A fan of 4
    // therefore starts at -20 and ends at 10, leaning to one side, while odd fans are symmetrical.
    const Case cases[] = {{3, {-10, 0, 10}}, {4, {-20, -10, 0, 10}}, {1, {0}}, {5, {-20, -10, 0, 10, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        fired.clear();
        Weapon* w = Make(WeaponJson("Multiple", 3, c.count));
        Cool(w);
        ASSERT_TRUE(w->Shoot({}));
        EXPECT_EQ(w->currentAmmo, 2);  // a fan costs one round
        ASSERT_EQ(fired.size(), c.angles.size());
        for (size_t i = 0; i < fired.size(); ++i) EXPECT_NEAR(FanAngle(w, fired[i].Get()), c.angles[i], 0.01f);
        // The turn takes effect at the first physics step, when the projectile re-reads its axis.
        world.Frames(1);
        for (size_t i = 0; i < fired.size(); ++i) {
            if (!fired[i]) continue;
            Vec3 v = fired[i]->body()->Velocity();
            EXPECT_NEAR(Vec3::Angle(v, fired[i]->transform().Forward()), 0, 0.5f);
            EXPECT_NEAR(v.Magnitude(), fired[i]->speed, 0.5f);
        }
    }
}

TEST_F(ShootTest, SingleShotsSpreadWithinTheirAngleAndKickTheHolder) {
    Weapon* w = Make(WeaponJson("Single", 40, 1, 1, 5));
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        Cool(w);
        ASSERT_TRUE(w->Shoot({}));
        float a = FanAngle(w, fired.back().Get());
        EXPECT_LE(std::fabs(a), 5.0f + 1e-3f);
        // Sorts the angles into whole degrees, rounding down, so -0.3 falls in -1 and 0.3 in 0.
        // More than four different values show that the spread really varies.
        seen.insert(static_cast<int>(std::floor(a)));
    }
    EXPECT_GT(seen.size(), 4u);

    // Recoil: the holder's hand is pushed back along the muzzle by the levelled recoil.
    GameObject* hand = world.scene->CreateObject("HandR", holder.root);
    hand->transform().SetPosition({0, 40, 0});
    auto* rb = hand->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(2);
    hand->AddComponent<SphereCollider>();
    holder.info->holderRig = rb;
    Weapon* pistol = Make(WeaponJson("Single", 5));
    // The owner is set directly, without PickupWeapon, so the hand is only told of the recoil and
    // does not take up the weapon.
    pistol->owner = holder.info;
    Vec3 forward = pistol->muzzleTransform->transform().Forward();
    Cool(pistol);
    ASSERT_TRUE(pistol->Shoot({}));
    world.Frames(1);
    // Recoil acts as an impulse, so the speed is force over mass: 10 / 2 = 5, against the muzzle's
    // forward.
    EXPECT_NEAR(Vec3::Dot(rb->Velocity(), forward), -pistol->WeaponRecoilForce() / 2, 0.05f);
}

TEST(WeaponCatalogue, IdsRunFromZeroAndEveryRecordFitsTheShop) {
    const auto& list = Content::Json("catalogue/weapons").at("weapons");
    ASSERT_GE(list.size(), 12u);
    std::set<Weapon_Attack_Type> types;
    auto audio = CreateNullAudio();
    World world;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string path = list[i].get<std::string>();
        SCOPED_TRACE(path);
        // All weapons are built at the same point, which does no harm because no frame is run.
        GameObject* g = world.scene->Instantiate(Content::GetTemplate(path), {0, 5, 0}, Quat::Euler(0, 90, 0));
        auto* w = g->GetComponent<Weapon>();
        ASSERT_NE(w, nullptr);
        // The id is the position in the list, so inserting a weapon in the middle shifts the ids
        // of those after it.
        EXPECT_EQ(w->id, static_cast<int>(i));
        types.insert(w->attackType);
        EXPECT_GT(w->damage, 0);
        // The limit holds for a whole fan: five projectiles may do 20 each. A count of zero is
        // taken as one.
        EXPECT_LE(w->damage * std::max(1, w->multipleShotCount), 100);
        EXPECT_GT(w->shootCooldown, 0);
        EXPECT_LE(w->shootCooldown, 1);
        EXPECT_LE(w->recoilForce, 500);
        EXPECT_GT(w->priceCoin, 0);
        EXPECT_FALSE(w->itemName.empty());
        EXPECT_TRUE(audio->HasClip(w->shootSound)) << w->shootSound;
        ASSERT_NE(w->muzzleFlash, nullptr);
        auto* sprite = g->GetComponentInChildren<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->sprite, w->sprName);
        EXPECT_EQ(sprite->sortingLayer, "Top");
        // A burst never pays for more rounds than the level adds, so ammunition stays whole bursts.
        if (w->attackType == Weapon_Attack_Type::Burst) {
            EXPECT_EQ(w->baseAmmo % w->burstShotCount, 0);
            EXPECT_EQ(w->upgradeAmmo % w->burstShotCount, 0);
        }
        // The barrel points along the weapon's right axis, and so does the muzzle.
        EXPECT_NEAR(Vec3::Angle(w->muzzleTransform->transform().Forward(), g->transform().Right()), 0, 0.01f);
    }
    // Each of the five attack types must have at least one weapon in the catalogue.
    EXPECT_EQ(types.size(), 5u);
}

}  // namespace

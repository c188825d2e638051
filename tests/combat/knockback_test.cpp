// The pushes of blows, shots and recoil are fixed impulses, so what they do depends
// on how heavy the stickman template is. These run the real template on a floor:
// a hit must jolt a stickman, not throw it across the arena.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "combat/character_punch.h"
#include "combat/projectiles.h"
#include "combat_fixture.h"

using namespace lb;
using namespace lb::test;

namespace {

struct KnockbackTest : ::testing::Test {
    World world;
    CharacterInformation* info = nullptr;

    void SetUp() override {
        world.Wall({0, -1, 0}, {4, 2, 80}, "Ground", "Floor");
        GameObject* root = world.scene->Instantiate(Content::GetTemplate("stickman"), {0, 1.2f, 0});
        info = root->GetComponent<CharacterInformation>();
        info->SetOutFit(OutfitData{});
        info->characterHealth->Respawn(100000);
        info->DeFreeze();
        world.Frames(60);
    }
    CharacterPart* Part(const char* name) const {
        return info->gameObject()->Find(name)->GetComponent<CharacterPart>();
    }
    /// How far the main body has gone a second after a push on one part.
    float DriftAfter(const char* part, float impulse) {
        const Vec3 start = info->mainRig->Position();
        Part(part)->TakeDamage(0, nullptr, Vec3::Forward() * impulse);
        world.Frames(60);
        return Vec3::Distance(info->mainRig->Position(), start);
    }
};

TEST_F(KnockbackTest, ABlowOrABulletMovesAStandingStickmanAUnitOrTwo) {
    struct Case {
        const char* what;
        const char* part;
        float impulse;
    };
    const Case cases[] = {
        {"a punch on the chest", "Chest", CharacterPunch::kPush * 1.5f},
        {"a bullet on the head", "Head", Bullet::kHitPush},
        {"a bullet on a hand", "HandL", Bullet::kHitPush},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float drift = DriftAfter(c.part, c.impulse);
        EXPECT_GT(drift, 0.1f);
        EXPECT_LT(drift, 3.0f);
    }
}

TEST_F(KnockbackTest, TheStrongestFanShotRecoilIsAStepBack) {
    // A fan shot shoves the main body with 20 times the weapon's recoil.
    float strongest = 0;
    for (const auto& path : Content::Json("catalogue/weapons").at("weapons"))
        for (const auto& c : Content::Json(path.get<std::string>()).at("components"))
            if (c.value("type", "") == "Weapon" && c.value("attackType", "") == "Multiple")
                strongest = std::max(strongest, c.value("recoilForce", 0.0f));
    ASSERT_GT(strongest, 0);
    const Vec3 start = info->mainRig->Position();
    info->mainRig->AddForce(Vec3::Back() * (20.0f * strongest), ForceMode::Impulse);
    world.Frames(60);
    EXPECT_LT(Vec3::Distance(info->mainRig->Position(), start), 1.5f);
}

}  // namespace

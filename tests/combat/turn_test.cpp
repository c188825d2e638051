// Turning round with the real template: its parts are held in the plane by the physics, so
// the stickman turns in one step, a 180° turn of every body about the vertical through the
// hip. The joints must come out as they went in, the body must stay in the plane, and what
// it holds must turn with it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "body/character_rotation.h"
#include "combat/weapon.h"
#include "combat_fixture.h"

using namespace lb;
using namespace lb::test;

namespace {

struct TurnTest : ::testing::Test {
    World world;
    CharacterInformation* info = nullptr;
    CharacterRotation* rotation = nullptr;

    void SetUp() override {
        world.Wall({0, -1, 0}, {4, 2, 80}, "Ground", "Floor");
        GameObject* root = world.scene->Instantiate(Content::GetTemplate("stickman"), {0, 1.2f, 0});
        info = root->GetComponent<CharacterInformation>();
        rotation = root->GetComponent<CharacterRotation>();
        info->SetOutFit(OutfitData{});
        info->characterHealth->Respawn(100000);
        info->DeFreeze();
        world.Frames(60);
    }
    std::vector<Rigidbody*> Parts() const { return info->gameObject()->GetComponentsInChildren<Rigidbody>(); }
    /// Each joint's connected body as seen from its own body: what a turn must leave alone.
    std::vector<Quat> JointRelations() const {
        std::vector<Quat> out;
        for (ConfigurableJoint* j : info->gameObject()->GetComponentsInChildren<ConfigurableJoint>())
            if (j->connectedBody)
                out.push_back(j->transform().Rotation().Inverse() * j->connectedBody->transform().Rotation());
        return out;
    }
    bool Turned() const { return info->mainRig->transform().Right().x < 0; }
};

TEST_F(TurnTest, LookingTheOtherWayTurnsTheWholeBodyInOneStepAndKeepsItsJoints) {
    for (Rigidbody* rb : Parts()) ASSERT_TRUE(rb->IsPlanar()) << rb->gameObject()->name;
    ASSERT_FALSE(Turned());
    const float hipZ = info->mainRig->transform().Position().z;
    const std::vector<Quat> before = JointRelations();
    // Moving along +z with every part spinning: the turn keeps the one and drops the other.
    for (Rigidbody* rb : Parts()) {
        rb->SetVelocity(rb->Velocity() + Vec3{0, 0, 2});
        rb->SetAngularVelocity({3, 0, 0});
    }

    rotation->lookingRight = true;
    world.Frames(1);
    ASSERT_TRUE(Turned()) << "one frame is enough";
    EXPECT_LT(info->mainRig->transform().Forward().z, -0.9f) << "looking right faces -z";
    // A mirror instead of a turn, or a turn about another axis, would put joints tens of degrees off.
    const std::vector<Quat> after = JointRelations();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_LT(Quat::Angle(after[i], before[i]), 8.0f) << "joint " << i;
    EXPECT_NEAR(info->mainRig->transform().Position().z, hipZ + 2 * kFrame, 0.05f) << "it turns on the spot";
    for (Rigidbody* rb : Parts()) {
        EXPECT_NEAR(rb->Velocity().z, 2, 0.5f) << rb->gameObject()->name << ": the whole keeps going";
        EXPECT_LT(rb->AngularVelocity().Magnitude(), 1.5f) << rb->gameObject()->name << ": its spin is dropped";
    }

    // Turned, it stands and runs as before, and stays in the plane; looking back turns it back.
    world.Frames(120);
    EXPECT_TRUE(Turned());
    EXPECT_GT(info->headTransform->transform().Position().y, info->mainRig->Position().y + 0.4f) << "still on its feet";
    for (Rigidbody* rb : Parts()) EXPECT_EQ(rb->transform().Position().x, 0.0f) << rb->gameObject()->name;
    rotation->lookingRight = false;
    world.Frames(1);
    EXPECT_FALSE(Turned());
}

TEST_F(TurnTest, AHeldWeaponTurnsWithTheHandTheFrozenWaitAndTheDeadDoNotTurn) {
    const auto& list = Content::Json("catalogue/weapons").at("weapons");
    GameObject* g = world.scene->Instantiate(Content::GetTemplate(list[0].get<std::string>()),
                                             info->mainRig->Position(), Quat::Euler(0, 90, 0));
    Weapon* weapon = g->GetComponent<Weapon>();
    info->gameObject()->GetComponent<CharacterFighting>()->PickupWeapon(weapon, true);
    world.Frames(30);
    // Transforms, not bodies: a body reports where the last physics step left it.
    const Transform& hand = info->holderRig->transform();
    const Transform& hip = info->mainRig->transform();
    const float heldAt = Vec3::Distance(weapon->transform().Position(), hand.Position());
    const float side = weapon->transform().Position().z - hip.Position().z;
    ASSERT_GT(std::fabs(side), 0.1f);

    rotation->lookingRight = true;
    world.Frames(1);
    ASSERT_TRUE(Turned());
    EXPECT_NEAR(Vec3::Distance(weapon->transform().Position(), hand.Position()), heldAt, 0.05f)
        << "the weapon is still in the hand";
    EXPECT_LT((weapon->transform().Position().z - hip.Position().z) * side, 0.0f)
        << "and on the other side of the hip";

    info->Freeze(true);
    rotation->lookingRight = false;
    world.Frames(5);
    EXPECT_TRUE(Turned()) << "a frozen body waits";
    info->DeFreeze();
    world.Frames(1);
    EXPECT_FALSE(Turned()) << "and turns once it thaws";

    rotation->lookingRight = true;
    world.Frames(1);
    ASSERT_TRUE(Turned());
    info->characterHealth->TakeDamage(1e6f, nullptr, false);
    world.Frames(1);
    ASSERT_FALSE(info->isAlive);
    rotation->lookingRight = false;
    world.Frames(30);
    EXPECT_TRUE(Turned()) << "a body that has died lies as it fell";
}

}  // namespace

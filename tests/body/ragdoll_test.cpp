// The stickman template's ragdoll: stiff in life, limp in death, stiff again after a respawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "body/character_information.h"
#include "body/character_ragdoll.h"
#include "combat/character_health.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"

using namespace lb;

namespace {
struct Fallen {
    Scene scene{1};
    CharacterInformation* info = nullptr;
    Rigidbody* hip = nullptr;
    Rigidbody* chest = nullptr;
    ConfigurableJoint* waist = nullptr;

    Fallen() {
        Prefs::Use(scene, KeyValueStore::OpenInMemory());
        auto* physics = scene.AddSystem(std::make_unique<PhysicsWorld>());
        physics->SetLayers(LayerMatrix::FromContent("physics/layers"));
        GameObject* floor = scene.CreateObject("Floor");
        floor->tag = "Ground";
        floor->transform().SetPosition({0, -1, 0});
        floor->AddComponent<BoxCollider>()->size = {2, 2, 40};
        GameObject* root = scene.Instantiate(Content::GetTemplate("stickman"), {0, 1.2f, 0});
        root->SetLayerInTree(9);
        info = root->GetComponent<CharacterInformation>();
        info->SetOutFit(OutfitData{});
        info->characterHealth->Respawn(100);
        info->DeFreeze();
        for (Rigidbody* rb : root->GetComponentsInChildren<Rigidbody>(true)) {
            if (rb->gameObject()->name == "Hip") hip = rb;
            if (rb->gameObject()->name == "Chest") chest = rb;
            if (rb->gameObject()->name == "Torso") waist = rb->gameObject()->GetComponent<ConfigurableJoint>();
        }
        scene.RunFrames(30);
    }
    /// Angle between the hip's and the chest's up axes in the play plane, in degrees.
    float SpineBend() const {
        const Vec3 a = hip->transform().Up(), b = chest->transform().Up();
        return Vec3::Angle({0, a.y, a.z}, {0, b.y, b.z});
    }
    /// Folds the trunk: chest one way, hip the other, over a second.
    float Fold() {
        float most = 0;
        for (int i = 0; i < 60; ++i) {
            chest->AddTorque({6000, 0, 0}, ForceMode::Acceleration);
            hip->AddTorque({-6000, 0, 0}, ForceMode::Acceleration);
            scene.RunFrames(1);
            most = std::max(most, SpineBend());
        }
        return most;
    }
};
}  // namespace

TEST(Ragdoll, TheDeadBendAtTheSpineBeyondLifesLimit) {
    Fallen alive;
    ASSERT_NE(alive.hip, nullptr);
    ASSERT_NE(alive.chest, nullptr);
    const float lifeBend = alive.Fold();
    // Two spine joints of 10 degrees each in life (a little more while the solver catches up).
    EXPECT_LT(lifeBend, 27.0f);

    Fallen dead;
    dead.info->characterHealth->TakeDamage(1000, nullptr, false);
    ASSERT_FALSE(dead.info->isAlive);
    EXPECT_TRUE(dead.info->gameObject()->GetComponent<CharacterRagdoll>()->Limp());
    EXPECT_GT(dead.Fold(), 45.0f);

    // A respawn gives life's limits back.
    const float deathLow = dead.waist->lowAngularXLimit;
    dead.info->characterHealth->Respawn(100);
    EXPECT_LT(deathLow, -10.0f);
    EXPECT_FLOAT_EQ(dead.waist->lowAngularXLimit, -10.0f);
    EXPECT_FLOAT_EQ(dead.waist->highAngularXLimit, 10.0f);
}

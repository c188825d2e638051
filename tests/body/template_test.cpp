// The stickman template itself: a stickman sent tumbling through the air must come
// down feet first. Only its shins and feet take the pull that grows with air time
// (the rest sits directly under the root, which carries the ignore tag), so that
// pull swings the legs under the body.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "body/character_information.h"
#include "combat/character_health.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

using namespace lb;

namespace {

struct Tumble {
    const char* name;
    Vec3 upperKick;  ///< velocity change of head and chest
    Vec3 lowerKick;  ///< velocity change of feet and shins
};

void PrintTo(const Tumble& t, std::ostream* os) { *os << t.name; }

struct StickmanInTheAir : ::testing::TestWithParam<Tumble> {
    Scene scene{7};
    CharacterInformation* info = nullptr;
    float standOffset = 0;

    void SetUp() override {
        scene.AddSystem(std::make_unique<PhysicsWorld>());
        GameObject* root = scene.Instantiate(Content::GetTemplate("stickman"), {0, 40, 0});
        info = root->GetComponent<CharacterInformation>();
        standOffset = HeadOverHip();
        info->SetOutFit(OutfitData{});
        info->characterHealth->Respawn(100);
        info->DeFreeze();
        scene.RunFrames(2);
    }
    float HeadOverHip() const {
        return info->headTransform->transform().Position().y - info->mainRig->Position().y;
    }
    void Kick(std::initializer_list<const char*> names, Vec3 change) {
        for (Rigidbody* rb : info->gameObject()->GetComponentsInChildren<Rigidbody>(true))
            for (const char* n : names)
                if (rb->gameObject()->name == n) rb->AddForce(change, ForceMode::VelocityChange);
    }
};

TEST_P(StickmanInTheAir, ComesDownFeetFirst) {
    const Tumble& t = GetParam();
    Kick({"Head", "Chest"}, t.upperKick);
    Kick({"FootL", "FootR", "LowerLegL", "LowerLegR"}, t.lowerKick);
    float lowest = 1e9f;
    for (int i = 0; i < 30; ++i) {
        scene.RunFrames(1);
        lowest = std::min(lowest, HeadOverHip());
    }
    // Thrown over: the head has gone below the hips at some point in the first half second.
    EXPECT_LT(lowest, 0.0f) << "the kick should turn the body over";
    // A second later, still falling, the head is back above the hips and stays there.
    scene.RunFrames(60);
    float worst = 1e9f;
    for (int i = 0; i < 30; ++i) {
        scene.RunFrames(1);
        worst = std::min(worst, HeadOverHip());
    }
    EXPECT_FALSE(info->isGrounded);
    EXPECT_GT(worst, 0.6f * standOffset);
}

INSTANTIATE_TEST_SUITE_P(Kicks, StickmanInTheAir,
                         ::testing::Values(Tumble{"HeadOverHeelsForward", {0, 0, 14}, {0, 0, -14}},
                                           Tumble{"HeadOverHeelsBackward", {0, 0, -14}, {0, 0, 14}},
                                           Tumble{"ThrownUpsideDown", {0, -12, 14}, {0, 16, -8}}),
                         [](const ::testing::TestParamInfo<Tumble>& i) { return i.param.name; });

}  // namespace

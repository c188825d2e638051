// Fast projectiles against thin scenery and thin body parts: always a hit, never through.
#include "physics_fixture.h"

using namespace lbtest;

namespace {
constexpr float kSpeed = 100;
constexpr float kRadius = 0.1f;
constexpr float kThickness = 0.15f;
constexpr float kTargetX = 5;

struct Shot {
    Rigidbody* projectile;
    ContactLog* log;
    Rigidbody* target;  ///< null for scenery
    GameObject* targetObj;
};

Shot Fire(PhysicsScene& s, bool dynamicTarget, float start, bool compoundTarget) {
    GameObject* t = s.Object("Target", {kTargetX, 0, 0});
    Shot shot{};
    if (compoundTarget) {
        // A body part made of two shapes on child objects.
        GameObject* front = s.Object("Front", {kTargetX, 0, 0}, t);
        GameObject* back = s.Object("Back", {kTargetX, 1, 0}, t);
        s.AddBox(front, {kThickness, 1, 1});
        s.AddBox(back, {kThickness, 1, 1});
    } else {
        s.AddBox(t, {kThickness, 2, 2});
    }
    if (dynamicTarget) shot.target = s.Body(t, 1, false);
    shot.targetObj = t;
    GameObject* p = s.Object("Projectile", {start, 0, 0});
    s.AddSphere(p, kRadius);
    shot.projectile = s.Body(p, 0.05f, false);
    shot.projectile->SetContinuous(true);
    shot.projectile->SetVelocity({kSpeed, 0, 0});
    shot.log = p->AddComponent<ContactLog>();
    return shot;
}
}  // namespace

TEST(PhysicsContinuous, FastProjectileNeverPassesAThinTarget) {
    struct Case {
        const char* name;
        bool dynamicTarget;
        bool compound;
    };
    const Case cases[] = {
        {"scenery wall", false, false},
        {"body part", true, false},
        {"body part of two shapes", true, true},
    };
    const float travel = kSpeed * kStep;  // 1.67 per step: ten times the target's thickness
    for (const Case& c : cases) {
        for (int phase = 0; phase < 8; ++phase) {
            PhysicsScene s;
            float start = kTargetX - 4 - travel * phase / 8.0f;
            Shot shot = Fire(s, c.dynamicTarget, start, c.compound);
            std::string what = std::string(c.name) + ", phase " + std::to_string(phase);
            for (int i = 0; i < 20; ++i) {
                s.Step();
                float front = shot.targetObj->transform().Position().x - kThickness / 2;
                float p = shot.projectile->Position().x;
                ASSERT_LT(p, front + 0.05f) << what << ", step " << i << ": went through";
            }
            EXPECT_GE(shot.log->enter, 1) << what;
            EXPECT_EQ(shot.log->lastEnter.gameObject, shot.targetObj) << what;
            if (c.dynamicTarget) EXPECT_GT(shot.target->Velocity().x, 0.5f) << what << ": the hit pushes the target";
        }
    }
}

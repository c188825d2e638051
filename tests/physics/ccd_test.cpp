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
    GameObject* facing;  ///< the object of the shape in the projectile's path
};

Shot Fire(PhysicsScene& s, bool dynamicTarget, float start, bool compoundTarget, bool compoundProjectile) {
    GameObject* t = s.Object("Target", {kTargetX, 0, 0});
    Shot shot{};
    if (compoundTarget) {
        // A body part made of two shapes on child objects.
        GameObject* front = s.Object("Front", {kTargetX, 0, 0}, t);
        GameObject* back = s.Object("Back", {kTargetX, 1, 0}, t);
        s.AddBox(front, {kThickness, 1, 1});
        s.AddBox(back, {kThickness, 1, 1});
        shot.facing = front;
    } else {
        s.AddBox(t, {kThickness, 1, 1});
        shot.facing = t;
    }
    if (dynamicTarget) shot.target = s.Body(t, 1, false);
    shot.targetObj = t;
    GameObject* p = s.Object("Projectile", {start, 0, 0});
    s.AddSphere(p, kRadius);
    if (compoundProjectile) s.AddSphere(p, kRadius * 0.5f, {-0.3f, 0, 0});  // an arrow's tail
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
        bool compoundTarget;
        bool compoundProjectile;
    };
    const Case cases[] = {
        {"scenery wall", false, false, false},
        {"body part", true, false, false},
        {"body part of two shapes", true, true, false},
        {"two-shape projectile, wall", false, false, true},
        {"two-shape projectile, body part", true, false, true},
    };
    const float travel = kSpeed * kStep;  // 1.67 per step: ten times the target's thickness
    for (const Case& c : cases) {
        for (int phase = 0; phase < 8; ++phase) {
            PhysicsScene s;
            float start = kTargetX - 4 - travel * phase / 8.0f;
            Shot shot = Fire(s, c.dynamicTarget, start, c.compoundTarget, c.compoundProjectile);
            std::string what = std::string(c.name) + ", phase " + std::to_string(phase);
            for (int i = 0; i < 20; ++i) {
                s.Step();
                // In the struck shape's own frame (the target may spin): while level with the
                // shape, the projectile's centre never crosses its middle.
                Vec3 local = shot.facing->transform().InverseTransformPoint(shot.projectile->Position());
                if (std::fabs(local.y) < 0.5f && std::fabs(local.z) < 0.5f) {
                    ASSERT_LT(local.x, 0) << what << ", step " << i << ": went through";
                }
            }
            EXPECT_GE(shot.log->enter, 1) << what;
            EXPECT_EQ(shot.log->lastEnter.gameObject, shot.targetObj) << what;
            if (c.dynamicTarget) {
                EXPECT_GT(shot.target->Velocity().x, 0.5f) << what << ": the hit pushes the target";
            }
        }
    }
}

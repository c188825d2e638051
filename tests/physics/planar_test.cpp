// Bodies held in the plane x = 0 by the solver, and the planar hinge built between two of
// them: nothing out of the plane may move them, in either of the two ways a stickman can
// face, and the hinge must hold its anchor and limits as the full joint does.
#include "physics_fixture.h"

using namespace lbtest;

namespace {
/// Half a turn about world up: how a turned stickman's parts sit.
const Quat kTurned{0, 1, 0, 0};

/// A heavy, weightless planar block with a planar bar hanging from it by a joint whose axis is x.
struct Pendulum {
    Rigidbody* top;
    Rigidbody* bar;
    ConfigurableJoint* joint;
    /// The bar's angle about the top's x axis, in degrees.
    float Angle() const {
        const Transform& t = top->transform();
        return Vec3::SignedAngle(t.Up(), bar->transform().Up(), t.Right());
    }
    float AnchorGap() const {
        return Vec3::Distance(bar->transform().TransformPoint(joint->anchor), top->transform().Position());
    }
};

Pendulum MakePendulum(PhysicsScene& s, const Quat& facing) {
    GameObject* top = s.Object("Top", {0, 2, 0});
    top->transform().SetRotation(facing);
    s.AddBox(top, {0.3f, 0.3f, 0.3f});
    GameObject* bar = s.Object("Bar", {0, 1.5f, 0});
    bar->transform().SetRotation(facing);
    s.AddCapsule(bar, 0.05f, 1);
    Pendulum p{s.Body(top, 1000, false), s.Body(bar, 2, false), nullptr};
    p.joint = bar->AddComponent<ConfigurableJoint>();
    p.joint->connectedBody = p.top;
    p.joint->anchor = {0, 0.5f, 0};
    p.joint->angularYMotion = p.joint->angularZMotion = JointMotion::Locked;
    p.top->SetPlanar(true);
    p.bar->SetPlanar(true);
    return p;
}
}  // namespace

TEST(PhysicsPlanar, ABodyHeldInThePlaneMovesAndTurnsOnlyInIt) {
    for (const Quat& facing : {Quat::Identity(), kTurned}) {
        SCOPED_TRACE(facing == kTurned ? "turned" : "as built");
        PhysicsScene s;
        s.Floor(0);
        GameObject* g = s.Object("Block", {0, 1, 0});
        g->transform().SetRotation(facing);
        s.AddBox(g, {0.4f, 0.2f, 0.6f});
        Rigidbody* rb = s.Body(g, 3);
        rb->SetPlanar(true);
        s.Step();
        // Pushes, torques and set velocities out of the plane, with some in it.
        rb->SetVelocity({4, 0, 1});
        rb->SetAngularVelocity({2, 5, -5});
        for (int i = 0; i < 60; ++i) {
            rb->AddForce({30, 0, 0});
            rb->AddTorque({0, 3, 3});
            rb->AddForceAtPosition({0, 2, 0}, g->transform().Position() + Vec3{0.3f, 0, 0.3f});
            s.Step();
        }
        EXPECT_EQ(g->transform().Position().x, 0.0f);
        EXPECT_NE(g->transform().Position().z, 0.0f) << "in-plane motion still happens";
        EXPECT_LT(Vec3::Angle(g->transform().Right(), facing * Vec3::Right()), 0.01f) << "turned about x only";
        EXPECT_EQ(rb->Velocity().x, 0.0f);

        rb->SetPlanar(false);  // and free again: the same push now leaves the plane
        rb->AddForce({300, 0, 0});
        s.Step(5);
        EXPECT_GT(std::fabs(g->transform().Position().x), 0.01f);
    }
}

TEST(PhysicsPlanar, APlanarHingeHoldsItsAnchorAndItsLimitsFacingEitherWay) {
    struct Case {
        const char* name;
        JointMotion motion;
        float low, high;
        float least, most;  ///< the range the bar must stay in, pushed both ways
    };
    const Case cases[] = {
        {"limited", JointMotion::Limited, -20, 45, -23, 48},
        {"locked", JointMotion::Locked, 0, 0, -3, 3},
        {"free", JointMotion::Free, 0, 0, -180, 180},
    };
    for (const Quat& facing : {Quat::Identity(), kTurned}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (facing == kTurned ? ", turned" : ", as built"));
            PhysicsScene s;
            Pendulum p = MakePendulum(s, facing);
            p.joint->angularXMotion = c.motion;
            p.joint->lowAngularXLimit = c.low;
            p.joint->highAngularXLimit = c.high;
            float least = 0, most = 0, gap = 0;
            for (float torque : {20.0f, -20.0f}) {
                for (int i = 0; i < 90; ++i) {
                    p.bar->AddTorque(p.top->transform().Right() * torque);
                    s.Step();
                    least = std::min(least, p.Angle());
                    most = std::max(most, p.Angle());
                    gap = std::max(gap, p.AnchorGap());
                }
            }
            EXPECT_GE(least, c.least);
            EXPECT_LE(most, c.most);
            if (c.motion == JointMotion::Limited) {
                EXPECT_GT(most, c.high - 5) << "it reaches the limit the positive way";
                EXPECT_LT(least, c.low + 5) << "and the negative way";
            }
            if (c.motion == JointMotion::Free) EXPECT_GT(most - least, 90) << "nothing holds it";
            EXPECT_LT(gap, 0.02f) << "the anchor holds";
            EXPECT_EQ(p.bar->transform().Position().x, 0.0f);
        }
    }
}

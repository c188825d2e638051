// Bodies and their objects: kinematic following, moving objects by code, write-back
// through nested objects, shapes from several colliders, and bodies that never sleep.
#include "physics_fixture.h"

using namespace lbtest;

TEST(PhysicsBodies, KinematicFollowsItsObjectAndLeavesNoStaleVelocity) {
    PhysicsScene s;
    Rigidbody* rb = s.Ball({0, 20, 0});
    s.Seconds(0.5f);
    ASSERT_LT(rb->Velocity().y, -4);

    rb->SetKinematic(true);
    EXPECT_EQ(rb->Velocity(), Vec3{}) << "a kinematic body has no velocity of its own";
    Vec3 p = rb->transform().Position();
    for (int i = 0; i < 30; ++i) {
        p += Vec3{0.05f, 0, 0};  // 3 units per second sideways, by code
        rb->transform().SetPosition(p);
        s.Step();
        EXPECT_EQ(rb->transform().Position(), p) << "physics never moves a kinematic body";
        EXPECT_EQ(rb->Velocity(), Vec3{});
    }
    EXPECT_NEAR(rb->Position().x, p.x, 1e-5f);

    rb->SetKinematic(false);
    s.Step();
    // Only this step's gravity: neither the old fall nor the sideways motion carries over.
    EXPECT_NEAR(rb->Velocity().x, 0, 1e-4f);
    EXPECT_NEAR(rb->Velocity().y, -9.81f * kStep, 1e-3f);
    EXPECT_LT(rb->transform().Position().y, p.y);
}

TEST(PhysicsBodies, KinematicBodyPushesWhatItMovesInto) {
    PhysicsScene s;
    s.Floor();
    Rigidbody* crate = s.Ball({2, 0.5f, 0});
    GameObject* paddle = s.Object("Paddle", {0, 0.5f, 0});
    s.AddBox(paddle, {0.5f, 1, 1});
    Rigidbody* prb = s.Body(paddle, 1);
    prb->SetKinematic(true);
    s.Step(10);
    for (int i = 0; i < 60; ++i) {
        paddle->transform().Translate({0.05f, 0, 0});
        s.Step();
    }
    EXPECT_GT(crate->Position().x, paddle->transform().Position().x + 0.7f) << "pushed ahead, not overlapped";
    EXPECT_NEAR(paddle->transform().Position().x, 3.0f, 1e-4f);
}

TEST(PhysicsBodies, MovingARootByCodeTeleportsEveryBodyBelowIt) {
    PhysicsScene s;
    GameObject* root = s.Object("Stickman", {0, 10, 0});
    GameObject* hip = s.Object("Hip", {0, 10, 0}, root);
    GameObject* chest = s.Object("Chest", {0, 11, 0}, root);
    s.AddBox(hip, {0.3f, 0.3f, 0.3f});
    s.AddBox(chest, {0.3f, 0.3f, 0.3f});
    Rigidbody* a = s.Body(hip, 1);
    Rigidbody* b = s.Body(chest, 1);
    s.Seconds(0.25f);
    Vec3 va = a->Velocity();
    root->transform().Translate({5, 3, 0});
    s.Step();
    EXPECT_NEAR(a->Position().x, 5, 1e-4f);
    EXPECT_NEAR(b->Position().x, 5, 1e-4f);
    EXPECT_NEAR(b->Position().y - a->Position().y, 1, 1e-3f) << "relative layout kept";
    EXPECT_NEAR(a->Velocity().y, va.y - 9.81f * kStep, 1e-3f) << "velocity kept through the teleport";
}

namespace {
// A ball body with another ball body on an object below it.
struct NestedBalls {
    GameObject* parent;
    GameObject* child;
    Rigidbody* parentBody;
    Rigidbody* childBody;
};
NestedBalls MakeNestedBalls(PhysicsScene& s, const Vec3& parentAt, const Vec3& childAt) {
    GameObject* parent = s.Object("Parent", parentAt);
    GameObject* child = s.Object("Child", childAt, parent);
    s.AddSphere(parent, 0.3f);
    s.AddSphere(child, 0.3f);
    return {parent, child, s.Body(parent, 1), s.Body(child, 1)};
}
}  // namespace

// A body moved by code between steps, by its own transform or a parent body's, starts the
// next step where it was put, whatever the steps before left untouched.
TEST(PhysicsBodies, ABodyMovedByCodeBetweenStepsStartsWhereItWasPut) {
    PhysicsScene s;
    auto [hip, hand, a, b] = MakeNestedBalls(s, {0, 10, 0}, {1, 10, 0});
    s.Seconds(0.25f);  // untouched steps first
    hand->transform().SetPosition({4, 20, 0});
    s.Step();
    EXPECT_NEAR(b->Position().x, 4, 1e-4f);
    EXPECT_NEAR(b->Position().y, 20, 0.1f);
    s.Step(3);
    hip->transform().SetPosition({-6, 30, 0});  // the hand, below it, goes along
    s.Step();
    EXPECT_NEAR(a->Position().x, -6, 1e-4f);
    EXPECT_NEAR(b->Position().x - a->Position().x, 4, 1e-3f);
}

TEST(PhysicsBodies, NestedBodiesAreWrittenBackParentsFirst) {
    PhysicsScene s;
    auto [parent, child, pb, cb] = MakeNestedBalls(s, {0, 10, 0}, {1, 12, 0});
    s.Seconds(0.5f);
    float fallen = 10 - parent->transform().Position().y;
    EXPECT_GT(fallen, 1);
    // Both fall freely; a child written before its parent would have moved twice.
    EXPECT_NEAR(child->transform().Position().y, 12 - fallen, 1e-3f);
    EXPECT_NEAR(child->transform().Position().x, 1, 1e-4f);
}

TEST(PhysicsBodies, BodiesNeverSleep) {
    PhysicsScene s;
    s.Floor();
    Rigidbody* rb = s.Ball({0, 0.5f, 0});
    s.Seconds(5);  // long past any sleep timer
    ASSERT_NEAR(rb->Position().y, 0.5f, 0.05f);
    rb->AddForce({0.5f, 0, 0});  // a tiny push still acts
    s.Step();
    EXPECT_GT(rb->Velocity().x, 0);
    rb->SetVelocity({2, 0, 0});
    s.Step(10);
    EXPECT_GT(rb->Position().x, 0.2f);
}

TEST(PhysicsBodies, VelocitySetBeforeTheFirstStepIsKept) {
    PhysicsScene s;
    Rigidbody* rb = s.Ball({0, 5, 0}, 0.5f, 1, false);
    rb->SetVelocity({3, 0, 0});
    rb->SetAngularVelocity({0, 2, 0});
    EXPECT_EQ(rb->Velocity(), (Vec3{3, 0, 0}));
    s.Step();
    EXPECT_NEAR(rb->Velocity().x, 3, 1e-5f);
    EXPECT_NEAR(rb->AngularVelocity().y, 2, 1e-2f);
    EXPECT_NEAR(rb->Position().x, 3 * kStep, 1e-5f);
}

TEST(PhysicsBodies, SeveralCollidersMakeOneBodyWithItsMassCentre) {
    PhysicsScene s;
    s.Floor();
    GameObject* body = s.Object("Dumbbell", {0, 3, 0});
    GameObject* left = s.Object("Left", {-1, 3, 0}, body);
    GameObject* right = s.Object("Right", {1, 3, 0}, body);
    s.AddSphere(left, 0.5f);
    s.AddSphere(right, 0.25f);  // smaller: the centre of mass sits nearer the left ball
    Rigidbody* rb = s.Body(body, 2);
    s.Step();
    EXPECT_LT(rb->WorldCenterOfMass().x, -0.5f);
    EXPECT_NEAR(rb->Position().x, 0, 1e-4f) << "the body's position is its object's, not the mass centre";
    s.Seconds(3);
    // Rests on the floor on both balls, tilted towards the bigger one.
    EXPECT_NEAR(left->transform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(right->transform().Position().y, 0.25f, 0.05f);
}

TEST(PhysicsBodies, ScaleGrowsShapes) {
    PhysicsScene s;
    s.Floor();
    GameObject* g = s.Object("Big", {0, 3, 0});
    g->transform().SetLocalScale({2, 2, 2});
    s.AddSphere(g, 0.5f);
    s.Body(g, 1);
    s.Seconds(3);
    EXPECT_NEAR(g->transform().Position().y, 1.0f, 0.05f);
}

TEST(PhysicsBodies, CollidersAddedOrResizedAtRunTimeRebuildTheBody) {
    PhysicsScene s;
    s.Floor();
    Rigidbody* rb = s.Ball({0, 0.5f, 0});
    s.Seconds(1);
    auto* sphere = rb->gameObject()->GetComponent<SphereCollider>();
    sphere->radius = 1;  // grows: it must rise to rest on the bigger shape
    s.Seconds(2);
    EXPECT_NEAR(rb->Position().y, 1.0f, 0.05f);
    auto* wide = s.AddBox(rb->gameObject(), {4, 0.2f, 4}, {0, -1.2f, 0});
    s.Seconds(2);
    EXPECT_NEAR(rb->Position().y, 1.3f, 0.05f);
    wide->SetEnabled(false);
    s.Seconds(2);
    EXPECT_NEAR(rb->Position().y, 1.0f, 0.05f);
}

TEST(PhysicsBodies, SameSceneGivesTheSameResult) {
    auto run = [] {
        PhysicsScene s;
        s.Floor();
        Rigidbody* prev = nullptr;
        std::vector<Rigidbody*> all;
        for (int i = 0; i < 6; ++i) {
            GameObject* g = s.Object("Link", {0.5f * i, 3, 0});
            s.AddBox(g, {0.5f, 0.1f, 0.1f});
            Rigidbody* rb = s.Body(g, 1);
            if (prev) {
                auto* j = g->AddComponent<ConfigurableJoint>();
                j->connectedBody = prev;
                j->anchor = {-0.25f, 0, 0};
            }
            prev = rb;
            all.push_back(rb);
        }
        for (int i = 0; i < 5; ++i) all.push_back(s.Ball({0.3f * i, 5.0f + i, 0.1f * i}, 0.2f));
        s.Seconds(4);
        std::vector<float> state;
        for (Rigidbody* rb : all)
            for (float v : {rb->Position().x, rb->Position().y, rb->Position().z, rb->Velocity().x})
                state.push_back(v);
        return state;
    };
    EXPECT_EQ(run(), run());
}

// Force and torque modes against velocity changes worked out by hand, explosions, and the
// per-body settings that shape motion (drag, gravity, angular speed cap).
#include "physics_fixture.h"

using namespace lbtest;

namespace {
constexpr float kMass = 2;
// A 1 x 2 x 3 box of mass 2: I = m/12 (b²+c², a²+c², a²+b²) = (13/6, 10/6, 5/6).
const Vec3 kBoxSize{1, 2, 3};
const Vec3 kInertia{13.0f / 6, 10.0f / 6, 5.0f / 6};

void ExpectNear(const Vec3& a, const Vec3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct ModeCase {
    const char* name;
    enum Kind { Force, Torque, AtPoint } kind;
    ForceMode mode;
    Vec3 input;
    Vec3 bodyEuler;  ///< the box's rotation: the torque cases then need the world inertia tensor
    Vec3 expectV;
    Vec3 expectW;
};
}  // namespace

TEST(PhysicsForces, ModesChangeVelocityAsWorkedOut) {
    const float dt = kStep;
    // Torques lie along principal axes so no gyroscopic coupling blurs the numbers.
    const ModeCase cases[] = {
        {"force", ModeCase::Force, ForceMode::Force, {2, 0, 0}, {}, {1 * dt, 0, 0}, {}},
        {"impulse", ModeCase::Force, ForceMode::Impulse, {0, 2, 0}, {}, {0, 1, 0}, {}},
        {"acceleration", ModeCase::Force, ForceMode::Acceleration, {0, 0, 2}, {}, {0, 0, 2 * dt}, {}},
        {"velocity change", ModeCase::Force, ForceMode::VelocityChange, {-3, 0, 0}, {}, {-3, 0, 0}, {}},
        {"rotated force", ModeCase::Force, ForceMode::Force, {0, 4, 0}, {0, 90, 0}, {0, 2 * dt, 0}, {}},
        {"torque force", ModeCase::Torque, ForceMode::Force, {0, 0, 1}, {}, {}, {0, 0, dt / kInertia.z}},
        {"torque impulse", ModeCase::Torque, ForceMode::Impulse, {1, 0, 0}, {}, {}, {1 / kInertia.x, 0, 0}},
        {"torque acceleration", ModeCase::Torque, ForceMode::Acceleration, {0, 2, 0}, {}, {}, {0, 2 * dt, 0}},
        {"torque velocity change", ModeCase::Torque, ForceMode::VelocityChange, {0, 0, 3}, {}, {}, {0, 0, 3}},
        // Turned 90 degrees about y, world x runs along the box's z and world z along its x.
        {"rotated torque force", ModeCase::Torque, ForceMode::Force, {1, 0, 0}, {0, 90, 0}, {}, {dt / kInertia.z, 0, 0}},
        {"rotated torque impulse", ModeCase::Torque, ForceMode::Impulse, {0, 0, 1}, {0, 90, 0}, {}, {0, 0, 1 / kInertia.x}},
        {"rotated torque acceleration", ModeCase::Torque, ForceMode::Acceleration, {0, 0, 2}, {0, 90, 0}, {}, {0, 0, 2 * dt}},
        // An impulse one unit right of the centre: dv = J/m and dw = (r x J) / I.
        {"impulse at point", ModeCase::AtPoint, ForceMode::Impulse, {0, 2, 0}, {}, {0, 1, 0}, {0, 0, 2 / kInertia.z}},
        {"velocity change at point", ModeCase::AtPoint, ForceMode::VelocityChange, {0, 0, 1}, {}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const ModeCase& c : cases) {
        PhysicsScene s;
        GameObject* g = s.Object("Box", {0, 5, 0});
        g->transform().SetRotation(Quat::Euler(c.bodyEuler));
        s.AddBox(g, kBoxSize);
        Rigidbody* rb = s.Body(g, kMass, false);
        rb->SetDrag(0);
        rb->SetAngularDrag(0);
        rb->SetMaxAngularVelocity(100);
        if (c.kind == ModeCase::Force) rb->AddForce(c.input, c.mode);
        else if (c.kind == ModeCase::Torque) rb->AddTorque(c.input, c.mode);
        else rb->AddForceAtPosition(c.input, rb->WorldCenterOfMass() + Vec3{1, 0, 0}, c.mode);
        s.Step();
        ExpectNear(rb->Velocity(), c.expectV, 1e-4f, c.name);
        ExpectNear(rb->AngularVelocity(), c.expectW, 1e-4f, c.name);
    }
}

TEST(PhysicsForces, AddedBetweenStepsAccumulateAndActOnce) {
    PhysicsScene s;
    Rigidbody* rb = s.Ball({0, 5, 0}, 0.5f, kMass, false);
    rb->SetDrag(0);
    s.Step();  // built
    rb->AddForce({1, 0, 0}, ForceMode::Impulse);
    rb->AddForce({1, 0, 0}, ForceMode::Impulse);
    rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_EQ(rb->Velocity(), Vec3{}) << "queued until the step";
    s.Step();
    ExpectNear(rb->Velocity(), {1, 0, 3}, 1e-5f, "both impulses and the velocity change");
    s.Step();
    ExpectNear(rb->Velocity(), {1, 0, 3}, 1e-5f, "nothing carried into the next step");
}

TEST(PhysicsForces, ExplosionFallsOffWithDistanceToTheSurface) {
    struct Case {
        const char* name;
        Vec3 bodyCentre;  ///< a radius-0.5 ball; the blast is at the origin
        float radius;
        float upwards;
        Vec3 expectV;
    };
    const float full = 10.0f / kMass;  // impulse 10 on mass 2
    const float diag = 0.70710678f;
    const Case cases[] = {
        {"surface at 3 of a radius-6 blast gets half", {0, 0, 3.5f}, 6, 0, {0, 0, full * 0.5f}},
        {"touching the centre gets all", {0, 0, 0.5f}, 6, 0, {0, 0, full}},
        {"surface at 4.5 gets a quarter", {4.5f + 0.5f, 0, 0}, 6, 0, {full * 0.25f, 0, 0}},
        {"beyond the radius gets nothing", {0, 0, 6.6f}, 6, 0, {}},
        {"radius 0 pushes at any distance", {0, 0, 20}, 0, 0, {0, 0, full}},
        {"lowered centre lifts", {0, 0, 3.5f}, 6, 3.5f, {0, full * 0.5f * diag, full * 0.5f * diag}},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        Rigidbody* rb = s.Ball(c.bodyCentre, 0.5f, kMass, false);
        s.Step();
        rb->AddExplosionForce(10, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        s.Step();
        ExpectNear(rb->Velocity(), c.expectV, 1e-3f, c.name);
    }
}

TEST(PhysicsForces, ExplosionOffCentreSpinsTheBody) {
    PhysicsScene s;
    GameObject* g = s.Object("Plank", {0, 0, 2});
    s.AddBox(g, {4, 0.2f, 0.2f});
    Rigidbody* rb = s.Body(g, 1, false);
    s.Step();
    // Blast near the plank's right end: the push acts at that end, so it turns.
    rb->AddExplosionForce(5, {1.8f, 0, 1}, 5, 0, ForceMode::Impulse);
    s.Step();
    EXPECT_GT(rb->Velocity().z, 0);
    EXPECT_GT(rb->AngularVelocity().Magnitude(), 0.1f);
}

TEST(PhysicsForces, BodySettingsShapeTheMotion) {
    PhysicsScene s;
    Rigidbody* falling = s.Ball({0, 50, 0});
    Rigidbody* floating = s.Ball({3, 50, 0}, 0.5f, 1, false);
    Rigidbody* dragged = s.Ball({6, 50, 0});
    dragged->SetDrag(5);
    Rigidbody* spinning = s.Ball({9, 50, 0}, 0.5f, 1, false);
    spinning->SetAngularDrag(0);
    s.Seconds(1);
    EXPECT_NEAR(falling->Velocity().y, -9.81f, 0.05f);
    EXPECT_NEAR(falling->Position().y, 50 - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floating->Velocity(), Vec3{});
    EXPECT_NEAR(floating->Position().y, 50, 1e-4f);
    // Drag 5 settles near g / 5 (v /= 1 + c dt per step against g dt gained per step).
    EXPECT_NEAR(dragged->Velocity().y, -9.81f / 5, 0.2f);

    spinning->AddTorque({0, 0, 1000}, ForceMode::VelocityChange);
    s.Step();
    EXPECT_NEAR(spinning->AngularVelocity().Magnitude(), spinning->MaxAngularVelocity(), 1e-3f);
    spinning->SetMaxAngularVelocity(20);
    spinning->SetAngularVelocity({0, 50, 0});
    EXPECT_NEAR(spinning->AngularVelocity().y, 20, 1e-4f) << "clamped when set";
}

TEST(PhysicsForces, ConstantForceActsEveryStep) {
    PhysicsScene s;
    Rigidbody* rb = s.Ball({0, 5, 0}, 0.5f, kMass, false);
    rb->SetDrag(0);
    auto* cf = rb->gameObject()->AddComponent<ConstantForce>();
    cf->force = {4, 0, 0};
    s.Seconds(1);
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-3f);  // a = F / m for one second
    cf->SetEnabled(false);
    s.Seconds(0.5f);
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-3f);
}

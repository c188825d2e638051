// Standing, extra gravity, knee forces, balance, facing and freezing.
#include <gtest/gtest.h>

#include "body/character_balance.h"
#include "body/character_rotation.h"
#include "body/character_standing.h"
#include "body_world.h"

using namespace lb;
using lb::test::kStep;

namespace {

// The BodyWorld base is built first, so root, info and Body() are usable in these initialisers.
// They run in the order written, so the shins must come before the forces added to them.
struct Standing : ::testing::Test, lb::test::BodyWorld {
    Rigidbody* chest = Body("Chest", {0, 1.5f, 0});
    Rigidbody* foot = Body("Foot", {0, 0.1f, 0});
    Rigidbody* shinL = Body("ShinL", {0, 0.3f, 1});
    Rigidbody* shinR = Body("ShinR", {0, 0.3f, -1});
    ConstantForce* kneeL = shinL->gameObject()->AddComponent<ConstantForce>();
    ConstantForce* kneeR = shinR->gameObject()->AddComponent<ConstantForce>();
    CharacterStanding* standing = root->AddComponent<CharacterStanding>();

    void SetUp() override {
        standing->info = info;
        standing->rigToLift = chest;
        standing->standForceCurve = AnimationCurve::Constant(600);
        standing->leftKneeForce = kneeL;
        standing->rightKneeForce = kneeR;
        HoldHub(false, 0);
    }
    static float Dv(Rigidbody* rb, float before) { return rb->Velocity().y - before; }
};

TEST_F(Standing, ExtraGravityGrowsWithAirTimeAndStopsOnLanding) {
    // Frame and physics step are both set to 0.02 s, so 50 frames stand for one second in the air
    // and should bring gravity to 1.0. The step measured next uses 1.02, which gives a change of
    // 0.408 downwards.
    scene.time.fixedDeltaTime = 0.02f;
    scene.time.targetFrameRate = 50;
    standing->gravityForceMultiplayer = 1000;
    info->sinceGrounded = 1;  // walked off a ledge: knee forces off
    Frames(50);
    EXPECT_NEAR(standing->gravity, 1.0f, 1e-4f);
    float v = foot->Velocity().y;
    Frames(1);
    // Acceleration (0, -0.02 x 1.02 x 1000, 0) for one 0.02 s step.
    EXPECT_NEAR(Dv(foot, v), -0.02f * 1.02f * 1000 * 0.02f, 1e-3f);
    EXPECT_FALSE(kneeL->enabled());

    info->isGrounded = true;
    info->sinceGrounded = 0;
    v = foot->Velocity().y;
    // The reset must act in the landing frame itself, since the foot may gain no speed. This
    // relies on parts without weight of their own.
    Frames(1);
    EXPECT_EQ(standing->gravity, 0);
    EXPECT_NEAR(Dv(foot, v), 0, 1e-6f);
    EXPECT_TRUE(kneeL->enabled() && kneeR->enabled());
}

// A jump's flight takes the jump's own pull; a knock or a walk off a ledge keeps the other one.
// Landing inside the lock after the jump does not end the flight.
TEST_F(Standing, AJumpsFlightGetsTheJumpPullUntilItLandsAfterTheLock) {
    scene.time.fixedDeltaTime = 0.02f;
    scene.time.targetFrameRate = 50;
    standing->gravityForceMultiplayer = 1000;
    standing->jumpGravityForceMultiplier = 3000;
    info->sinceGrounded = 1;
    Frames(1);  // start
    standing->inJump = true;
    // Written after the start frame. The next step adds its 0.02 before pulling, so the force uses
    // 1.02 and the foot gains 0.02 x 1.02 x 3000 x 0.02 = 1.224 downwards.
    standing->gravity = 1;
    float v = foot->Velocity().y;
    Frames(1);
    EXPECT_NEAR(Dv(foot, v), -0.02f * 1.02f * 3000 * 0.02f, 1e-3f);

    info->isGrounded = true;  // touching down within the lock
    // 0.1 s lies inside the lock and 0.5 s beyond it. Feet can still touch the ground just after
    // take-off, so a grounded frame this early must leave inJump set.
    info->sinceJumped = 0.1f;
    Frames(1);
    EXPECT_TRUE(standing->inJump);
    info->sinceJumped = 0.5f;
    Frames(1);
    EXPECT_FALSE(standing->inJump);

    info->isGrounded = false;  // knocked off again: no jump, the other pull
    standing->gravity = 1;
    v = foot->Velocity().y;
    Frames(1);
    EXPECT_NEAR(Dv(foot, v), -0.02f * 1.02f * 1000 * 0.02f, 1e-3f);
}

TEST_F(Standing, TaggedPartsGetNoExtraGravity) {
    GameObject* holder = scene.CreateObject("WeaponHolder", root);
    holder->tag = "IgnoreRigidbody";
    Rigidbody* held = Body("Held", {0, 1, 0.5f}, {}, holder);
    standing->gravity = 5;
    Frames(1);  // start
    float vf = foot->Velocity().y, vh = held->Velocity().y;
    Frames(1);
    EXPECT_LT(Dv(foot, vf), 0);
    EXPECT_EQ(Dv(held, vh), 0);
}

TEST_F(Standing, StandLiftsByTheCurveAndTheLiftedPartsSpeed) {
    info->isGrounded = true;
    Frames(1);
    // Clearing the speed leaves one step's lift to measure. The force is scaled by the step and
    // integrated over the step, hence kStep twice.
    chest->SetVelocity({});
    Frames(1);
    EXPECT_NEAR(Dv(chest, 0), 600 * kStep * kStep, 1e-4f);
    // Speed 3 adds 100 x 3 = 300 to the curve's 600, so the lift is one and a half times the
    // resting one although the motion is sideways.
    chest->SetVelocity({0, 0, 3});  // any direction counts
    Frames(1);
    EXPECT_NEAR(Dv(chest, 0), (600 + 100 * 3) * kStep * kStep, 1e-3f);
}

TEST_F(Standing, KneeForcesFollowGroundAndLife) {
    // The second row is off the ground yet keeps its forces, because they last until about 0.3 s
    // in the air. The last row is grounded, but a negative isFallen switches them off.
    struct Case {
        float sinceGrounded, isFallen;
        bool on;
    } cases[] = {{0, 1, true}, {0.29f, 1, true}, {0.31f, 1, false}, {0, -9, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sinceGrounded);
        HoldHub(k.sinceGrounded == 0, k.sinceGrounded, k.isFallen);
        Frames(1);
        EXPECT_EQ(kneeL->enabled(), k.on);
        EXPECT_EQ(kneeR->enabled(), k.on);
    }
}

TEST_F(Standing, NothingChangesWhilePausedOrFrozen) {
    HoldHub(false, 1);
    Frames(1);
    // The knees must be off first; the hub is then set to grounded, which would zero gravity and
    // switch the knees on if a step were processed.
    ASSERT_FALSE(kneeL->enabled());
    standing->gravity = 0.5f;
    info->isGrounded = true;
    info->sinceGrounded = 0;
    scene.time.timeScale = 0.05f;
    Frames(60);  // three physics steps of slow game time
    EXPECT_EQ(standing->gravity, 0.5f);
    EXPECT_FALSE(kneeL->enabled());
    scene.time.timeScale = 1;
    info->freeze = true;
    Frames(2);
    EXPECT_EQ(standing->gravity, 0.5f);
    EXPECT_FALSE(kneeL->enabled());
}

struct Balance : ::testing::Test, lb::test::BodyWorld {
    Rigidbody* legL = Body("LegL", {0, 0.7f, 0});
    Rigidbody* legR = Body("LegR", {0, 0.7f, 0});
    Rigidbody* kneeL = Body("KneeL", {0, 0.5f, 1});
    Rigidbody* kneeR = Body("KneeR", {0, 0.5f, -1});
    CharacterBalance* balance = root->AddComponent<CharacterBalance>();

    void SetUp() override {
        // Kinematic legs keep the rotation a test gives them, so the lean read after a frame is
        // the one the component used.
        legL->SetKinematic(true);
        legR->SetKinematic(true);
        balance->info = info;
        balance->leftLeg = legL;
        balance->rightLeg = legR;
        balance->leftKnee = kneeL;
        balance->rightKnee = kneeR;
        HoldHub(true, 0);
    }
};

TEST_F(Balance, PushesTheMoreUprightLegsKneeTheWayTheLegsLean) {
    // Up leans by the sine of the angle: 10 and 30 degrees sum to 0.17 + 0.5 = 0.67 along z, and
    // the left knee is pushed because its leg is nearer upright. Equal leans go to the right knee;
    // two upright legs give no push.
    struct Case {
        float left, right;  // lean about x, degrees
        bool leftKnee;
    } cases[] = {{0, 0, false}, {10, 30, true}, {-30, -10, false}, {20, 20, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.left);
        legL->transform().SetRotation(Quat::Euler(k.left, 0, 0));
        legR->transform().SetRotation(Quat::Euler(k.right, 0, 0));
        Frames(1);  // lets the push queued with the previous lean act
        kneeL->SetVelocity({});
        kneeR->SetVelocity({});
        Frames(1);
        Vec3 lean = legL->transform().Up() + legR->transform().Up();
        Rigidbody* pushed = k.leftKnee ? kneeL : kneeR;
        Rigidbody* other = k.leftKnee ? kneeR : kneeL;
        // One push: a frame's force acts at the next step.
        float expected = lean.z * 10000 * kStep * kStep;
        EXPECT_NEAR(pushed->Velocity().z, expected, 1e-3f);
        EXPECT_EQ(pushed->Velocity().y, 0);
        EXPECT_EQ(other->Velocity(), Vec3::Zero());
    }
}

TEST_F(Balance, OnlyAliveAndGrounded) {
    legL->transform().SetRotation(Quat::Euler(10, 0, 0));
    for (auto [grounded, fallen] : {std::pair{false, 1.0f}, std::pair{true, -5.0f}}) {
        HoldHub(grounded, 0, fallen);
        Frames(2);
        EXPECT_EQ(kneeL->Velocity(), Vec3::Zero());
        EXPECT_EQ(kneeR->Velocity(), Vec3::Zero());
    }
}

TEST(Facing, HipTurnsToFaceTheWayItLooks) {
    lb::test::BodyWorld w;
    // A weightless hip, free to turn.
    Rigidbody* hip = w.Body("Hip", {0, 1, 0});
    hip->SetAngularDrag(4);
    auto* rot = w.root->AddComponent<CharacterRotation>();
    rot->hip = hip;
    rot->rotationForce = 200;
    for (bool right : {true, false, true}) {
        SCOPED_TRACE(right);
        rot->lookingRight = right;
        w.Frames(180);
        // Facing right is facing -z: the hip's own forward points there.
        EXPECT_NEAR(hip->transform().Forward().z, right ? -1.0f : 1.0f, 0.02f);
        // The target lies opposite to the hip's forward axis: looking right puts it 10 units
        // towards +z while forward is near -z.
        EXPECT_NEAR(rot->targetPosition.z, hip->transform().Position().z + (right ? 10.0f : -10.0f), 1e-4f);
    }
}

TEST(Freeze, StopsBodiesAndSwitchesShapesThenReleasesAll) {
    lb::test::BodyWorld w;
    Rigidbody* a = w.Body("A", {0, 1, 0});
    Rigidbody* b = w.Body("B", {0, 2, 0});
    Rigidbody* gone = w.Body("Gone", {0, 3, 0});
    w.scene.RunFrames(1);
    w.info->rigidbodies = {a, b, gone};
    a->gameObject()->GetComponent<Collider>()->SetEnabled(false);  // off before the freeze
    // The destroyed body stays in the list, so both freezing and releasing must cope with an entry
    // whose object is gone.
    w.scene.Destroy(gone->gameObject());
    w.scene.RunFrames(1);

    w.info->Freeze(false);
    EXPECT_TRUE(w.info->freeze);
    for (Rigidbody* rb : {a, b}) {
        EXPECT_TRUE(rb->IsKinematic());
        EXPECT_FALSE(rb->gameObject()->GetComponent<Collider>()->enabled());
    }
    // Release does not restore earlier states: the collider of a was off before the freeze and is
    // on afterwards.
    w.info->DeFreeze();
    EXPECT_FALSE(w.info->freeze);
    for (Rigidbody* rb : {a, b}) {
        EXPECT_FALSE(rb->IsKinematic());
        EXPECT_TRUE(rb->gameObject()->GetComponent<Collider>()->enabled());
    }
    // With true, the bodies' shapes stay enabled; with false they were switched off.
    w.info->Freeze(true);
    EXPECT_TRUE(b->gameObject()->GetComponent<Collider>()->enabled());
}

}  // namespace

// Running, jumping and the running cycle, driven on a few free bodies.
#include <gtest/gtest.h>

#include "body/character_movement.h"
#include "body/character_rotation.h"
#include "body/character_standing.h"
#include "body/character_step.h"
#include "body_world.h"
#include "combat/character_fighting.h"

using namespace lb;
using lb::test::kStep;

namespace {

// Runs movement, jumping and the leg swing on loose, weightless bodies and judges them by the
// velocities that result. Most tests hold the hub still, so the ground state stays as set by hand
// while the other components and the physics go on running. A push from Move shows up only after a
// frame, whereas the velocity set by Jump can be read at once. The first fixture covers pushes and
// jumps on a hip and a chest, the second the running cycle on legs, shins and arms.
struct Locomotion : ::testing::Test, lb::test::BodyWorld {
    // The BodyWorld base is built before these members, so Body can already use its scene and root
    // here.
    Rigidbody* hip = Body("Hip", {0, 1, 0});
    Rigidbody* chest = Body("Chest", {0, 1.5f, 0});
    CharacterFighting* fighting = root->AddComponent<CharacterFighting>();
    CharacterRotation* rotation = root->AddComponent<CharacterRotation>();
    CharacterStanding* standing = root->AddComponent<CharacterStanding>();
    CharacterMovement* movement = root->AddComponent<CharacterMovement>();

    void SetUp() override {
        HoldHub(true, 0);
        info->mainRig = hip;
        movement->info = info;
        movement->standing = standing;
        movement->rigsToMove = hip;
        movement->forceMultiplier = 600;
        movement->jumpForceMultiplier = 10;
        standing->info = info;
        info->SetOutFit(OutfitData{});
        Frames(1);  // starts everything and gives the frame a length
        // Long enough after a punch for Move to act; at 0.1 s it does nothing.
        fighting->sincePunch = 10;
    }
    /// Velocity change of one physics step after a Move between frames.
    std::pair<float, float> MoveOnce(float direction) {
        // Running goes along z, so only that part of the velocity is compared.
        float h0 = hip->Velocity().z, c0 = chest->Velocity().z;
        movement->Move(direction);
        Frames(1);
        return {hip->Velocity().z - h0, chest->Velocity().z - c0};
    }
};

TEST_F(Locomotion, MoveCountsOnlyTheSignAndScalesWithTheOutfit) {
    // Only the sign of the direction counts, so -0.5 pushes as hard as -1. Zero counts as positive
    // and pushes towards +z. Negative directions face right, the others left.
    struct Case {
        float direction;
        int speedModifier;
        float sign;
        bool lookingRight;
    } cases[] = {{-0.5f, 0, -1, true}, {-1.0f, 0, -1, true}, {0.0f, 0, 1, false}, {0.8f, 20, 1, false},
                 {-1.0f, -5, -1, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.direction);
        OutfitData od;
        od.speedModifier = k.speedModifier;
        info->SetOutFit(od);
        // Starts out facing the wrong way, so a turn that fails to happen is noticed.
        rotation->lookingRight = !k.lookingRight;
        auto [hipDv, chestDv] = MoveOnce(k.direction);
        // Acceleration mode: dv = force x frame time x step; the main push ignores the outfit.
        float body = k.sign * 600 * kStep * kStep * (1 + k.speedModifier / 100.0f);
        // With a modifier of 20 the chest gains 600 / 3600 x 1.2 = 0.2. The hip gains the same
        // plus 700 / 3600, about 0.394 in all.
        EXPECT_NEAR(chestDv, body, 1e-4f);
        EXPECT_NEAR(hipDv, body + k.sign * 700 * kStep * kStep, 1e-4f);
        EXPECT_EQ(rotation->lookingRight, k.lookingRight);
    }
}

TEST_F(Locomotion, NoRunningJustAfterAPunch) {
    fighting->sincePunch = 0.1f;
    rotation->lookingRight = true;
    auto [hipDv, chestDv] = MoveOnce(0.8f);
    // Exact zero can be expected because the bodies have neither gravity nor drag and nothing else
    // pushes them.
    EXPECT_EQ(hipDv, 0);
    EXPECT_EQ(chestDv, 0);
    // A direction of 0.8 would turn the character left, so the punch blocks the turn as well as
    // the push.
    EXPECT_TRUE(rotation->lookingRight);
}

TEST_F(Locomotion, JumpGivesEveryPartTheSameVelocityChange) {
    // With a jump force of 10 and no wall, the whole 10 goes upwards. Off a wall facing +z, 0.85
    // of it goes up and 0.35 along the normal, away from the wall.
    struct Case {
        Vec3 wallNormal;
        Vec3 expected;  // added to the horizontal velocity the part had
    } cases[] = {{{0, 0, 0}, {0, 10, 0}}, {{0, 0, 1}, {0, 8.5f, 3.5f}}};
    for (const Case& k : cases) {
        // The parts start with different vertical speeds, -3 and 2, yet must leave with the same
        // one: a jump replaces the vertical velocity and adds only to the horizontal one.
        // Otherwise a falling part would lag behind and pull the body apart.
        hip->SetVelocity({0, -3, 1});
        chest->SetVelocity({0, 2, -2});
        info->wallNormal = k.wallNormal;
        standing->gravity = 0;
        standing->inJump = false;
        movement->Jump(false, false);
        EXPECT_EQ(hip->Velocity(), (Vec3{0, 0, 1} + k.expected));
        EXPECT_EQ(chest->Velocity(), (Vec3{0, 0, -2} + k.expected));
        // The jump uses up the wall normal, so another jump needs a new wall contact before it can
        // push off again.
        EXPECT_EQ(info->wallNormal, Vec3::Zero());
        EXPECT_FLOAT_EQ(standing->gravity, 0.25f);
        EXPECT_TRUE(standing->inJump);
    }
}

TEST_F(Locomotion, ForcedJumpsAreWeaker) {
    info->wallNormal = {0, 0, -1};
    hip->SetVelocity({});
    movement->Jump(true, true);
    // A forced jump has 0.3 of the usual strength: 3 in total, split into 2.55 upwards and 1.05
    // away from the wall.
    EXPECT_NEAR(hip->Velocity().y, 0.3f * 10 * 0.85f, 1e-5f);
    EXPECT_NEAR(hip->Velocity().z, -0.3f * 10 * 0.35f, 1e-5f);
    hip->SetVelocity({});
    movement->Jump(true, false);
    // With the second argument false, the full 3 goes upwards without the 0.85 share of a wall
    // jump.
    EXPECT_NEAR(hip->Velocity().y, 3.0f, 1e-5f);
}

struct RunningCycle : ::testing::Test, lb::test::BodyWorld {
    // A plain object without a body: the cycle needs only its orientation, to know which way is
    // right and which is forward.
    GameObject* hipObject = scene.CreateObject("Hip", root);
    // Apart from each other, so they never touch.
    Rigidbody* leftLeg = Body("LegL", {0, 0.7f, 0});
    Rigidbody* rightLeg = Body("LegR", {0, 0.7f, 1});
    Rigidbody* arms[4] = {Body("ElbowL", {0, 2, 0}), Body("HandL", {0, 2, 1}), Body("ElbowR", {0, 2, 2}),
                          Body("HandR", {0, 2, 3})};
    Rigidbody* shinL = Body("ShinL", {0, 0.3f, 0});
    Rigidbody* shinR = Body("ShinR", {0, 0.3f, 1});
    CharacterStep* step = root->AddComponent<CharacterStep>();

    void SetUp() override {
        // The joint sits on the shin and points up to the leg of the same side, which is why the
        // knees are later fetched from the shins.
        for (auto [shin, leg] : {std::pair{shinL, leftLeg}, std::pair{shinR, rightLeg}}) {
            scene.BeginBatch();
            auto* knee = shin->gameObject()->AddComponent<ConfigurableJoint>();
            knee->connectedBody = leg;
            scene.EndBatch();
        }
        step->leftLeg = leftLeg;
        step->rightLeg = rightLeg;
        step->leftElbow = arms[0];
        step->leftHand = arms[1];
        step->rightElbow = arms[2];
        step->rightHand = arms[3];
        step->leftKnee = shinL->gameObject()->GetComponent<ConfigurableJoint>();
        step->rightKnee = shinR->gameObject()->GetComponent<ConfigurableJoint>();
        step->torque = 100;
        step->force = 50;
        step->info = info;
        step->hip = hipObject;
        // The hip faces -z, so its right axis is -x and its forward -z.
        hipObject->transform().SetRotation(Quat::Euler(0, 180, 0));
    }
};

TEST_F(RunningCycle, KneesStiffenWhileRunning) {
    step->PlayRunAnimation();
    EXPECT_TRUE(step->running);
    for (auto* knee : {step->leftKnee, step->rightKnee}) {
        // The spring is ten times as stiff as the 4 it gets when running stops, and it takes
        // effect in the call itself, without a frame.
        EXPECT_EQ(knee->angularXLimitSpring.spring, 40);
        EXPECT_EQ(knee->angularXLimitSpring.damper, 5);
    }
    step->StopRunAnimation();
    EXPECT_FALSE(step->running);
    for (auto* knee : {step->leftKnee, step->rightKnee}) {
        EXPECT_EQ(knee->angularXLimitSpring.spring, 4);
        EXPECT_EQ(knee->angularXLimitSpring.damper, 0);
    }
}

TEST_F(RunningCycle, PushesOnlyWhileRunningNearTheGround) {
    struct Case {
        bool running;
        float sinceGrounded;
        bool pushes;
    } cases[] = {{true, 0, true}, {true, 0.45f, true}, {true, 0.6f, false}, {false, 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sinceGrounded);
        // The grounded flag is false in every case, so the time since the last ground contact
        // decides alone: 0.45 s still pushes, 0.6 s no longer does.
        HoldHub(false, k.sinceGrounded);
        step->running = k.running;
        step->side = 1;
        Frames(1);  // lets what the previous case queued act
        // Everything is brought to rest, so the speeds read below come from the single frame that
        // follows.
        for (Rigidbody* rb : {leftLeg, rightLeg, shinL, shinR, arms[0], arms[1], arms[2], arms[3]}) {
            rb->SetVelocity({});
            rb->SetAngularVelocity({});
        }
        Frames(1);
        Vec3 wl = leftLeg->AngularVelocity(), wr = rightLeg->AngularVelocity();
        if (!k.pushes) {
            EXPECT_LT(wl.Magnitude(), 1e-6f);
            EXPECT_LT(arms[3]->Velocity().Magnitude(), 1e-6f);
            continue;
        }
        // The legs scissor about the hip's right axis (world -x here), the arms reach forward (-z).
        EXPECT_LT(wl.x, 0);
        // The legs must turn equally fast in opposite directions; otherwise the swing would also
        // twist the body.
        EXPECT_NEAR(wr.x, -wl.x, 1e-5f);
        EXPECT_NEAR(wl.y, 0, 1e-5f);
        for (Rigidbody* arm : arms) {
            EXPECT_LT(arm->Velocity().z, 0);
            EXPECT_NEAR(arm->Velocity().x, 0, 1e-5f);
        }
    }
}

TEST_F(RunningCycle, SwingReversesWhenSpreadOnTheGroundAtMostEveryThreeTenths) {
    // Kinematic bodies ignore the running torque, so the spread stays at the angle set for each
    // case.
    for (Rigidbody* leg : {leftLeg, rightLeg}) leg->SetKinematic(true);
    leftLeg->transform().SetRotation(Quat::Euler(40, 0, 0));
    rightLeg->transform().SetRotation(Quat::Euler(-40, 0, 0));
    struct Case {
        float sinceGrounded;
        // The angle of each leg from the middle: 40 puts 80 degrees between them and reverses the
        // swing, 30 puts 60 between them and doesn't.
        float spreadHalf;
        int flips;  // in 0.5 s
    } cases[] = {{0.05f, 40, 1}, {0.2f, 40, 0}, {0.05f, 30, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sinceGrounded);
        leftLeg->transform().SetRotation(Quat::Euler(k.spreadHalf, 0, 0));
        rightLeg->transform().SetRotation(Quat::Euler(-k.spreadHalf, 0, 0));
        HoldHub(true, k.sinceGrounded);
        step->running = true;
        // Counting from 0, the first reversal can come after 0.3 s and a second only after 0.6 s,
        // so the 0.5 s of this loop has room for just one.
        step->counter = 0;
        step->side = 1;
        int flips = 0;
        float last = step->side;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            info->sinceGrounded = k.sinceGrounded;
            if (step->side != last) ++flips;
            last = step->side;
        }
        EXPECT_EQ(flips, k.flips);
    }
}

TEST_F(RunningCycle, DeathStopsTheCycle) {
    step->running = true;
    info->isAlive = false;
    // The cycle looks at isAlive by itself, so one frame is enough and nobody has to call
    // StopRunAnimation.
    Frames(1);
    EXPECT_FALSE(step->running);
}

}  // namespace

// The player's jump request on a real stickman: ground, the 0.2 s grace after
// leaving the ground, wall jumps, the one air jump, and the refusals. The ground
// and wall state is set by hand, so the hub's own contact tracking is paused.
#include <gtest/gtest.h>

#include "control/controller.h"
#include "control/ai_world.h"

using namespace lb;
using namespace lb::test;

namespace {
// One row holds the state forced onto the stickman before a single Jump(), then what must follow.
// Rows are filled by position, so the order of the fields is part of the table.
struct JumpCase {
    const char* name;
    bool alive, control, grounded;
    float sinceGrounded, sinceWall;
    Vec3 wallNormal;
    // Air jumps left: a ground or wall jump sets it to 1, and the air jump takes it to 0.
    int jumpTick;
    // expected
    bool jumps;
    // A refused request leaves the count alone, so the dead and switched-off rows expect their
    // starting 1 back.
    int tickAfter;
    float awaySpeed;  // velocity along z gained from the wall push
};

const JumpCase kCases[] = {
    {"ground", true, true, true, 0.0f, 1.0f, {}, 0, true, 1, 0},
    {"grace after a ledge", true, true, false, 0.15f, 1.0f, {}, 0, true, 1, 0},
    {"past the grace, no air jump left", true, true, false, 0.25f, 1.0f, {}, 0, false, 0, 0},
    {"past the grace, the air jump", true, true, false, 0.25f, 1.0f, {}, 1, true, 0, 0},
    {"wall touched since leaving the ground", true, true, false, 0.5f, 0.1f, {0, 0, 1}, 0, true, 1, 3.5f},
    {"wall older than the ground is dropped", true, true, false, 0.5f, 0.6f, {0, 0, 1}, 0, false, 0, 0},
    {"dead", false, true, true, 0.0f, 1.0f, {}, 1, false, 1, 0},
    {"control switched off", true, false, true, 0.0f, 1.0f, {}, 1, false, 1, 0},
};
/// A standing stickman whose jumps the player's controller asks for.
Controller* ControlledStickman(AiWorld& w, Brawler*& me) {
    me = &w.Spawn(0);
    w.Frames(1);
    me->info->DeFreeze();
    // With its own AI off, the controller is the only one asking this stickman to jump.
    me->ai->SetEnabled(false);
    auto* controller = w.scene->CreateObject("Controls")->AddComponent<Controller>();
    controller->SetControl(me->info, nullptr);
    controller->canControl = true;
    return controller;
}
}  // namespace

TEST(PlayerJump, RequestRuleByCase) {
    for (const JumpCase& c : kCases) {
        SCOPED_TRACE(c.name);
        AiWorld w;
        Brawler* bp = nullptr;
        Controller* controller = ControlledStickman(w, bp);
        Brawler& me = *bp;
        controller->canControl = c.control;
        w.Frames(30);
        // This comes before the fields below are set and the last frame runs, or the component's
        // own update could replace them with real contacts.
        me.info->SetEnabled(false);
        me.info->isAlive = c.alive;
        me.info->isGrounded = c.grounded;
        me.info->sinceGrounded = c.sinceGrounded;
        me.info->sinceWall = c.sinceWall;
        // Starts non-zero, so the 0 looked for after the request can only come from an accepted
        // jump.
        me.info->sinceJumped = 1;
        me.info->wallNormal = c.wallNormal;
        me.info->jumpTick = c.jumpTick;
        const Vec3 before = me.info->mainRig->Velocity();

        controller->Jump();
        EXPECT_EQ(me.info->sinceJumped == 0, c.jumps);
        EXPECT_EQ(me.info->jumpTick, c.tickAfter);
        w.Frames(1);
        const Vec3 v = me.info->mainRig->Velocity();
        if (c.jumps) {
            EXPECT_GT(v.y, 5.0f);
            // The margin of 1 still tells a wall push of 3.5 from none.
            EXPECT_NEAR(v.z - before.z, c.awaySpeed, 1.0f);
            EXPECT_FLOAT_EQ(me.info->sinceGrounded, 1.0f) << "the grace ends with the jump";
        } else {
            EXPECT_LT(v.y, 2.0f);
        }
    }
}

TEST(PlayerJump, TwoRequestsATenthApartGiveTheGroundAndTheAirJump) {
    AiWorld w;
    Brawler* bp = nullptr;
    Controller* controller = ControlledStickman(w, bp);
    Brawler& me = *bp;
    w.Frames(60);
    // The component stays enabled in this test, so the ground state comes from real contact.
    ASSERT_TRUE(me.info->isGrounded);
    me.info->jumpTick = 0;
    controller->Jump();
    EXPECT_EQ(me.info->jumpTick, 1);
    w.Frames(6);
    controller->Jump();
    EXPECT_EQ(me.info->jumpTick, 0);
    EXPECT_FLOAT_EQ(me.info->sinceJumped, 0);
    w.Frames(6);
    // Moved off 0 so that an accepted jump would show by resetting it.
    me.info->sinceJumped = 0.5f;
    controller->Jump();
    EXPECT_FLOAT_EQ(me.info->sinceJumped, 0.5f) << "no third jump in the air";
}

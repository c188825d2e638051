// Joints: limits and soft limits, joints made and destroyed while running, collision
// between joined bodies, and the long-run stability of a chain.
#include "physics_fixture.h"

using namespace lbtest;

namespace {
/// A 1-unit door hinged to the world at the origin, turning about +y.
struct Door {
    Rigidbody* rb;
    ConfigurableJoint* joint;
    // Measured from world right about +y, so a new door reads 0. The result is signed and lies
    // between -180 and 180, so a door turning past half a circle wraps.
    float Angle() const { return Vec3::SignedAngle(Vec3::Right(), rb->transform().Right(), Vec3::Up()); }
};

// No connected body is set, so the door hangs on the world. Callers choose the mass and the twist
// limits in degrees, with low below high.
Door MakeDoor(PhysicsScene& s, float mass, float low, float high) {
    GameObject* g = s.Object("Door", {0.5f, 0, 0});
    s.AddBox(g, {1, 0.2f, 0.2f});
    Door d;
    d.rb = s.Body(g, mass, false);
    d.rb->SetAngularDrag(0.5f);
    d.joint = g->AddComponent<ConfigurableJoint>();
    // The centre is at x = 0.5 and the anchor half a unit to its left, which puts the hinge at the
    // world origin.
    d.joint->anchor = {-0.5f, 0, 0};
    // The joint's own x axis becomes world +y, so the angular X settings govern the door's swing.
    // With Y and Z locked below, that swing is the one rotation left.
    d.joint->axis = {0, 1, 0};
    d.joint->secondaryAxis = {1, 0, 0};
    d.joint->angularXMotion = JointMotion::Limited;
    d.joint->lowAngularXLimit = low;
    d.joint->highAngularXLimit = high;
    d.joint->angularYMotion = JointMotion::Locked;
    d.joint->angularZMotion = JointMotion::Locked;
    return d;
}

// Returns the sampled angle of largest magnitude, with its sign, which catches overshoot that is
// gone by the end. The resting angle has to be read from Angle() afterwards.
float Push(PhysicsScene& s, const Door& d, float torque, float seconds) {
    float extreme = 0;
    // The cast drops any fraction, so only whole steps are run.
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
        // A torque acts for one step and is then used up, so a steady push has to add it again
        // before every step.
        d.rb->AddTorque({0, torque, 0});
        s.Step();
        float a = d.Angle();
        if (std::fabs(a) > std::fabs(extreme)) extreme = a;
    }
    return extreme;
}
}  // namespace

TEST(PhysicsJoints, TwistLimitsHoldBothWays) {
    PhysicsScene s;
    Door d = MakeDoor(s, 1, -10, 45);
    float most = Push(s, d, 5, 2);
    EXPECT_GT(most, 40) << "a positive twist turns the body about +axis";
    // The extreme may overshoot by 3 degrees when the door strikes the limit; the resting angle
    // below is held to 2.
    EXPECT_LT(most, 45 + 3);
    EXPECT_NEAR(d.Angle(), 45, 2);
    float least = Push(s, d, -5, 2);
    EXPECT_GT(least, -10 - 3);
    EXPECT_NEAR(d.Angle(), -10, 2);
    // The hinge stayed put.
    Vec3 hinge = d.rb->transform().TransformPoint(d.joint->anchor);
    EXPECT_LT(hinge.Magnitude(), 0.02f);
}

TEST(PhysicsJoints, LimitSpringSoftensTheLimitAndCanChangeWhileRunning) {
    PhysicsScene s;
    Door d = MakeDoor(s, 10, -10, 20);
    d.joint->SetAngularXLimitSpring({50, 10});
    Push(s, d, 20, 4);
    // Held past the limit by torque / stiffness = 0.4 rad.
    EXPECT_NEAR(d.Angle(), 20 + 0.4f * kRad2Deg, 4);
    // Zero stiffness means a rigid limit, not a limp one. The door has to come back from about 43
    // degrees to 20 while the same torque still pushes outwards.
    d.joint->SetAngularXLimitSpring({0, 0});  // hard again
    Push(s, d, 20, 1);
    EXPECT_NEAR(d.Angle(), 20, 2);
}

TEST(PhysicsJoints, LimitsAndMotionsChangedWhileRunningTakeEffect) {
    // The joint is handed to Bullet again only when a setting changes: each change must get through.
    struct Case {
        const char* what;
        // The cases use lambdas without captures, which convert to plain function pointers.
        void (*change)(ConfigurableJoint&);
        float lowest, highest;  ///< where the pushed door must end up, degrees
    };
    const Case kCases[] = {
        {"a wider high limit", [](ConfigurableJoint& j) { j.highAngularXLimit = 60; }, 55, 63},
        {"a narrower high limit", [](ConfigurableJoint& j) { j.highAngularXLimit = 5; }, 3, 8},
        {"the twist freed", [](ConfigurableJoint& j) { j.angularXMotion = JointMotion::Free; }, 70, 360},
        {"the twist locked", [](ConfigurableJoint& j) { j.angularXMotion = JointMotion::Locked; }, -3, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        Door d = MakeDoor(s, 1, -10, 20);
        Push(s, d, 5, 1);
        // Shows that the door rests on the old limit first, so that whatever follows comes from
        // the change.
        ASSERT_NEAR(d.Angle(), 20, 2);
        c.change(*d.joint);
        // The push goes on in the same direction, so a narrower limit must bring the door back
        // against it, from 20 to about 5. Locking returns it to angle 0 and does not freeze it at
        // 20.
        Push(s, d, 5, 2);
        // A freed door can turn past 180, where Angle() jumps to negative values: -170 becomes 190
        // here. Small negative angles are kept as they are, so the locked case can still be
        // checked around 0.
        const float a = d.Angle() < -90 ? d.Angle() + 360 : d.Angle();
        EXPECT_GE(a, c.lowest);
        EXPECT_LE(a, c.highest);
    }
}

TEST(PhysicsJoints, JointDestroyedAtRunTimeLetsGo) {
    PhysicsScene s;
    Rigidbody* bob = s.Ball({0, -1, 0}, 0.2f);
    auto* j = bob->gameObject()->AddComponent<ConfigurableJoint>();
    j->anchor = {0, 1, 0};  // hangs from the world one unit up
    s.Seconds(1);
    EXPECT_NEAR(bob->Position().y, -1, 0.02f);
    // With no connected body the connected anchor is a world point. The ball's centre at -1 plus
    // the anchor's 1 gives 0.
    EXPECT_NEAR(j->connectedAnchor.y, 0, 1e-4f) << "auto-configured to where the anchor was";
    s.scene.Destroy(j);
    s.Seconds(1);
    // One second of free fall covers about 4.9 units, so a released ball ends near -5.9.
    EXPECT_LT(bob->Position().y, -4);
}

TEST(PhysicsJoints, BallJointAddedAtRunTimeCarriesAWeapon) {
    PhysicsScene s;
    GameObject* hand = s.Object("Hand", {0, 2, 0});
    s.AddSphere(hand, 0.1f);
    // Kinematic, so gravity and the sword's weight do not move the hand; the test alone places it.
    s.Body(hand, 1)->SetKinematic(true);
    GameObject* sword = s.Object("Sword", {0, 1.6f, 0});
    s.AddBox(sword, {0.1f, 0.8f, 0.1f});
    Rigidbody* swordRb = s.Body(sword, 0.5f);
    // Gravity pulls the sword down during these steps, so it is put back at 1.6 before the joint
    // is made. The anchor 0.4 above its centre then meets the hand at exactly 2.
    s.Step(5);

    // Picked up: the sword's top end is pinned in the hand, free to swing.
    sword->transform().SetPosition({0, 1.6f, 0});
    auto* grip = sword->AddComponent<ConfigurableJoint>();
    grip->connectedBody = hand->GetComponent<Rigidbody>();
    grip->anchor = {0, 0.4f, 0};
    // With all three rotations free this is a ball joint: the end stays pinned while the sword
    // turns as it likes.
    grip->angularXMotion = grip->angularYMotion = grip->angularZMotion = JointMotion::Free;
    float worst = 0;
    for (int i = 0; i < 120; ++i) {
        float t = i * kStep;
        // Both sines are 0 at t = 0, so the hand starts from where it already is and does not jerk
        // the new joint.
        hand->transform().SetPosition({0, 2 + 0.3f * std::sin(t * 4), 0.5f * std::sin(t * 3)});
        s.Step();
        Vec3 top = sword->transform().TransformPoint(grip->anchor);
        // Checked after each step, since a gap that opens and closes during the motion would not
        // show at the end.
        worst = std::max(worst, Vec3::Distance(top, hand->transform().Position()));
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_GT(swordRb->AngularVelocity().Magnitude(), 0.1f) << "it swings";

    s.scene.Destroy(grip);  // dropped
    s.Seconds(1);
    EXPECT_GT(Vec3::Distance(sword->transform().Position(), hand->transform().Position()), 1.5f);
}

TEST(PhysicsJoints, DestroyingTheConnectedBodyLeavesTheJointSlack) {
    PhysicsScene s;
    GameObject* holder = s.Object("Holder", {0, 3, 0});
    s.AddSphere(holder, 0.2f);
    Rigidbody* holderRb = s.Body(holder, 1, false);
    holderRb->SetKinematic(true);
    Rigidbody* held = s.Ball({0, 2, 0}, 0.2f);
    auto* j = held->gameObject()->AddComponent<ConfigurableJoint>();
    j->connectedBody = holderRb;
    j->anchor = {0, 1, 0};
    s.Seconds(0.5f);
    ASSERT_NEAR(held->Position().y, 2, 0.02f);
    s.scene.Destroy(holder);
    s.Seconds(1);
    // The joint outlives the body it was tied to and reads null. Null on a new joint means the
    // world, so the joint has to tell a lost body from one that was never set, or the ball would
    // hang in mid-air.
    EXPECT_EQ(j->connectedBody, nullptr);
    EXPECT_LT(held->Position().y, -1) << "falls instead of hanging from the world";

    // Given a new body it holds again.
    GameObject* other = s.Object("Other", held->Position() + Vec3{0, 1, 0});
    s.AddSphere(other, 0.2f);
    Rigidbody* otherRb = s.Body(other, 1);
    otherRb->SetKinematic(true);
    // The ball has been falling for a second. Clearing its speed keeps the new joint from having
    // to stop it with a jerk, so the height saved below is a fair reference.
    held->SetVelocity({});
    j->connectedBody = otherRb;
    float y = held->Position().y;
    s.Seconds(1);
    EXPECT_NEAR(held->Position().y, y, 0.05f);
}

TEST(PhysicsJoints, JoinedBodiesCollideOnlyWhenAsked) {
    for (bool collide : {false, true}) {
        PhysicsScene s;
        GameObject* upper = s.Object("Upper", {0, 2, 0});
        s.AddBox(upper, {0.5f, 0.5f, 0.5f});
        s.Body(upper, 1)->SetKinematic(true);
        GameObject* lower = s.Object("Lower", {0, 1.6f, 0});  // overlaps the upper box by 0.1
        s.AddBox(lower, {0.5f, 0.5f, 0.5f});
        s.Body(lower, 1, false);
        auto* log = lower->AddComponent<ContactLog>();
        // The contact is already under way when the joint appears, so the joint must end an
        // existing contact as well as prevent new ones.
        s.Step(3);  // touching before the joint exists
        ASSERT_EQ(log->enter, 1);
        // The joint holds the overlap: the lower box's top anchor at the upper box's centre.
        auto* j = lower->AddComponent<ConfigurableJoint>();
        j->connectedBody = upper->GetComponent<Rigidbody>();
        j->anchor = {0, 0.4f, 0};
        // Automatic set-up would take the anchor from wherever the overlap has pushed the lower
        // box by now. Fixed at the upper box's centre, it puts the lower one at 2 - 0.4 = 1.6.
        j->autoConfigureConnectedAnchor = false;
        j->connectedAnchor = {0, 0, 0};
        j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
        j->enableCollision = collide;
        // Two steps let the joint and its collision setting take hold before the stays are
        // counted.
        s.Step(2);
        int stays = log->stay;
        s.Step(30);
        if (collide) {
            // Nearly every one of the 30 steps must report a stay; five may be missed.
            EXPECT_GT(log->stay, stays + 25);
        } else {
            EXPECT_EQ(log->stay, stays) << "no contact between bodies the joint keeps apart";
            // Switching collision off ends the contact properly: one exit, with no more stays
            // after it.
            EXPECT_EQ(log->exit, 1);
            EXPECT_NEAR(lower->transform().Position().y, 1.6f, 0.02f);
        }
    }
}

TEST(PhysicsJoints, ProjectionSnapsAStretchedJointBack) {
    PhysicsScene s;
    GameObject* anchorObj = s.Object("Anchor", {0, 5, 0});
    s.AddSphere(anchorObj, 0.1f);
    Rigidbody* anchorRb = s.Body(anchorObj, 1);
    anchorRb->SetKinematic(true);
    Rigidbody* heavy = s.Ball({0, 4, 0}, 0.3f, 50);
    auto* j = heavy->gameObject()->AddComponent<ConfigurableJoint>();
    j->connectedBody = anchorRb;
    j->anchor = {0, 1, 0};
    j->enableProjection = true;
    // The gap that projection leaves open. The check at the end allows exactly this much plus a
    // thousandth for rounding.
    j->projectionDistance = 0.05f;
    s.Step(5);
    // Yanked far away in one step: the solver alone would take several steps to close the gap.
    anchorObj->transform().SetPosition({3, 5, 0});
    // A single step, so the 3 unit gap has to be closed by projection at once.
    s.Step();
    Vec3 top = heavy->transform().TransformPoint(j->anchor);
    EXPECT_LT(Vec3::Distance(top, anchorObj->transform().Position()), 0.05f + 1e-3f);
}

TEST(PhysicsJoints, TenBodyChainStaysBoundedForTenSeconds) {
    struct Case {
        const char* name;
        bool ball;
    };
    for (const Case& c : {Case{"ball joints", true}, Case{"limited joints", false}}) {
        PhysicsScene s;
        constexpr int kLinks = 10;
        constexpr float kLen = 0.6f;
        std::vector<Rigidbody*> links;
        std::vector<ConfigurableJoint*> joints;
        // Released straight out sideways from a pivot at the origin: the hardest swing.
        for (int i = 0; i < kLinks; ++i) {
            // Centres lie at 0.3, 0.9 and so on to 5.7, so neighbouring ends meet and the first
            // link starts at the origin.
            GameObject* g = s.Object("Link" + std::to_string(i), {kLen * (i + 0.5f), 0, 0});
            s.AddCapsule(g, 0.08f, kLen, 0);
            Rigidbody* rb = s.Body(g, 1);
            rb->SetDrag(0.3f);
            rb->SetAngularDrag(0.5f);
            auto* j = g->AddComponent<ConfigurableJoint>();
            // links.back() is the previous link, because the new one is appended at the end of the
            // loop body. The first link gets null and is tied to the world.
            j->connectedBody = i > 0 ? links.back() : nullptr;
            j->anchor = {-kLen / 2, 0, 0};
            // The pivot is always a ball joint so the chain can come to hang straight down.
            if (c.ball || i == 0) {
                j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Free;
            } else {
                j->angularXMotion = JointMotion::Limited;
                j->lowAngularXLimit = -20;
                j->highAngularXLimit = 20;
                j->angularYMotion = j->angularZMotion = JointMotion::Limited;
                j->angularYLimit = j->angularZLimit = 60;
            }
            links.push_back(rb);
            joints.push_back(j);
        }
        const float total = kLen * kLinks;
        float worstGap = 0, worstSpeed = 0, worstReach = 0;
        for (int step = 0; step < 600; ++step) {
            s.Step();
            for (int i = 0; i < kLinks; ++i) {
                Vec3 p = links[i]->Position();
                // This must come before the maxima: std::max(worst, NaN) keeps the old value, so a
                // chain that blew up would otherwise pass unseen.
                ASSERT_TRUE(p.IsFinite() && links[i]->Velocity().IsFinite()) << c.name;
                // The last centre is at 5.7 when the chain is straight, so the bound of 6 allows
                // 0.3 units of stretch in all.
                worstReach = std::max(worstReach, p.Magnitude());
                worstSpeed = std::max(worstSpeed, links[i]->Velocity().Magnitude());
                Vec3 mine = links[i]->transform().TransformPoint(joints[i]->anchor);
                // The right end of the previous link, or the origin for the first one, which is
                // where this link's left end should be.
                Vec3 theirs = i > 0 ? links[i - 1]->transform().TransformPoint({kLen / 2, 0, 0}) : Vec3{};
                worstGap = std::max(worstGap, Vec3::Distance(mine, theirs));
            }
        }
        EXPECT_LT(worstReach, total) << c.name;
        EXPECT_LT(worstGap, 0.1f) << c.name;
        EXPECT_LT(worstSpeed, 30) << c.name << ": free fall from 6 units is about 11";
        // After ten seconds of angular drag it hangs near straight down, not drifting off.
        Vec3 tip = links.back()->transform().TransformPoint({kLen / 2, 0, 0});
        // The tip must hang below -4.8, out of at most -6.
        EXPECT_LT(tip.y, -total * 0.8f) << c.name;
        // The chain starts in the xy plane and gravity acts along y, so any movement in z comes
        // from solver error.
        EXPECT_LT(std::fabs(tip.z), 0.1f) << c.name << ": stays in its plane";
    }
}

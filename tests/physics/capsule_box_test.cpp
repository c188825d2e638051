// The closed-form capsule-box contact must find what Bullet's general GJK search finds: the
// same gap, the same normal, a point on the box's surface, whichever way round the pair is.
#include <gtest/gtest.h>

#include <random>

#include "platform/physics/capsule_box.h"

namespace {

constexpr btScalar kRadius = 0.1f;
constexpr btScalar kBoxMargin = 0.025f;  // Bullet's margin for a box this thin: a tenth of its least half-size

struct Contact {
    int count = 0;  // points in the manifold
    btVector3 normal{0, 0, 0}, onBox{0, 0, 0};  // normal points out of the box
    btScalar depth = 0;
};

/// A collision world holding one capsule and one box, with or without the closed form.
class Pair {
public:
    Pair(bool closedForm, bool boxFirst) : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
        if (closedForm) contacts_.RegisterWith(dispatcher_);
        capsule_.setCollisionShape(&capsuleShape_);
        box_.setCollisionShape(&boxShape_);
        world_.addCollisionObject(boxFirst ? &box_ : &capsule_);
        world_.addCollisionObject(boxFirst ? &capsule_ : &box_);
    }
    Contact Touch(const btTransform& capsule, const btTransform& box) {
        capsule_.setWorldTransform(capsule);
        box_.setWorldTransform(box);
        world_.performDiscreteCollisionDetection();
        Contact c;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            // The deepest point: the general search adds only that one a pass.
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (c.count++ && p.getDistance() >= c.depth) continue;
                bool boxIsB = m->getBody1() == &box_;
                c.normal = boxIsB ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
                c.onBox = boxIsB ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
                c.depth = p.getDistance();
            }
            m->clearManifold();  // each pose on its own
        }
        return c;
    }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    lb::CapsuleBoxContacts contacts_;
    btCapsuleShape capsuleShape_{kRadius, 0.5f};
    btBoxShape boxShape_{btVector3(1.0f, 0.25f, 0.6f)};
    btCollisionObject capsule_, box_;
};

btTransform Pose(btScalar x, btScalar y, btScalar z, btScalar angle, btVector3 axis = {1, 0, 0}) {
    return btTransform(btQuaternion(axis.normalized(), angle), btVector3(x, y, z));
}

TEST(CapsuleBox, MatchesTheGeneralSearchOverRandomPoses) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-1.6f, 1.6f), ang(-3.14f, 3.14f), unit(-1, 1);
    int touching = 0;
    for (bool boxFirst : {false, true}) {
        Pair gjk(false, boxFirst), closed(true, boxFirst);
        for (int i = 0; i < 3000; ++i) {
            btVector3 axis(unit(rng), unit(rng), unit(rng));
            if (axis.length2() < 1e-3f) continue;
            btTransform cap = Pose(pos(rng), pos(rng) * 0.6f, pos(rng), ang(rng), axis);
            btTransform box = Pose(0.1f, -0.2f, 0.05f, 0.4f, {0.3f, 1, 0.2f});
            Contact a = gjk.Touch(cap, box), b = closed.Touch(cap, box);
            ASSERT_EQ(a.count > 0, b.count > 0) << "pose " << i << " depth " << a.depth << " / " << b.depth;
            if (!a.count) continue;
            ++touching;
            EXPECT_NEAR(a.depth, b.depth, 2e-3f) << "pose " << i;
            // Where the nearest points are not unique (a side lying flat on a face) either is right;
            // where the cores all but touch, the general search hands over to its penetration
            // solver, whose point sits a margin lower.
            if (a.depth > -0.01f || a.depth < -(kRadius + kBoxMargin) + 0.005f) continue;
            EXPECT_GT(a.normal.dot(b.normal), 0.999f) << "pose " << i;
            EXPECT_LT((a.onBox - b.onBox).length(), 5e-3f) << "pose " << i ;
        }
    }
    EXPECT_GT(touching, 300);
}

TEST(CapsuleBox, LyingOnTheFloorAndStandingOnAnEdge) {
    struct Case {
        const char* name;
        btTransform capsule;
        btScalar depth;
        btVector3 normal;
        int points;  // both rounded ends rest on the box, or only the nearest point
    };
    // Box top at y = 0.25; capsule radius 0.1, half length 0.25.
    const Case cases[] = {
        {"flat on the top, sunk 1 cm", Pose(0.2f, 0.34f, 0, SIMD_HALF_PI, {0, 0, 1}), -0.01f, {0, 1, 0}, 2},
        {"upright above the top, 5 mm clear", Pose(0.3f, 0.605f, 0.1f, 0), 0.005f, {0, 1, 0}, 1},
        // The box's edges are rounded by its margin.
        {"end on the +y,+z edge", Pose(0, 0.25f - kBoxMargin + (0.35f + kBoxMargin) * SIMDSQRT12,
                                       0.6f - kBoxMargin + (0.35f + kBoxMargin) * SIMDSQRT12, SIMD_HALF_PI * 0.5f),
         0.0f, btVector3(0, 1, 1).normalized(), 1},
        {"sunk through the top (deep)", Pose(0.2f, 0.2f, 0, 0), -0.4f, {0, 1, 0}, 1},
    };
    for (bool boxFirst : {false, true}) {
        Pair closed(true, boxFirst), gjk(false, boxFirst);
        for (const Case& c : cases) {
            Contact got = closed.Touch(c.capsule, btTransform::getIdentity());
            Contact want = gjk.Touch(c.capsule, btTransform::getIdentity());
            SCOPED_TRACE(c.name);
            ASSERT_EQ(got.count, c.points);
            EXPECT_NEAR(got.depth, want.depth, 2e-3f);
            EXPECT_NEAR(got.depth, c.depth, 2e-3f);
            EXPECT_GT(got.normal.dot(c.normal), 0.999f);
        }
    }
}

}  // namespace

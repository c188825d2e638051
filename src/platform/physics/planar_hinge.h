// A hinge for two bodies that Bullet's factors already keep in the plane x = 0, turning about
// x only. It solves just the rows that can do anything there: the anchor held together along
// y and z, plus one angular row about x for a reached limit or a soft limit's spring. Angles
// follow the 6-dof constraint's sense (the connected body relative to ours), so the same
// mirrored limits apply. Both bodies share a 180° turn about world up when a stickman turns
// round, which leaves the relative angle and the world rows as they were.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace lb {

class PlanarHinge : public btTypedConstraint {
public:
    // No built-in type: nothing in Bullet casts it to one of its own constraints.
    PlanarHinge(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), frameA_(frameA), frameB_(frameB) {}

    void setFrames(const btTransform& a, const btTransform& b) {
        frameA_ = a;
        frameB_ = b;
    }
    /// lo > hi: free; lo == hi: locked.
    void setLimit(btScalar lo, btScalar hi) {
        lo_ = lo;
        hi_ = hi;
    }
    /// A spring pulling back to `eq` (0 stiffness: none).
    void setSpring(btScalar stiffness, btScalar eq) {
        k_ = stiffness;
        eq_ = eq;
    }
    void setErp(btScalar erp) { erp_ = erp; }

    /// The connected body's angle about x relative to ours, as Bullet's 6-dof measures it.
    btScalar angle() const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    btTransform frameA_, frameB_;
    btScalar lo_ = 1, hi_ = -1, k_ = 0, eq_ = 0, erp_ = 0.6f;
    btScalar angle_ = 0;
    bool angularRow_ = false;
};

}  // namespace lb

/*
 * Hands Bullet's solver two world-axis rows that pull the anchors together along y and z, and when
 * needed a third about the hinge axis. Counting the rows also measures the angle and stores
 * whether the third row exists; filling them relies on both stored values, so the count must come
 * first.
 */
#include "platform/physics/planar_hinge.h"

#include <cmath>

namespace lb {

btScalar PlanarHinge::angle() const {
    btMatrix3x3 ra = m_rbA.getCenterOfMassTransform().getBasis() * frameA_.getBasis();
    btMatrix3x3 rb = m_rbB.getCenterOfMassTransform().getBasis() * frameB_.getBasis();
    btMatrix3x3 rel = ra.transpose() * rb;
    // A pure turn of B by t about x relative to A gives -t, so the angle grows as A turns forward.
    // It wraps at plus or minus pi.
    return std::atan2(-rel[2][1], rel[2][2]);
}

void PlanarHinge::getInfo1(btConstraintInfo1* info) {
    angle_ = angle();
    angularRow_ = k_ > 0 || lo_ <= hi_;
    info->m_numConstraintRows = 2 + (angularRow_ ? 1 : 0);
    info->nub = 0;
}

void PlanarHinge::getInfo2(btConstraintInfo2* info) {
    const btTransform& ta = m_rbA.getCenterOfMassTransform();
    const btTransform& tb = m_rbB.getCenterOfMassTransform();
    const btVector3 ra = ta.getBasis() * frameA_.getOrigin();
    const btVector3 rb = tb.getBasis() * frameB_.getOrigin();
    const btVector3 gap = (tb.getOrigin() + rb) - (ta.getOrigin() + ra);
    const btScalar k = info->fps * erp_;
    const int s = info->rowskip;
    for (int r = 0; r < 2; ++r) {
        const btVector3 e(0, r == 0 ? 1 : 0, r == 0 ? 0 : 1);
        const btVector3 ja = ra.cross(e), jb = rb.cross(e);
        for (int i = 0; i < 3; ++i) {
            info->m_J1linearAxis[r * s + i] = e[i];
            info->m_J1angularAxis[r * s + i] = ja[i];
            info->m_J2linearAxis[r * s + i] = -e[i];
            info->m_J2angularAxis[r * s + i] = -jb[i];
        }
        info->m_constraintError[r * s] = k * gap.dot(e);
    }
    if (!angularRow_) return;
    const int r = 2;
    const btVector3 axis = ta.getBasis() * frameA_.getBasis().getColumn(0);
    for (int i = 0; i < 3; ++i) {
        info->m_J1angularAxis[r * s + i] = axis[i];
        info->m_J2angularAxis[r * s + i] = -axis[i];
    }
    if (k_ > 0) {
        // A fixed impulse: the explicit spring of a soft limit.
        const btScalar impulse = -k_ * (angle_ - eq_) / info->fps;
        info->m_constraintError[r * s] = 0;
        // Equal bounds leave the solver no choice but this impulse, so the limits play no part
        // while a spring is set.
        info->m_lowerLimit[r * s] = impulse;
        info->m_upperLimit[r * s] = impulse;
        return;
    }
    if (lo_ == hi_) {
        info->m_constraintError[r * s] = k * (lo_ - angle_);
        return;
    }
    // The nearer limit, as a speculative row: inside the range it only stops a step that would
    // cross the limit; past it, it pulls back at the joint's error reduction.
    const bool low = angle_ - lo_ < hi_ - angle_;
    const btScalar gapToLimit = low ? lo_ - angle_ : hi_ - angle_;
    const bool inside = low ? gapToLimit < 0 : gapToLimit > 0;
    // With lo -0.5, hi 1 and 60 steps a second, an angle of -0.4 gives -6, so only a faster
    // approach is braked; at -0.6 with an erp of 0.6 it gives 3.6, back towards the limit.
    info->m_constraintError[r * s] = gapToLimit * (inside ? info->fps : k);
    if (low) info->m_lowerLimit[r * s] = 0;
    else info->m_upperLimit[r * s] = 0;
}

}  // namespace lb

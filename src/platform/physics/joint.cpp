// ConfigurableJoint over Bullet's 6-dof spring constraint (a point constraint for the plain
// ball joint, a planar hinge between two bodies held in the plane). The connected body is
// Bullet's body A, ours is body B. Bullet measures angles the other way round from the
// component (A relative to B), so limits are stored mirrored.
#include <algorithm>
#include <cmath>

#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_internal.h"

namespace lb {

// Turns the component's settings into a live Bullet constraint and keeps the two in step. Enabling
// hands the JointImpl to the world; BuildJoint then works out both joint frames, creates one of
// three constraint types and lists the joint on the bodies it holds. ConfigureJoint copies
// motions, limits and springs into the running constraint, while anchor and axis changes wait for
// Apply, which marks the frames to be redone. ProjectJoint moves the body back once the error has
// grown too large. TearDownJoint undoes a build, unhooking the joint from world and bodies before
// it frees the constraint.
LB_REGISTER_COMPONENT(ConfigurableJoint);

namespace {
/// How hard joints pull their anchors back together each step (Bullet's default is 0.2).
constexpr float kJointErp = 0.6f;
/// The middle Euler axis of the decomposition cannot pass 90 degrees.
constexpr float kMaxSwing = 89.0f;

/// Joint frame in the object's local axes: x = axis, y = secondary axis made perpendicular.
btMatrix3x3 JointBasis(const Vec3& axis, const Vec3& secondary) {
    Vec3 x = axis.Normalized();
    if (x.SqrMagnitude() < 0.5f) x = Vec3::Right();
    // Takes away the part of secondary that runs along x, leaving y at a right angle to it: axis
    // (1,0,0) with secondary (1,1,0) gives (0,1,0). Parallel vectors leave nothing, which the next
    // test catches.
    Vec3 y = secondary - x * Vec3::Dot(x, secondary);
    y = y.Normalized();
    if (y.SqrMagnitude() < 0.5f) {
        // Any helper not close to parallel with x will do, so up is swapped for forward once x is
        // nearly vertical. The two cross products leave the helper's part perpendicular to x; for
        // x = (1,0,0) that is up itself.
        y = Vec3::Cross(std::fabs(x.y) < 0.9f ? Vec3::Up() : Vec3::Forward(), x);
        y = Vec3::Cross(x, y).Normalized();
    }
    Vec3 z = Vec3::Cross(x, y);
    // btMatrix3x3 takes its values row by row, so x, y and z end up as columns and the matrix
    // turns joint axes into the object's local axes.
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

JointMotion LinearMotion(const ConfigurableJoint& j, int i) {
    return i == 0 ? j.xMotion : i == 1 ? j.yMotion : j.zMotion;
}
JointMotion AngularMotion(const ConfigurableJoint& j, int i) {
    return i == 0 ? j.angularXMotion : i == 1 ? j.angularYMotion : j.angularZMotion;
}

/// Angular limits of axis i in Bullet's sense (radians, mirrored).
void BulletAngularLimits(const ConfigurableJoint& j, int i, float& lo, float& hi) {
    float a, b;
    if (i == 0) {
        a = j.lowAngularXLimit;
        b = j.highAngularXLimit;
    } else {
        float lim = std::clamp(std::fabs(i == 1 ? j.angularYLimit : j.angularZLimit), 0.0f, i == 1 ? kMaxSwing : 180.0f);
        a = -lim;
        b = lim;
    }
    a = std::clamp(a, -180.0f, 180.0f);
    b = std::clamp(b, -180.0f, 180.0f);
    if (a > b) std::swap(a, b);
    // Mirroring negates the range, so its ends trade places: -20..70 degrees becomes -70..20, or
    // about -1.22..0.35 radians.
    lo = -b * kDeg2Rad;
    hi = -a * kDeg2Rad;
}

// Gives the range as distances. The huge range for Free lets ProjectJoint clamp without a special
// case; ConfigureJoint frees such an axis with reversed limits instead.
void LinearLimits(const ConfigurableJoint& j, int i, float& lo, float& hi) {
    switch (LinearMotion(j, i)) {
        case JointMotion::Locked: lo = hi = 0; break;
        case JointMotion::Limited: lo = -std::fabs(j.linearLimit); hi = std::fabs(j.linearLimit); break;
        case JointMotion::Free: lo = -1e30f; hi = 1e30f; break;
    }
}

JointMotion ParseMotion(const ContentReader& r, std::string_view key, JointMotion def) {
    const nlohmann::json* v = r.Value(key);
    if (!v) return def;
    if (!v->is_string()) r.Fail(key, "expected a string");
    const std::string& s = v->get_ref<const std::string&>();
    if (s == "Locked") return JointMotion::Locked;
    if (s == "Limited") return JointMotion::Limited;
    if (s == "Free") return JointMotion::Free;
    r.Fail(key, "expected \"Locked\", \"Limited\" or \"Free\"");
}

JointSpring ParseSpring(const ContentReader& r, std::string_view key, JointSpring def) {
    if (!r.Has(key)) return def;
    ContentReader c = r.Child(key);
    JointSpring s{c.Float("spring", def.spring), c.Float("damper", def.damper)};
    if (s.spring < 0 || s.damper < 0) r.Fail(key, "spring and damper must not be negative");
    return s;
}
}  // namespace

// --- component -------------------------------------------------------------------

ConfigurableJoint::ConfigurableJoint() : impl_(std::make_unique<JointImpl>(this)) {}

// The world keeps a raw pointer to impl_, so it must be taken out before impl_ is freed. After
// OnDestroy home is null and the second step is skipped.
ConfigurableJoint::~ConfigurableJoint() {
    if (impl_->world) impl_->world->RemoveJoint(impl_.get());
    if (impl_->home) std::erase(impl_->home->allJoints, impl_.get());
}

void ConfigurableJoint::Load(const ContentReader& r) {
    if (r.Has("connectedBody")) {
        connectedBody = r.ComponentAt<Rigidbody>("connectedBody");
        impl_->connectedSeen = connectedBody;
        impl_->connectedRef = connectedBody;
    }
    anchor = r.Vector3("anchor", anchor);
    connectedAnchor = r.Vector3("connectedAnchor", connectedAnchor);
    autoConfigureConnectedAnchor = r.Bool("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
    axis = r.Vector3("axis", axis);
    secondaryAxis = r.Vector3("secondaryAxis", secondaryAxis);
    if (axis.SqrMagnitude() < 1e-8f) r.Fail("axis", "must not be zero");
    xMotion = ParseMotion(r, "xMotion", xMotion);
    yMotion = ParseMotion(r, "yMotion", yMotion);
    zMotion = ParseMotion(r, "zMotion", zMotion);
    angularXMotion = ParseMotion(r, "angularXMotion", angularXMotion);
    angularYMotion = ParseMotion(r, "angularYMotion", angularYMotion);
    angularZMotion = ParseMotion(r, "angularZMotion", angularZMotion);
    linearLimit = r.Float("linearLimit", linearLimit);
    lowAngularXLimit = r.Float("lowAngularXLimit", lowAngularXLimit);
    highAngularXLimit = r.Float("highAngularXLimit", highAngularXLimit);
    if (lowAngularXLimit > highAngularXLimit) r.Fail("lowAngularXLimit", "must not be above highAngularXLimit");
    angularYLimit = r.Float("angularYLimit", angularYLimit);
    angularZLimit = r.Float("angularZLimit", angularZLimit);
    angularXLimitSpring = ParseSpring(r, "angularXLimitSpring", angularXLimitSpring);
    angularYZLimitSpring = ParseSpring(r, "angularYZLimitSpring", angularYZLimitSpring);
    enableCollision = r.Bool("enableCollision", enableCollision);
    enableProjection = r.Bool("enableProjection", enableProjection);
    projectionDistance = r.Float("projectionDistance", projectionDistance);
    projectionAngle = r.Float("projectionAngle", projectionAngle);
}

void ConfigurableJoint::Start() {}

void ConfigurableJoint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(scene())) w->GetImpl()->AddJoint(impl_.get());
}

void ConfigurableJoint::OnDisable() {
    if (impl_->world) impl_->world->RemoveJoint(impl_.get());
}

void ConfigurableJoint::OnDestroy() {
    if (impl_->world) impl_->world->RemoveJoint(impl_.get());
    if (impl_->home) std::erase(impl_->home->allJoints, impl_.get());
    impl_->home = nullptr;
}

void ConfigurableJoint::SetAngularXLimitSpring(JointSpring s) { angularXLimitSpring = s; }

void ConfigurableJoint::SetAngularYZLimitSpring(JointSpring s) { angularYZLimitSpring = s; }

// Leaves the constraint alone for now and only marks it. Clearing orphaned lets a slack joint be
// built again, to the world if connectedBody is null. The rest pose survives unless the partner
// has changed too.
void ConfigurableJoint::Apply() {
    impl_->framesDirty = true;
    impl_->dirty = true;
    impl_->orphaned = false;
    if (impl_->world) impl_->world->MarkDirty();
}

// --- world side ----------------------------------------------------------------------

void PhysicsWorld::Impl::TearDownJoint(JointImpl* j) {
    // Does nothing for a joint that is not built, so BuildJoint can call it every time. The
    // constraint must leave the Bullet world before it is reset, since the world refers to it by
    // raw pointer.
    if (!j->constraint) return;
    world.removeConstraint(j->constraint.get());
    BodyImpl* own = j->own;
    BodyImpl* conn = j->connected;
    if (own) std::erase(own->joints, j);
    if (conn) std::erase(conn->joints, j);
    // The pair was dropped from the broadphase while the joint kept them apart: let it meet again.
    if (!j->builtCollision && own && conn && own->rb && conn->rb) {
        btBroadphaseProxy* pa = own->rb->getBroadphaseHandle();
        btBroadphaseProxy* pb = conn->rb->getBroadphaseHandle();
        if (pa && pb && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
            broadphase.getOverlappingPairCache()->addOverlappingPair(pa, pb);
    }
    // d6, ball and planar point into the constraint freed here, so they are cleared with it. With
    // configured false, the next ConfigureJoint sends every setting again.
    j->constraint.reset();
    j->configured = false;
    j->d6 = nullptr;
    j->ball = nullptr;
    j->planar = nullptr;
    j->own = j->connected = nullptr;
}

void PhysicsWorld::Impl::BuildJoint(JointImpl* j) {
    TearDownJoint(j);
    // Cleared first, then set again in the cases worth retrying: a body that is not built yet or
    // one that is not in this world. The other early exits leave the joint unbuilt until something
    // marks it.
    j->dirty = false;
    ConfigurableJoint* cj = j->comp;
    if (j->orphaned) return;  // slack until it gets a new connected body
    BodyImpl* own = BodyOn(cj->gameObject());
    if (!own || !own->rb) {
        j->dirty = true;  // waits for its body
        return;
    }
    BodyImpl* conn = nullptr;
    Rigidbody* connectedRb = LiveConnected(j);
    if (j->orphaned) return;
    if (connectedRb) {
        conn = connectedRb->Impl();
        if (conn == own) return;
        if (conn->world != this || !conn->rb) {
            j->dirty = true;
            return;
        }
    }

    // A changed partner makes the current pose the new zero for all angles. With framesDirty alone
    // the anchors and axes are redone but the old rest pose stays, so calling Apply on a bent
    // joint does not make the bend its neutral position.
    bool newPartner = !j->hasRest || j->builtConnected != cj->connectedBody;
    if (newPartner || j->framesDirty) {
        Pose po = WorldPose(cj->gameObject());
        btMatrix3x3 basis = JointBasis(cj->axis, cj->secondaryAxis);
        // Frames carry no scale, so it goes into the offset here: anchor (0,1,0) on an object
        // scaled (1,2,1) gives (0,2,0).
        Vec3 anchorLocal = Vec3::Scale(cj->anchor, po.s);
        j->frameOwn = btTransform(basis, ToBt(anchorLocal));
        Vec3 anchorWorld = po.p + po.q * anchorLocal;
        Pose pc;
        if (conn) pc = WorldPose(cj->connectedBody->gameObject());
        if (newPartner) {
            // The rest pose is how the two bodies sit now.
            j->restRel = conn ? pc.q.Inverse() * po.q : po.q;
            j->hasRest = true;
        }
        // restRel carries our axes into the connected body's space, so at the rest pose both joint
        // frames point the same way and all three angles read zero. Without a connected body it is
        // the plain world rotation.
        btMatrix3x3 connBasis = btMatrix3x3(ToBt(j->restRel)) * basis;
        Vec3 connOrigin;
        if (conn) {
            if (cj->autoConfigureConnectedAnchor) {
                connOrigin = pc.q.Inverse() * (anchorWorld - pc.p);
                // The frame origin keeps world-sized units, while the public connectedAnchor is
                // stored with the object's scale taken out, which is what the branch below
                // multiplies back in.
                cj->connectedAnchor = cj->connectedBody->transform().InverseTransformPoint(anchorWorld);
            } else {
                connOrigin = Vec3::Scale(cj->connectedAnchor, pc.s);
            }
        } else {
            if (cj->autoConfigureConnectedAnchor) cj->connectedAnchor = anchorWorld;
            connOrigin = cj->connectedAnchor;
        }
        j->frameConnected = btTransform(connBasis, ToBt(connOrigin));
        j->framesDirty = false;
    }
    j->builtConnected = cj->connectedBody;

    btRigidBody& rbA = conn ? *conn->rb : btTypedConstraint::getFixedBody();
    // Bullet places a body's origin at its centre of mass, so comInv shifts the frames from the
    // object's origin to there. The unshifted frames stay in JointImpl for UpdateJointFrames to
    // convert again.
    btTransform fA = conn ? conn->comInv * j->frameConnected : j->frameConnected;
    btTransform fB = own->comInv * j->frameOwn;
    j->builtBall = cj->IsBall();
    if (WantsPlanarHinge(*cj, own, conn)) {
        // Both bodies already move in the plane only, so the rows that hold them there would
        // solve nothing: a planar hinge keeps just the anchor (y, z) and the angle about x.
        auto c = std::make_unique<PlanarHinge>(rbA, *own->rb, fA, fB);
        c->setErp(kJointErp);
        j->planar = c.get();
        j->constraint = std::move(c);
    } else if (j->builtBall) {
        auto c = std::make_unique<btPoint2PointConstraint>(rbA, *own->rb, fA.getOrigin(), fB.getOrigin());
        c->setParam(BT_CONSTRAINT_ERP, kJointErp);
        j->ball = c.get();
        j->constraint = std::move(c);
    } else {
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(rbA, *own->rb, fA, fB, RO_XYZ);
        for (int i = 0; i < 6; ++i) c->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, i);
        j->d6 = c.get();
        j->constraint = std::move(c);
    }
    j->constraint->setOverrideNumSolverIterations(jointIterations);
    // Kept as it was at build time: TearDownJoint must know whether this pair was dropped, even if
    // enableCollision has been changed since.
    j->builtCollision = cj->enableCollision;
    bool ignorePair = !cj->enableCollision && conn;
    world.addConstraint(j->constraint.get(), ignorePair);
    if (ignorePair) {
        // Contacts found before the joint existed would otherwise linger in a stale manifold.
        btBroadphaseProxy* pa = own->rb->getBroadphaseHandle();
        btBroadphaseProxy* pb = conn->rb->getBroadphaseHandle();
        if (pa && pb) broadphase.getOverlappingPairCache()->removeOverlappingPair(pa, pb, &dispatcher);
    }
    j->own = own;
    j->connected = conn;
    own->joints.push_back(j);
    if (conn) conn->joints.push_back(j);
    ConfigureJoint(j);
}

// Converts the stored object-space frames with the bodies' present comInv, so a shifted centre of
// mass is followed without rebuilding the joint or touching its rest pose.
void PhysicsWorld::Impl::UpdateJointFrames(JointImpl* j) {
    if (!j->constraint) return;
    btTransform fA = j->connected ? j->connected->comInv * j->frameConnected : j->frameConnected;
    btTransform fB = j->own->comInv * j->frameOwn;
    if (j->planar) {
        j->planar->setFrames(fA, fB);
    } else if (j->d6) {
        j->d6->setFrames(fA, fB);
    } else if (j->ball) {
        j->ball->setPivotA(fA.getOrigin());
        j->ball->setPivotB(fB.getOrigin());
    }
}

JointSettings::JointSettings(const ConfigurableJoint& j)
    : linear{j.xMotion, j.yMotion, j.zMotion},
      angular{j.angularXMotion, j.angularYMotion, j.angularZMotion},
      linearLimit(j.linearLimit),
      lowX(j.lowAngularXLimit),
      highX(j.highAngularXLimit),
      limitY(j.angularYLimit),
      limitZ(j.angularZLimit),
      xSpring(j.angularXLimitSpring),
      yzSpring(j.angularYZLimitSpring) {}

bool JointSettings::operator==(const JointSettings& o) const {
    for (int i = 0; i < 3; ++i)
        if (linear[i] != o.linear[i] || angular[i] != o.angular[i]) return false;
    return linearLimit == o.linearLimit && lowX == o.lowX && highX == o.highX && limitY == o.limitY &&
           limitZ == o.limitZ && xSpring.spring == o.xSpring.spring && xSpring.damper == o.xSpring.damper &&
           yzSpring.spring == o.yzSpring.spring && yzSpring.damper == o.yzSpring.damper;
}

namespace {
/// A soft limit: free inside the range, a spring back to the limit once past it. Depends on
/// the angle, so it is looked at every step.
void ApplySoftLimit(btGeneric6DofSpring2Constraint* d6, const ConfigurableJoint& cj, int i) {
    // getAngle returns what the last calculateTransforms worked out, so callers must refresh it
    // first. With hi at 0.5 and an angle of 0.6, the spring pulls towards 0.5; at 0.4 it is off.
    float lo, hi;
    BulletAngularLimits(cj, i, lo, hi);
    const JointSpring& s = i == 0 ? cj.angularXLimitSpring : cj.angularYZLimitSpring;
    const int dof = 3 + i;
    float a = d6->getAngle(i);
    if (a > hi || a < lo) {
        d6->enableSpring(dof, true);
        d6->setStiffness(dof, s.spring);
        d6->setDamping(dof, s.damper);
        d6->setEquilibriumPoint(dof, a > hi ? hi : lo);
    } else {
        d6->enableSpring(dof, false);
    }
}

// The damper alone does not soften a limit: spring 0 with damper 5 remains a hard stop.
bool IsSoft(const ConfigurableJoint& cj, int i) {
    const JointSpring& s = i == 0 ? cj.angularXLimitSpring : cj.angularYZLimitSpring;
    return AngularMotion(cj, i) == JointMotion::Limited && s.spring > 0;
}
}  // namespace

void PhysicsWorld::Impl::ConfigureJoint(JointImpl* j) {
    if (PlanarHinge* h = j->planar) {
        const ConfigurableJoint& cj = *j->comp;
        h->setSpring(0, 0);
        switch (cj.angularXMotion) {
            case JointMotion::Locked: h->setLimit(0, 0); break;
            // A lower limit above the upper one means unlimited.
            case JointMotion::Free: h->setLimit(1, -1); break;
            case JointMotion::Limited: {
                float lo, hi;
                BulletAngularLimits(cj, 0, lo, hi);
                if (!IsSoft(cj, 0)) {
                    h->setLimit(lo, hi);
                    break;
                }
                h->setLimit(1, -1);
                float a = h->angle();
                if (a > hi || a < lo) h->setSpring(cj.angularXLimitSpring.spring, a > hi ? hi : lo);
                break;
            }
        }
        return;
    }
    btGeneric6DofSpring2Constraint* d6 = j->d6;
    if (!d6) return;
    const ConfigurableJoint& cj = *j->comp;
    JointSettings now(cj);
    // Unchanged settings end here for hard limits. Soft ones depend on the angle, so their springs
    // are switched again with fresh transforms.
    if (j->configured && now == j->applied) {
        if (!j->softLimits) return;
        d6->calculateTransforms();
        for (int i = 0; i < 3; ++i)
            if (IsSoft(cj, i)) ApplySoftLimit(d6, cj, i);
        return;
    }
    j->applied = now;
    j->configured = true;
    j->softLimits = false;
    for (int i = 0; i < 3; ++i) {
        float lo, hi;
        LinearLimits(cj, i, lo, hi);
        if (LinearMotion(cj, i) == JointMotion::Free) d6->setLimit(i, 1, -1);
        else d6->setLimit(i, lo, hi);
    }
    for (int i = 0; i < 3; ++i) {
        int dof = 3 + i;
        JointMotion m = AngularMotion(cj, i);
        if (m == JointMotion::Locked) {
            d6->setLimit(dof, 0, 0);
            d6->enableSpring(dof, false);
            continue;
        }
        if (m == JointMotion::Free) {
            d6->setLimit(dof, 1, -1);
            d6->enableSpring(dof, false);
            continue;
        }
        if (!IsSoft(cj, i)) {
            float lo, hi;
            BulletAngularLimits(cj, i, lo, hi);
            d6->setLimit(dof, lo, hi);
            d6->enableSpring(dof, false);
            continue;
        }
        // The flag is still false at the first soft axis, so the transforms are computed once
        // however many axes are soft.
        if (!j->softLimits) d6->calculateTransforms();
        j->softLimits = true;
        d6->setLimit(dof, 1, -1);
        ApplySoftLimit(d6, cj, i);
    }
}

// Corrects the pose of our own body only; the connected one is the reference and stays put. A
// kinematic body is skipped, and a planar hinge leaves at the d6 test since it has neither ball
// nor d6.
void PhysicsWorld::Impl::ProjectJoint(JointImpl* j) {
    const ConfigurableJoint& cj = *j->comp;
    BodyImpl* own = j->own;
    if (!own || !own->rb || own->kinematicBuilt) return;
    btRigidBody* rb = own->rb.get();
    if (j->ball) {
        btTransform ta = j->connected ? j->connected->rb->getCenterOfMassTransform() : btTransform::getIdentity();
        btVector3 d = ta * j->ball->getPivotInA() - rb->getCenterOfMassTransform() * j->ball->getPivotInB();
        // The whole gap is closed, not just the excess: at 0.3 with projectionDistance 0.1 the
        // body moves 0.3.
        if (d.length() > cj.projectionDistance) {
            btTransform t = rb->getCenterOfMassTransform();
            t.setOrigin(t.getOrigin() + d);
            rb->setCenterOfMassTransform(t);
        }
        return;
    }
    btGeneric6DofSpring2Constraint* d6 = j->d6;
    if (!d6) return;
    d6->calculateTransforms();
    btVector3 lin, linOk;
    for (int i = 0; i < 3; ++i) {
        float lo, hi;
        LinearLimits(cj, i, lo, hi);
        lin[i] = d6->getRelativePivotPosition(i);
        linOk[i] = std::clamp(lin[i], lo, hi);
    }
    // angOk is the nearest allowed angle on each axis and angErr the largest single miss, not a
    // sum. Free axes add no error.
    float ang[3], angOk[3], angErr = 0;
    for (int i = 0; i < 3; ++i) {
        ang[i] = d6->getAngle(i);
        JointMotion m = AngularMotion(cj, i);
        if (m == JointMotion::Free) {
            angOk[i] = ang[i];
        } else if (m == JointMotion::Locked) {
            angOk[i] = 0;
        } else {
            float lo, hi;
            BulletAngularLimits(cj, i, lo, hi);
            angOk[i] = std::clamp(ang[i], lo, hi);
        }
        angErr = std::max(angErr, std::fabs(ang[i] - angOk[i]));
    }
    if ((lin - linOk).length() <= cj.projectionDistance && angErr * kRad2Deg <= cj.projectionAngle) return;
    // Bullet's angles a give our frame relative to the connected one as Rz(-a2) Ry(-a1) Rx(-a0).
    btQuaternion rel = btQuaternion(btVector3(0, 0, 1), -angOk[2]) * btQuaternion(btVector3(0, 1, 0), -angOk[1]) *
                       btQuaternion(btVector3(1, 0, 0), -angOk[0]);
    // Places our joint frame where the allowed offsets put it relative to the connected frame.
    // Undoing frame offset B, which is the joint frame seen from the body's centre of mass, then
    // gives the body's own pose.
    btTransform frameB = d6->getCalculatedTransformA() * btTransform(rel, linOk);
    rb->setCenterOfMassTransform(frameB * d6->getFrameOffsetB().inverse());
}

}  // namespace lb

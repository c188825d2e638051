/*
 * Game calls on a body become fields, flags and queued amounts that the physics world consumes in
 * its next step. Enabling hands the BodyImpl to the scene's world, but the Bullet body appears
 * later, when the world flushes its pending builds, so a velocity set before that waits in the
 * pending fields. Setters write the field first and then push it to Bullet, flag it, or ask for a
 * rebuild. Forces and torques add up in the BodyImpl and are applied and cleared once per step,
 * and ConstantForce feeds that same queue.
 */
#include <algorithm>

#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_internal.h"

namespace lb {

LB_REGISTER_COMPONENT(Rigidbody);
LB_REGISTER_COMPONENT(ConstantForce);

namespace {
// Floor for SetMass: AddForce divides by the mass, and Bullet treats a mass of zero as immovable.
constexpr float kMinMass = 1e-6f;

PhysicsWorld::Impl* WorldOf(Component* c) {
    PhysicsWorld* w = PhysicsWorld::Of(c->scene());
    return w ? w->GetImpl() : nullptr;
}
}  // namespace

Rigidbody::Rigidbody() : impl_(std::make_unique<BodyImpl>(this)) {}

Rigidbody::~Rigidbody() {
    // The world's body list holds this raw pointer, so it must be dropped before impl_ is freed.
    if (impl_->world) impl_->world->RemoveBody(impl_.get());
}

void Rigidbody::Load(const ContentReader& r) {
    mass_ = r.Float("mass", mass_);
    // Written as a negated test so that NaN is rejected along with zero and negative values.
    if (!(mass_ > 0)) r.Fail("mass", "must be greater than 0");
    drag_ = r.Float("drag", drag_);
    if (drag_ < 0) r.Fail("drag", "must not be negative");
    angularDrag_ = r.Float("angularDrag", angularDrag_);
    if (angularDrag_ < 0) r.Fail("angularDrag", "must not be negative");
    useGravity_ = r.Bool("useGravity", useGravity_);
    kinematic_ = r.Bool("isKinematic", kinematic_);
    maxAngularVelocity_ = r.Float("maxAngularVelocity", maxAngularVelocity_);
    if (maxAngularVelocity_ < 0) r.Fail("maxAngularVelocity", "must not be negative");
    continuous_ = r.Bool("continuous", continuous_);
    // "interpolate" is accepted and ignored: poses are written once per physics step.
    if (impl_->world) {
        // Both are needed: Flush returns early unless the world is dirty, and then rebuilds just
        // the flagged bodies.
        impl_->needsBuild = true;
        impl_->world->MarkDirty();
    }
}

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
    if (auto* w = WorldOf(this)) w->AddBody(impl_.get());
}

void Rigidbody::OnDisable() {
    if (impl_->world) impl_->world->RemoveBody(impl_.get());
}

void Rigidbody::OnDestroy() {
    if (impl_->world) impl_->world->RemoveBody(impl_.get());
    // Joints on other objects may still name this body as their connected one; this clears those
    // pointers, in disabled joints too.
    if (auto* w = WorldOf(this)) w->BodyDestroyed(this);
}

void Rigidbody::SetMass(float m) {
    mass_ = std::max(m, kMinMass);
    BodyImpl* b = impl_.get();
    if (b->rb && !b->kinematicBuilt) {
        // Inertia scales with mass, so the per-unit value is multiplied: 0.4 per unit at mass 5
        // gives 2. A kinematic body has zero mass in Bullet and picks up mass_ when rebuilt.
        b->rb->setMassProps(mass_, b->inertiaPerMass * mass_);
        b->rb->updateInertiaTensor();
    }
}

void Rigidbody::SetDrag(float d) {
    drag_ = std::max(0.0f, d);
    // Bullet's damping value depends on the step length, so the conversion waits for ApplyQueued.
    impl_->dampingDirty = true;
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    impl_->dampingDirty = true;
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (impl_->rb) impl_->world->ApplyBodySettings(impl_.get());
}

void Rigidbody::SetKinematic(bool on) {
    // Without this, setting the same value again would stop a moving body.
    if (kinematic_ == on) return;
    kinematic_ = on;
    // Either way the body starts from rest: no velocity carried across the switch.
    if (impl_->rb) {
        impl_->rb->setLinearVelocity(btVector3(0, 0, 0));
        impl_->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    impl_->pendingVel = impl_->pendingAngVel = {};
    impl_->ClearQueued();
    if (impl_->world) {
        impl_->needsBuild = true;  // flags, mass and filter change together: rebuilt before the next step
        impl_->world->MarkDirty();
    }
}

void Rigidbody::SetPlanar(bool on) {
    planar_ = on;
    if (impl_->rb) impl_->world->ApplyBodySettings(impl_.get());
}

void Rigidbody::SetContinuous(bool on) {
    continuous_ = on;
    if (impl_->rb) impl_->world->ApplyBodySettings(impl_.get());
}

Vec3 Rigidbody::Velocity() const {
    if (kinematic_) return {};
    return impl_->rb ? FromBt(impl_->rb->getLinearVelocity()) : impl_->pendingVel;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (kinematic_) return;
    // The linear factor drops the x part for a planar body, since Bullet does not filter a
    // velocity set directly.
    if (impl_->rb) impl_->rb->setLinearVelocity(ToBt(v) * impl_->rb->getLinearFactor());
    else impl_->pendingVel = v;
}

Vec3 Rigidbody::AngularVelocity() const {
    if (kinematic_) return {};
    return impl_->rb ? FromBt(impl_->rb->getAngularVelocity()) : impl_->pendingAngVel;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (kinematic_) return;
    // A negative maximum means no limit.
    Vec3 c = maxAngularVelocity_ >= 0 ? Vec3::ClampMagnitude(w, maxAngularVelocity_) : w;
    if (impl_->rb) impl_->rb->setAngularVelocity(ToBt(c) * impl_->rb->getAngularFactor());
    else impl_->pendingAngVel = c;
}

Vec3 Rigidbody::Position() const {
    // A dynamic body's pose comes from Bullet; a transform moved by code shows up here after the
    // next SyncPoses.
    if (impl_->rb && !kinematic_) return FromBt(impl_->ObjectTransform().getOrigin());
    return transform().Position();
}

Quat Rigidbody::Rotation() const {
    if (impl_->rb && !kinematic_) return FromBt(impl_->ObjectTransform().getRotation());
    return transform().Rotation();
}

Vec3 Rigidbody::WorldCenterOfMass() const {
    if (!impl_->rb) return transform().Position();
    // Bullet's copy of a kinematic pose is refreshed once per step, so the live transform is used
    // instead.
    if (kinematic_) {
        Pose p = WorldPose(gameObject());
        return FromBt((ToBt(p.p, p.q) * impl_->com).getOrigin());
    }
    return FromBt(impl_->rb->getCenterOfMassPosition());
}

Vec3 Rigidbody::PointVelocity(const Vec3& worldPoint) const {
    return Velocity() + Vec3::Cross(AngularVelocity(), worldPoint - WorldCenterOfMass());
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    // One NaN or infinity would spoil the whole sum queued for this step.
    if (!f.IsFinite()) return;
    BodyImpl& b = *impl_;
    // With mass 2, an Impulse of 10 queues a velocity change of 5, and an Acceleration of 10
    // queues a force of 20. The mass is read now, not when the step runs.
    switch (mode) {
        case ForceMode::Force: b.force += f; break;
        case ForceMode::Impulse: b.velChange += f / mass_; b.queuedVelocity = true; break;
        case ForceMode::Acceleration: b.force += f * mass_; break;
        case ForceMode::VelocityChange: b.velChange += f; b.queuedVelocity = true; break;
    }
    b.queued = true;
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    if (!t.IsFinite()) return;
    BodyImpl& b = *impl_;
    // Each mode has its own sum, as the impulse needs the world inertia and the acceleration needs
    // dt, both applied in ApplyQueued.
    switch (mode) {
        case ForceMode::Force: b.torque += t; break;
        case ForceMode::Impulse: b.angImpulse += t; break;
        case ForceMode::Acceleration: b.angAccel += t; break;
        case ForceMode::VelocityChange: b.angVelChange += t; break;
    }
    if (mode != ForceMode::Force) b.queuedVelocity = true;
    b.queued = true;
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(Rotation() * f, mode); }

void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) { AddTorque(Rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
    AddForce(f, mode);
    AddTorque(Vec3::Cross(worldPoint - WorldCenterOfMass(), f), mode);
}

Vec3 Rigidbody::ClosestPointOnShapes(const Vec3& p) const {
    Vec3 best = WorldCenterOfMass();
    // Negative means no solid shape found yet; if none is, the centre of mass is returned.
    float bestD = -1;
    for (ColliderImpl* c : impl_->colliders) {
        if (!c->shape || c->params.isTrigger) continue;
        Vec3 q = c->comp->ClosestPoint(p);
        float d = (q - p).SqrMagnitude();
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Vec3 closest = ClosestPointOnShapes(centre);
    float distance = (closest - centre).Magnitude();
    if (radius > 0 && distance > radius) return;
    // Strength fades linearly: at distance 4 of radius 10 it is 0.6. A radius of zero or less
    // means full strength at any distance.
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Lowering the source tilts the push upwards without changing the distance used for the
    // falloff.
    Vec3 from = centre - Vec3::Up() * upwardsModifier;
    Vec3 dir = (WorldCenterOfMass() - from).Normalized();
    // A unit vector has squared length 1, so a small value means the source sits on the centre of
    // mass and gives no direction.
    if (dir.SqrMagnitude() < 0.5f) dir = Vec3::Up();
    AddForceAtPosition(dir * (force * falloff), closest, mode);
}

// ---------------------------------------------------------------------------

void ConstantForce::Load(const ContentReader& r) {
    force = r.Vector3("force", force);
    torque = r.Vector3("torque", torque);
    relativeForce = r.Vector3("relativeForce", relativeForce);
    relativeTorque = r.Vector3("relativeTorque", relativeTorque);
}

// ApplyQueued empties the queue, so the forces are added again on each call. Zero vectors are
// skipped and leave the body's queued flag alone.
void ConstantForce::FixedUpdate() {
    auto* rb = gameObject()->GetComponent<Rigidbody>();
    if (!rb) return;
    if (force != Vec3{}) rb->AddForce(force);
    if (torque != Vec3{}) rb->AddTorque(torque);
    if (relativeForce != Vec3{}) rb->AddRelativeForce(relativeForce);
    if (relativeTorque != Vec3{}) rb->AddRelativeTorque(relativeTorque);
}

}  // namespace lb

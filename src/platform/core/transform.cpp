/*
 * Converts between a transform's local values, which it stores, and its world values, which it
 * caches. Setters store local values and mark the subtree stale; the next world read composes the
 * cache from the parent's world values, refreshing stale ancestors on the way. A fresh transform
 * therefore has fresh ancestors, the rule that lets marking stop at one already stale.
 */
#include "platform/core/transform.h"

#include "platform/core/game_object.h"

namespace lb {

Transform* Transform::Parent() const {
    GameObject* p = owner_->Parent();
    return p ? &p->transform() : nullptr;
}

void Transform::MarkTreeStale() {
    worldStale_ = true;
    for (GameObject* c : owner_->Children()) c->transform().MarkWorldStale();
}

void Transform::RefreshWorld() const {
    if (const Transform* p = Parent()) {
        const Vec3 pp = p->Position();
        const Quat pr = p->Rotation();
        const Vec3 ps = p->LossyScale();
        ComposeWorld(pp, pr, ps);
    } else {
        ComposeRootWorld();
    }
}

void Transform::ComposeWorld(const Vec3& pp, const Quat& pr, const Vec3& ps) const {
    // The offset is scaled by the parent, then rotated, then moved: a parent at x 10, unrotated,
    // with scale 2 puts local x 1 at 12. InverseTransformPoint undoes this in reverse: (12 - 10) /
    // 2 = 1.
    worldPosition_ = pp + pr * Vec3::Scale(localPosition_, ps);
    worldRotation_ = pr * localRotation_;
    worldScale_ = Vec3::Scale(ps, localScale_);
    worldStale_ = false;
}

void Transform::ComposeRootWorld() const {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldStale_ = false;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Position() + Rotation() * Vec3::Scale(local, LossyScale());
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Vec3 d = Rotation().Inverse() * (world - Position());
    Vec3 s = LossyScale();
    // A scale near zero cannot be undone; dividing by 1 instead avoids a division by zero.
    auto safe = [](float v) { return std::fabs(v) < 1e-8f ? 1.0f : v; };
    return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

void Transform::SetPosition(const Vec3& p) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    const Transform* parent = Parent();
    SetLocalRotation(parent ? parent->Rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    const Transform* parent = Parent();
    // Must come before the compose calls, which clear the stale flag; marking afterwards would
    // discard the world values just worked out.
    LocalChanged();  // everything below goes stale; this one is worked out here at once
    if (!parent) {
        localPosition_ = p;
        localRotation_ = q.Normalized();
        ComposeRootWorld();
    } else {
        // The parent is read once for both ways.
        const Quat pr = parent->Rotation();
        const Vec3 pp = parent->Position();
        const Vec3 ps = parent->LossyScale();
        auto safe = [](float v) { return std::fabs(v) < 1e-8f ? 1.0f : v; };
        const Quat inv = pr.Inverse();
        Vec3 d = inv * (p - pp);
        localPosition_ = {d.x / safe(ps.x), d.y / safe(ps.y), d.z / safe(ps.z)};
        localRotation_ = (inv * q).Normalized();
        ComposeWorld(pp, pr, ps);
    }
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 dir = target - Position();
    // Closer than about 1e-6 there is no usable direction, so the rotation stays.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

}  // namespace lb

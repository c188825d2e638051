// Position, rotation and scale of a scene object relative to its parent.
// World values are cached: a change to a local value marks this transform and
// everything below it stale, and the next world read recomputes from the parent's
// (cached) values with the same arithmetic as a walk up the parents, so results
// are bit for bit what they were. Marking stops at a stale transform, since
// everything below a stale transform is stale too; moving a root is therefore
// cheap when its tree was not read since the last move.
#pragma once

#include "platform/core/math.h"

namespace lb {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* Parent() const;

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        LocalChanged();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = q.Normalized();
        LocalChanged();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        LocalChanged();
    }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }

    Vec3 Position() const {
        if (worldStale_) RefreshWorld();
        return worldPosition_;
    }
    Quat Rotation() const {
        if (worldStale_) RefreshWorld();
        return worldRotation_;
    }
    Vec3 LossyScale() const {
        if (worldStale_) RefreshWorld();
        return worldScale_;
    }
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }
    /// Sets both at once (physics write-back), cheaper than two calls, and leaves the
    /// world values worked out.
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    /// The world values are worked out (not stale): nothing moved this or a parent since.
    bool WorldFresh() const { return !worldStale_; }

    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return Rotation().Inverse() * world; }

    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    /// Rotates about world axes by Euler angles (degrees).
    void RotateWorld(const Vec3& euler) { SetRotation(Quat::Euler(euler) * Rotation()); }
    /// Turns forward towards target with worldUp as the hint for up.
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3::Up());

    /// Changes whenever this transform's own local values change.
    unsigned long Version() const { return version_; }

    /// The owner moved to another parent: the world values are stale.
    void ParentChanged() { MarkWorldStale(); }

private:
    void LocalChanged() {
        ++version_;
        MarkWorldStale();
    }
    void MarkWorldStale() {
        if (!worldStale_) MarkTreeStale();
    }
    void MarkTreeStale();
    void RefreshWorld() const;
    /// The world values from the local ones under a parent at (pp, pr, ps), or as a root.
    void ComposeWorld(const Vec3& pp, const Quat& pr, const Vec3& ps) const;
    void ComposeRootWorld() const;

    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    unsigned long version_ = 0;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable bool worldStale_ = true;
};

}  // namespace lb

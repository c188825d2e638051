// Position, rotation and scale of a scene object relative to its parent.
// World values are computed on demand by walking up the parents: scene trees
// are shallow and this keeps moving a root (which moves its whole ragdoll) O(1).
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
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; ++version_; }
    void SetLocalRotation(const Quat& q) { localRotation_ = q.Normalized(); ++version_; }
    void SetLocalScale(const Vec3& s) { localScale_ = s; ++version_; }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }
    /// Sets both at once (physics write-back), cheaper than two calls.
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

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

private:
    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    unsigned long version_ = 0;
};

}  // namespace lb

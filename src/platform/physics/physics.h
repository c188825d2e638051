// The game's face of rigid-body physics. Components mirror what designers set on
// templates; the world (a SceneSystem) steps them. Only this folder's .cpp files
// include Bullet.
//
// Force modes (as the game's designers think of them):
//   Force          continuous force: dv = F / m * step, spread over the next physics step
//   Impulse        change of momentum at once: dv = J / m
//   Acceleration   velocity change per step, mass ignored: dv = a * step
//   VelocityChange added at once, mass ignored: dv = v
// Torques the same with the inertia tensor (world axes) in place of the mass. Everything
// added between two physics steps acts at the next one: Impulse and VelocityChange are
// queued too, so Velocity() read straight after AddForce still shows the old value.
//
// Contacts are delivered after each physics step, never inside the solver, to every
// component of the touching body's object and of the collider's own object when that is
// a different one (a shape on a child of the body). Disabled components get them too (a
// script may wake itself on a hit); destroying or inactive objects do not. Game code may
// create, destroy, enable or re-layer anything inside those callbacks. Collision::gameObject
// is the other body's object (the other collider's object for scenery); relativeVelocity is
// taken before the step's solve, so an Enter carries the impact speed. A pair that stops
// touching because one side was switched off still gets its Exit on the other side; a side
// whose object was deleted outright gets none. Pairs of kinematic bodies and scenery never
// report collisions, only triggers.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/scene_system.h"

namespace lb {

enum class ForceMode { Force = 0, Impulse = 1, Acceleration = 2, VelocityChange = 3 };

class Collider;
class PhysicsWorld;
struct BodyImpl;
struct JointImpl;

class Rigidbody : public Component {
public:
    LB_COMPONENT(Rigidbody)
    Rigidbody();
    ~Rigidbody() override;

    // Settings (also read from templates: mass, drag, angularDrag, useGravity, isKinematic,
    // maxAngularVelocity, interpolate is ignored; continuous: true for fast bodies).
    float Mass() const { return mass_; }
    void SetMass(float m);
    float Drag() const { return drag_; }
    void SetDrag(float d);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool IsKinematic() const { return kinematic_; }
    /// A kinematic body follows its object and keeps no velocity of its own.
    void SetKinematic(bool on);
    /// Radians per second; clamped every physics step.
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w) { maxAngularVelocity_ = w; }
    /// Continuous collision detection for fast movers (projectiles).
    void SetContinuous(bool on);
    bool IsContinuous() const { return continuous_; }
    /// Moves only in y and z and turns only about x, held there by the solver itself (no re-pin).
    void SetPlanar(bool on);
    bool IsPlanar() const { return planar_; }

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    /// Radians per second about world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 WorldCenterOfMass() const;
    Vec3 PointVelocity(const Vec3& worldPoint) const;

    void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    /// Force and torque in the body's own axes.
    void AddRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    /// Force plus the torque (point - centre of mass) x f, both in the given mode.
    void AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    /// The usual explosion push: along the line from centre to the body (the centre lowered by
    /// upwardsModifier), falling off linearly to zero at radius; nothing beyond radius.
    /// Distance is measured from the unmodified centre to the closest point of the body's solid
    /// shapes (its centre of mass when it has none yet); the push acts at that point, so an
    /// off-centre blast also spins the body. Radius 0 pushes with full force at any distance.
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    /// Closest point of this body's solid shapes to p (p itself when inside one).
    Vec3 ClosestPointOnShapes(const Vec3& p) const;

    void Load(const ContentReader& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    BodyImpl* Impl() const { return impl_.get(); }

private:
    friend class PhysicsWorld;
    friend struct BodyImpl;
    float mass_ = 1, drag_ = 0, angularDrag_ = 0.05f, maxAngularVelocity_ = 7;
    bool useGravity_ = true, kinematic_ = false, continuous_ = false, planar_ = false;
    std::unique_ptr<BodyImpl> impl_;
};

struct ColliderImpl;

/// Base of the collision shapes. A shape on an object with a Rigidbody, or below one with no
/// Rigidbody of its own in between, belongs to that body; otherwise it is static scenery.
/// Sizes scale with the object's lossy scale (read when the shape is built), and a shape's pose
/// relative to its body is read when the body is built (re-parenting is noticed). A body collides
/// on the layer of its first solid shape's object (normally its own). Changing center,
/// size, radius, height, direction or isTrigger at run time rebuilds the shape before the next
/// step; friction and bounciness are read live. Two touching shapes combine the average of their
/// frictions and the larger of their bouncinesses.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    Vec3 center;  ///< local offset
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;

    /// The enabled Rigidbody this shape moves with, or null for scenery.
    Rigidbody* AttachedRigidbody() const;
    /// Closest point of this shape to p in world space (p itself when inside).
    Vec3 ClosestPoint(const Vec3& p) const;
    /// A switched-off shape (component disabled) reports nothing and touches nothing.
    void Load(const ContentReader& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    ColliderImpl* Impl() const { return impl_.get(); }

protected:
    friend class PhysicsWorld;
    void LoadCommon(const ContentReader& r);
    void MarkDirty();

private:
    std::unique_ptr<ColliderImpl> impl_;
};

class BoxCollider : public Collider {
public:
    LB_COMPONENT(BoxCollider)
    Vec3 size{1, 1, 1};
    void Load(const ContentReader& r) override;
};

class SphereCollider : public Collider {
public:
    LB_COMPONENT(SphereCollider)
    float radius = 0.5f;
    void Load(const ContentReader& r) override;
};

class CapsuleCollider : public Collider {
public:
    LB_COMPONENT(CapsuleCollider)
    float radius = 0.5f;
    float height = 2.0f;  ///< total, caps included
    int direction = 1;    ///< 0 x, 1 y, 2 z (local)
    void Load(const ContentReader& r) override;
};

/// Applies its force and torque (continuous, world space) to its body every physics step while enabled.
class ConstantForce : public Component {
public:
    LB_COMPONENT(ConstantForce)
    Vec3 force;
    Vec3 torque;
    Vec3 relativeForce;   ///< in the body's own axes
    Vec3 relativeTorque;  ///< in the body's own axes
    void Load(const ContentReader& r) override;
    void FixedUpdate() override;
};

enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

struct JointSpring {
    float spring = 0;  ///< stiffness; 0 makes the limit hard
    float damper = 0;
};

/// Joint between this object's body and `connectedBody` (none: the world), per axis locked,
/// limited or free. Axes are the joint frame: `axis` is the primary (twist) axis and
/// `secondaryAxis` the second, both in this body's local space. The rest pose is the relative
/// pose of the two bodies when the joint is first built (before the first physics step after it
/// is enabled). Angles are this body's rotation relative to the connected one: a positive twist
/// turns this body about +axis. Swing limits stay below 90 degrees about the secondary axis.
/// Limited linear axes are limited each to [-linearLimit, linearLimit]. Motions, limits and limit
/// springs are read every step; a new connectedBody is noticed by itself; Apply() is needed only
/// for anchor and axis changes. When the connected body is destroyed the joint goes slack and
/// connectedBody reads null until it is given a new one (or Apply() joins it to the world).
/// All linear axes locked and all angular axes free make a plain ball joint.
class ConfigurableJoint : public Component {
public:
    LB_COMPONENT(ConfigurableJoint)
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    Rigidbody* connectedBody = nullptr;
    Vec3 anchor;           ///< in this body's local space
    Vec3 connectedAnchor;  ///< in the connected body's local space
    bool autoConfigureConnectedAnchor = true;
    Vec3 axis{1, 0, 0};
    Vec3 secondaryAxis{0, 1, 0};
    JointMotion xMotion = JointMotion::Locked, yMotion = JointMotion::Locked, zMotion = JointMotion::Locked;
    JointMotion angularXMotion = JointMotion::Free, angularYMotion = JointMotion::Free,
                angularZMotion = JointMotion::Free;
    float linearLimit = 0;  ///< distance for limited linear axes
    float lowAngularXLimit = -45, highAngularXLimit = 45;  ///< degrees, twist about `axis`
    float angularYLimit = 45, angularZLimit = 45;          ///< degrees, symmetric swing limits
    JointSpring angularXLimitSpring;   ///< softness of the twist limit
    JointSpring angularYZLimitSpring;  ///< softness of the swing limits
    bool enableCollision = false;      ///< whether the two joined bodies collide with each other
    bool enableProjection = false;     ///< snap back when the joint error gets large
    float projectionDistance = 0.1f, projectionAngle = 180;

    /// Changes the twist limit spring of a running joint (the knees switch 40/5 and 4/0).
    void SetAngularXLimitSpring(JointSpring s);
    void SetAngularYZLimitSpring(JointSpring s);
    /// Re-reads every setting above into the running joint.
    void Apply();
    /// All linear axes locked and all angular ones free: built as a plain ball joint.
    bool IsBall() const {
        return xMotion == JointMotion::Locked && yMotion == JointMotion::Locked && zMotion == JointMotion::Locked &&
               angularXMotion == JointMotion::Free && angularYMotion == JointMotion::Free &&
               angularZMotion == JointMotion::Free;
    }

    void Load(const ContentReader& r) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    JointImpl* Impl() const { return impl_.get(); }

private:
    friend class PhysicsWorld;
    std::unique_ptr<JointImpl> impl_;
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
};

/// Layer-pair collision matrix: 32 layers, symmetric.
class LayerMatrix {
public:
    LayerMatrix();
    bool Collides(int a, int b) const;
    void Set(int a, int b, bool collide);
    /// Content file: { "names": {"9": "Player1", ...}, "ignore": [[9, 9], [10, 10], ...] } (pairs that do not collide).
    /// Path relative to the content root ("physics/layers"); a pair may name layers by number or name.
    /// Throws ContentError naming the file and field when malformed.
    static LayerMatrix FromContent(std::string_view path);
    uint32_t MaskFor(int layer) const { return mask_[layer & 31]; }
    int LayerByName(std::string_view name) const;  ///< -1 when unknown
    /// Name given in content, or "" when unnamed.
    std::string_view Name(int layer) const;
    /// Bits of the named layers (unknown names are an error in content, ignored here).
    uint32_t MaskOf(std::initializer_list<std::string_view> names) const;
    bool operator==(const LayerMatrix& o) const;

private:
    uint32_t mask_[32];
    std::vector<std::pair<int, std::string>> names_;
};

constexpr uint32_t kAllLayers = 0xffffffffu;

/// The physics of one scene. Bodies, shapes and joints join it by themselves when enabled
/// (those enabled before the world was added are picked up at its first step) and are
/// built lazily before the next step or query. The default layer matrix comes from
/// content/physics/layers.json when that file exists.
class PhysicsWorld : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    /// The world of a scene, or null.
    static PhysicsWorld* Of(Scene& scene);

    Vec3 Gravity() const;
    void SetGravity(const Vec3& g);
    LayerMatrix& Layers() { return layers_; }
    void SetLayers(const LayerMatrix& m);
    /// Velocity iterations of the constraint solver: "iterations" of content/physics/solver.json,
    /// kDefaultSolverIterations without that file.
    int SolverIterations() const;
    void SetSolverIterations(int n);
    static constexpr int kDefaultSolverIterations = 25;
    struct SolverSettings {
        int iterations = kDefaultSolverIterations;       ///< for contacts, and joints unless told
        int jointIterations = kDefaultSolverIterations;  ///< for every joint
    };
    /// What a new world starts with (content/physics/solver.json, checked).
    static SolverSettings ContentSolverSettings();

    /// Nearest hit along the ray within maxDistance on the layers in layerMask; triggers ignored.
    /// hit.gameObject is the object of the collider that was hit.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
                 uint32_t layerMask = kAllLayers) const;
    /// Every enabled shape that overlaps the sphere, triggers and scenery included.
    std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask = kAllLayers) const;
    /// Same, filling `out` (cleared first) so a caller can reuse its buffer.
    void OverlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& out,
                       uint32_t layerMask = kAllLayers) const;

    void PhysicsStep(Scene& scene, float dt) override;

    struct Impl;
    Impl* GetImpl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
    LayerMatrix layers_;
};

}  // namespace lb

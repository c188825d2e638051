// Bullet side of the physics layer: the structs behind Rigidbody, Collider and
// ConfigurableJoint, and the world that owns the Bullet objects. Only this folder
// includes it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/physics/capsule_box.h"
#include "platform/physics/planar_hinge.h"

namespace lb {

class Scene;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

/// World pose of an object in one walk up the tree (same maths as Transform).
struct Pose {
    Vec3 p;
    Quat q;
    Vec3 s{1, 1, 1};
    int depth = 0;
};
Pose WorldPose(const GameObject* g);
inline bool SamePose(const Pose& a, const Vec3& p, const Quat& q) {
    return a.p == p && a.q == q;
}

/// What a Bullet collision object's user pointer points at.
struct PhysObject {
    enum class Kind : uint8_t { Body, BodyTriggers, Static };
    Kind kind = Kind::Static;
    bool dynamic = false;  ///< a simulated (non-kinematic) body
    bool trigger = false;  ///< only trigger shapes
    BodyImpl* body = nullptr;
    ColliderImpl* collider = nullptr;  ///< Static: its one shape
};

enum class ShapeType : uint8_t { None, Box, Sphere, Capsule };

/// Everything a built shape depends on; compared every step to notice edits.
struct ShapeParams {
    ShapeType type = ShapeType::None;
    int direction = 1;
    bool isTrigger = false;
    Vec3 center;
    Vec3 size;  ///< box size, or (radius, height, 0)
    bool operator==(const ShapeParams&) const = default;
};

struct ColliderImpl {
    explicit ColliderImpl(Collider* c) : comp(c) {}
    Collider* comp;
    PhysicsWorld::Impl* world = nullptr;  ///< registered in (null: not simulated)
    uint32_t id = 0;                      ///< never reused: keys contact pairs
    ShapeType kind = ShapeType::None;     ///< found on first use
    bool ownerDirty = true;
    bool staticDirty = false;
    BodyImpl* owner = nullptr;  ///< null: scenery
    ShapeParams params;         ///< what `shape` was built from
    Vec3 builtScale{1, 1, 1};
    std::unique_ptr<btCollisionShape> shape;
    btTransform local = btTransform::getIdentity();  ///< relative to the owner body's object (unscaled)
    // Scenery: its own static object.
    std::unique_ptr<btCollisionObject> staticObj;
    PhysObject staticTag;
    Pose lastPose;
    int layer = 0;
    const GameObject* parentSeen = nullptr;  ///< re-parenting may hand the shape to another body

    void ReadParams(ShapeParams& out) const;
    /// Whether ReadParams would give back `params`, without building a copy (asked every step).
    bool ParamsUnchanged() const;
    /// World transform of the built shape, if any.
    bool ShapeWorldTransform(btTransform& out) const;
};

struct BodyImpl {
    explicit BodyImpl(Rigidbody* r) : comp(r) {}
    Rigidbody* comp;
    PhysicsWorld::Impl* world = nullptr;
    bool needsBuild = true;
    bool dampingDirty = true;
    bool kinematicBuilt = false;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCollisionShape> ownShape;  ///< compound or empty shape when not a single collider
    std::unique_ptr<btCollisionObject> triggerObj;
    std::unique_ptr<btCompoundShape> triggerShape;
    PhysObject tag, triggerTag;
    btTransform com = btTransform::getIdentity();     ///< body frame in object space
    btTransform comInv = btTransform::getIdentity();
    bool comAtOrigin = true;  ///< com is the identity
    btVector3 inertiaPerMass{0.1f, 0.1f, 0.1f};
    float ccdRadius = 0.1f;
    std::vector<ColliderImpl*> colliders;
    std::vector<JointImpl*> joints;
    int layer = -1;
    const GameObject* layerSource = nullptr;  ///< its first solid shape's object (else its own)
    int depth = 0;
    Pose lastPose;  ///< object pose as left by the last write-back or sync
    /// The transform's version the last write-back left (its world pose then is lastPose).
    unsigned long writtenVersion = ~0ul;
    // Before the first build.
    Vec3 pendingVel, pendingAngVel;
    // Queued for the next step.
    Vec3 force, torque, velChange, angImpulse, angVelChange, angAccel;
    bool queued = false;
    bool queuedVelocity = false;  ///< something besides force and torque: the velocities change before the step
    // Start of the current step, for contacts and the continuous sweep.
    btVector3 preVel{0, 0, 0}, preAngVel{0, 0, 0}, preCom{0, 0, 0};

    bool Built() const { return rb != nullptr; }
    bool Dynamic() const { return rb && !comp->IsKinematic(); }
    /// The object's pose from the body's, which sits at the centre of mass: most parts' is
    /// the object's own origin, and the product with an identity is skipped.
    btTransform ObjectTransform() const { return comAtOrigin ? rb->getWorldTransform() : rb->getWorldTransform() * comInv; }
    void ClearQueued() {
        force = torque = velChange = angImpulse = angVelChange = angAccel = {};
        queued = queuedVelocity = false;
    }
};

/// The settings of a joint that ConfigureJoint hands to Bullet; compared each step so an
/// unchanged joint is not configured again.
struct JointSettings {
    JointMotion linear[3] = {}, angular[3] = {};
    float linearLimit = 0, lowX = 0, highX = 0, limitY = 0, limitZ = 0;
    JointSpring xSpring, yzSpring;
    explicit JointSettings(const ConfigurableJoint& j);
    JointSettings() = default;
    bool operator==(const JointSettings& o) const;
};

struct JointImpl {
    explicit JointImpl(ConfigurableJoint* j) : comp(j) {}
    ConfigurableJoint* comp;
    PhysicsWorld::Impl* world = nullptr;  ///< registered in (enabled)
    PhysicsWorld::Impl* home = nullptr;   ///< listed in allJoints of
    std::unique_ptr<btTypedConstraint> constraint;
    btGeneric6DofSpring2Constraint* d6 = nullptr;
    btPoint2PointConstraint* ball = nullptr;
    PlanarHinge* planar = nullptr;
    BodyImpl* own = nullptr;        ///< this object's body (Bullet body B)
    BodyImpl* connected = nullptr;  ///< null: the world (Bullet body A)
    Rigidbody* builtConnected = nullptr;
    // connectedBody is a plain pointer game code may set; this shadow tells when it went stale.
    Rigidbody* connectedSeen = nullptr;
    Ref<Rigidbody> connectedRef;
    bool builtCollision = false;
    bool builtBall = false;
    bool dirty = true;       ///< (re)build before the next step
    bool framesDirty = true; ///< recompute the frames from anchors and axes
    bool orphaned = false;   ///< the connected body was destroyed
    bool hasRest = false;
    bool configured = false;  ///< `applied` is what Bullet holds
    bool softLimits = false;  ///< a limited axis with a spring: checked against the angle every step
    JointSettings applied;
    Quat restRel;  ///< connected body's rotation inverse times ours, at the first build
    btTransform frameOwn = btTransform::getIdentity();        ///< joint frame in our object space
    btTransform frameConnected = btTransform::getIdentity();  ///< in the connected object's space (world when none)
    bool Built() const { return constraint != nullptr; }
};

/// Both bodies held in the plane and the anchor locked: then only the in-plane rows can do
/// anything, and a planar hinge solves just those.
inline bool WantsPlanarHinge(const ConfigurableJoint& j, const BodyImpl* own, const BodyImpl* connected) {
    if (!own || !connected || !own->comp->IsPlanar() || !connected->comp->IsPlanar()) return false;
    // Turns about y and z are out of reach of such bodies, whatever the joint says of them; the
    // one turn left is the joint's own first axis only when that axis is the body's x.
    const Vec3 axis = j.axis.Normalized();
    return j.xMotion == JointMotion::Locked && j.yMotion == JointMotion::Locked && j.zMotion == JointMotion::Locked &&
           std::fabs(axis.x) > 0.999f;
}

/// Broadphase filter: layer masks, scenery never meets scenery, a body never meets its own triggers.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld* o);
    ~Impl();

    PhysicsWorld* owner;
    CapsuleBoxContacts capsuleBox;  ///< outlives the dispatcher
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    Scene* scene = nullptr;
    bool scanned = false;
    bool structureDirty = true;
    bool orderDirty = true;
    uint32_t nextColliderId = 1;
    float lastDt = 1.0f / 60.0f;
    int jointIterations = PhysicsWorld::kDefaultSolverIterations;  ///< solver passes over each joint
    uint32_t appliedMasks[32];

    std::vector<BodyImpl*> bodies;  ///< write-back order: parents before children
    std::vector<ColliderImpl*> colliders;
    std::vector<JointImpl*> joints;     ///< enabled
    std::vector<JointImpl*> allJoints;  ///< awake, enabled or not (to clear dangling connections)
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;  ///< freed after the next rebuild
    std::vector<ColliderImpl*> scratchSolids, scratchTriggers;
    std::vector<btScalar> scratchMasses;

    // Registration, from the components' lifecycle.
    void AddBody(BodyImpl* b);
    void RemoveBody(BodyImpl* b);
    void AddCollider(ColliderImpl* c);
    void RemoveCollider(ColliderImpl* c);
    void ColliderDestroyed(ColliderImpl* c);
    void AddJoint(JointImpl* j);
    void RemoveJoint(JointImpl* j);
    void BodyDestroyed(Rigidbody* rb);
    /// The joint's connected body if still alive; a destroyed one is cleared and the joint orphaned.
    Rigidbody* LiveConnected(JointImpl* j);
    void MarkDirty() { structureDirty = true; }

    /// Applies queued structural changes: owners, shapes, bodies, joints.
    void Flush();
    void ScanScene(Scene& s);
    void Step(Scene& s, float dt);

    // Building.
    /// The Rigidbody on g registered in this world, if any.
    BodyImpl* BodyOn(const GameObject* g) const;
    BodyImpl* FindOwner(const ColliderImpl* c) const;
    void ResolveOwner(ColliderImpl* c);
    void Detach(ColliderImpl* c);
    bool EnsureShape(ColliderImpl* c, const Pose& pose);
    void BuildStatic(ColliderImpl* c);
    void RemoveStatic(ColliderImpl* c);
    void BuildBody(BodyImpl* b);
    void TearDownBody(BodyImpl* b);
    void AddToWorld(BodyImpl* b);
    /// A scenery shape's own object, filtered by its layer.
    void AddToWorld(ColliderImpl* c);
    void RemoveFromWorld(BodyImpl* b);
    void ApplyDamping(BodyImpl* b, float dt);
    void ApplyBodySettings(BodyImpl* b);
    void BuildJoint(JointImpl* j);
    void TearDownJoint(JointImpl* j);
    void UpdateJointFrames(JointImpl* j);
    void ConfigureJoint(JointImpl* j);
    void ProjectJoint(JointImpl* j);
    void SortBodies();
    void RefreshFilters();

    // Per step.
    void DetectEdits();
    void SyncPoses(float dt);
    void ApplyQueued(float dt);
    void ClampAngular(BodyImpl* b);
    void WriteBack();

    // Contacts (contacts.cpp).
    struct RawPoint {
        uint64_t key;
        ColliderImpl* a;  ///< the lower id
        ColliderImpl* b;
        btVector3 onA, onB, normal;  ///< normal from b towards a
        float distance;
        bool trigger;
    };
    struct PairRecord {
        uint64_t key = 0;
        bool trigger = false;
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        uint32_t first = 0, count = 0;  ///< into `points`, this step only
        Vec3 relVel;                    ///< a minus b
    };
    std::vector<RawPoint> raw;
    std::vector<std::pair<uint64_t, uint32_t>> rawOrder;  ///< (pair key, place in raw), sorted
    std::vector<ContactPoint> points;  ///< as seen by side a
    std::vector<PairRecord> prevPairs, curPairs;
    struct Event {
        uint8_t type;  ///< 0 enter, 1 stay, 2 exit
        bool fromPrev;
        uint32_t index;
    };
    std::vector<Event> events;
    Collision scratch;

    void CollectContacts();
    void AddRawPoint(ColliderImpl* c0, ColliderImpl* c1, const btVector3& on0, const btVector3& on1,
                     const btVector3& normalOn1, float distance, bool trigger);
    bool HasRawPair(const ColliderImpl* c0, const ColliderImpl* c1) const;
    void BuildPairs();
    void DispatchContacts();
    void ContinuousSweep(BodyImpl* b);

    static ColliderImpl* Resolve(const btCollisionObject* co, int childIndex);
};

// Asked of every collider and joint every step (edit detection), so defined here to inline.
inline bool ColliderImpl::ParamsUnchanged() const {
    if (kind == ShapeType::None || params.type != kind) return false;  // not read yet
    if (!(params.center == comp->center) || params.isTrigger != comp->isTrigger) return false;
    switch (kind) {
        case ShapeType::Box:
            return params.direction == 1 && params.size == static_cast<const BoxCollider*>(comp)->size;
        case ShapeType::Sphere:
            return params.direction == 1 && params.size == Vec3{static_cast<const SphereCollider*>(comp)->radius, 0, 0};
        case ShapeType::Capsule: {
            auto* k = static_cast<const CapsuleCollider*>(comp);
            return params.direction == k->direction && params.size == Vec3{k->radius, k->height, 0};
        }
        case ShapeType::None:
            break;
    }
    return false;
}

inline Rigidbody* PhysicsWorld::Impl::LiveConnected(JointImpl* j) {
    ConfigurableJoint* cj = j->comp;
    if (cj->connectedBody != j->connectedSeen) {
        // Newly set by game code, so alive right now.
        j->connectedSeen = cj->connectedBody;
        j->connectedRef = cj->connectedBody;
        return cj->connectedBody;
    }
    if (cj->connectedBody && !j->connectedRef) {
        cj->connectedBody = nullptr;
        j->connectedSeen = nullptr;
        j->orphaned = true;
    }
    return cj->connectedBody;
}

}  // namespace lb

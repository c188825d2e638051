// The physics world: registration of bodies, shapes and joints, lazy building of
// their Bullet objects, and the fixed step (sync, forces, solve, write-back, contacts).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_internal.h"

namespace lb {

namespace {
constexpr float kDefaultGravity = -9.81f;
/// A kinematic body that moves further than this in one step was teleported: it pushes nothing.
constexpr float kKinematicJump = 2.0f;

// Touching shapes combine the average friction and the larger bounciness. Per shape, so a
// compound body's parts keep their own materials.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    // A shape's user pointer leads to its collider. It is null once the shape is retired, and then
    // the collision object's own values stand in.
    auto* c0 = static_cast<ColliderImpl*>(w0->getCollisionShape()->getUserPointer());
    auto* c1 = static_cast<ColliderImpl*>(w1->getCollisionShape()->getUserPointer());
    float f0 = c0 ? c0->comp->friction : w0->getCollisionObject()->getFriction();
    float f1 = c1 ? c1->comp->friction : w1->getCollisionObject()->getFriction();
    float b0 = c0 ? c0->comp->bounciness : w0->getCollisionObject()->getRestitution();
    float b1 = c1 ? c1->comp->bounciness : w1->getCollisionObject()->getRestitution();
    // Friction 0.2 against 0.6 gives 0.4; bounciness 0 against 0.5 gives 0.5.
    cp.m_combinedFriction = 0.5f * (f0 + f1);
    cp.m_combinedRestitution = std::max(b0, b1);
    return true;
}
// The same rule as CombineMaterials at object level, for contacts where neither object asks for
// the custom material callback.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getFriction() + b->getFriction());
}
btScalar MaxRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

// Volumes serve as relative weights when BuildBody spreads a unit mass over several shapes. Half
// extents of 0.5 give 8 * 0.125 = 1.
float ShapeVolume(const btCollisionShape* s) {
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            return 8 * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(s)->getRadius();
            return 4.0f / 3.0f * kPi * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(s);
            float r = c->getRadius();
            // A cylinder plus one full sphere for the two end caps; getHalfHeight covers the
            // cylinder part alone.
            return kPi * r * r * 2 * c->getHalfHeight() + 4.0f / 3.0f * kPi * r * r * r;
        }
        default:
            // Above zero, so that the total BuildBody divides by cannot be zero.
            return 1e-3f;
    }
}

/// Radius of a sphere that fits inside the shape: what the continuous sweep uses.
float InnerRadius(const btCollisionShape* s) {
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            // The thinnest direction decides: half extents 0.5, 0.1 and 2 give 0.1.
            return std::min(h.x(), std::min(h.y(), h.z()));
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return static_cast<const btSphereShape*>(s)->getRadius();
        case CAPSULE_SHAPE_PROXYTYPE:
            return static_cast<const btCapsuleShape*>(s)->getRadius();
        default:
            return 0.05f;
    }
}

// One bit per layer: layer 3 gives 8. The mask keeps the shift within 0 to 31, so layer 32 wraps
// to layer 0.
int GroupOf(int layer) { return static_cast<int>(1u << (layer & 31)); }

/// Where a shape sits: its object's pose moved by the (scaled) center.
btTransform ShapeTransform(const Pose& pose, const Vec3& center) {
    // The center is scaled per axis in the object's own frame, before the pose rotates and moves
    // it.
    return ToBt(pose.p, pose.q) * btTransform(btQuaternion::getIdentity(), ToBt(Vec3::Scale(center, pose.s)));
}
}  // namespace

// The transform's cached world values: the same arithmetic as walking the parents.
Pose WorldPose(const GameObject* g) {
    const Transform& t = g->transform();
    // Number of ancestors, 0 for a root object. SortBodies orders by it so that parents are
    // written back before their children.
    int depth = 0;
    for (const GameObject* p = g->Parent(); p; p = p->Parent()) ++depth;
    return {t.Position(), t.Rotation(), t.LossyScale(), depth};
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must agree: each object's group bit has to be in the other's mask.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = static_cast<PhysObject*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<PhysObject*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return true;
    // A body's solids and its triggers are two Bullet objects that must ignore each other. The
    // null test matters because scenery has no body, and two such objects would otherwise count as
    // the same one.
    if (a->body && a->body == b->body) return false;
    // Kinematic bodies and scenery never collide with each other; their triggers still fire.
    if (!a->dynamic && !b->dynamic) return (a->trigger || b->trigger) && (a->body || b->body);
    return true;
}

// ---------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld* o) : owner(o) {
    world.setGravity(btVector3(0, kDefaultGravity, 0));
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Bullet then refreshes the bounds of active objects alone, so SyncPoses updates moved scenery
    // by hand.
    world.setForceUpdateAllAabbs(false);
    capsuleBox.RegisterWith(dispatcher);
    btContactSolverInfo& si = world.getSolverInfo();
    si.m_numIterations = PhysicsWorld::kDefaultSolverIterations;
    // Overlap is corrected apart from the real velocities, so pushing shapes out of each other
    // adds no speed.
    si.m_splitImpulse = 1;
    world.getDispatchInfo().m_useContinuous = true;
    // Bullet keeps these as process-wide hooks; ours are stateless, so every world shares
    // them. Set once, so that worlds starting on several threads do not race to write them.
    static std::once_flag hooks;
    std::call_once(hooks, [] {
        gContactAddedCallback = &CombineMaterials;
        gCalculateCombinedFrictionCallback = &AverageFriction;
        gCalculateCombinedRestitutionCallback = &MaxRestitution;
    });
    // The PhysicsWorld constructor replaces these with the masks of the layers it loads.
    for (auto& m : appliedMasks) m = kAllLayers;
    // Room set aside up front, so that ordinary steps need not grow these lists.
    raw.reserve(256);
    rawOrder.reserve(256);
    points.reserve(256);
    prevPairs.reserve(64);
    curPairs.reserve(64);
    events.reserve(64);
    scratch.contacts.reserve(8);
}

PhysicsWorld::Impl::~Impl() {
    // Joints go first, as a constraint must not outlive its bodies. The loop runs over a copy, so
    // tearing down may change the lists.
    for (JointImpl* j : std::vector<JointImpl*>(joints)) {
        TearDownJoint(j);
        j->world = nullptr;
    }
    joints.clear();
    // Disabled joints are in allJoints too, and each must forget this world before it goes.
    for (JointImpl* j : allJoints) j->home = nullptr;
    allJoints.clear();
    for (BodyImpl* b : std::vector<BodyImpl*>(bodies)) {
        TearDownBody(b);
        b->world = nullptr;
    }
    bodies.clear();
    // The bodies are gone by now, so what remains for a collider is its static object and its back
    // pointers.
    for (ColliderImpl* c : colliders) {
        RemoveStatic(c);
        c->world = nullptr;
        c->owner = nullptr;
    }
    colliders.clear();
    graveyard.clear();
    // The filter is a member of this object, so the pair cache must let go of it before the
    // members are destroyed.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

// --- registration ------------------------------------------------------------

void PhysicsWorld::Impl::AddBody(BodyImpl* b) {
    // OnEnable and ScanScene can both offer the same body; the second call does nothing.
    if (b->world) return;
    b->world = this;
    b->needsBuild = true;
    bodies.push_back(b);
    orderDirty = structureDirty = true;
    // Shapes below it may now belong to it.
    const GameObject* g = b->comp->gameObject();
    for (ColliderImpl* c : colliders) {
        const GameObject* cg = c->comp->gameObject();
        // This marks candidates only. ResolveOwner later picks the nearest body up the hierarchy,
        // which may be a different one.
        if (cg == g || cg->IsDescendantOf(g)) c->ownerDirty = true;
    }
}

void PhysicsWorld::Impl::RemoveBody(BodyImpl* b) {
    if (b->world != this) return;
    // Also releases the body's colliders and marks them, so the next Flush finds them another body
    // or makes them scenery.
    TearDownBody(b);
    std::erase(bodies, b);
    b->world = nullptr;
    structureDirty = true;
}

void PhysicsWorld::Impl::AddCollider(ColliderImpl* c) {
    if (c->world) return;
    c->world = this;
    c->id = nextColliderId++;  // a fresh id: re-enabling starts new contact pairs
    c->ownerDirty = true;
    // Remembered so that DetectEdits can notice a move to another parent.
    c->parentSeen = c->comp->gameObject()->Parent();
    colliders.push_back(c);
    structureDirty = true;
}

void PhysicsWorld::Impl::RemoveCollider(ColliderImpl* c) {
    if (c->world != this) return;
    // Comes before the shape is retired, because a static object still points at it.
    Detach(c);
    if (c->shape) {
        // A body's compound may still point at it until the body is rebuilt.
        c->shape->setUserPointer(nullptr);
        graveyard.push_back(std::move(c->shape));
    }
    c->params = {};
    std::erase(colliders, c);
    c->world = nullptr;
    structureDirty = true;
}

void PhysicsWorld::Impl::AddJoint(JointImpl* j) {
    if (j->world) return;
    j->world = this;
    // Home outlasts disabling: RemoveJoint leaves it set, so a re-enabled joint is not listed
    // twice in allJoints.
    if (!j->home) {
        j->home = this;
        allJoints.push_back(j);
    }
    j->dirty = true;
    joints.push_back(j);
    structureDirty = true;
}

void PhysicsWorld::Impl::RemoveJoint(JointImpl* j) {
    if (j->world != this) return;
    TearDownJoint(j);
    std::erase(joints, j);
    j->world = nullptr;
}

void PhysicsWorld::Impl::BodyDestroyed(Rigidbody* rb) {
    // Goes through allJoints rather than joints, since a disabled joint may hold the pointer as
    // well.
    for (JointImpl* j : allJoints) {
        if (j->comp->connectedBody != rb) continue;
        TearDownJoint(j);
        j->comp->connectedBody = nullptr;
        j->connectedSeen = nullptr;
        j->connectedRef.Reset();
        // Tells DetectEdits to leave the joint alone until game code assigns a new connected body.
        j->orphaned = true;
        j->dirty = true;
    }
}

// Runs once, at the first step, to pick up components that were enabled without being added to
// this world. The world pointer tests skip those already registered.
void PhysicsWorld::Impl::ScanScene(Scene& s) {
    scanned = true;
    for (auto* r : s.FindObjectsOfType<Rigidbody>())
        if (r->isActiveAndEnabled() && !r->Impl()->world) AddBody(r->Impl());
    for (auto* c : s.FindObjectsOfType<Collider>())
        if (c->isActiveAndEnabled() && !c->Impl()->world) AddCollider(c->Impl());
    for (auto* j : s.FindObjectsOfType<ConfigurableJoint>(true)) {
        JointImpl* ji = j->Impl();
        // An awake but disabled joint is listed here without being added, so BodyDestroyed can
        // still reach it.
        if (!ji->home && j->IsAwake()) {
            ji->home = this;
            allJoints.push_back(ji);
        }
        if (j->isActiveAndEnabled() && !ji->world) AddJoint(ji);
    }
}

// --- building ------------------------------------------------------------------

BodyImpl* PhysicsWorld::Impl::BodyOn(const GameObject* g) const {
    // A Rigidbody that is not registered here is passed over, so colliders under a disabled one go
    // to a body further up or become scenery.
    for (auto& comp : g->Components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->Impl()->world == this) return rb->Impl();
    return nullptr;
}

// Starts at the collider's own object and walks up, so the nearest registered body wins.
BodyImpl* PhysicsWorld::Impl::FindOwner(const ColliderImpl* c) const {
    for (const GameObject* g = c->comp->gameObject(); g; g = g->Parent())
        if (BodyImpl* b = BodyOn(g)) return b;
    return nullptr;
}

// Leaves the collider in neither form: out of its body's list, with that body due for a rebuild,
// and without a static object.
void PhysicsWorld::Impl::Detach(ColliderImpl* c) {
    if (c->owner) {
        std::erase(c->owner->colliders, c);
        c->owner->needsBuild = true;
        c->owner = nullptr;
        structureDirty = true;
    }
    RemoveStatic(c);
}

void PhysicsWorld::Impl::ResolveOwner(ColliderImpl* c) {
    c->ownerDirty = false;
    BodyImpl* nb = FindOwner(c);
    // Same owner, nothing to move. A collider with no body and no static object yet, such as a new
    // one, still needs its first build.
    if (nb == c->owner) {
        if (!nb && !c->staticObj) c->staticDirty = true;
        return;
    }
    // Runs while c->owner is still the old body, so that body is rebuilt without this shape.
    Detach(c);
    c->owner = nb;
    if (nb) {
        nb->colliders.push_back(c);
        nb->needsBuild = true;
    } else {
        c->staticDirty = true;
    }
}

// Brings the shape in line with the collider's current fields and scale, and returns true if it
// was replaced. The shape can be null afterwards, so callers test it.
bool PhysicsWorld::Impl::EnsureShape(ColliderImpl* c, const Pose& pose) {
    ShapeParams p;
    c->ReadParams(p);
    // Mirrored objects have negative scale, but a shape needs positive sizes.
    Vec3 s{std::fabs(pose.s.x), std::fabs(pose.s.y), std::fabs(pose.s.z)};
    if (c->shape && p == c->params && s == c->builtScale) return false;
    if (c->shape) {
        // Bodies or a static object may still point at the old shape, so Flush frees it after the
        // rebuilds. Clearing the user pointer stops contact code from reaching the collider
        // through it.
        c->shape->setUserPointer(nullptr);
        graveyard.push_back(std::move(c->shape));
    }
    // Smallest half extent or radius, so that a zero size or scale does not make a flat or empty
    // shape.
    constexpr float kMin = 1e-3f;
    switch (p.type) {
        case ShapeType::Box: {
            // Size (2, 1, 1) at scale (1, 3, 1) gives half extents (1, 1.5, 0.5).
            Vec3 h = Vec3::Scale(p.size, s) * 0.5f;
            c->shape = std::make_unique<btBoxShape>(
                btVector3(std::max(std::fabs(h.x), kMin), std::max(std::fabs(h.y), kMin), std::max(std::fabs(h.z), kMin)));
            break;
        }
        case ShapeType::Sphere: {
            // size.x holds the radius. A sphere cannot stretch, so the largest axis counts: radius
            // 0.5 at scale (1, 2, 3) becomes 1.5.
            float r = std::fabs(p.size.x) * std::max(s.x, std::max(s.y, s.z));
            c->shape = std::make_unique<btSphereShape>(std::max(r, kMin));
            break;
        }
        case ShapeType::Capsule: {
            int d = std::clamp(p.direction, 0, 2);
            // The radius follows the larger of the two scales across the capsule's axis; the
            // height follows the scale along it.
            float across = d == 0 ? std::max(s.y, s.z) : d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = std::max(std::fabs(p.size.x) * across, kMin);
            float h = std::fabs(p.size.y) * s[d];
            // size.y is the full height with both caps, while Bullet wants the cylinder part.
            // Height 2 and radius 0.5 give 1; a height below the diameter gives 0, which is a
            // sphere.
            float cyl = std::max(0.0f, h - 2 * r);
            if (d == 0) c->shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (d == 1) c->shape = std::make_unique<btCapsuleShape>(r, cyl);
            else c->shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            break;
        }
        case ShapeType::None:
            break;
    }
    if (c->shape) c->shape->setUserPointer(c);
    c->params = p;
    c->builtScale = s;
    return true;
}

void PhysicsWorld::Impl::RemoveStatic(ColliderImpl* c) {
    if (!c->staticObj) return;
    // Bullet must let go of the object before it is freed.
    world.removeCollisionObject(c->staticObj.get());
    c->staticObj.reset();
}

void PhysicsWorld::Impl::BuildStatic(ColliderImpl* c) {
    c->staticDirty = false;
    RemoveStatic(c);
    const GameObject* g = c->comp->gameObject();
    Pose pose = WorldPose(g);
    EnsureShape(c, pose);
    if (!c->shape) return;
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(c->shape.get());
    co->setWorldTransform(ShapeTransform(pose, c->params.center));
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Contacts are still found, but nothing is pushed.
    if (c->params.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(flags);
    co->setFriction(c->comp->friction);
    co->setRestitution(c->comp->bounciness);
    // The tag lives in the collider, not on the stack, because Bullet keeps the pointer handed to
    // setUserPointer below.
    c->staticTag = PhysObject{PhysObject::Kind::Static, false, c->params.isTrigger, nullptr, c};
    co->setUserPointer(&c->staticTag);
    // A sleeping object is skipped by Bullet's per-step bounds update, which suits scenery that
    // rarely moves.
    co->setActivationState(ISLAND_SLEEPING);
    c->layer = g->layer();
    c->lastPose = pose;
    c->staticObj = std::move(co);
    // Comes last, as it reads both c->layer and c->staticObj.
    AddToWorld(c);
}

// The layer gives both filter values: its own bit as the group and its row of the layer matrix as
// the mask. The trigger object shares them.
void PhysicsWorld::Impl::AddToWorld(BodyImpl* b) {
    int group = GroupOf(b->layer);
    int mask = static_cast<int>(owner->layers_.MaskFor(b->layer));
    world.addRigidBody(b->rb.get(), group, mask);
    if (b->triggerObj) world.addCollisionObject(b->triggerObj.get(), group, mask);
}

void PhysicsWorld::Impl::AddToWorld(ColliderImpl* c) {
    world.addCollisionObject(c->staticObj.get(), GroupOf(c->layer), static_cast<int>(owner->layers_.MaskFor(c->layer)));
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyImpl* b) {
    if (b->triggerObj) world.removeCollisionObject(b->triggerObj.get());
    world.removeRigidBody(b->rb.get());
}

void PhysicsWorld::Impl::ApplyDamping(BodyImpl* b, float dt) {
    // Drag c removes velocity like v /= 1 + c dt per step; Bullet damps by (1 - d)^dt.
    auto toBullet = [dt](float c) {
        // Returns early with no damping, which also keeps a zero dt out of the division below.
        if (c <= 0 || dt <= 0) return 0.0f;
        // Solves (1 - d)^dt = 1 / (1 + c dt) for d. With c = 1 and dt = 0.02, 1.02^-50 is about
        // 0.37, so d is about 0.63, and one step divides the velocity by 1.02.
        return 1.0f - std::pow(1.0f + c * dt, -1.0f / dt);
    };
    b->rb->setDamping(toBullet(b->comp->Drag()), toBullet(b->comp->AngularDrag()));
    b->dampingDirty = false;
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyImpl* b) {
    Rigidbody* r = b->comp;
    btRigidBody* rb = b->rb.get();
    // A body turning about x alone has no gyroscopic torque to speak of: skip working it out.
    const int gyro = r->IsPlanar() ? 0 : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    // Without the disable flag, Bullet would hand world gravity back to the body when it is added
    // or when the gravity changes.
    rb->setFlags(gyro | (r->UseGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY));
    rb->setGravity(r->UseGravity() ? world.getGravity() : btVector3(0, 0, 0));
    if (r->IsContinuous()) {
        // The sweep starts once a step moves the body more than half its inner radius, using a
        // sphere slightly smaller than that radius. With radius 0.2 these are 0.1 and 0.18. Zero
        // switches it off.
        rb->setCcdMotionThreshold(b->ccdRadius * 0.5f);
        rb->setCcdSweptSphereRadius(b->ccdRadius * 0.9f);
    } else {
        rb->setCcdMotionThreshold(0);
        rb->setCcdSweptSphereRadius(0);
    }
    if (r->IsPlanar()) {
        // A planar body moves in the y-z plane and turns about x.
        rb->setLinearFactor(btVector3(0, 1, 1));
        rb->setAngularFactor(btVector3(1, 0, 0));
    } else {
        rb->setLinearFactor(btVector3(1, 1, 1));
        rb->setAngularFactor(btVector3(1, 1, 1));
    }
    // Damping needs dt, which is known in the step, so it is just flagged here.
    b->dampingDirty = true;
}

void PhysicsWorld::Impl::BuildBody(BodyImpl* b) {
    // Makes the Bullet body match the component and its colliders. A rebuild keeps the same
    // btRigidBody and its velocity, replacing shape, mass, flags and filter while it is out of the
    // world. A first build takes the pending velocity instead.
    b->needsBuild = false;
    Rigidbody* r = b->comp;
    GameObject* g = r->gameObject();
    Pose bp = WorldPose(g);
    btTransform objT = ToBt(bp.p, bp.q);
    btTransform objInv = objT.inverse();

    bool first = !b->rb;
    btVector3 keepV(0, 0, 0), keepW(0, 0, 0);
    if (!first) {
        keepV = b->rb->getLinearVelocity();
        keepW = b->rb->getAngularVelocity();
        // Shape, flags and filter must change while the body is outside the world, which caches
        // bounds and pairs for it.
        RemoveFromWorld(b);
    } else {
        keepV = ToBt(b->pendingVel);
        keepW = ToBt(b->pendingAngVel);
    }

    // Shapes in the body's object frame.
    std::vector<ColliderImpl*>& solids = scratchSolids;
    std::vector<ColliderImpl*>& triggers = scratchTriggers;
    std::vector<btScalar>& masses = scratchMasses;
    // The scratch lists belong to the world and still hold the previous body's shapes.
    solids.clear();
    triggers.clear();
    for (ColliderImpl* c : b->colliders) {
        Pose cp = WorldPose(c->comp->gameObject());
        // Must come before c->params.center is read below, as this call refreshes the params.
        EnsureShape(c, cp);
        if (!c->shape) continue;
        c->local = objInv * ShapeTransform(cp, c->params.center);
        (c->params.isTrigger ? triggers : solids).push_back(c);
    }

    btCollisionShape* shape = nullptr;
    std::unique_ptr<btCollisionShape> own;
    btVector3 inertia(0.1f, 0.1f, 0.1f);  // a 0.5-radius ball's, for a body with no solid shape
    btTransform com = btTransform::getIdentity();
    float ccd = 0.05f;
    // A single solid shape is used directly, with no compound. The body is centred on it, and com
    // records where that is in the object's frame.
    if (solids.size() == 1) {
        ColliderImpl* c = solids[0];
        shape = c->shape.get();
        com = c->local;
        shape->calculateLocalInertia(1, inertia);
        ccd = InnerRadius(shape);
    } else if (solids.size() > 1) {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        masses.clear();
        float total = 0;
        for (ColliderImpl* c : solids) {
            compound->addChildShape(c->local, c->shape.get());
            masses.push_back(ShapeVolume(c->shape.get()));
            total += masses.back();
        }
        // Volumes 1 and 3 become masses 0.25 and 0.75.
        for (auto& m : masses) m /= total;  // inertia per unit of mass, density uniform
        btTransform principal;
        // Gives the centre of mass and the axes along which the inertia is diagonal, the form
        // Bullet stores.
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        btTransform pinv = principal.inverse();
        ccd = 1e9f;
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            // Children are re-expressed relative to the centre of mass, because Bullet puts a
            // body's origin there. Passing false delays the bounds until all of them have moved.
            compound->updateChildTransform(i, pinv * solids[static_cast<size_t>(i)]->local, false);
            // The thinnest child decides the radius for the whole body.
            ccd = std::min(ccd, InnerRadius(compound->getChildShape(i)));
        }
        compound->recalculateLocalAabb();
        com = principal;
        shape = compound.get();
        own = std::move(compound);
    } else {
        // Bullet needs some shape even for a body without solid parts; this one touches nothing.
        own = std::make_unique<btEmptyShape>();
        shape = own.get();
    }
    // Bullet reads zero inertia on an axis as no rotation about it, so a small floor is kept.
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], btScalar(1e-6f));

    if (first) {
        // Mass 1 is temporary; setMassProps below sets the real one.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
        b->rb = std::make_unique<btRigidBody>(info);
        b->tag.kind = PhysObject::Kind::Body;
        b->tag.body = b;
        b->rb->setUserPointer(&b->tag);
    } else {
        b->rb->setCollisionShape(shape);
    }
    b->ownShape = std::move(own);  // the old compound goes now that nothing points at it
    b->com = com;
    b->comInv = com.inverse();
    b->comAtOrigin = com == btTransform::getIdentity();
    b->inertiaPerMass = inertia;
    b->ccdRadius = ccd;

    btRigidBody* rb = b->rb.get();
    bool kinematic = r->IsKinematic();
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Set before the mass, because setMassProps adds or clears Bullet's static flag itself, and a
    // later call here would overwrite that.
    rb->setCollisionFlags(flags);
    if (kinematic) rb->setMassProps(0, btVector3(0, 0, 0));
    else rb->setMassProps(r->Mass(), inertia * r->Mass());
    // Bodies stay awake, so a velocity or force from game code acts without a wake-up call.
    rb->forceActivationState(DISABLE_DEACTIVATION);
    if (!solids.empty()) {
        rb->setFriction(solids[0]->comp->friction);
        rb->setRestitution(solids[0]->comp->bounciness);
    }
    // Bullet's body sits at the centre of mass, so the object's pose is moved by com;
    // ObjectTransform goes the other way.
    rb->setCenterOfMassTransform(objT * com);
    if (kinematic) {
        keepV.setZero();
        keepW.setZero();
    } else if (r->IsPlanar()) {
        // Velocity set directly is not filtered by the linear and angular factors, so the locked
        // axes are cleared here.
        keepV.setX(0);
        keepW.setY(0);
        keepW.setZ(0);
    }
    rb->setLinearVelocity(keepV);
    rb->setAngularVelocity(keepW);
    rb->setInterpolationLinearVelocity(keepV);
    rb->setInterpolationAngularVelocity(keepW);
    // Records what the Bullet body is now. The component's own flag can differ from it until the
    // next rebuild.
    b->kinematicBuilt = kinematic;
    b->tag.dynamic = !kinematic;
    b->tag.trigger = false;
    b->pendingVel = b->pendingAngVel = {};
    ApplyBodySettings(b);
    // Shapes carry the layer, as game code re-layers a weapon through its colliders' objects.
    b->layerSource = solids.empty() ? g : solids[0]->comp->gameObject();
    b->layer = b->layerSource->layer();
    b->lastPose = bp;
    // Makes SyncPoses read the transform again rather than rely on an earlier write-back.
    b->writtenVersion = ~0ul;
    b->depth = bp.depth;

    if (!triggers.empty()) {
        // Triggers go into a second object placed at the object's own pose, with no centre of mass
        // offset, so their local poses are used as they are.
        if (!b->triggerObj) b->triggerObj = std::make_unique<btCollisionObject>();
        auto ts = std::make_unique<btCompoundShape>(true, static_cast<int>(triggers.size()));
        for (ColliderImpl* c : triggers) ts->addChildShape(c->local, c->shape.get());
        // The object is switched to the new compound before the next line frees the old one.
        b->triggerObj->setCollisionShape(ts.get());
        b->triggerShape = std::move(ts);
        b->triggerObj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
        b->triggerObj->forceActivationState(DISABLE_DEACTIVATION);
        b->triggerTag = PhysObject{PhysObject::Kind::BodyTriggers, !kinematic, true, b, nullptr};
        b->triggerObj->setUserPointer(&b->triggerTag);
        b->triggerObj->setWorldTransform(objT);
    } else {
        b->triggerObj.reset();
        b->triggerShape.reset();
    }
    AddToWorld(b);
    // The centre of mass may have moved, and joint frames depend on it.
    for (JointImpl* j : b->joints) UpdateJointFrames(j);
    orderDirty = true;
}

void PhysicsWorld::Impl::TearDownBody(BodyImpl* b) {
    // A constraint must never outlive either of its bodies.
    for (JointImpl* j : std::vector<JointImpl*>(b->joints)) {
        // The joint stays registered and is marked dirty, so that a later Flush can build it
        // again.
        TearDownJoint(j);
        j->dirty = true;
    }
    if (b->rb) RemoveFromWorld(b);
    for (ColliderImpl* c : b->colliders) {
        c->owner = nullptr;
        // The colliders are free again and look for a new owner at the next Flush.
        c->ownerDirty = true;
    }
    b->colliders.clear();
    b->layerSource = nullptr;
    // The body goes before the shape it points at, and the trigger object before its compound.
    b->rb.reset();
    b->ownShape.reset();
    b->triggerObj.reset();
    b->triggerShape.reset();
    b->pendingVel = b->pendingAngVel = {};
    b->ClearQueued();
    b->needsBuild = true;
    b->kinematicBuilt = false;
    structureDirty = true;
}

// Orders the bodies by depth, shallowest first: depths 0, 2, 1 become 0, 1, 2. WriteBack depends
// on this, since moving a parent's transform carries its children along.
void PhysicsWorld::Impl::SortBodies() {
    orderDirty = false;
    // Insertion sort: stable, no allocation, and the order rarely changes.
    for (size_t i = 1; i < bodies.size(); ++i) {
        BodyImpl* b = bodies[i];
        size_t k = i;
        while (k > 0 && bodies[k - 1]->depth > b->depth) {
            bodies[k] = bodies[k - 1];
            --k;
        }
        bodies[k] = b;
    }
}

// Bullet fixes group and mask when an object is added, so new masks take effect by removing and
// adding everything again. This also drops pairs formed under the old masks.
void PhysicsWorld::Impl::RefreshFilters() {
    for (BodyImpl* b : bodies) {
        if (!b->rb) continue;
        RemoveFromWorld(b);
        AddToWorld(b);
    }
    for (ColliderImpl* c : colliders) {
        if (!c->staticObj) continue;
        world.removeCollisionObject(c->staticObj.get());
        AddToWorld(c);
    }
}

void PhysicsWorld::Impl::Flush() {
    if (!structureDirty) return;
    // The order matters. Finding owners decides which static objects and bodies need building,
    // joints need finished bodies, and retired shapes can be freed once nothing built points at
    // them. Sorting comes last because builds can change depths.
    for (ColliderImpl* c : colliders)
        if (c->ownerDirty) ResolveOwner(c);
    for (ColliderImpl* c : colliders)
        if (!c->owner && c->staticDirty) BuildStatic(c);
    for (BodyImpl* b : bodies)
        if (b->needsBuild) BuildBody(b);
    for (JointImpl* j : joints)
        if (j->dirty) BuildJoint(j);
    graveyard.clear();
    if (orderDirty) SortBodies();
    structureDirty = false;
}

// --- the step ------------------------------------------------------------------

void PhysicsWorld::Impl::DetectEdits() {
    bool masksChanged = false;
    // SetLayers just replaces the matrix, so changes are found by comparing with the masks last
    // applied.
    for (int i = 0; i < 32; ++i) {
        uint32_t m = owner->layers_.MaskFor(i);
        if (m != appliedMasks[i]) {
            appliedMasks[i] = m;
            masksChanged = true;
        }
    }
    if (masksChanged) RefreshFilters();

    ShapeParams p;
    // Collider fields can be written without notice, so they are compared each step with the
    // values last built.
    for (ColliderImpl* c : colliders) {
        const GameObject* parent = c->comp->gameObject()->Parent();
        if (parent != c->parentSeen) {
            c->parentSeen = parent;
            c->ownerDirty = structureDirty = true;
            // Needed even if the owner turns out to be the same, because the shape's place within
            // the body may have changed.
            if (c->owner) c->owner->needsBuild = true;
        }
        // A first check that avoids reading the full parameters of an unchanged collider.
        if (!c->shape || c->ParamsUnchanged()) continue;
        c->ReadParams(p);
        if (p == c->params) continue;
        if (c->owner) c->owner->needsBuild = true;
        else c->staticDirty = true;
        structureDirty = true;
    }
    for (JointImpl* j : joints) {
        ConfigurableJoint* cj = j->comp;
        if (j->orphaned) {
            // An orphaned joint waits here until it is given a connected body, and is then
            // rebuilt.
            if (!cj->connectedBody) continue;
            j->orphaned = false;
            j->dirty = structureDirty = true;
            continue;
        }
        if (!j->Built()) continue;
        // This call can mark the joint as orphaned, which is why the flag is tested again below.
        LiveConnected(j);
        if (j->orphaned) {
            TearDownJoint(j);
            continue;
        }
        // These settings decide which constraint is built, so a change means a rebuild.
        // ConfigureJoint runs on built joints in each step without one.
        if (cj->connectedBody != j->builtConnected || cj->IsBall() != j->builtBall ||
            cj->enableCollision != j->builtCollision ||
            WantsPlanarHinge(*cj, j->own, j->connected) != (j->planar != nullptr))
            j->dirty = structureDirty = true;
    }
}

void PhysicsWorld::Impl::SyncPoses(float dt) {
    for (BodyImpl* b : bodies) {
        if (!b->rb) continue;
        if (b->layerSource->layer() != b->layer) {  // re-layered by game code: new broadphase filter
            b->layer = b->layerSource->layer();
            // The filter is fixed when the body is added, so it has to be added again.
            RemoveFromWorld(b);
            AddToWorld(b);
        }
        GameObject* g = b->comp->gameObject();
        const Transform& t = g->transform();
        // Untouched since the write-back (most bodies, most steps): its pose is still lastPose,
        // and its depth is too, since a move to another parent leaves the transform stale.
        if (b->kinematicBuilt || !t.WorldFresh() || t.Version() != b->writtenVersion) {
            Pose pose = WorldPose(g);
            // The object moved to another level of the hierarchy; Step sorts again before the
            // bodies are written back.
            if (pose.depth != b->depth) {
                b->depth = pose.depth;
                orderDirty = true;
            }
            btRigidBody* rb = b->rb.get();
            if (b->kinematicBuilt) {
                // Bullet derives the velocity it pushes with from the move since the last step.
                btTransform T = ToBt(pose.p, pose.q) * b->com;
                btVector3 move = T.getOrigin() - rb->getWorldTransform().getOrigin();
                // Compares squares to avoid a root: a move of 3 gives 9, above 4, so it counts as
                // a jump.
                bool jump = move.length2() > kKinematicJump * kKinematicJump;
                rb->setWorldTransform(T);
                // Moving the previous pose along leaves Bullet no distance to turn into a
                // velocity, so a teleport pushes nothing.
                if (jump) rb->setInterpolationWorldTransform(T);
                // A move of 0.1 in a step of 0.02 gives a speed of 5. Jumps and empty steps count
                // as rest, which also avoids dividing by zero.
                b->preVel = jump || dt <= 0 ? btVector3(0, 0, 0) : move / dt;
                b->preAngVel.setZero();
                b->preCom = T.getOrigin();
            } else if (!SamePose(b->lastPose, pose.p, pose.q)) {
                rb->setCenterOfMassTransform(ToBt(pose.p, pose.q) * b->com);  // moved by code: teleport, keep velocity
            }
            b->lastPose = pose;
        }
        // Triggers follow the object's pose from the start of the step, for dynamic bodies too.
        if (b->triggerObj) b->triggerObj->setWorldTransform(ToBt(b->lastPose.p, b->lastPose.q));
    }
    for (ColliderImpl* c : colliders) {
        if (!c->staticObj) continue;
        const GameObject* g = c->comp->gameObject();
        if (g->layer() != c->layer) {
            c->layer = g->layer();
            world.removeCollisionObject(c->staticObj.get());
            AddToWorld(c);
        }
        Pose pose = WorldPose(g);
        // Scenery that has not moved costs just this comparison.
        if (SamePose(c->lastPose, pose.p, pose.q)) continue;
        c->lastPose = pose;
        c->staticObj->setWorldTransform(ShapeTransform(pose, c->params.center));
        // The object is asleep for Bullet, so its bounds would stay at the old place without this
        // call.
        world.updateSingleAabb(c->staticObj.get());
    }
}

void PhysicsWorld::Impl::ClampAngular(BodyImpl* b) {
    float maxW = b->comp->MaxAngularVelocity();
    if (maxW < 0) return;
    btVector3 w = b->rb->getAngularVelocity();
    float len2 = w.length2();
    // With a limit of 7 and a spin of 14 the vector is halved and keeps its direction. The root
    // and the division run only above the limit, so the length cannot be zero there.
    if (len2 > maxW * maxW) b->rb->setAngularVelocity(w * (maxW / std::sqrt(len2)));
}

void PhysicsWorld::Impl::ApplyQueued(float dt) {
    for (BodyImpl* b : bodies) {
        if (!b->rb) continue;
        if (b->dampingDirty) ApplyDamping(b, dt);
        if (b->kinematicBuilt) {
            // Forces on a kinematic body are dropped, so they do not pile up and fire when it
            // becomes dynamic.
            b->ClearQueued();
            continue;
        }
        btRigidBody* rb = b->rb.get();
        if (b->queued) {
            if (b->queuedVelocity) {  // most steps queue forces alone
                btVector3 v = rb->getLinearVelocity() + ToBt(b->velChange);
                // Velocity change is added as it is, acceleration is multiplied by dt, and an
                // impulse passes through the world inverse inertia, so it turns the body less
                // about its heavier axes.
                btVector3 w = rb->getAngularVelocity() + ToBt(b->angVelChange) + ToBt(b->angAccel) * dt +
                              rb->getInvInertiaTensorWorld() * ToBt(b->angImpulse);
                // The factors keep a planar body in its plane, as setting velocity directly skips
                // them; the force calls below apply them inside Bullet.
                rb->setLinearVelocity(v * rb->getLinearFactor());
                rb->setAngularVelocity(w * rb->getAngularFactor());
            }
            rb->applyCentralForce(ToBt(b->force));
            rb->applyTorque(ToBt(b->torque));
            b->ClearQueued();
        }
        // Runs after the queue, so that queued spin is limited before the solve.
        ClampAngular(b);
        // Kept from before the solver changes them.
        b->preVel = rb->getLinearVelocity();
        b->preAngVel = rb->getAngularVelocity();
        b->preCom = rb->getCenterOfMassPosition();
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (BodyImpl* b : bodies) {
        // Kinematic bodies take their pose from the transform, so writing it back would be
        // circular.
        if (!b->rb || b->kinematicBuilt) continue;
        GameObject* g = b->comp->gameObject();
        btTransform T = b->ObjectTransform();
        Transform& t = g->transform();
        t.SetPositionAndRotation(FromBt(T.getOrigin()), FromBt(T.getRotation()));
        // Read back from the transform rather than copied from T, because passing through the
        // parents can round the values, and SyncPoses would take the difference for a move by
        // code.
        b->lastPose = {t.Position(), t.Rotation(), t.LossyScale(), b->depth};  // depth: as SyncPoses found it
        // While this version stays the same, SyncPoses can skip reading the pose.
        b->writtenVersion = t.Version();
    }
}

void PhysicsWorld::Impl::Step(Scene& s, float dt) {
    if (!scanned) ScanScene(s);
    scene = &s;
    // The damping conversion depends on dt, so a new step length makes each body's value stale.
    if (dt != lastDt) {
        lastDt = dt;
        for (BodyImpl* b : bodies) b->dampingDirty = true;
    }
    // Edits are found first, then built, so that SyncPoses and the queued forces meet Bullet
    // objects that match the components.
    DetectEdits();
    Flush();
    SyncPoses(dt);
    // SyncPoses may have found new depths after Flush did its sorting.
    if (orderDirty) SortBodies();
    ApplyQueued(dt);
    for (JointImpl* j : joints)
        if (j->Built()) ConfigureJoint(j);

    // Zero substeps makes Bullet advance once by exactly dt, without splitting or interpolating.
    world.stepSimulation(dt, 0, dt);

    // The solver can push spin back over the limit, so it is clamped again.
    for (BodyImpl* b : bodies)
        if (b->rb && !b->kinematicBuilt) ClampAngular(b);
    for (JointImpl* j : joints)
        if (j->Built() && j->comp->enableProjection) ProjectJoint(j);
    CollectContacts();
    for (BodyImpl* b : bodies)
        if (b->rb && !b->kinematicBuilt && b->comp->IsContinuous()) ContinuousSweep(b);
    // Poses are written before contacts are dispatched, so code that runs then reads transforms
    // from this step.
    WriteBack();
    BuildPairs();
    DispatchContacts();
}

// --- PhysicsWorld --------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {
    static constexpr const char* kLayersFile = "physics/layers";
    if (Content::Exists(kLayersFile)) layers_ = LayerMatrix::FromContent(kLayersFile);
    else Log::Warn("physics: content/physics/layers.json not found, every layer collides with every other");
    // Records the loaded masks as applied, so the first DetectEdits does not refresh every filter
    // for nothing.
    for (int i = 0; i < 32; ++i) impl_->appliedMasks[i] = layers_.MaskFor(i);
    const SolverSettings s = ContentSolverSettings();
    SetSolverIterations(s.iterations);
    impl_->jointIterations = s.jointIterations;
}

PhysicsWorld::SolverSettings PhysicsWorld::ContentSolverSettings() {
    static constexpr const char* kSolverFile = "physics/solver";
    SolverSettings s;
    if (!Content::Exists(kSolverFile)) return s;
    const ContentReader r(Content::Json(kSolverFile), "physics/solver.json", "");
    s.iterations = r.IntIn("iterations", s.iterations, 1, 100);
    // Falls back to the main count: a file that sets just iterations to 20 gets 20 for joints as
    // well.
    s.jointIterations = r.IntIn("jointIterations", s.iterations, 1, 100);
    return s;
}

// Defined here, where Impl is a complete type, as unique_ptr needs for deleting it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(Scene& scene) { return scene.GetSystem<PhysicsWorld>(); }

Vec3 PhysicsWorld::Gravity() const { return FromBt(impl_->world.getGravity()); }

// Bullet passes the new value on to its active bodies, except those flagged to ignore world
// gravity.
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->world.setGravity(ToBt(g)); }

// Takes effect at the next step, when DetectEdits compares the masks and adds the objects again.
void PhysicsWorld::SetLayers(const LayerMatrix& m) { layers_ = m; }

int PhysicsWorld::SolverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }

void PhysicsWorld::SetSolverIterations(int n) { impl_->world.getSolverInfo().m_numIterations = std::max(1, n); }

void PhysicsWorld::PhysicsStep(Scene& scene, float dt) { impl_->Step(scene, dt); }

}  // namespace lb

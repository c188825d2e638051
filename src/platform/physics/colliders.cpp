/*
 * Turns collider components into the plain shape data that the physics world builds from, and
 * answers where a collider is and which body carries it. Loading fills the fields and reports
 * values out of range. Enabling hands the impl to the scene's world, and disabling or destroying
 * takes it out again. A change while in a world only sets flags through MarkDirty; the queries
 * read the built shape and owner, and fall back to the scene objects when those are not there.
 */
#include <algorithm>

#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_internal.h"

namespace lb {

LB_REGISTER_COMPONENT(BoxCollider);
LB_REGISTER_COMPONENT(SphereCollider);
LB_REGISTER_COMPONENT(CapsuleCollider);

// The kind is found on the first call and cached, hence the const_cast. It cannot be found when
// the impl is made: that happens in Collider's constructor, where a dynamic_cast to a derived
// class would still fail.
void ColliderImpl::ReadParams(ShapeParams& out) const {
    auto* self = const_cast<ColliderImpl*>(this);
    if (kind == ShapeType::None) {
        if (dynamic_cast<BoxCollider*>(comp)) self->kind = ShapeType::Box;
        else if (dynamic_cast<SphereCollider*>(comp)) self->kind = ShapeType::Sphere;
        else if (dynamic_cast<CapsuleCollider*>(comp)) self->kind = ShapeType::Capsule;
    }
    out.type = kind;
    out.center = comp->center;
    out.isTrigger = comp->isTrigger;
    out.direction = 1;
    switch (kind) {
        case ShapeType::Box:
            out.size = static_cast<const BoxCollider*>(comp)->size;
            break;
        case ShapeType::Sphere:
            // The meaning of size depends on the type: a sphere keeps its radius in x, a capsule
            // its radius in x and height in y.
            out.size = {static_cast<const SphereCollider*>(comp)->radius, 0, 0};
            break;
        case ShapeType::Capsule: {
            auto* c = static_cast<const CapsuleCollider*>(comp);
            out.size = {c->radius, c->height, 0};
            out.direction = c->direction;
            break;
        }
        case ShapeType::None:
            out.size = {};
            break;
    }
}

// Gives the pose of the shape itself, not of its object. False, with `out` untouched, when there
// is no shape or neither a built body nor a static object holds it.
bool ColliderImpl::ShapeWorldTransform(btTransform& out) const {
    if (!shape) return false;
    if (owner && owner->rb) {
        // A kinematic body is wherever its object is, even between steps.
        if (owner->kinematicBuilt) {
            Pose p = WorldPose(owner->comp->gameObject());
            out = ToBt(p.p, p.q) * local;
        } else {
            // The local pose is on the right, so it applies first, inside the body's frame.
            out = owner->ObjectTransform() * local;
        }
        return true;
    }
    if (staticObj) {
        out = staticObj->getWorldTransform();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------

Collider::Collider() : impl_(std::make_unique<ColliderImpl>(this)) {}

// Runs before impl_ is freed, so the world can still use the impl while letting go of it.
Collider::~Collider() {
    if (impl_->world) impl_->world->RemoveCollider(impl_.get());
}

void Collider::LoadCommon(const ContentReader& r) {
    center = r.Vector3("center", center);
    isTrigger = r.Bool("isTrigger", isTrigger);
    friction = r.Float("friction", friction);
    if (friction < 0) r.Fail("friction", "must not be negative");
    bounciness = r.Float("bounciness", bounciness);
    if (bounciness < 0 || bounciness > 1) r.Fail("bounciness", "must be between 0 and 1");
}

void Collider::Load(const ContentReader& r) { LoadCommon(r); }

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(scene())) w->GetImpl()->AddCollider(impl_.get());
}

void Collider::OnDisable() {
    if (impl_->world) impl_->world->RemoveCollider(impl_.get());
}

void Collider::OnDestroy() {
    if (impl_->world) impl_->world->RemoveCollider(impl_.get());
}

void Collider::MarkDirty() {
    ColliderImpl* c = impl_.get();
    if (!c->world) return;
    c->params.type = ShapeType::None;  // forces a new shape
    // A shape on a body needs the whole body built again; one without an owner needs only its
    // static object redone.
    if (c->owner) c->owner->needsBuild = true;
    else c->staticDirty = true;
    c->world->MarkDirty();
}

// The cached owner counts only while in a world and not marked dirty. Otherwise the search climbs
// from this object through its parents, and the nearest enabled body on an active object wins.
Rigidbody* Collider::AttachedRigidbody() const {
    const ColliderImpl* c = impl_.get();
    if (c->world && !c->ownerDirty) return c->owner ? c->owner->comp : nullptr;
    for (const GameObject* g = gameObject(); g; g = g->Parent())
        for (auto& comp : g->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                rb && rb->enabled() && !rb->IsDestroying() && g->activeInHierarchy())
                return rb;
    return nullptr;
}

namespace {
// Works in the shape's own frame. A point already inside a box, sphere or capsule comes back
// unchanged; other shape types give their origin.
btVector3 ClosestOnShape(const btCollisionShape* s, const btTransform& t, const btVector3& p) {
    btVector3 local = t.invXform(p);
    btVector3 q = local;
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            for (int i = 0; i < 3; ++i) q[i] = std::clamp(local[i], -h[i], h[i]);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(s)->getRadius();
            // The strict comparison also keeps a point at the centre, whose length is zero, from
            // being normalized.
            if (local.length2() > r * r) q = local.normalized() * r;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(s);
            int up = c->getUpAxis();
            btVector3 axisPoint(0, 0, 0);
            // The nearest point on the core segment, from which the capsule is treated as a
            // sphere. With radius 0.5, half height 1 and y up, (3, 5, 0) gives axis point (0, 1,
            // 0), offset (3, 4, 0) of length 5, and the result (0.3, 1.4, 0).
            axisPoint[up] = std::clamp(local[up], -c->getHalfHeight(), c->getHalfHeight());
            btVector3 d = local - axisPoint;
            float r = c->getRadius();
            q = d.length2() > r * r ? axisPoint + d.normalized() * r : local;
            break;
        }
        default:
            q = btVector3(0, 0, 0);
            break;
    }
    return t * q;
}
}  // namespace

Vec3 Collider::ClosestPoint(const Vec3& p) const {
    btTransform t;
    // With no placed shape the answer is the collider's centre in world space, whatever `p` is.
    if (!impl_->ShapeWorldTransform(t)) return transform().TransformPoint(center);
    return FromBt(ClosestOnShape(impl_->shape.get(), t, ToBt(p)));
}

// ---------------------------------------------------------------------------

void BoxCollider::Load(const ContentReader& r) {
    LoadCommon(r);
    size = r.Vector3("size", size);
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) r.Fail("size", "every side must be greater than 0");
}

void SphereCollider::Load(const ContentReader& r) {
    LoadCommon(r);
    radius = r.Float("radius", radius);
    if (radius <= 0) r.Fail("radius", "must be greater than 0");
}

void CapsuleCollider::Load(const ContentReader& r) {
    LoadCommon(r);
    radius = r.Float("radius", radius);
    if (radius <= 0) r.Fail("radius", "must be greater than 0");
    height = r.Float("height", height);
    // Zero is accepted here, unlike for the radius.
    if (height < 0) r.Fail("height", "must not be negative");
    direction = r.Int("direction", direction);
    if (direction < 0 || direction > 2) r.Fail("direction", "must be 0 (x), 1 (y) or 2 (z)");
}

}  // namespace lb

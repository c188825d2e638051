// Ray and overlap queries, and the extra sweep that keeps fast bodies from tunnelling.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

namespace lb {

namespace {
// The proxy's filter group is read as layer bits; one bit shared with the mask is enough.
bool LayerIn(const btBroadphaseProxy* p, uint32_t mask) {
    return (static_cast<uint32_t>(p->m_collisionFilterGroup) & mask) != 0;
}

struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to, uint32_t m) : ClosestRayResultCallback(from, to), mask(m) {}
    uint32_t mask;
    int child = -1;
    // Replaces Bullet's own group and mask test. Objects without contact response, such as
    // triggers, never stop a ray.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return LayerIn(proxy, mask) && co->hasContactResponse() && co->getUserPointer();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child's index in the triangle field; a single
        // shape has no such info and gives -1. Bullet reports only hits nearer than the last, so
        // the index stays in step with the stored object.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* p, uint32_t m, std::vector<Collider*>& o) : probe(p), mask(m), out(o) {}
    const btCollisionObject* probe;
    uint32_t mask;
    std::vector<Collider*>& out;
    // Unlike the ray, this does not ask for contact response, so trigger shapes are collected too.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return co != probe && LayerIn(proxy, mask) && co->getUserPointer();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are merely close; a positive distance means the surfaces
        // do not touch yet.
        if (cp.getDistance() > 0) return 0;
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* w = firstIsProbe ? w1 : w0;
        auto* c = static_cast<ColliderImpl*>(w->getCollisionShape()->getUserPointer());
        if (!c) c = PhysicsWorld::Impl::Resolve(w->getCollisionObject(), firstIsProbe ? index1 : index0);
        // One collider can yield several contact points, but is listed once.
        if (c && std::find(out.begin(), out.end(), c->comp) == out.end()) out.push_back(c->comp);
        return 0;
    }
};

struct SweepHit : btCollisionWorld::ClosestConvexResultCallback {
    SweepHit(const btVector3& from, const btVector3& to, const btCollisionObject* me_, const btCollisionObject* mine_)
        : ClosestConvexResultCallback(from, to), me(me_), myTriggers(mine_), motion(to - from) {}
    const btCollisionObject* me;
    const btCollisionObject* myTriggers;
    btVector3 motion;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (co == me || co == myTriggers || !co->getUserPointer() || !co->hasContactResponse()) return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        // Asked both ways because each object keeps its own list of exclusions, on top of the
        // layer filter.
        return me->checkCollideWith(co) && co->checkCollideWith(me);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a body falling along (0, -1, 0), a floor normal of (0, 1, 0) gives -1 and counts;
        // rising off the same floor gives +1 and is dropped, as is sliding along it. Dropping it
        // before the base call leaves the closest fraction free for a real hit.
        if (n.dot(motion) >= 0) return 1;  // moving away from that surface
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

// Flushes queued structural changes first, so the ray meets current shapes. On false, `hit` is
// left as it was.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask) const {
    Impl& w = *impl_;
    w.Flush();
    Vec3 dir = direction.Normalized();
    // A direction that did not normalise to unit length is refused; the negated comparison also
    // refuses a NaN distance.
    if (dir.SqrMagnitude() < 0.5f || !(maxDistance > 0)) return false;
    // A long ray loses precision in Bullet: stop it at the edge of everything there is.
    btVector3 lo, hi;
    w.broadphase.getBroadphaseAabb(lo, hi);
    btVector3 from = ToBt(origin);
    // Distance to the centre of the bounds plus half their diagonal reaches any point in them,
    // with 1 to spare. For bounds of -10 to 10 on each axis and an origin 100 from the centre,
    // that is about 100 + 17.3 + 1 = 118.3, even if maxDistance is infinite.
    float reach = (from - (lo + hi) * 0.5f).length() + (hi - lo).length() * 0.5f + 1.0f;
    float length = std::min(maxDistance, reach);
    btVector3 to = from + ToBt(dir) * length;
    NearestRay cb(from, to, layerMask);
    w.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    ColliderImpl* c = Impl::Resolve(cb.m_collisionObject, cb.child);
    if (!c) return false;
    // The fraction is of the shortened ray, so it is scaled by `length` and not by maxDistance.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    hit.collider = c->comp;
    hit.rigidbody = c->owner ? c->owner->comp : nullptr;
    hit.gameObject = c->comp->gameObject();
    return true;
}

void PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& out,
                                 uint32_t layerMask) const {
    // Cleared before the radius check, so a radius that is not positive gives an empty list and no
    // stale entries.
    out.clear();
    Impl& w = *impl_;
    w.Flush();
    if (!(radius > 0)) return;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCollector cb(&probe, layerMask, out);
    w.world.contactTest(&probe, cb);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask) const {
    std::vector<Collider*> out;
    OverlapSphere(centre, radius, out, layerMask);
    return out;
}

// Runs after the simulation has moved the body, since it sweeps from the centre of mass saved at
// the start of the step to the present one. The body must be in the world, as its broadphase
// handle supplies the filters.
void PhysicsWorld::Impl::ContinuousSweep(BodyImpl* b) {
    // Bullet's own swept sphere stops most fast bodies; this catches what it lets through
    // (compound bodies, thin moving targets) and reports the hit it did not.
    btRigidBody* rb = b->rb.get();
    btVector3 from = b->preCom;
    btVector3 to = rb->getCenterOfMassPosition();
    btVector3 d = to - from;
    float travelled = d.length();
    float r = b->ccdRadius;
    // A move shorter than half the radius is not swept: with a radius of 0.1, anything under 0.05.
    // This also keeps a zero length out of the division below.
    if (travelled < r * 0.5f) return;
    btVector3 dir = d / travelled;
    constexpr float kSkin = 0.02f;  // reaches a surface the body stopped right at
    btTransform tf(btQuaternion::getIdentity(), from);
    btTransform tt(btQuaternion::getIdentity(), to + dir * kSkin);
    btSphereShape sphere(r);
    SweepHit cb(tf.getOrigin(), tt.getOrigin(), rb, b->triggerObj.get());
    cb.m_collisionFilterGroup = rb->getBroadphaseHandle()->m_collisionFilterGroup;
    cb.m_collisionFilterMask = rb->getBroadphaseHandle()->m_collisionFilterMask;
    world.convexSweepTest(&sphere, tf, tt, cb);
    if (!cb.hasHit()) return;
    ColliderImpl* other = Resolve(cb.m_hitCollisionObject, cb.child);
    ColliderImpl* mine = nullptr;
    // The sweep uses one sphere for the whole body, so it cannot tell which collider struck; the
    // first solid one stands for it.
    for (ColliderImpl* c : b->colliders)
        if (c->shape && !c->params.isTrigger) {
            mine = c;
            break;
        }
    // A pair already among the raw contacts is neither reported twice nor moved back.
    if (!other || !mine || HasRawPair(mine, other)) return;
    btVector3 n = cb.m_hitNormalWorld.normalized();
    AddRawPoint(mine, other, cb.m_hitPointWorld, cb.m_hitPointWorld, n, 0, false);
    // The sweep was longer than the move by the skin, so the fraction is scaled by both: 0.5 of a
    // move of 1 is 0.51. A hit within a millimetre of the end, or in the skin beyond it, is
    // reported without moving the body.
    float hitAt = cb.m_closestHitFraction * (travelled + kSkin);
    if (hitAt < travelled - 1e-3f) {
        // It went through: put it back against the surface, no longer moving into it.
        btTransform t = rb->getCenterOfMassTransform();
        t.setOrigin(from + dir * hitAt);
        rb->setCenterOfMassTransform(t);
        btVector3 v = rb->getLinearVelocity();
        float into = v.dot(n);
        if (into < 0) {
            // Only the part along the normal goes: with v (3, -4, 0) and n (0, 1, 0), `into` is -4
            // and (3, 0, 0) remains, so the body can still slide.
            rb->setLinearVelocity(v - n * into);
            // The momentum it loses goes into what it hit.
            BodyImpl* target = other->owner;
            // Scenery and kinematic bodies take no impulse. For a mass of 2 and `into` of -4 the
            // target gets 8 against the normal, applied at the hit point so that it may spin as
            // well.
            if (target && target->Dynamic())
                target->rb->applyImpulse(n * (into / rb->getInvMass()),
                                         cb.m_hitPointWorld - target->rb->getCenterOfMassPosition());
        }
    }
}

}  // namespace lb

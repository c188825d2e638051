// Contacts after each step: read Bullet's manifolds into plain data, pair them by shape,
// compare with the previous step and only then call game code. Nothing here runs inside
// Bullet, and every pointer handed to a callback is checked alive first.
#include <algorithm>
#include <cstdint>

#include "platform/core/scene.h"
#include "platform/physics/physics_internal.h"

namespace lb {

namespace {
/// Closer than this (or pushed apart by the solver this step) counts as touching.
constexpr float kTouchDistance = 0.01f;

enum EventType : uint8_t { kEnter = 0, kStay = 1, kExit = 2 };

btVector3 VelocityAt(const ColliderImpl* c, const btVector3& p) {
    const BodyImpl* b = c->owner;
    if (!b || !b->rb) return btVector3(0, 0, 0);
    return b->preVel + b->preAngVel.cross(p - b->preCom);
}

bool Receives(const GameObject* g) { return g && !g->IsDestroying() && g->activeInHierarchy(); }

constexpr size_t kNobody = SIZE_MAX;

/// The place of the first component of `g` with the callback of `phase`, or kNobody: most
/// contacts, a limb resting on the floor step after step, have nobody to tell.
size_t FirstHearing(const GameObject* g, uint16_t phase) {
    if (!Receives(g)) return kNobody;
    const auto& list = g->Components();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Hears(phase)) return i;
    return kNobody;
}

/// Calls `fn` on each component of `g` from `from` on that hears `phase`.
template <class Fn>
void SendTo(GameObject* g, uint16_t phase, Fn&& fn, size_t from = 0) {
    if (!Receives(g)) return;
    Ref<GameObject> alive(g);
    // By index: a callback may add components to this object.
    for (size_t i = from; i < g->Components().size(); ++i) {
        Component* c = g->Components()[i].get();
        if (!c->Hears(phase) || c->IsDestroying() || !c->IsAwake()) continue;
        fn(c);
        if (!alive) return;
    }
}

constexpr uint16_t kCollisionPhase[] = {Component::kCollisionEnter, Component::kCollisionStay, Component::kCollisionExit};
constexpr uint16_t kTriggerPhase[] = {Component::kTriggerEnter, Component::kTriggerStay, Component::kTriggerExit};
}  // namespace

ColliderImpl* PhysicsWorld::Impl::Resolve(const btCollisionObject* co, int childIndex) {
    const btCollisionShape* s = co->getCollisionShape();
    if (s->isCompound()) {
        auto* cs = static_cast<const btCompoundShape*>(s);
        int n = cs->getNumChildShapes();
        if (n == 0) return nullptr;
        if (childIndex < 0 || childIndex >= n) childIndex = 0;
        return static_cast<ColliderImpl*>(cs->getChildShape(childIndex)->getUserPointer());
    }
    return static_cast<ColliderImpl*>(s->getUserPointer());
}

void PhysicsWorld::Impl::AddRawPoint(ColliderImpl* c0, ColliderImpl* c1, const btVector3& on0, const btVector3& on1,
                                     const btVector3& normalOn1, float distance, bool trigger) {
    RawPoint r;
    if (c0->id < c1->id) {
        r.a = c0;
        r.b = c1;
        r.onA = on0;
        r.onB = on1;
        r.normal = normalOn1;
    } else {
        r.a = c1;
        r.b = c0;
        r.onA = on1;
        r.onB = on0;
        r.normal = -normalOn1;
    }
    r.key = (static_cast<uint64_t>(r.a->id) << 32) | r.b->id;
    r.distance = distance;
    r.trigger = trigger;
    raw.push_back(r);
}

bool PhysicsWorld::Impl::HasRawPair(const ColliderImpl* c0, const ColliderImpl* c1) const {
    for (const RawPoint& r : raw)
        if ((r.a == c0 && r.b == c1) || (r.a == c1 && r.b == c0)) return true;
    return false;
}

void PhysicsWorld::Impl::CollectContacts() {
    raw.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto* t0 = static_cast<const PhysObject*>(o0->getUserPointer());
        auto* t1 = static_cast<const PhysObject*>(o1->getUserPointer());
        if (!t0 || !t1) continue;
        bool trigger = t0->trigger || t1->trigger;
        if (!trigger && (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0))) continue;
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            bool touching = trigger ? pt.getDistance() < 0
                                    : pt.getDistance() < kTouchDistance || pt.getAppliedImpulse() > 0;
            if (!touching) continue;
            ColliderImpl* c0 = Resolve(o0, pt.m_index0);
            ColliderImpl* c1 = Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            AddRawPoint(c0, c1, pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB,
                        pt.getDistance(), trigger);
        }
    }
}

namespace {
/// The reference a pair still touching had last step, when it is to the same object: a
/// contact that lasts is most of them, and a new reference costs a count on the object.
template <class T>
Ref<T> Carried(Ref<T>* last, T* now) {
    if (last && last->Get() == now) return std::move(*last);
    return Ref<T>(now);
}
}  // namespace

void PhysicsWorld::Impl::BuildPairs() {
    // By pair, then in the order found; through a small index rather than moving the points.
    rawOrder.clear();
    for (uint32_t i = 0; i < raw.size(); ++i) rawOrder.emplace_back(raw[i].key, i);
    std::sort(rawOrder.begin(), rawOrder.end());
    curPairs.clear();
    points.clear();
    size_t last = 0;  // walks prevPairs, which are in key order too
    for (size_t i = 0; i < rawOrder.size();) {
        const RawPoint& head = raw[rawOrder[i].second];
        PairRecord& pr = curPairs.emplace_back();
        pr.key = head.key;
        while (last < prevPairs.size() && prevPairs[last].key < pr.key) ++last;
        // A pair still touching dispatches from this step's record alone, so its last one
        // can hand its references on.
        PairRecord* was = last < prevPairs.size() && prevPairs[last].key == pr.key ? &prevPairs[last] : nullptr;
        pr.a = Carried<Collider>(was ? &was->a : nullptr, head.a->comp);
        pr.b = Carried<Collider>(was ? &was->b : nullptr, head.b->comp);
        if (head.a->owner) pr.bodyA = Carried<Rigidbody>(was ? &was->bodyA : nullptr, head.a->owner->comp);
        if (head.b->owner) pr.bodyB = Carried<Rigidbody>(was ? &was->bodyB : nullptr, head.b->owner->comp);
        pr.first = static_cast<uint32_t>(points.size());
        size_t k = i;
        for (; k < rawOrder.size() && rawOrder[k].first == pr.key; ++k) {
            const RawPoint& r = raw[rawOrder[k].second];
            pr.trigger = pr.trigger || r.trigger;
            points.push_back(ContactPoint{FromBt((r.onA + r.onB) * 0.5f), FromBt(r.normal), r.distance});
        }
        pr.count = static_cast<uint32_t>(points.size()) - pr.first;
        btVector3 at = (head.onA + head.onB) * 0.5f;
        pr.relVel = FromBt(VelocityAt(head.a, at) - VelocityAt(head.b, at));
        i = k;
    }

    events.clear();
    size_t c = 0, p = 0;
    while (c < curPairs.size() || p < prevPairs.size()) {
        if (p == prevPairs.size() || (c < curPairs.size() && curPairs[c].key < prevPairs[p].key)) {
            events.push_back({kEnter, false, static_cast<uint32_t>(c++)});
        } else if (c == curPairs.size() || prevPairs[p].key < curPairs[c].key) {
            events.push_back({kExit, true, static_cast<uint32_t>(p++)});
        } else {
            events.push_back({kStay, false, static_cast<uint32_t>(c++)});
            ++p;
        }
    }
}

void PhysicsWorld::Impl::DispatchContacts() {
    for (const Event& ev : events) {
        const PairRecord& pr = ev.fromPrev ? prevPairs[ev.index] : curPairs[ev.index];
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& mineRef = side == 0 ? pr.a : pr.b;
            const Ref<Collider>& otherRef = side == 0 ? pr.b : pr.a;
            Collider* mine = mineRef.Get();
            Collider* other = otherRef.Get();
            if (!mine || !other || !mine->enabled()) continue;  // a switched-off shape reports nothing
            Rigidbody* myBody = (side == 0 ? pr.bodyA : pr.bodyB).Get();
            Rigidbody* otherBody = (side == 0 ? pr.bodyB : pr.bodyA).Get();
            GameObject* receivers[2] = {myBody ? myBody->gameObject() : mine->gameObject(), nullptr};
            if (mine->gameObject() != receivers[0]) receivers[1] = mine->gameObject();

            const uint16_t phase = pr.trigger ? kTriggerPhase[ev.type] : kCollisionPhase[ev.type];
            if (pr.trigger) {
                for (GameObject* g : receivers) {
                    if (!mineRef || !otherRef) break;
                    SendTo(g, phase, [&](Component* comp) {
                        if (!otherRef) return;
                        if (ev.type == kEnter) comp->OnTriggerEnter(other);
                        else if (ev.type == kStay) comp->OnTriggerStay(other);
                        else comp->OnTriggerExit(other);
                    });
                }
                continue;
            }

            for (GameObject* g : receivers) {
                const size_t first = FirstHearing(g, phase);
                if (first == kNobody || !mineRef || !otherRef) continue;
                // Refilled per receiver: an earlier callback may have destroyed a body.
                Collision& col = scratch;
                otherBody = (side == 0 ? pr.bodyB : pr.bodyA).Get();
                col.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
                col.rigidbody = otherBody;
                col.collider = other;
                col.thisCollider = mine;
                col.relativeVelocity = ev.type == kExit ? Vec3{} : (side == 0 ? pr.relVel : -pr.relVel);
                col.contacts.clear();
                if (ev.type != kExit) {
                    for (uint32_t i = 0; i < pr.count; ++i) {
                        ContactPoint cp = points[pr.first + i];
                        if (side == 1) cp.normal = -cp.normal;
                        col.contacts.push_back(cp);
                    }
                }
                // Nothing ran since the search: the components before `first` still do not hear.
                SendTo(
                    g, phase,
                    [&](Component* comp) {
                        if (!mineRef || !otherRef) return;
                        if (ev.type == kEnter) comp->OnCollisionEnter(col);
                        else if (ev.type == kStay) comp->OnCollisionStay(col);
                        else comp->OnCollisionExit(col);
                    },
                    first);
            }
        }
    }
    std::swap(prevPairs, curPairs);
    curPairs.clear();
    events.clear();
}

}  // namespace lb

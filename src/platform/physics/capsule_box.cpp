#include "platform/physics/capsule_box.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

namespace lb {

namespace {
constexpr btScalar kTiny = btScalar(1e-12);

btScalar Clamp01(btScalar v) { return std::clamp(v, btScalar(0), btScalar(1)); }

/// Nearest points of segments p0–p1 and q0–q1 (the usual parametric solution).
void NearestOnSegments(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1,
                       btVector3& onP, btVector3& onQ) {
    btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= kTiny) {
        t = e <= kTiny ? 0 : Clamp01(f / e);
    } else {
        btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = Clamp01(-c / a);
        } else {
            btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > kTiny ? Clamp01((b * f - c * e) / denom) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    onP = p0 + d1 * s;
    onQ = q0 + d2 * t;
}

/// Does the segment a–b touch the box [-half, half]? (slabs)
bool SegmentTouchesBox(const btVector3& a, const btVector3& b, const btVector3& half) {
    btScalar lo = 0, hi = 1;
    btVector3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) <= kTiny) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    return true;
}
}  // namespace

btVector3 ClampToBox(const btVector3& p, const btVector3& half) {
    return {std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
            std::clamp(p.z(), -half.z(), half.z())};
}

bool SegmentBoxNearest(const btVector3& a, const btVector3& b, const btVector3& half, SegmentBoxGap& out) {
    if (SegmentTouchesBox(a, b, half)) {
        out.distance = 0;
        return false;
    }
    btScalar best = BT_LARGE_FLOAT;
    auto consider = [&](const btVector3& s, const btVector3& q) {
        btScalar d2 = (s - q).length2();
        if (d2 < best) {
            best = d2;
            out.onSegment = s;
            out.onBox = q;
        }
    };
    // The box's nearest point lies on a face, an edge or a corner. Over a face the gap changes
    // linearly along the segment, so it is least at an end of the segment or where the segment
    // leaves the face for an edge; corners are ends of edges.
    consider(a, ClampToBox(a, half));
    consider(b, ClampToBox(b, half));
    // An edge can hold the nearest point only if the segment reaches past both faces that meet
    // there; that leaves a few of the twelve.
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            btScalar su = (corner & 1) ? half[u] : -half[u], sv = (corner & 2) ? half[v] : -half[v];
            if (su > 0 ? hi[u] < su : lo[u] > su) continue;
            if (sv > 0 ? hi[v] < sv : lo[v] > sv) continue;
            btVector3 q0, q1;
            q0[axis] = -half[axis];
            q1[axis] = half[axis];
            q0[u] = q1[u] = su;
            q0[v] = q1[v] = sv;
            btVector3 s, q;
            NearestOnSegments(a, b, q0, q1, s, q);
            consider(s, q);
        }
    }
    out.distance = btSqrt(best);
    return out.distance > kTiny;
}

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {
    const btCollisionObjectWrapper* c = swapped ? body1 : body0;
    const btCollisionObjectWrapper* b = swapped ? body0 : body1;
    if (m_dispatcher->needsCollision(c->getCollisionObject(), b->getCollisionObject())) {
        // Always (capsule, box): normals then point out of the box, whichever way round we were asked.
        manifold_ = m_dispatcher->getNewManifold(c->getCollisionObject(), b->getCollisionObject());
    }
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    if (!manifold_) return;
    const btCollisionObjectWrapper* capWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = swapped_ ? body0 : body1;
    auto* capsule = static_cast<const btCapsuleShape*>(capWrap->getCollisionShape());
    auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    result->setPersistentManifold(manifold_);

    const btTransform& capT = capWrap->getWorldTransform();
    const btTransform& boxT = boxWrap->getWorldTransform();
    btScalar radius = capsule->getRadius(), margin = box->getMargin();
    btScalar reach = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
    btVector3 axis = capT.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    btTransform toBox = boxT.inverse();
    const btVector3 ends[2] = {toBox(capT.getOrigin() + axis), toBox(capT.getOrigin() - axis)};
    const btVector3& half = box->getHalfExtentsWithoutMargin();
    SegmentBoxGap gap;
    if (SegmentBoxNearest(ends[0], ends[1], half, gap)) {
        // A contact as the manifold keeps it: its point on the capsule, where the manifold
        // matches it with the points it already has.
        struct Touch {
            btVector3 normal, onBox, onCapsule;
            btScalar depth;
        };
        auto touch = [&](const btVector3& onSegment, const btVector3& onBox, btScalar distance) {
            Touch t;
            t.depth = distance - radius - margin;
            t.normal = boxT.getBasis() * ((onSegment - onBox) / distance);
            t.onBox = boxT(onBox) + t.normal * margin;
            t.onCapsule = t.onBox + t.normal * t.depth;
            return t;
        };
        // The nearest point first: contact events read the velocities where a pair first touched.
        const Touch nearest = touch(gap.onSegment, gap.onBox, gap.distance);
        if (nearest.depth < reach) {
            result->addContactPoint(nearest.normal, nearest.onBox, nearest.depth);
            // Each rounded end touching as well: a limb lying along a floor rests on both ends at
            // once instead of rocking until the manifold has gathered a second point. Not one so
            // close to the nearest that the manifold would take it for that point and replace it.
            const btScalar merge = manifold_->getContactBreakingThreshold();
            for (const btVector3& end : ends) {
                btVector3 onBox = ClampToBox(end, half);
                btScalar distance = (end - onBox).length();
                if (distance <= kTiny) continue;
                Touch t = touch(end, onBox, distance);
                if (t.depth < reach && (t.onCapsule - nearest.onCapsule).length2() >= merge * merge)
                    result->addContactPoint(t.normal, t.onBox, t.depth);
            }
        }
    } else {
        // The cores overlap: only a penetration search finds the way out.
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector gjk(capsule, box, &simplex, &epa);
        btGjkPairDetector::ClosestPointInput input;
        btScalar maxDistance = radius + margin + reach;
        input.m_maximumDistanceSquared = maxDistance * maxDistance;
        input.m_transformA = capT;
        input.m_transformB = boxT;
        gjk.getClosestPoints(input, *result, nullptr);
    }
    if (manifold_->getNumContacts()) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (mem) CapsuleBoxAlgorithm(ci, body0, body1, m_swapped);
}

void CapsuleBoxContacts::RegisterWith(btCollisionDispatcher& dispatcher) {
    boxCapsule.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
}

}  // namespace lb

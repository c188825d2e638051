// Capsule against box in closed form. Stickman limbs are capsules and the arenas are boxes,
// so this pair is most of the narrow phase; Bullet runs it through GJK. While the capsule's
// core segment stays outside the box's inner (marginless) box, the nearest points come from
// the segment's ends and the box's twelve edges; deeper than that, GJK and EPA take over.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace lb {

/// The nearest points of a segment and a box centred on the origin (box frame).
struct SegmentBoxGap {
    btVector3 onSegment, onBox;
    btScalar distance = 0;  ///< 0: the segment touches or enters the box
};

btVector3 ClampToBox(const btVector3& p, const btVector3& half);

/// Nearest points of the segment a–b and the box [-half, half]. Returns false when the
/// segment touches or crosses the box (no single pair of nearest points to report).
bool SegmentBoxNearest(const btVector3& a, const btVector3& b, const btVector3& half, SegmentBoxGap& out);

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped);
    ~CapsuleBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // the world's own sweep handles fast bodies
    }
    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_) out.push_back(manifold_);
    }

    /// Registered for (capsule, box) and, swapped, for (box, capsule).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;  ///< ours; none when the pair needs no collision
    bool swapped_;
};

/// Both factories (capsule first, box first), registered with a dispatcher; keep them alive
/// as long as the dispatcher.
struct CapsuleBoxContacts {
    CapsuleBoxAlgorithm::CreateFunc capsuleBox, boxCapsule;
    void RegisterWith(btCollisionDispatcher& dispatcher);
};

}  // namespace lb

#include "control/arena_routes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {

namespace {
constexpr float kSpanSlack = 0.2f;   ///< a body this far past an end still stands on it
constexpr float kOnTop = 0.35f;      ///< how far above p a top may be and still carry p
constexpr float kLaunchFar = 2.2f;   ///< a running jump from farther out falls short
constexpr float kLaunchNear = 0.5f;  ///< closer in, the jump would hit the underside
constexpr float kInside = 0.6f;      ///< land this far in from the end

void AddBox(const BoxCollider& box, std::vector<ArenaRoutes::Surface>& out) {
    const Transform& t = box.gameObject()->transform();
    ArenaRoutes::Surface s;
    s.zMin = std::numeric_limits<float>::max();
    s.zMax = -std::numeric_limits<float>::max();
    s.bottom = std::numeric_limits<float>::max();
    s.top = -std::numeric_limits<float>::max();
    const Vec3 h = box.size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        Vec3 p = t.TransformPoint(box.center + local);
        s.zMin = std::min(s.zMin, p.z);
        s.zMax = std::max(s.zMax, p.z);
        s.bottom = std::min(s.bottom, p.y);
        s.top = std::max(s.top, p.y);
    }
    out.push_back(s);
}

void Collect(GameObject* g, std::vector<ArenaRoutes::Surface>& out) {
    if (!g->activeInHierarchy()) return;
    if (g->CompareTag("Ground")) {
        for (BoxCollider* b : g->GetComponents<BoxCollider>()) {
            if (!b->enabled() || b->isTrigger) continue;
            Rigidbody* rb = b->AttachedRigidbody();
            if (rb && !rb->IsKinematic()) continue;  // loose crates move; only fixed ground counts
            AddBox(*b, out);
        }
    }
    for (GameObject* c : g->Children()) Collect(c, out);
}
}  // namespace

void ArenaRoutes::Build(Scene& scene, GameObject* root) {
    surfaces_.clear();
    if (root) {
        Collect(root, surfaces_);
        return;
    }
    for (GameObject* r : scene.Roots()) Collect(r, surfaces_);
}

int ArenaRoutes::Below(const Vec3& p) const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(surfaces_.size()); ++i) {
        const Surface& s = surfaces_[i];
        if (p.z < s.zMin - kSpanSlack || p.z > s.zMax + kSpanSlack) continue;
        if (s.top > p.y + kOnTop) continue;
        if (best < 0 || s.top > surfaces_[best].top) best = i;
    }
    return best;
}

int ArenaRoutes::Overhead(const Vec3& p, float reach) const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(surfaces_.size()); ++i) {
        const Surface& s = surfaces_[i];
        if (p.z < s.zMin - kSpanSlack || p.z > s.zMax + kSpanSlack) continue;
        if (s.bottom <= p.y || s.bottom > p.y + reach) continue;
        if (best < 0 || s.bottom < surfaces_[best].bottom) best = i;
    }
    return best;
}

int ArenaRoutes::ClimbTarget(int from, float fromTop, int goal, const Vec3& goalPos) const {
    if (surfaces_[goal].top - fromTop <= kClimbReach) return goal;
    // Too high for one climb: the highest platform within reach, nearest the goal on ties.
    int best = -1;
    for (int i = 0; i < static_cast<int>(surfaces_.size()); ++i) {
        if (i == from) continue;
        const Surface& s = surfaces_[i];
        float rise = s.top - fromTop;
        if (rise <= kSameLevel || rise > kClimbReach) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const Surface& b = surfaces_[best];
        float dz = std::fabs((s.zMin + s.zMax) * 0.5f - goalPos.z);
        float bz = std::fabs((b.zMin + b.zMax) * 0.5f - goalPos.z);
        if (s.top > b.top + kSameLevel || (std::fabs(s.top - b.top) <= kSameLevel && dz < bz)) best = i;
    }
    return best >= 0 ? best : goal;
}

ArenaRoutes::Step ArenaRoutes::Route(const Vec3& me, const Vec3& goal) const {
    Step step;
    step.moveZ = goal.z;
    const int g = Below(goal);
    if (g < 0) return step;
    const int mine = Below(me);
    const float myTop = mine >= 0 ? surfaces_[mine].top : me.y - 1.0f;
    const float goalTop = surfaces_[g].top;
    if (mine == g || std::fabs(goalTop - myTop) < kSameLevel) return step;

    if (goalTop < myTop) {
        // Down: only a goal under its own platform needs a detour, off the nearer end.
        if (mine < 0) return step;
        const Surface& s = surfaces_[mine];
        if (goal.z < s.zMin - kSpanSlack || goal.z > s.zMax + kSpanSlack) return step;
        step.kind = Step::Kind::WalkOff;
        step.surface = mine;
        step.moveZ = (me.z - s.zMin < s.zMax - me.z) ? s.zMin - kEdgeMargin : s.zMax + kEdgeMargin;
        return step;
    }

    const int target = ClimbTarget(mine, myTop, g, goal);
    const Surface& s = surfaces_[target];
    step.surface = target;
    // The end to climb from: the nearer one when below or beside the platform, else the one facing us.
    bool lowEnd;
    if (me.z < s.zMin) lowEnd = true;
    else if (me.z > s.zMax) lowEnd = false;
    else lowEnd = me.z - s.zMin < s.zMax - me.z;
    const float end = lowEnd ? s.zMin : s.zMax;
    const float out = lowEnd ? s.zMin - me.z : me.z - s.zMax;  // how far beyond that end we stand
    const float outward = lowEnd ? -1.0f : 1.0f;
    if (out < kLaunchNear) {
        step.kind = Step::Kind::LeaveUnder;
        step.moveZ = end + outward * kEdgeMargin;
    } else if (out <= kLaunchFar) {
        step.kind = Step::Kind::Launch;
        float inside = target == g ? goal.z : (s.zMin + s.zMax) * 0.5f;
        step.moveZ = std::clamp(inside, s.zMin + kInside, std::max(s.zMin + kInside, s.zMax - kInside));
    } else {
        step.kind = Step::Kind::Approach;
        step.moveZ = end + outward * kEdgeMargin;
    }
    return step;
}

}  // namespace lb

// What an opponent knows of the arena's shape: the standing surfaces (static
// boxes tagged "Ground"), flattened to spans along z with a top and an
// underside, read once per map. From them it works out how to reach a goal that
// lies on another level: walk out from under a platform to its nearer end and
// jump from there, climb through a lower platform when the goal is too high for
// one jump, or walk off the end of its own platform to get down.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace lb {

class GameObject;
class Scene;

class ArenaRoutes {
public:
    struct Surface {
        float zMin = 0, zMax = 0;  ///< extent along the play axis
        float top = 0, bottom = 0;
    };

    /// How far outside a platform's end the climb starts, and the most a ground jump plus the
    /// air jump climbs from one standing surface to the next.
    static constexpr float kEdgeMargin = 0.9f;
    static constexpr float kClimbReach = 3.0f;
    /// Levels closer than this count as the same.
    static constexpr float kSameLevel = 0.6f;

    /// Every active static "Ground" box below root (the whole scene when root is null).
    void Build(Scene& scene, GameObject* root);
    const std::vector<Surface>& Surfaces() const { return surfaces_; }
    void SetSurfaces(std::vector<Surface> s) { surfaces_ = std::move(s); }

    /// The surface something at p stands on or will land on: the highest top at or below p
    /// whose span holds p.z. -1 above a pit.
    int Below(const Vec3& p) const;
    /// The lowest platform whose underside lies above p within `reach`, over p.z; -1 when none.
    int Overhead(const Vec3& p, float reach) const;

    /// Where to go for a goal on another level.
    struct Step {
        enum class Kind { Direct, LeaveUnder, Launch, Approach, WalkOff } kind = Kind::Direct;
        float moveZ = 0;  ///< the point along z to head for
        int surface = -1; ///< the surface being climbed to or left
    };
    /// me: the body (main part) position; goal: where it wants to be.
    Step Route(const Vec3& me, const Vec3& goal) const;

private:
    std::vector<Surface> surfaces_;
    int ClimbTarget(int from, float fromTop, int goal, const Vec3& goalPos) const;
};

}  // namespace lb

// The point a stickman aims at. The player's control and the computer opponents
// move it; fighting reads the aim direction from it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class AimHelper : public Component {
public:
    LB_COMPONENT(AimHelper)
    GameObject* aimTarget = nullptr;    ///< the point aimed at
    GameObject* aimPosition = nullptr;  ///< a point on the body from which the default aim is taken

    /// Moves the aim point (world space).
    void TargetAim(const Vec3& targetPosition);
    /// Unit direction from this helper's position to the aim point (zero when they coincide).
    Vec3 Value() const;

    void Load(const ContentReader& r) override;
};

}  // namespace lb

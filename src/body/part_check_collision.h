// On a body part that can touch the ground: turns contacts with surfaces
// tagged "Ground" into the part's ground flag and the hub's wall contact.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class CharacterInformation;

class PartCheckCollision : public Component {
public:
    LB_COMPONENT(PartCheckCollision)

    /// Contact normals further from world up than this are walls...
    static constexpr float kGroundMaxAngle = 75.0f;
    /// ...and further than this, ceilings.
    static constexpr float kWallMaxAngle = 95.0f;

    bool isGrounded = false;
    Vec3 collisionPosition;
    bool JustSwitched = false;
    CharacterInformation* info = nullptr;

    /// One contact of this part, when it starts and in every physics step while it lasts.
    void Collide(const Collision& collision);

    void Load(const ContentReader& r) override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& c) override { Collide(c); }
    void OnCollisionStay(const Collision& c) override { Collide(c); }
};

}  // namespace lb

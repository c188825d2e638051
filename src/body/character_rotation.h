// Turns the hip about world up towards the facing direction and mirrors the
// head. The hip's own forward (local +z) settles pointing the way it faces.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class Rigidbody;

class CharacterRotation : public Component {
public:
    LB_COMPONENT(CharacterRotation)

    /// The turning target sits this far along world z from the hip.
    static constexpr float kTargetDistance = 10.0f;
    /// Least sideways share of the target used when it lies (almost) dead ahead.
    static constexpr float kDeadAheadKick = 0.5f;

    Vec3 targetPosition;
    bool lookingRight = false;
    float rotationForce = 0;
    Rigidbody* hip = nullptr;
    GameObject* headSlot = nullptr;

    void Load(const ContentReader& r) override;
    void Update() override;
};

}  // namespace lb

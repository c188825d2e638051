// Faces the stickman the way it looks and mirrors the head. A ragdoll free to yaw is turned
// by a torque about world up on the hip, whose own forward (local +z) settles pointing the
// way it faces. A ragdoll held in the plane by its bodies cannot yaw: it turns round in one
// step instead, every body (and whatever hangs from one, such as a held weapon) turned 180°
// about the vertical through the hip. That is the pose a finished yaw would reach, so the
// joints, the feet's shapes and every part's forward read the same afterwards.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class CharacterInformation;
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
    void Start() override;
    void Update() override;

private:
    CharacterInformation* info_ = nullptr;
    void TurnRound();
};

}  // namespace lb

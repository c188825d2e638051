// The running cycle: scissors the legs against each other, pushes the arms
// forward, reverses the swing when the legs are spread wide on the ground, and
// stiffens the knees while running.
#pragma once

#include "platform/core/component.h"
#include "platform/physics/physics.h"

namespace lb {

class CharacterInformation;

class CharacterStep : public Component {
public:
    LB_COMPONENT(CharacterStep)

    /// Leg and arm pushes stop this long after leaving the ground.
    static constexpr float kPushGrace = 0.5f;
    /// The swing may reverse only this soon after a ground contact.
    static constexpr float kSwitchGrace = 0.1f;
    static constexpr JointSpring kRunningKnee{40, 5};
    static constexpr JointSpring kRelaxedKnee{4, 0};

    Rigidbody* leftLeg = nullptr;
    Rigidbody* rightLeg = nullptr;
    Rigidbody* leftElbow = nullptr;
    Rigidbody* leftHand = nullptr;
    Rigidbody* rightElbow = nullptr;
    Rigidbody* rightHand = nullptr;
    ConfigurableJoint* leftKnee = nullptr;
    ConfigurableJoint* rightKnee = nullptr;
    float torque = 0;
    float force = 0;
    CharacterInformation* info = nullptr;
    GameObject* hip = nullptr;
    float legAngle = 70;
    float switchTime = 0.3f;
    float counter = 0;
    float side = 1;
    bool running = false;

    void PlayRunAnimation();
    void StopRunAnimation();

    void Load(const ContentReader& r) override;
    void Update() override;
};

}  // namespace lb

// Keeps the legs under a grounded stickman: pushes the more upright leg's knee
// horizontally the way the two legs lean.
#pragma once

#include "platform/core/component.h"

namespace lb {

class CharacterInformation;
class Rigidbody;

class CharacterBalance : public Component {
public:
    LB_COMPONENT(CharacterBalance)

    /// Knee push per unit of summed leg lean.
    static constexpr float kBalancePush = 10000.0f;

    CharacterInformation* info = nullptr;
    Rigidbody* leftKnee = nullptr;
    Rigidbody* rightKnee = nullptr;
    Rigidbody* leftLeg = nullptr;
    Rigidbody* rightLeg = nullptr;
    float balanceForce = 1.0f;

    void StayBalanced();

    void Load(const ContentReader& r) override;
    void Update() override;
};

}  // namespace lb

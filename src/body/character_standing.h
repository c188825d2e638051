// Holds a grounded stickman up towards standing height, pulls an airborne one
// down harder the longer it flies, and switches the knee forces on near the ground.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/curve.h"

namespace lb {

class CharacterInformation;
class ConstantForce;
class Rigidbody;

class CharacterStanding : public Component {
public:
    LB_COMPONENT(CharacterStanding)

    /// Knee forces stay on this long after leaving the ground.
    static constexpr float kKneeForceGrace = 0.3f;
    /// Extra lift per unit of the lifted part's speed.
    static constexpr float kSpeedLift = 100.0f;
    /// Below this time scale the game counts as paused.
    static constexpr float kPausedTimeScale = 0.1f;
    static constexpr const char* kIgnoreTag = "IgnoreRigidbody";

    Rigidbody* rigToLift = nullptr;
    AnimationCurve standForceCurve;  ///< lift by the head's distance to the ground
    float standForceMultiplier = 1.0f;
    float gravityForceMultiplayer = 1.0f;
    float gravity = 0;  ///< airborne timer of the extra gravity, seconds
    /// The pull in a jump's flight, steeper so a jump comes down sooner; a knock or a fall keeps
    /// gravityForceMultiplayer.
    float jumpGravityForceMultiplier = 0;
    bool inJump = false;  ///< off the ground since a jump
    std::vector<Rigidbody*> rigs;
    bool useGravity = true;
    ConstantForce* leftKneeForce = nullptr;
    ConstantForce* rightKneeForce = nullptr;
    CharacterInformation* info = nullptr;

    void ApplyGravity();
    void Stand();

    void Load(const ContentReader& r) override;
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace lb

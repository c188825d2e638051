// Turns a controller's intent into forces on the ragdoll: running along z,
// jumping (ground, air or wall) and a downward push.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace lb {

class CharacterInformation;
class CharacterRotation;
class CharacterStanding;
class Rigidbody;

class CharacterMovement : public Component {
public:
    LB_COMPONENT(CharacterMovement)

    /// No running within this long after a punch.
    static constexpr float kPunchLock = 0.25f;
    /// Push on `rigsToMove`, untouched by the outfit.
    static constexpr float kExtraPush = 700.0f;
    static constexpr float kWallJumpAway = 0.35f;
    static constexpr float kWallJumpUp = 0.85f;
    static constexpr float kForcedJump = 0.3f;
    static constexpr float kSitDown = 0.85f;

    Rigidbody* rigsToMove = nullptr;
    std::vector<Rigidbody*> rigidbodies;
    std::vector<Rigidbody*> rigsToDown;
    float forceMultiplier = 0;
    float jumpForceMultiplier = 0;
    float jumpTime = 0.5f;
    CharacterStanding* standing = nullptr;
    CharacterInformation* info = nullptr;
    CharacterRotation* rotation = nullptr;

    /// One step of running; only the sign of `direction` counts (negative runs towards -z).
    void Move(float direction);
    void Jump(bool force, bool forceWallJump);
    void Sit();

    void Load(const ContentReader& r) override;
    void Start() override;
};

}  // namespace lb

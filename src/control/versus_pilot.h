// A person's stickman in a versus match: one half of the keyboard or one gamepad
// drives it. Left half: A / D run, W or G jump, F attack. Right half: arrows run,
// Up or L jump, K attack. Gamepad: left stick or d-pad run, A jump, X or the right
// trigger attack. It aims at the nearest living stickman, like the touch controls.
#pragma once

#include <vector>

#include "match/versus_rules.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace lb {

class CharacterInformation;
class InputSystem;

class VersusPilot : public Component {
public:
    LB_COMPONENT(VersusPilot)
    static constexpr float kDeadZone = 0.1f;
    static constexpr float kAimAhead = 10.0f;

    VersusSlot slot;
    bool canControl = false;
    /// The stickmen of the match (its own included), for aiming.
    std::vector<Ref<CharacterInformation>> others;

    /// The run value of this moment, -1 .. 1 (right positive).
    float Horizontal(const InputSystem& in) const;
    bool JumpPressed(const InputSystem& in) const;
    bool AttackHeld(const InputSystem& in) const;

    void Update() override;
    void FixedUpdate() override;

private:
    void Aim(CharacterInformation& me);
};

}  // namespace lb

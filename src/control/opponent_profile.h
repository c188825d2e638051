// What a difficulty level changes in a computer opponent (content: control/difficulty).
// Normal is neutral in every value, so a Normal opponent is the plain one, draw for draw.
#pragma once

#include "control/opponent_difficulty.h"

namespace lb {

struct OpponentProfile {
    float attackDelay = 0;      ///< seconds in range before the first attack
    float rangeDeltaScale = 1;  ///< widens (> 1) or narrows the distance band
    float startDelayScale = 1;  ///< scales the wait before acting
    float checkInterval = 2.0f; ///< seconds between damage evaluations
    float aimLag = 0;           ///< time constant of the aim point trailing the target; 0: exact
    float turnRate = 0;         ///< degrees per second the aim may turn; 0: unlimited
    float aimError = 0;         ///< world units the aim wanders around the target
    float aimErrorInterval = 0.6f;
    bool retaliate = false;     ///< targets the stickman that hurt it most at each evaluation
    float strongerWeapons = 0;  ///< world units of detour a weapon of the highest damage rate is worth

    /// Whether the aim is anything but exact.
    bool HumanAim() const { return aimLag > 0 || turnRate > 0 || aimError > 0; }

    /// The level's profile; a malformed file is a ContentError naming the field.
    static OpponentProfile For(Difficulty d);
};

}  // namespace lb

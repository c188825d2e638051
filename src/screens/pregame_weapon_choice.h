// The weapon-choice slot of the pre-game panel. The HUD template holds an object
// "Pregame/WeaponChoice"; a component derived from this one on that object takes
// over the pre-game panel when it returns true from ShowSelectWeapon, and its start
// button then calls Game::TouchToStartGame. Without such a component (or when it
// returns false, e.g. the player owns no weapon) play starts at once.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace lb {

class PregameWeaponChoice : public Component {
public:
    /// Shows the choice for the owned weapons; false: nothing to choose, start at once.
    virtual bool ShowSelectWeapon(const std::vector<int>& /*ownedWeaponIds*/) { return false; }
};

}  // namespace lb

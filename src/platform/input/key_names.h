// Key names as SDL spells them ("A", "1", "Escape", "Return", "Left Shift", "F5"),
// for scripts, stored bindings and tools that name keys in text. Case does not matter
// when reading. Gamepad buttons have names too ("A", "Start", "LeftShoulder").
#pragma once

#include <string>
#include <string_view>

#include "platform/input/input.h"

namespace lb {

/// The key with that name; Key::None when there is none.
Key KeyFromName(std::string_view name);
/// The name KeyFromName reads back; "" for Key::None.
std::string KeyName(Key k);
/// What a player reads on a key cap: arrows as arrows, "Esc", otherwise the name.
std::string KeyLabel(Key k);

std::string_view PadButtonName(PadButton b);
/// False when the name is unknown.
bool PadButtonFromName(std::string_view name, PadButton& out);

}  // namespace lb

// Key names as SDL spells them ("A", "1", "Escape", "Return", "Left Shift", "F5"),
// for scripts and tools that name keys in text. Case does not matter.
#pragma once

#include <string_view>

#include "platform/input/input.h"

namespace lb {

/// The key with that name; Key::None when there is none.
Key KeyFromName(std::string_view name);

}  // namespace lb

/*
 * Converts a TouchLayout to and from five keys of the key-value store, clamping sizes and opacity
 * in both directions.
 */
#include "control/touch_layout.h"

#include <algorithm>

#include "platform/store/prefs.h"

namespace lb {

namespace {
constexpr const char* kJoystickSize = "TouchJoystickSize";
constexpr const char* kFloating = "TouchJoystickFloating";
constexpr const char* kButtonSize = "TouchButtonSize";
constexpr const char* kLeftHanded = "TouchLeftHanded";
constexpr const char* kOpacity = "TouchOpacity";

// A size of 7 becomes Large (2) and -1 becomes Small (0).
int ClampSize(int s) { return std::clamp(s, static_cast<int>(TouchLayout::Small), static_cast<int>(TouchLayout::Large)); }
}  // namespace

TouchLayout TouchLayout::Load(const KeyValueStore& s) {
    TouchLayout t;
    t.joystickSize = ClampSize(s.GetInt(kJoystickSize, t.joystickSize));
    t.floatingJoystick = s.GetInt(kFloating, 0) != 0;
    t.buttonSize = ClampSize(s.GetInt(kButtonSize, t.buttonSize));
    t.leftHanded = s.GetInt(kLeftHanded, 0) != 0;
    float o = s.GetFloat(kOpacity, t.opacity);
    // Only NaN differs from itself, and clamp would pass it through, so it becomes full opacity. A
    // stored 0.05 is raised to 0.2, which keeps the controls visible.
    t.opacity = o == o ? std::clamp(o, kMinOpacity, 1.0f) : 1.0f;
    return t;
}

// Flags are written as 1 or 0, which Load reads back as non-zero or zero.
void TouchLayout::Save(KeyValueStore& s) const {
    s.SetInt(kJoystickSize, ClampSize(joystickSize));
    s.SetInt(kFloating, floatingJoystick ? 1 : 0);
    s.SetInt(kButtonSize, ClampSize(buttonSize));
    s.SetInt(kLeftHanded, leftHanded ? 1 : 0);
    s.SetFloat(kOpacity, std::clamp(opacity, kMinOpacity, 1.0f));
}

}  // namespace lb

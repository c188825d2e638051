// The player's layout of the touch controls: joystick size, fixed or floating joystick,
// button size, left-handed mirror and opacity. Stored in the key-value store; the
// control overlay's ControlLayout applies it.
#pragma once

namespace lb {

class KeyValueStore;

struct TouchLayout {
    enum Size { Small = 0, Normal = 1, Large = 2 };
    static constexpr float kMinOpacity = 0.2f;

    int joystickSize = Normal;
    /// The joystick's base appears where the thumb lands on its half of the screen.
    bool floatingJoystick = false;
    int buttonSize = Normal;
    /// Joystick on the right, jump and attack on the left.
    bool leftHanded = false;
    float opacity = 1.0f;  ///< kMinOpacity .. 1

    /// The stored layout; values out of range are brought back in.
    static TouchLayout Load(const KeyValueStore& store);
    void Save(KeyValueStore& store) const;
    bool operator==(const TouchLayout&) const = default;
};

}  // namespace lb

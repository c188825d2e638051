// Which keys and gamepad buttons drive the player's actions. The defaults are content
// (control/bindings); a player's changes are stored, one entry per action, and
// "reset to defaults" forgets them. A key or button serves one action only: binding
// it to a second one is refused and names the action that has it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"

namespace lb {

class KeyValueStore;

enum class ControlAction : uint8_t { RunLeft, RunRight, Jump, Attack, Heal, Immortal, Freeze, Pause, Count };
inline constexpr size_t kControlActions = static_cast<size_t>(ControlAction::Count);

/// The stored and content name of an action: "RunLeft", "Jump", ...
std::string_view ControlActionName(ControlAction a);

struct ActionBinding {
    std::vector<Key> keys;
    PadButton pad = PadButton::A;
    bool operator==(const ActionBinding&) const = default;
};

struct BindResult {
    enum class Status { Bound, InUse, Reserved };
    Status status = Status::Bound;
    ControlAction holder = ControlAction::Count;  ///< InUse: the action that has the key
    bool Ok() const { return status == Status::Bound; }
};

class ControlBindings {
public:
    /// The content defaults; a malformed file is a ContentError naming the field.
    static ControlBindings Defaults();
    /// The defaults with the player's stored changes on top.
    static ControlBindings Load(const KeyValueStore& store);
    /// Forgets every stored change.
    static void ResetStored(KeyValueStore& store);
    /// Stores every action that differs from the defaults (and forgets the others).
    void Save(KeyValueStore& store) const;

    const ActionBinding& Of(ControlAction a) const { return actions_[static_cast<size_t>(a)]; }
    /// The action a key drives, or Count.
    ControlAction ActionOfKey(Key k) const;
    ControlAction ActionOfPad(PadButton b) const;

    /// The action is driven by `key` alone from now on. Refused when another action has
    /// the key, or for the desktop's own keys (F11 fullscreen, F12 screenshot).
    BindResult BindKey(ControlAction a, Key key);
    BindResult BindPad(ControlAction a, PadButton button);

    bool Held(const InputSystem& in, ControlAction a) const;
    bool Pressed(const InputSystem& in, ControlAction a) const;

    /// One line per action for --help: "jump  Up, W, Space  A".
    std::string Describe() const;

    bool operator==(const ControlBindings&) const = default;

private:
    std::array<ActionBinding, kControlActions> actions_{};
};

/// An English line for the log: "W is already used for Jump".
std::string DescribeBindResult(const BindResult& r, std::string_view what);

}  // namespace lb

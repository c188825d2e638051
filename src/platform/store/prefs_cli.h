// `linebrawl prefs ...`: inspect and edit the saved store from a shell.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/key_value_store.h"

namespace lb {

/// A key the caller knows, with the type and default it reads it with. The store
/// itself knows no keys; the game hands its table in.
struct PrefsKey {
    using Type = KeyValueStore::Entry::Type;
    std::string_view name;  ///< the key, or for a numbered key its prefix ("Weapon" for Weapon12)
    bool numbered = false;  ///< the name followed by a decimal id or slot number
    Type type = Type::Int;
    double number = 0;          ///< the default of an int or float key
    std::string_view text = {};  ///< the default of a string key

    static constexpr PrefsKey Int(std::string_view name, int def) { return {name, false, Type::Int, double(def)}; }
    static constexpr PrefsKey Float(std::string_view name, float def) { return {name, false, Type::Float, def}; }
    static constexpr PrefsKey String(std::string_view name, std::string_view def) {
        return {name, false, Type::String, 0, def};
    }
    /// The same key followed by a decimal number.
    constexpr PrefsKey Numbered() const {
        PrefsKey k = *this;
        k.numbered = true;
        return k;
    }
};

/// The row of `known` that `key` belongs to, or null.
const PrefsKey* FindPrefsKey(std::span<const PrefsKey> known, std::string_view key);

/// Parses a `prefs set` value: int:N (within int), float:X (finite, decimal) or str:TEXT.
/// Returns false and a reason when malformed.
bool ParsePrefsValue(std::string_view text, KeyValueStore::Entry& out, std::string& why);

/// Runs `prefs list | get KEY | set KEY int:N|float:X|str:TEXT | reset [--data-dir DIR]`.
/// `args` are the words after "prefs". Returns 0 on success, 1 when `get` finds
/// no such key or a change could not be saved, 2 for a malformed command line.
/// `known` keys read their default when absent and must be set with their type.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    std::span<const PrefsKey> known = {});

}  // namespace lb

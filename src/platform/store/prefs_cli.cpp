/*
 * Runs one `prefs` command against the saved store and reports the outcome through two streams and
 * an exit code. RunPrefsCommand sorts the arguments into options and words, checks them against
 * the command table, and opens the store only once everything has passed. Values travel as typed
 * entries: ParsePrefsValue builds one from text for `set`, while Text and ToJson print them for
 * `get` and `list`. The caller's key table supplies defaults for keys that are not stored and the
 * type that `set` has to match.
 */
#include "platform/store/prefs_cli.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/store/prefs.h"

namespace lb {
namespace {
using Entry = KeyValueStore::Entry;

struct Command {
    std::string_view name;
    size_t words;  // including the name
    std::string_view usage;
};
constexpr Command kCommands[] = {
    {"list", 1, "prefs list"},
    {"get", 2, "prefs get KEY"},
    {"set", 3, "prefs set KEY int:N|float:X|str:TEXT"},
    {"reset", 1, "prefs reset"},
};

// Shortest text that reads back as the same float.
std::string FormatFloat(float f) {
    // The shortest form of a float takes far fewer than 64 characters, so the conversion cannot
    // run out of room and its error code is not checked.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

std::string Text(const Entry& e) {
    switch (e.type) {
        case Entry::Type::Int: return std::to_string(e.i);
        case Entry::Type::Float: return FormatFloat(e.f);
        case Entry::Type::String: return e.s;
    }
    return {};
}

nlohmann::json ToJson(const Entry& e) {
    switch (e.type) {
        case Entry::Type::Int: return e.i;
        // Via the shortest decimal, so 0.1f lists as 0.1 rather than 0.10000000149011612.
        case Entry::Type::Float: return std::strtod(FormatFloat(e.f).c_str(), nullptr);
        case Entry::Type::String: return e.s;
    }
    return nullptr;
}

// Both number fields are filled from the one default; `type` decides which of them Text and ToJson
// read.
Entry DefaultOf(const PrefsKey& k, std::string_view key) {
    Entry e;
    e.key = key;
    e.type = k.type;
    e.i = static_cast<int>(k.number);
    e.f = static_cast<float>(k.number);
    e.s = k.text;
    return e;
}

const char* TypeWord(Entry::Type t) {
    switch (t) {
        case Entry::Type::Int: return "int";
        case Entry::Type::Float: return "float";
        case Entry::Type::String: return "str";
    }
    return "";
}
}  // namespace

// Rows are tried in table order and the first match wins. A numbered row that does not fit is
// passed over, so a later row can still claim the key.
const PrefsKey* FindPrefsKey(std::span<const PrefsKey> known, std::string_view key) {
    for (const PrefsKey& k : known) {
        if (!k.numbered) {
            if (key == k.name) return &k;
            continue;
        }
        // At least one character has to follow the prefix. For the prefix "Weapon", "Weapon12"
        // leaves the id "12" and "Weapon0" is accepted, but "Weapon" alone and "Weapon012" are
        // not.
        if (!key.starts_with(k.name) || key.size() == k.name.size()) continue;
        const std::string_view id = key.substr(k.name.size());
        // Plain decimal, as the game composes it: no sign, no leading zeros.
        if (id.find_first_not_of("0123456789") == std::string_view::npos && (id.size() == 1 || id[0] != '0'))
            return &k;
    }
    return nullptr;
}

bool ParsePrefsValue(std::string_view text, Entry& e, std::string& why) {
    // The whole text must be used up: "12x" stops at the x and counts as malformed. A number that
    // is too large, such as 99999999999 for an int, is still read to its end, so its out-of-range
    // code gets through and the caller can give the more exact reason.
    auto whole = [](std::string_view s, auto& value) {
        const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
        if (s.empty() || res.ptr != s.data() + s.size()) return std::errc::invalid_argument;
        return res.ec;
    };
    why.clear();
    if (text.starts_with("int:")) {
        e.type = Entry::Type::Int;
        const std::errc ec = whole(text.substr(4), e.i);
        if (ec == std::errc::result_out_of_range) why = "outside the int range";
        else if (ec != std::errc()) why = "not a whole number";
    } else if (text.starts_with("float:")) {
        e.type = Entry::Type::Float;
        // from_chars also accepts "inf" and "nan", which is why a successful parse still has to
        // pass the isfinite test.
        const std::errc ec = whole(text.substr(6), e.f);
        if (ec == std::errc::result_out_of_range) why = "outside the float range";
        else if (ec != std::errc()) why = "not a number";
        else if (!std::isfinite(e.f)) why = "not a finite number";
    } else if (text.starts_with("str:")) {
        e.type = Entry::Type::String;
        // Everything after the prefix is kept as it is, further colons included; a bare "str:"
        // gives an empty string.
        e.s = text.substr(4);
    } else {
        why = "expected int:N, float:X or str:TEXT";
    }
    return why.empty();
}

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    std::span<const PrefsKey> known) {
    std::string dataDir;
    std::vector<std::string> words;
    // The option may stand before, between or after the words. Any other argument starting with
    // "--" is refused, but text such as str:--x gets through because of its prefix.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                err << "prefs: --data-dir needs a directory\n";
                return 2;
            }
            dataDir = args[++i];
        } else if (args[i].starts_with("--")) {
            err << "prefs: unknown option '" << args[i] << "'\n";
            return 2;
        } else {
            words.push_back(args[i]);
        }
    }
    if (words.empty()) {
        err << "prefs: missing subcommand (list, get, set or reset)\n";
        return 2;
    }
    const Command* cmd = nullptr;
    for (const Command& c : kCommands) {
        if (c.name == words[0]) cmd = &c;
    }
    if (!cmd) {
        err << "prefs: unknown subcommand '" << words[0] << "'\n";
        return 2;
    }
    // The count is exact and includes the subcommand, so words[1] and words[2] can be used below
    // without further checks. Text with spaces has to arrive as one argument.
    if (words.size() != cmd->words) {
        err << "prefs: malformed '" << cmd->name << "', usage: " << cmd->usage << "\n";
        return 2;
    }
    // The value is checked before the store is opened, so a malformed `set` leaves the saves
    // untouched. A key missing from the table may be set with any type.
    Entry value;
    if (cmd->name == "set") {
        std::string why;
        if (!ParsePrefsValue(words[2], value, why)) {
            err << "prefs: malformed value '" << words[2] << "' (" << why << ")\n";
            return 2;
        }
        // A known key of another type would only read as its default in the game.
        if (const PrefsKey* k = FindPrefsKey(known, words[1]); k && k->type != value.type) {
            err << "prefs: '" << words[1] << "' holds " << TypeWord(k->type) << " values, not " << TypeWord(value.type)
                << "\n";
            return 2;
        }
    }

    const std::string path = Prefs::ResolveDataDir(dataDir) + "/" + Prefs::kStoreFileName;
    const std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(path);

    if (cmd->name == "list") {
        // Stored values as they are; known keys that are not stored with their default, marked.
        nlohmann::json all = nlohmann::json::object();
        for (const Entry& e : store->All()) all[e.key] = ToJson(e);
        for (const PrefsKey& k : known) {
            // A numbered row stands for an open-ended family of keys, so there is no single key to
            // list a default under.
            if (k.numbered || all.contains(k.name)) continue;
            // An unstored key with default 3 is listed as {"default":3}, while a stored 3 is
            // listed as plain 3.
            all[std::string(k.name)] = {{"default", ToJson(DefaultOf(k, k.name))}};
        }
        // Prints one compact line. Stored text that is not valid UTF-8 gets replacement
        // characters, where the default handler would throw.
        out << all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return 0;
    }
    if (cmd->name == "get") {
        // Searching all entries finds the key together with its stored type, which decides how it
        // is printed.
        for (const Entry& e : store->All()) {
            if (e.key != words[1]) continue;
            out << Text(e) << '\n';
            return 0;
        }
        if (const PrefsKey* k = FindPrefsKey(known, words[1])) {
            // The value goes to `out` and the remark to `err`, so a script capturing the output
            // gets only the value.
            out << Text(DefaultOf(*k, words[1])) << '\n';
            err << "prefs: '" << words[1] << "' is not stored; that is the default the game reads\n";
            return 0;
        }
        err << "prefs: no such key '" << words[1] << "'\n";
        return 1;
    }
    if (cmd->name == "set") {
        switch (value.type) {
            case Entry::Type::Int: store->SetInt(words[1], value.i); break;
            case Entry::Type::Float: store->SetFloat(words[1], value.f); break;
            case Entry::Type::String: store->SetString(words[1], value.s); break;
        }
    } else {
        store->DeleteAll();
    }
    // Only `set` and `reset` get this far; the reading commands have already returned.
    if (store->Degraded()) {
        err << "prefs: could not save to '" << path << "'\n";
        return 1;
    }
    return 0;
}

}  // namespace lb

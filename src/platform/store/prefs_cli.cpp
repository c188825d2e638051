#include "platform/store/prefs_cli.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/store/key_value_store.h"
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
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

std::optional<Entry> ParseValue(std::string_view text) {
    Entry e;
    auto whole = [](std::string_view s, auto& value) {
        const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
        return !s.empty() && res.ec == std::errc() && res.ptr == s.data() + s.size();
    };
    if (text.starts_with("int:")) {
        e.type = Entry::Type::Int;
        if (!whole(text.substr(4), e.i)) return std::nullopt;
    } else if (text.starts_with("float:")) {
        e.type = Entry::Type::Float;
        if (!whole(text.substr(6), e.f)) return std::nullopt;
    } else if (text.starts_with("str:")) {
        e.type = Entry::Type::String;
        e.s = text.substr(4);
    } else {
        return std::nullopt;
    }
    return e;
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
}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dataDir;
    std::vector<std::string> words;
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
    if (words.size() != cmd->words) {
        err << "prefs: malformed '" << cmd->name << "', usage: " << cmd->usage << "\n";
        return 2;
    }
    std::optional<Entry> value;
    if (cmd->name == "set" && !(value = ParseValue(words[2]))) {
        err << "prefs: malformed value '" << words[2] << "' (expected int:N, float:X or str:TEXT)\n";
        return 2;
    }

    const std::string path = Prefs::ResolveDataDir(dataDir) + "/" + Prefs::kStoreFileName;
    const std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(path);

    if (cmd->name == "list") {
        nlohmann::json all = nlohmann::json::object();
        for (const Entry& e : store->All()) all[e.key] = ToJson(e);
        out << all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return 0;
    }
    if (cmd->name == "get") {
        for (const Entry& e : store->All()) {
            if (e.key != words[1]) continue;
            switch (e.type) {
                case Entry::Type::Int: out << e.i << '\n'; break;
                case Entry::Type::Float: out << FormatFloat(e.f) << '\n'; break;
                case Entry::Type::String: out << e.s << '\n'; break;
            }
            return 0;
        }
        return 1;
    }
    if (cmd->name == "set") {
        switch (value->type) {
            case Entry::Type::Int: store->SetInt(words[1], value->i); break;
            case Entry::Type::Float: store->SetFloat(words[1], value->f); break;
            case Entry::Type::String: store->SetString(words[1], value->s); break;
        }
    } else {
        store->DeleteAll();
    }
    if (store->Degraded()) {
        err << "prefs: could not save to '" << path << "'\n";
        return 1;
    }
    return 0;
}

}  // namespace lb

/*
 * Overlays string values from a JSON file on registered defaults, keeping the two in separate maps
 * so a lookup can tell where its value came from. SetDefaults has to come before FetchAndActivate,
 * which reads only keys that have a default.
 */
#include "services/remote_config.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace lb {

void RemoteConfig::FetchAndActivate(const std::string& path) {
    // Cleared before any early return, so a failed fetch falls back to the defaults, not to older
    // values.
    values_.clear();
    path_ = path;
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // no file: the defaults
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON yields a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(Log::Cat("remote config: ", path, ": not a JSON object; the built-in ad ids stay"));
        return;
    }
    for (const auto& [key, def] : defaults_) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        if (!it->is_string() || it->get<std::string>().empty()) {
            Log::Error(Log::Cat("remote config: ", path, ": \"", key, "\" is not a non-empty string; the built-in id stays"));
            continue;
        }
        values_[key] = it->get<std::string>();
    }
}

RemoteConfig::Value RemoteConfig::GetValue(const std::string& key) const {
    if (auto it = values_.find(key); it != values_.end()) return {it->second, true};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, false};
    return {};
}

}  // namespace lb

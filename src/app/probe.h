// Headless measurement scenarios: `linebrawl probe NAME [--seed N]` runs one and
// prints its JSON object on stdout.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lb {

using ProbeFn = std::function<nlohmann::json(uint32_t seed)>;

void RegisterProbe(std::string name, ProbeFn fn);
/// Null when no probe has that name.
const ProbeFn* FindProbe(const std::string& name);
std::vector<std::string> ProbeNames();

struct ProbeRegistration {
    ProbeRegistration(std::string name, ProbeFn fn) { RegisterProbe(std::move(name), std::move(fn)); }
};

}  // namespace lb

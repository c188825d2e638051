/*
 * Keeps probe functions by name in one sorted map, where registering a name again replaces the
 * earlier function.
 */
#include "app/probe.h"

#include <map>

namespace lb {
namespace {
// Built on the first call, so static registrations in other files can run in any order.
std::map<std::string, ProbeFn>& Table() {
    static std::map<std::string, ProbeFn> t;
    return t;
}
}  // namespace

void RegisterProbe(std::string name, ProbeFn fn) { Table()[std::move(name)] = std::move(fn); }

const ProbeFn* FindProbe(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> ProbeNames() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table()) out.push_back(k);
    return out;
}

}  // namespace lb

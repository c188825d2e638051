/*
 * Maps component type names to makers in one process-wide table, which static registration objects
 * fill and lookups by name read.
 */
#include "platform/core/registry.h"

#include <algorithm>
#include <map>

namespace lb {
namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
    // Built on first use, so static initializers in other .cpp files can register in whatever
    // order they run.
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> t;
    return t;
}
}  // namespace

// A repeated name replaces the maker in place; pointers from Find then see the new one.
void ComponentRegistry::Register(std::string name, Factory f) { Table()[std::move(name)] = std::move(f); }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
}

const ComponentRegistry::Factory* ComponentRegistry::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

bool ComponentRegistry::Has(std::string_view name) { return Table().find(name) != Table().end(); }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    // Map order makes the list sorted by name.
    for (auto& [k, v] : Table()) out.push_back(k);
    return out;
}

}  // namespace lb

// Component types by name, so templates can say {"type": "Rigidbody"}.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace lb {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(std::string name, Factory f);
    static std::unique_ptr<Component> Create(std::string_view name);
    /// The maker of `name`, or null; it stays valid for the life of the process.
    static const Factory* Find(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

template <class T>
struct ComponentRegistration {
    ComponentRegistration() {
        ComponentRegistry::Register(T::StaticTypeName(), [] { return std::make_unique<T>(); });
    }
};

}  // namespace lb

#define LB_CONCAT_INNER(a, b) a##b
#define LB_CONCAT(a, b) LB_CONCAT_INNER(a, b)
/// Makes a component class available to templates by its type name; put in the .cpp.
#define LB_REGISTER_COMPONENT(T) \
    static const ::lb::ComponentRegistration<T> LB_CONCAT(lb_registration_, __COUNTER__)

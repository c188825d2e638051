// Template reading helpers shared by the widgets (internal to the UI toolkit).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/content.h"

namespace lb::ui {

/// An enumeration written as its name (or its integer value) in a template.
template <class E>
E EnumValue(const ContentReader& r, std::string_view key, E def, std::initializer_list<const char*> names) {
    if (!r.Has(key)) return def;
    const auto& v = r.At(key);
    int i = 0;
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (const char* n : names) {
            if (s == n) return static_cast<E>(i);
            ++i;
        }
        std::string all;
        for (const char* n : names) all += (all.empty() ? "" : ", ") + std::string(n);
        r.Fail(key, "unknown value '" + s + "' (expected " + all + ")");
    }
    if (v.is_number_integer()) {
        int n = v.get<int>();
        if (n >= 0 && n < static_cast<int>(names.size())) return static_cast<E>(n);
    }
    r.Fail(key, "expected one of the names of this setting");
}

}  // namespace lb::ui

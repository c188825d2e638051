// Required template references of the body behaviours: a missing one is a
// content error that names the file and the field, never a crash later on.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/content.h"

namespace lb::body {

template <class T>
T* RequireComponent(const ContentReader& r, std::string_view key) {
    if (!r.Has(key)) r.Fail(key, std::string("missing: expected the path of an object with a ") + T::StaticTypeName());
    return r.ComponentAt<T>(key);
}

inline GameObject* RequireObject(const ContentReader& r, std::string_view key) {
    if (!r.Has(key)) r.Fail(key, "missing: expected an object path");
    return r.ObjectAt(key);
}

/// An optional reference: null when the key is absent, an error when it names nothing.
template <class T>
T* OptionalComponent(const ContentReader& r, std::string_view key) {
    return r.Has(key) ? r.ComponentAt<T>(key) : nullptr;
}

/// The component on the template root when the key is absent (siblings on the stickman root).
template <class T>
T* ComponentOrRoot(const ContentReader& r, std::string_view key) {
    if (r.Has(key)) return r.ComponentAt<T>(key);
    GameObject* root = r.RootObject();
    T* t = root ? root->GetComponent<T>() : nullptr;
    if (!t) r.Fail(key, std::string("missing, and the template root has no ") + T::StaticTypeName());
    return t;
}

}  // namespace lb::body

// `prefs set` values: any text is a value or a reason, never a non-finite float.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store/prefs_cli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lb::KeyValueStore::Entry e;
    std::string why;
    const bool ok = lb::ParsePrefsValue(text, e, why);
    if (ok != why.empty()) std::abort();
    if (ok && e.type == lb::KeyValueStore::Entry::Type::Float && !std::isfinite(e.f)) std::abort();
    return 0;
}

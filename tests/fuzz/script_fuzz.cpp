// Scripts of the scripted input driver: any text parses into steps or one error
// naming a line; every time in it is a finite number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const lb::ScriptParse parsed = lb::ParseScript(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.error.empty()) {
        if (parsed.error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    for (const auto& s : parsed.steps)
        if (!std::isfinite(s.at) || !std::isfinite(s.timeout)) std::abort();
    return 0;
}

#include "platform/device/local_date.h"

#include <ctime>

namespace lb::Device {
namespace {
std::optional<LocalDate> g_override;
}

LocalDate Today() {
    if (g_override) return *g_override;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void SetTodayOverride(std::optional<LocalDate> d) { g_override = d; }
}  // namespace lb::Device

/*
 * Parses and checks calendar dates and supplies a scene's current day. Parsing goes from layout to
 * digits to calendar, so a returned date is a real day. A pinned day is kept with its scene and
 * wins over the system clock until cleared.
 */
#include "platform/device/local_date.h"

#include <ctime>

#include "platform/core/scene.h"

namespace lb {

namespace {
// Century years need division by 400: 2000 is a leap year, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}
// Exactly `n` ASCII digits.
bool Digits(std::string_view s, int& out) {
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return !s.empty();
}
}  // namespace

bool IsCalendarDay(const LocalDate& d) {
    // The month must be checked first, because DaysIn uses it as an array index.
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12) return false;
    return d.day >= 1 && d.day <= DaysIn(d.year, d.month);
}

std::optional<LocalDate> ParseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    LocalDate d;
    if (!Digits(text.substr(0, 4), d.year) || !Digits(text.substr(5, 2), d.month) ||
        !Digits(text.substr(8, 2), d.day))
        return std::nullopt;
    // Digits alone are not enough: 2023-02-29 fails here, 2024-02-29 passes.
    if (!IsCalendarDay(d)) return std::nullopt;
    return d;
}

namespace Device {
namespace {
struct PinnedDay {
    std::optional<LocalDate> day;
};
}  // namespace

LocalDate Today(Scene& scene) {
    if (const auto& pinned = scene.Owned<PinnedDay>().day) return *pinned;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void SetTodayOverride(Scene& scene, std::optional<LocalDate> d) { scene.Owned<PinnedDay>().day = d; }
}  // namespace Device

}  // namespace lb

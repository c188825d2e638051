// The device's local calendar date. Tests and the --date option pin it, per scene.
#pragma once

#include <optional>
#include <string_view>

namespace lb {

class Scene;

struct LocalDate {
    int year = 1970, month = 1, day = 1;
    bool operator==(const LocalDate&) const = default;
    auto operator<=>(const LocalDate&) const = default;
};

/// Whether the three numbers name a day of the Gregorian calendar (year 1 to 9999).
bool IsCalendarDay(const LocalDate& d);
/// Exactly "YYYY-MM-DD" naming a real calendar day; anything else is nullopt.
std::optional<LocalDate> ParseIsoDate(std::string_view text);

namespace Device {
/// The scene's day: its pinned date, else the clock's.
LocalDate Today(Scene& scene);
/// Pins the scene's date until cleared with std::nullopt.
void SetTodayOverride(Scene& scene, std::optional<LocalDate> d);
}  // namespace Device

}  // namespace lb

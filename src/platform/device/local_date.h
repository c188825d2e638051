// The device's local calendar date. Tests and the --date option pin it.
#pragma once

#include <optional>

namespace lb {

struct LocalDate {
    int year = 1970, month = 1, day = 1;
    bool operator==(const LocalDate&) const = default;
    auto operator<=>(const LocalDate&) const = default;
};

namespace Device {
LocalDate Today();
/// Replaces the clock's date until cleared with std::nullopt.
void SetTodayOverride(std::optional<LocalDate> d);
}  // namespace Device

}  // namespace lb

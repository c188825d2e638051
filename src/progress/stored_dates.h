// The two date strings the game keeps in the store. Each reader returns nothing
// for a text the game never writes (the callers then read the default).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/device/local_date.h"

namespace lb {

/// "DailyRewardDay": "year:month:day:progress", four plain decimal integers.
std::optional<std::array<int, 4>> ParseRewardRecord(std::string_view text);
/// "MissionDay": "day:month:year", three plain decimal integers.
std::optional<LocalDate> ParseMissionDay(std::string_view text);

}  // namespace lb

// The stored date strings ("DailyRewardDay" year:month:day:progress and
// "MissionDay" day:month:year): any text either reads or is refused, and what
// the game writes reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "progress/stored_dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto r = lb::ParseRewardRecord(text)) {
        const std::string again = std::to_string((*r)[0]) + ":" + std::to_string((*r)[1]) + ":" +
                                  std::to_string((*r)[2]) + ":" + std::to_string((*r)[3]);
        if (lb::ParseRewardRecord(again) != r) std::abort();
    }
    if (const auto d = lb::ParseMissionDay(text)) {
        const std::string again =
            std::to_string(d->day) + ":" + std::to_string(d->month) + ":" + std::to_string(d->year);
        if (lb::ParseMissionDay(again) != d) std::abort();
    }
    return 0;
}

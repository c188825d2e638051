/*
 * Reads colon-separated integers strictly: a wrong number of fields, or a field that is not one
 * complete integer, gives no result. Both readers share Fields and differ in the count and order
 * of the values.
 */
#include "progress/stored_dates.h"

#include <charconv>

namespace lb {
namespace {
// Comparing p with the end rejects trailing text such as "12a"; overflow is reported through ec.
bool ParseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Splits at every colon into exactly N integers.
template <size_t N>
std::optional<std::array<int, N>> Fields(std::string_view text) {
    std::array<int, N> out{};
    for (size_t i = 0; i < N; ++i) {
        const size_t colon = text.find(':');
        const bool last = i + 1 == N;
        // Only the last field may lack a colon after it. For three fields, "3:5" fails at the
        // second and "3:5:2024:1" at the third.
        if (last != (colon == std::string_view::npos)) return std::nullopt;
        if (!ParseInt(text.substr(0, colon), out[i])) return std::nullopt;
        if (!last) text.remove_prefix(colon + 1);
    }
    return out;
}
}  // namespace

std::optional<std::array<int, 4>> ParseRewardRecord(std::string_view text) { return Fields<4>(text); }

std::optional<LocalDate> ParseMissionDay(std::string_view text) {
    const auto f = Fields<3>(text);
    if (!f) return std::nullopt;
    // The text has the day first and LocalDate the year: "3:5:2024" becomes {2024, 5, 3}.
    return LocalDate{(*f)[2], (*f)[1], (*f)[0]};
}

}  // namespace lb

/*
 * Strict number parsing on top of std::from_chars: a value counts only if the conversion succeeds
 * and stops exactly at the end of the text, so "5s" is refused at the 's'.
 */
#include "app/strict_number.h"

#include <charconv>
#include <cmath>

namespace lb {

std::optional<double> ParseStrictFloat(std::string_view text) {
    // from_chars reads no hex without being asked, no spaces and no '+'.
    if (text.empty()) return {};
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // from_chars accepts "inf" and "nan" as valid, hence the isfinite test; "1e999" fails earlier
    // through ec.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return {};
    return v;
}

std::optional<long long> ParseStrictInt(std::string_view text) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return {};
    return v;
}

std::optional<long long> ParseStrictIntIn(std::string_view text, long long lo, long long hi) {
    const auto v = ParseStrictInt(text);
    // Both bounds are themselves accepted.
    if (!v || *v < lo || *v > hi) return {};
    return v;
}

}  // namespace lb

// Numbers from the command line: decimal, the whole text and nothing else
// ("0x10", " 5", "5s", "+5", "nan" and "inf" are all refused).
#pragma once

#include <optional>
#include <string_view>

namespace lb {

/// A finite decimal number ("1.5", "-2", "3e2").
std::optional<double> ParseStrictFloat(std::string_view text);
/// A decimal integer that fits a long long.
std::optional<long long> ParseStrictInt(std::string_view text);
/// A decimal integer within [lo, hi].
std::optional<long long> ParseStrictIntIn(std::string_view text, long long lo, long long hi);

}  // namespace lb

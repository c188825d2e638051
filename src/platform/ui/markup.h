// Inline colour markup of labels: "[RRGGBBAA]" (eight hex digits) starts a colour,
// "[-]" returns to the colour before it; colours nest like a stack. Anything else in
// square brackets, including a bracket that never closes, is ordinary text. A colour
// left open runs to the end of the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace lb {

struct TextSpan {
    std::string text;
    Color color;          ///< the markup colour, or the base colour outside markup
    bool marked = false;  ///< inside a colour tag
};

/// Splits text into runs of one colour; adjacent runs always differ in colour. Newlines stay in the text.
std::vector<TextSpan> ParseMarkup(std::string_view text, const Color& base);
/// The text as it is shown: valid tags removed, everything else kept.
std::string StripMarkup(std::string_view text);
/// "[RRGGBBAA]" for a colour.
std::string ColorTag(const Color& c);

}  // namespace lb

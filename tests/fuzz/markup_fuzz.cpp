// Colour markup of labels: any text parses, the spans put back together are the
// stripped text, and adjacent spans differ in colour or in being marked (a span
// inside a colour tag keeps its own colour when the label is tinted).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ui/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto spans = lb::ParseMarkup(text, lb::Color::White());
    std::string joined;
    for (size_t i = 0; i < spans.size(); ++i) {
        joined += spans[i].text;
        if (i > 0 && spans[i].color == spans[i - 1].color && spans[i].marked == spans[i - 1].marked)
            std::abort();
    }
    if (joined != lb::StripMarkup(text)) std::abort();
    return 0;
}

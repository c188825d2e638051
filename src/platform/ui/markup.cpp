/*
 * Splits label text into coloured runs and writes colour tags. ParseMarkup scans once, keeps the
 * open colours on a stack and flushes the text gathered so far whenever it meets a tag.
 * StripMarkup joins the runs of the same parser, so both agree on what counts as a tag.
 */
#include "platform/ui/markup.h"

#include <cstdio>

namespace lb {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// A colour tag at text[i]: "[" + 8 hex digits + "]".
bool ColorTagAt(std::string_view text, size_t i, Color& out) {
    // The length test comes first, because it keeps the reads up to text[i + 9] in range.
    if (i + 10 > text.size() || text[i] != '[' || text[i + 9] != ']') return false;
    int v[8];
    for (int k = 0; k < 8; ++k) {
        v[k] = HexDigit(text[i + 1 + k]);
        if (v[k] < 0) return false;
    }
    out = Color::Bytes(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5], v[6] * 16 + v[7]);
    return true;
}

bool PopTagAt(std::string_view text, size_t i) { return text.substr(i, 3) == "[-]"; }
}  // namespace

std::vector<TextSpan> ParseMarkup(std::string_view text, const Color& base) {
    std::vector<TextSpan> spans;
    std::vector<Color> stack;
    auto append = [&](std::string_view s) {
        if (s.empty()) return;
        Color c = stack.empty() ? base : stack.back();
        bool marked = !stack.empty();
        // Merges runs split by a tag that changed nothing. A tag that repeats the base colour
        // still gets its own span, because marked differs.
        if (!spans.empty() && spans.back().color == c && spans.back().marked == marked) {
            spans.back().text.append(s);
        } else {
            spans.push_back({std::string(s), c, marked});
        }
    };
    // Text from start up to i is pending. In "a[FF0000FF]b[-]c" the flushes yield "a" in the base
    // colour, "b" in red and "c" in the base colour.
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '[') {
            ++i;
            continue;
        }
        Color c;
        if (ColorTagAt(text, i, c)) {
            append(text.substr(start, i - start));
            stack.push_back(c);
            i += 10;
            start = i;
        } else if (PopTagAt(text, i)) {
            append(text.substr(start, i - start));
            // A surplus "[-]" is still removed from the text but changes no colour.
            if (!stack.empty()) stack.pop_back();
            i += 3;
            start = i;
        } else {
            ++i;  // not a tag: the bracket is text
        }
    }
    append(text.substr(start));
    return spans;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    for (const TextSpan& s : ParseMarkup(text, Color::White())) out += s.text;
    return out;
}

std::string ColorTag(const Color& c) {
    char buf[16];
    // Zero padding keeps the eight digits that ColorTagAt requires.
    std::snprintf(buf, sizeof buf, "[%08X]", c.ToRGBA8());
    return buf;
}

}  // namespace lb

/*
 * Checks how ParseMarkup cuts a string with colour tags into runs of text, each with its final
 * colour. A table of cases drives one parameterised test that compares the runs in order, with
 * kBase as the colour outside any tag. Two separate tests cover StripMarkup and the trip from
 * ColorTag back through the parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/markup.h"

namespace lb {
namespace {

const Color kBase = Color::Bytes(10, 20, 30, 255);
const Color kRed = Color::Bytes(255, 0, 0, 255);
// Alpha 128 is hex 80, so this matches the tag [00FF0080] in the nested case.
const Color kGreen = Color::Bytes(0, 255, 0, 128);

struct Expect {
    std::string text;
    Color color;
};

struct Case {
    const char* name;
    const char* input;
    std::vector<Expect> spans;
};

class MarkupCases : public ::testing::TestWithParam<Case> {};

TEST_P(MarkupCases, SplitsIntoColouredRuns) {
    const Case& c = GetParam();
    std::vector<TextSpan> got = ParseMarkup(c.input, kBase);
    // Stops here on a mismatch, because the loop below indexes c.spans by the size of got.
    ASSERT_EQ(got.size(), c.spans.size()) << c.input;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, c.spans[i].text) << c.input << " span " << i;
        EXPECT_EQ(got[i].color, c.spans[i].color) << c.input << " span " << i;
    }
}

// A valid tag has exactly eight hex digits, and [-] returns to the colour before it: after a red
// and a green tag, the first [-] gives red and the second kBase. Malformed tags stay in the text.
INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupCases,
    ::testing::Values(
        Case{"plain", "Level 3", {{"Level 3", kBase}}},
        Case{"one colour", "Get [FF0000FF]50[-] coins", {{"Get ", kBase}, {"50", kRed}, {" coins", kBase}}},
        Case{"lower case hex", "[ff0000ff]x[-]", {{"x", kRed}}},
        Case{"nested returns to the outer colour", "[FF0000FF]a[00FF0080]b[-]c[-]d",
             {{"a", kRed}, {"b", kGreen}, {"c", kRed}, {"d", kBase}}},
        Case{"left open runs to the end", "x[FF0000FF]rest", {{"x", kBase}, {"rest", kRed}}},
        Case{"unterminated bracket is text", "x[FF0000FF", {{"x[FF0000FF", kBase}}},
        Case{"seven digits is text", "[FF0000F]y", {{"[FF0000F]y", kBase}}},
        Case{"six digits is text", "[FF0000]y", {{"[FF0000]y", kBase}}},
        Case{"non-hex digit is text", "[FF0000FG]y", {{"[FF0000FG]y", kBase}}},
        Case{"pop without a colour is dropped", "a[-]b", {{"ab", kBase}}},
        Case{"brackets around words stay", "[x2] bonus", {{"[x2] bonus", kBase}}},
        Case{"broken tag before a good one", "[12[FF0000FF]z", {{"[12", kBase}, {"z", kRed}}},
        Case{"empty", "", {}}),
    [](const ::testing::TestParamInfo<Case>& i) {
        // gtest accepts only letters, digits and underscores here, so "one colour" becomes
        // "one_colour". Names must still be unique after the replacement.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Markup, StripKeepsTheShownText) {
    // [oops] is not a tag, so it survives while the real tags go.
    EXPECT_EQ(StripMarkup("[FFEB04FF]HEADSHOT[-] x2 [oops]"), "HEADSHOT x2 [oops]");
}

TEST(Markup, ColorTagRoundTrips) {
    Color c = Color::Bytes(255, 235, 4, 255);
    std::string tag = ColorTag(c);
    EXPECT_EQ(tag, "[FFEB04FF]");
    std::vector<TextSpan> s = ParseMarkup(tag + "!", kBase);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].color, c);
}

}  // namespace
}  // namespace lb

// The text tables: every text in every language, placeholders kept, every glyph
// drawable by the game's font, and the loader's errors naming file and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "platform/core/content.h"
#include "platform/render/text.h"
#include "screens/text_table.h"

using namespace lb;

namespace {
// A multiset ignores order but keeps repeats. A translation may turn "{0} of {1}" into "{1} of
// {0}", but using {0} twice where English has it once counts as a difference. Braces without
// digits between them don't match.
std::multiset<std::string> Placeholders(const std::string& s) {
    std::multiset<std::string> out;
    static const std::regex re(R"(\{[0-9]+\})");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) out.insert(it->str());
    return out;
}

// Decodes UTF-8 by hand and expects whole, well-formed sequences, since it reads the following
// bytes without checking them.
std::vector<uint32_t> CodePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = Fonts::Utf8CharLength(std::string_view(s).substr(i));
        // The mask strips the length bits from the lead byte, and each following byte then adds
        // six bits. For ế, the bytes E1 BA BF give 1, then 0x7A, then 0x1EBF.
        uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}
}  // namespace

TEST(Texts, EveryTextHasEveryLanguageWithItsPlaceholders) {
    const TextTable& t = TextTable::Shared();
    ASSERT_GE(t.Languages().size(), 5u) << "English and at least four more";
    EXPECT_EQ(t.Languages()[0].code, "en");
    ASSERT_FALSE(t.Entries().empty());
    for (const auto& [key, e] : t.Entries()) {
        const auto english = Placeholders(e.text.at("en"));
        for (const auto& lang : t.Languages()) {
            auto it = e.text.find(lang.code);
            // This has to be an ASSERT, because the next lines read through the iterator, which a
            // missing language leaves at the end.
            ASSERT_NE(it, e.text.end()) << key << " lacks " << lang.code << " in " << e.file;
            EXPECT_FALSE(it->second.empty()) << key << "." << lang.code;
            EXPECT_EQ(Placeholders(it->second), english) << key << "." << lang.code << ": placeholders differ from English";
        }
    }
}

TEST(Texts, EveryGlyphIsInTheGameFont) {
    Fonts& fonts = Fonts::Shared();
    ASSERT_TRUE(fonts.Available()) << "the game's font must be installed for this check";
    const TextTable& t = TextTable::Shared();
    // Both weights are checked because a font's bold face can lack a glyph that the regular one
    // has. The place is passed along so that a failure names the text and language as well as the
    // code point.
    auto check = [&](const std::string& where, const std::string& s) {
        for (uint32_t cp : CodePoints(s))
            for (bool bold : {false, true})
                EXPECT_TRUE(fonts.HasGlyph(cp, bold)) << where << ": U+" << std::hex << cp << (bold ? " (bold)" : "");
    };
    for (const auto& [key, e] : t.Entries())
        for (const auto& [code, s] : e.text) check(key + "." + code, s);
    // Language names are not among the entries, but the options screen draws them, so they need
    // their own pass.
    for (const auto& l : t.Languages()) check("language name " + l.code, l.name);
}

// Guards the test above: if HasGlyph answered true for everything, that test would pass without
// proving anything.
TEST(Texts, GlyphCheckCatchesAMissingGlyph) {
    ASSERT_TRUE(Fonts::Shared().Available());
    EXPECT_TRUE(Fonts::Shared().HasGlyph(0x1EBF, true));    // ế of Vietnamese
    EXPECT_FALSE(Fonts::Shared().HasGlyph(0x4E2D, false));  // a CJK ideograph: not in the font
}

// The number picks the argument, so {1} takes the second one wherever it stands. A number with no
// argument, a name, empty braces and an unclosed brace stay in the text as written.
TEST(Texts, FormatFillsNumberedPlaceholdersOnly) {
    struct Case {
        const char* pattern;
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {"Level {0}", {"3"}, "Level 3"},
        {"{1} of {0}", {"a", "b"}, "b of a"},
        {"Get x{0} coins", {}, "Get x{0} coins"},
        {"{x} {} {0", {"1"}, "{x} {} {0"},
        {"[ffea00ff]{0}[-]", {"7"}, "[ffea00ff]7[-]"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatText(c.pattern, c.args), c.out) << c.pattern;
}

TEST(Texts, LoaderNamesFileAndFieldOfAFault) {
    namespace fs = std::filesystem;
    // mkdtemp writes the generated name over the six X characters, so this must be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/lbtextXXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::ofstream(dir / "languages.json") << R"({"languages": [{"code": "en", "name": "English"}, {"code": "es", "name": "Español"}]})";
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {R"({"menu.play": {"en": "Play"}})", "content/text/menu.json: menu.play.es: missing translation"},
        {R"({"menu.play": {"en": "Play", "es": "Jugar", "xx": "?"}})", "menu.play.xx: not a language"},
        {R"({"menu.play": "Play"})", "menu.play: expected one string per language code"},
        {R"({"menu.play": {"en": 3, "es": "x"}})", "menu.play.en: expected a string"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded. Truncating leaves just the current case's fault in it.
        std::ofstream(dir / "menu.json", std::ios::trunc) << c.file;
        try {
            TextTable::LoadFrom(dir.string(), "text");
            ADD_FAILURE() << "accepted " << c.file;
        } catch (const ContentError& e) {
            // The first case also fixes the path in the message: it is built from the "text"
            // argument, not from the temporary directory.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

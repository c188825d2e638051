// The game's texts in every language: one file per area under content/text/
// (menu.json, hud.json, ...), each mapping a text key to one string per language
// code, and the list of languages in content/text/languages.json. English is the
// reference: every key has it, and every other language must have the key too.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

class Scene;

class TextTable {
public:
    struct Language {
        std::string code;  ///< "en", "es", ...
        std::string name;  ///< as the player reads it in the options ("Español")
    };
    struct Entry {
        std::string file;                        ///< content path of the file that defines the key
        std::map<std::string, std::string> text;  ///< language code -> string
    };

    /// The texts under the content root, read once (throws ContentError naming file and field).
    static const TextTable& Shared();
    /// Reads every file of `dir` (a folder under the content root, "text").
    static TextTable Load(const std::string& dir);
    /// Reads a folder anywhere; messages name it as content/`dir`.
    static TextTable LoadFrom(const std::string& folder, const std::string& dir);

    const std::vector<Language>& Languages() const { return languages_; }
    const std::map<std::string, Entry, std::less<>>& Entries() const { return entries_; }
    bool Has(std::string_view key) const { return entries_.find(key) != entries_.end(); }
    /// The text in language `lang` (index into Languages()); empty for an unknown key.
    const std::string& Get(std::string_view key, int lang) const;
    /// The key whose English text is exactly `english`; empty when none.
    std::string KeyOfEnglish(std::string_view english) const;
    /// A language index kept inside the table (stored indexes may be stale).
    int Clamp(int lang) const;

private:
    std::vector<Language> languages_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::map<std::string, std::string, std::less<>> byEnglish_;
};

/// Replaces "{0}", "{1}", ... by the arguments; other braces stay as they are.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);

/// The player's language (the scene's stored index, kept inside the table).
int CurrentLanguage(Scene& scene);
/// A text in the player's language, formatted with the arguments.
std::string Tr(Scene& scene, std::string_view key, const std::vector<std::string>& args = {});

}  // namespace lb

/*
 * Loads the game's translated strings from a folder of JSON files, checks them strictly and serves
 * lookups from one shared table per content root. LoadFrom reads the language list first, because
 * each text is then checked against it, so a table that loads has every key in every language. Tr
 * joins the parts: it takes the shared table, clamps the player's stored language index, fetches
 * the string and fills its placeholders through FormatText.
 */
#include "screens/text_table.h"

#include <mutex>
#include <shared_mutex>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/content.h"
#include "progress/persisten_data.h"

namespace lb {

namespace {
constexpr const char* kLanguagesFile = "languages.json";
constexpr const char* kReference = "en";

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
    throw ContentError("content/" + file + ": " + field + ": " + what);
}
}  // namespace

namespace {
nlohmann::json ReadJson(const std::filesystem::path& file, const std::string& shown) {
    std::ifstream in(file);
    if (!in) throw ContentError("content/" + shown + ": cannot read the file");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw ContentError("content/" + shown + ": not JSON: " + e.what());
    }
}
}  // namespace

TextTable TextTable::Load(const std::string& dir) { return LoadFrom(Content::Root() + "/" + dir, dir); }

// Builds the table in a local, so a ContentError thrown part way leaves no half-filled table
// behind. `folder` is where files are read; `dir` only appears in messages and in Entry::file.
TextTable TextTable::LoadFrom(const std::string& folder, const std::string& dir) {
    TextTable t;
    const std::string langPath = dir + "/" + kLanguagesFile;
    const nlohmann::json lj = ReadJson(std::filesystem::path(folder) / kLanguagesFile, langPath);
    if (!lj.is_object() || !lj.contains("languages") || !lj["languages"].is_array() || lj["languages"].empty())
        Fail(langPath, "languages", "expected a list of {\"code\", \"name\"}");
    for (size_t i = 0; i < lj["languages"].size(); ++i) {
        const auto& e = lj["languages"][i];
        std::string field = "languages[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("code") || !e["code"].is_string() || !e.contains("name") ||
            !e["name"].is_string())
            Fail(langPath, field, "expected {\"code\": ..., \"name\": ...}");
        t.languages_.push_back({e["code"].get<std::string>(), e["name"].get<std::string>()});
    }
    // Clamp turns a negative index into 0 and Get falls back to the reference code, so both agree
    // only while English holds index 0.
    if (t.languages_[0].code != kReference) Fail(langPath, "languages[0]", "English (\"en\") comes first: it is the default");

    std::vector<std::string> names;
    for (const auto& de : std::filesystem::directory_iterator(folder)) {
        std::string name = de.path().filename().string();
        if (de.path().extension() != ".json" || name == kLanguagesFile) continue;
        names.push_back(name);
    }
    // Directory iteration has no fixed order. Sorting makes it predictable which file is blamed
    // for a duplicate key, and which key wins when two share the same English text.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string file = dir + "/" + name;
        const nlohmann::json j = ReadJson(std::filesystem::path(folder) / name, file);
        if (!j.is_object()) Fail(file, "(file)", "expected an object of text keys");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (auto old = t.entries_.find(key); old != t.entries_.end())
                Fail(file, key, "text key already defined in content/" + old->second.file);
            if (!it->is_object()) Fail(file, key, "expected one string per language code");
            Entry e;
            e.file = file;
            for (auto lt = it->begin(); lt != it->end(); ++lt) {
                if (!lt->is_string()) Fail(file, key + "." + lt.key(), "expected a string");
                bool known = std::any_of(t.languages_.begin(), t.languages_.end(),
                                         [&](const Language& l) { return l.code == lt.key(); });
                if (!known) Fail(file, key + "." + lt.key(), "not a language of " + langPath);
                e.text[lt.key()] = lt->get<std::string>();
            }
            // English is in the language list, so passing this check also guarantees that the
            // reference text read below exists.
            for (const Language& l : t.languages_)
                if (!e.text.count(l.code)) Fail(file, key + "." + l.code, "missing translation");
            // emplace keeps the first key for a repeated English text, so a later key with the
            // same wording is never returned by KeyOfEnglish. This must run before the entry is
            // moved away on the next step.
            t.byEnglish_.emplace(e.text[kReference], key);
            t.entries_.emplace(key, std::move(e));
        }
    }
    return t;
}

const TextTable& TextTable::Shared() {
    // Read-only content, cached for the process like every other content file and shared
    // by the worlds of all threads. Keyed by the content root, so a test that points the
    // root elsewhere gets its own table.
    static std::shared_mutex mutex;
    static std::map<std::string, std::unique_ptr<TextTable>, std::less<>> cache;
    const std::string& root = Content::Root();
    {
        std::shared_lock lock(mutex);
        if (auto it = cache.find(root); it != cache.end()) return *it->second;
    }
    // The files are read without holding the lock, so two threads may both load the same root. The
    // slot check below keeps the first table and drops the second, which matters because
    // references to the first may already be in use. If loading throws, nothing is cached and the
    // next call tries again.
    auto table = std::make_unique<TextTable>(Load("text"));
    std::unique_lock lock(mutex);
    auto& slot = cache[root];
    if (!slot) slot = std::move(table);
    return *slot;
}

const std::string& TextTable::Get(std::string_view key, int lang) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        static const std::string empty;
        return empty;
    }
    const std::string& code = languages_[Clamp(lang)].code;
    auto t = it->second.text.find(code);
    return t != it->second.text.end() ? t->second : it->second.text.at(kReference);
}

std::string TextTable::KeyOfEnglish(std::string_view english) const {
    auto it = byEnglish_.find(english);
    return it == byEnglish_.end() ? std::string() : it->second;
}

// Needs at least one language, which LoadFrom ensures. With three languages, 5 becomes 2 and -1
// becomes 0.
int TextTable::Clamp(int lang) const {
    return std::clamp(lang, 0, static_cast<int>(languages_.size()) - 1);
}

// Works in a single pass: inserted arguments are not scanned again, so an argument that itself
// contains "{0}" comes out literally.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i + 1);
            // Accepts one or two characters between the braces: "{12}" has a distance of 3 and
            // passes, while "{}" and "{123}" stay as text. The limit also keeps the number small
            // enough for stoul.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
                std::string_view num = pattern.substr(i + 1, close - i - 1);
                if (std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    size_t n = std::stoul(std::string(num));
                    // A placeholder without a matching argument is copied as written, so "{1}"
                    // with one argument stays visible.
                    if (n < args.size()) {
                        out += args[n];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

int CurrentLanguage(Scene& scene) { return TextTable::Shared().Clamp(PersistenData::Language(scene)); }

std::string Tr(Scene& scene, std::string_view key, const std::vector<std::string>& args) {
    const TextTable& t = TextTable::Shared();
    // An unknown key serves as its own pattern, so the screen shows the key instead of a blank.
    if (!t.Has(key)) return FormatText(key, args);
    return FormatText(t.Get(key, CurrentLanguage(scene)), args);
}

}  // namespace lb

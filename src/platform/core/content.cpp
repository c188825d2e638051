/*
 * Finds, reads and caches JSON content files, builds templates from them, and reads typed fields
 * with errors that name the file and the field. One Library per process holds the caches: a lookup
 * tries the shared lock first, and a miss goes on under the exclusive one through Locate,
 * ReadFile, ParseText and the merging of "base" files. ContentReader wraps one JSON value; its
 * optional fields go through Value and its errors through Fail, which throws ContentError.
 * Changing the root or the overlays empties the caches, so references and template pointers
 * obtained earlier must not be used afterwards.
 */
#include "platform/core/content.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <sstream>

#include "platform/core/content_internal.h"
#include "platform/core/scene.h"

namespace lb {

namespace {
// Read-only content shared by every world of the process. Files are read on first use
// (the game checks them all before its worlds start), so lookups take the lock shared
// and only a first read or a test's re-rooting takes it alone.
struct Library {
    std::shared_mutex mutex;
    std::string root;
    // Searched from the last pushed to the first, before the root.
    std::vector<std::string> overlays;
    std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> json;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
    std::vector<std::string> loading;  // files whose "base" chain is being read, outermost first
    std::set<std::string, std::less<>> referenced;  // templates handed out by template references
    // Atomic because ContentGeneration reads it without taking the mutex.
    std::atomic<uint64_t> generation{1};  // one more on every clear
};
Library& Lib() {
    // Built on first use, which C++ makes thread-safe, so it is ready even for a caller that runs
    // during static initialisation.
    static Library lib;
    return lib;
}

// The environment variable wins and is not checked for existence; set but empty, it counts as
// unset. Next come the folders above the executable, then the path compiled in, or "content" under
// the working directory.
std::string DefaultRoot() {
    if (const char* env = std::getenv("LINEBRAWL_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A source or build tree has content/ beside or above the program; an installed
        // game has it under share/linebrawl/ of the prefix that holds bin/.
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            // For /opt/g/bin/x this tries /opt/g/bin/content, /opt/g/bin/share/linebrawl/content,
            // then the same two under /opt/g. Looking for scenes/game.json keeps an unrelated
            // folder named content from being picked.
            for (auto c : {dir / "content", dir / "share" / "linebrawl" / "content"})
                if (std::filesystem::exists(c / "scenes" / "game.json", ec)) return c.string();
        }
    }
#ifdef LB_CONTENT_DIR
    return LB_CONTENT_DIR;
#else
    return "content";
#endif
}

// Makes "scenes/game" and "scenes/game.json" one cache key. The length test comes first because
// size() - 5 would wrap around on a shorter name.
std::string Normalise(std::string_view path) {
    std::string p(path);
    if (p.size() < 5 || p.substr(p.size() - 5) != ".json") p += ".json";
    return p;
}
}  // namespace

namespace {
// The *Locked helpers expect the library's lock held alone.
const std::string& RootLocked(Library& lib) {
    // Worked out on first need and then kept. This writes to the library, which is why even Locate
    // needs the exclusive lock.
    if (lib.root.empty()) lib.root = DefaultRoot();
    return lib.root;
}

void ClearLocked(Library& lib) {
    ++lib.generation;  // plans of templates held elsewhere (inline ones) point into the old files
    lib.referenced.clear();
    // Templates go before the JSON they were built from, so none outlives its file.
    lib.templates.clear();
    lib.json.clear();
}

// The most recently pushed overlay that has the file wins. The path under the root is returned
// without a check, so a caller must be ready for a file that is not there.
std::filesystem::path Locate(Library& lib, const std::string& key) {
    for (auto it = lib.overlays.rbegin(); it != lib.overlays.rend(); ++it) {
        auto p = std::filesystem::path(*it) / key;
        if (std::filesystem::exists(p)) return p;
    }
    return std::filesystem::path(RootLocked(lib)) / key;
}

/// Remembers a template handed out by a reference (shared lock for the common case: known).
void NoteReferenced(const std::string& path) {
    auto& lib = Lib();
    {
        std::shared_lock lock(lib.mutex);
        if (lib.referenced.contains(path)) return;
    }
    // Another thread may have added the path between the two locks; inserting it again changes
    // nothing.
    std::unique_lock lock(lib.mutex);
    lib.referenced.insert(path);
}
}  // namespace

// A value other than one noted earlier means the caches were emptied in between.
uint64_t ContentGeneration() { return Lib().generation.load(std::memory_order_acquire); }

// An empty dir makes the next lookup work out the default root again.
void Content::SetRoot(std::string dir) {
    std::unique_lock lock(Lib().mutex);
    Lib().root = std::move(dir);
    ClearLocked(Lib());
}

// The reference is to the library's own string, so a later SetRoot changes what it shows.
const std::string& Content::Root() {
    auto& lib = Lib();
    {
        std::shared_lock lock(lib.mutex);
        if (!lib.root.empty()) return lib.root;
    }
    std::unique_lock lock(lib.mutex);
    return RootLocked(lib);
}

void Content::ClearCache() {
    std::unique_lock lock(Lib().mutex);
    ClearLocked(Lib());
}

void Content::PushOverlay(std::string dir) {
    std::unique_lock lock(Lib().mutex);
    Lib().overlays.push_back(std::move(dir));
    ClearLocked(Lib());
}

void Content::PopOverlay() {
    std::unique_lock lock(Lib().mutex);
    // With no overlay left there is nothing to pop, but the caches are still emptied.
    if (!Lib().overlays.empty()) Lib().overlays.pop_back();
    ClearLocked(Lib());
}

bool Content::Exists(std::string_view path) {
    // Taken alone although this is only a question, since Locate may have to fill in the root.
    std::unique_lock lock(Lib().mutex);
    return std::filesystem::exists(Locate(Lib(), Normalise(path)));
}

namespace {
// Limits well above any real content; past them a file is a mistake, and the
// reader must not run out of memory or stack on it.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
// Passed to the parser's callback in ParseText.
constexpr int kMaxNesting = 64;
// Counts the files being read at once, from the one asked for down to its deepest base.
constexpr size_t kMaxBaseChain = 16;

// Expects the library's lock to be held, as the error text reads the root. The kind and size of
// the file are checked before it is opened, so a directory or an oversized file is turned away
// without reading it.
std::string ReadFile(const std::string& key, const std::filesystem::path& full) {
    std::error_code ec;
    const auto status = std::filesystem::status(full, ec);
    if (ec || !std::filesystem::exists(status))
        throw ContentError("content/" + key + ": file not found (content root " + Lib().root + ")");
    if (!std::filesystem::is_regular_file(status)) throw ContentError("content/" + key + ": not a file");
    const auto size = std::filesystem::file_size(full, ec);
    if (!ec && size > kMaxFileBytes)
        throw ContentError("content/" + key + ": file too large (" + std::to_string(size) + " bytes, at most " +
                           std::to_string(kMaxFileBytes) + ")");
    std::ifstream in(full, std::ios::binary);
    if (!in) throw ContentError("content/" + key + ": cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ContentError("content/" + key + ": cannot be read");
    // Checked again on what was really read, for when the size could not be asked or the file grew
    // meanwhile.
    if (text.size() > kMaxFileBytes) throw ContentError("content/" + key + ": file too large");
    return text;
}

// Pops on exceptions too. A name left behind by a failed load would make the next attempt at that
// file look like an inheritance cycle.
struct LoadingGuard {
    std::vector<std::string>& stack;
    ~LoadingGuard() { stack.pop_back(); }
};
}  // namespace

nlohmann::json Content::ParseText(std::string_view text, const std::string& file) {
    // Depth is bounded so that merging, copying and building a template cannot exhaust the stack.
    auto limitDepth = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxNesting)
            throw ContentError("content/" + file + ": nested more than " + std::to_string(kMaxNesting) + " levels deep");
        // True keeps the element; the callback is there only to watch the depth.
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), limitDepth, true, /*ignore_comments=*/true);
    } catch (const ContentError&) {
        // The depth error already names its file, so it passes on without the "not valid JSON"
        // wording below.
        throw;
    } catch (const std::exception& e) {  // parse errors, and numbers beyond a double ("1e400")
        throw ContentError("content/" + file + ": not valid JSON: " + e.what());
    }
}

namespace {
// Returns the cached file, or reads it and lays it over its base, which is fetched by the same
// function. Each level of that recursion adds one name to lib.loading. A file is cached only after
// its whole chain has loaded, so a failure stores nothing for it.
const nlohmann::json& JsonLocked(Library& lib, const std::string& key) {
    if (auto it = lib.json.find(key); it != lib.json.end()) return *it->second;

    // If a.json has base b.json and b.json has base a.json, loading holds a and b when a comes up
    // again, and the message shows a -> b -> a.
    if (auto it = std::find(lib.loading.begin(), lib.loading.end(), key); it != lib.loading.end()) {
        std::string chain;
        for (; it != lib.loading.end(); ++it) chain += "content/" + *it + " -> ";
        throw ContentError("content/" + lib.loading.back() + ": base: inheritance cycle " + chain + "content/" + key);
    }
    // With 16 files already in the chain, a 17th is refused; loading is not empty here, so back()
    // is valid.
    if (lib.loading.size() >= kMaxBaseChain)
        throw ContentError("content/" + lib.loading.back() + ": base: more than " + std::to_string(kMaxBaseChain) +
                           " templates deep");
    lib.loading.push_back(key);
    LoadingGuard guard{lib.loading};

    nlohmann::json j = Content::ParseText(ReadFile(key, Locate(lib, key)), key);
    if (j.is_object() && j.contains("base")) {
        if (!j["base"].is_string()) throw ContentError("content/" + key + ": base: expected a template path");
        // A copy, so that the patch below leaves the cached base as it was for other files.
        nlohmann::json merged = JsonLocked(lib, Normalise(j["base"].get<std::string>()));
        // Removed first, or the merged result would carry the key along.
        j.erase("base");
        // Objects merge key by key, lists are replaced whole, and null removes a key: {"hp": 10,
        // "tags": [1, 2]} patched with {"hp": null, "tags": [3]} gives {"tags": [3]}.
        merged.merge_patch(j);
        j = std::move(merged);
    }
    auto& slot = lib.json[key];
    slot = std::make_unique<nlohmann::json>(std::move(j));
    return *slot;
}
}  // namespace

const nlohmann::json& Content::Json(std::string_view path) {
    std::string key = Normalise(path);
    auto& lib = Lib();
    {
        std::shared_lock lock(lib.mutex);
        if (auto it = lib.json.find(key); it != lib.json.end()) return *it->second;
    }
    std::unique_lock lock(lib.mutex);
    // JsonLocked looks in the cache again, in case another thread loaded the file between the two
    // locks.
    return JsonLocked(lib, key);
}

// Gives a copy of the list, in key order, so the caller can load more templates while walking it.
// The pointers last until the caches are next emptied.
std::vector<const Template*> Content::ReferencedTemplates() {
    std::shared_lock lock(Lib().mutex);
    std::vector<const Template*> out;
    for (auto& [key, t] : Lib().templates)
        if (Lib().referenced.contains(key)) out.push_back(t.get());
    return out;
}

const Template& Content::GetTemplate(std::string_view path) {
    std::string key = Normalise(path);
    auto& lib = Lib();
    {
        std::shared_lock lock(lib.mutex);
        if (auto it = lib.templates.find(key); it != lib.templates.end()) return *it->second;
    }
    std::unique_lock lock(lib.mutex);
    // Another thread may have built it while no lock was held.
    if (auto it = lib.templates.find(key); it != lib.templates.end()) return *it->second;
    // Calls the locked helper rather than Json, because the mutex is already held here and cannot
    // be taken twice by one thread.
    const nlohmann::json& j = JsonLocked(lib, key);
    if (!j.is_object()) throw ContentError("content/" + key + ": a template must be a JSON object");
    auto& slot = lib.templates[key];
    slot = std::make_unique<Template>(key, j);
    return *slot;
}

// ---------------------------------------------------------------------------

ContentReader::ContentReader(const nlohmann::json& j, std::string file, std::string where, InstantiateContext* ctx)
    : j_(j), file_(std::move(file)), where_(std::move(where)), ctx_(ctx) {}

// File a.json, place "parts[0]" and key "hp" give "content/a.json: parts[0].hp". An empty key
// names the object itself.
std::string ContentReader::Where(std::string_view key) const {
    std::string w = "content/" + file_ + ": " + where_;
    if (!key.empty()) w += (where_.empty() ? "" : ".") + std::string(key);
    return w;
}

// Does not return; callers rely on that and use the value right after their check.
void ContentReader::Fail(std::string_view key, std::string_view message) const {
    throw ContentError(Where(key) + ": " + std::string(message));
}

// Finds a field, or null when it is absent, is JSON null, or this value is not an object; thus a
// null in a file means "use the default".
const nlohmann::json* ContentReader::Value(std::string_view key) const {
    if (!j_.is_object()) return nullptr;
    // On the map itself: the json iterator's own bookkeeping costs as much as the search.
    const auto& object = j_.get_ref<const nlohmann::json::object_t&>();
    // On the first lookup the bits of all keys are joined into one mask. A clear bit proves a key
    // absent without searching the map; a set bit may come from another key, so the search still
    // decides.
    if (!keyBitsKnown_) {
        for (const auto& [k, v] : object) keyBits_ |= KeyBit(k);
        keyBitsKnown_ = true;
    }
    if (!(keyBits_ & KeyBit(key))) return nullptr;
    auto it = object.find(key);
    return it == object.end() || it->second.is_null() ? nullptr : &it->second;
}

bool ContentReader::Has(std::string_view key) const { return Value(key) != nullptr; }

// Unlike Value, this hands back a JSON null as it is, and only an absent key fails.
const nlohmann::json& ContentReader::At(std::string_view key) const {
    auto it = j_.find(key);
    if (it == j_.end()) Fail(key, "missing");
    return *it;
}

namespace {
constexpr size_t kMaxText = 4096;

// A JSON number as a float, or nothing when it does not fit one (1e300 would become infinity).
std::optional<float> AsFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // Tested as a double, because converting a value out of range to float is undefined. 1e39 is a
    // finite double but above FLT_MAX, so it gives nothing.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
    return static_cast<float>(d);
}

// A JSON integer as an int, or nothing when it is not one or would wrap.
std::optional<int> AsInt(const nlohmann::json& v) {
    // Unsigned values come first because is_number_integer is true for them as well, and a huge
    // one would wrap in an int64. 3000000000 is above INT_MAX and gives nothing.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(u);
    }
    if (!v.is_number_integer()) return std::nullopt;
    const auto i = v.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return std::nullopt;
    return static_cast<int>(i);
}

// A stream prints 0.1 as "0.1", where std::to_string would write "0.100000".
std::string Shown(float f) {
    std::ostringstream os;
    os << f;
    return os.str();
}
}  // namespace

// The default comes back unchecked; only a value from the file is tested for type and range.
float ContentReader::Float(std::string_view key, float def) const {
    const nlohmann::json* found = Value(key);
    if (!found) return def;
    const auto& v = *found;
    if (!v.is_number()) Fail(key, "expected a number");
    const auto f = AsFloat(v);
    if (!f) Fail(key, "number out of range: " + v.dump());
    return *f;
}

int ContentReader::Int(std::string_view key, int def) const {
    const nlohmann::json* found = Value(key);
    if (!found) return def;
    const auto& v = *found;
    // 3.0 is stored as a floating number and is refused here, so when AsInt fails below, the cause
    // is the range.
    if (!v.is_number_integer()) Fail(key, "expected an integer");
    const auto i = AsInt(v);
    if (!i) Fail(key, "integer out of range (" + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + "): " + v.dump());
    return *i;
}

// Both ends are allowed. The default is held to the same limits, so one outside them fails when
// the field is absent.
float ContentReader::FloatIn(std::string_view key, float def, float lo, float hi) const {
    const float f = Float(key, def);
    if (f < lo || f > hi) Fail(key, "must be from " + Shown(lo) + " to " + Shown(hi) + ", got " + Shown(f));
    return f;
}

float ContentReader::PositiveFloat(std::string_view key, float def) const {
    const float f = Float(key, def);
    // Written as a negation so that a NaN default fails too.
    if (!(f > 0)) Fail(key, "must be greater than 0, got " + Shown(f));
    return f;
}

int ContentReader::IntIn(std::string_view key, int def, int lo, int hi) const {
    const int i = Int(key, def);
    if (i < lo || i > hi)
        Fail(key, "must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + std::to_string(i));
    return i;
}

bool ContentReader::Bool(std::string_view key, bool def) const {
    const nlohmann::json* found = Value(key);
    if (!found) return def;
    const auto& v = *found;
    if (!v.is_boolean()) Fail(key, "expected true or false");
    return v.get<bool>();
}

std::string ContentReader::String(std::string_view key, std::string_view def) const {
    const nlohmann::json* found = Value(key);
    if (!found) return std::string(def);
    const auto& v = *found;
    if (!v.is_string()) Fail(key, "expected a string");
    const auto& text = v.get_ref<const std::string&>();
    // Counted in bytes, not characters; the default is not measured.
    if (text.size() > kMaxText)
        Fail(key, "text too long (" + std::to_string(text.size()) + " bytes, at most " + std::to_string(kMaxText) + ")");
    return text;
}

// Has comes first, so a 0 from here was written in the file. A JSON null counts as missing, and
// the other Require readers work the same way.
float ContentReader::RequireFloat(std::string_view key) const {
    if (!Has(key)) Fail(key, "missing");
    return Float(key, 0);
}
int ContentReader::RequireInt(std::string_view key) const {
    if (!Has(key)) Fail(key, "missing");
    return Int(key, 0);
}
std::string ContentReader::RequireString(std::string_view key) const {
    if (!Has(key)) Fail(key, "missing");
    return String(key);
}

namespace {
// A list of numbers that each fit a float.
bool NumberArray(const nlohmann::json& v, size_t minN, size_t maxN) {
    // Both counts are inclusive. It answers false instead of failing, so callers can use it to
    // tell one form of a value from another.
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
    for (auto& e : v)
        if (!AsFloat(e)) return false;
    return true;
}
}  // namespace

Vec2 ContentReader::Vector2(std::string_view key, Vec2 def) const {
    const nlohmann::json* found = Value(key);
    if (!found) return def;
    const auto& v = *found;
    if (!NumberArray(v, 2, 2)) Fail(key, "expected [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

Vec3 ContentReader::Vector3(std::string_view key, Vec3 def) const {
    const nlohmann::json* found = Value(key);
    if (!found) return def;
    const auto& v = *found;
    if (!NumberArray(v, 3, 3)) Fail(key, "expected [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The field holds three Euler angles, while the default is already a quaternion and is returned as
// it is.
Quat ContentReader::Rotation(std::string_view key, Quat def) const {
    if (!Has(key)) return def;
    return Quat::Euler(Vector3(key));
}

namespace {
// Takes "#" with three or four pairs of hex digits: "#FF800040" gives 255, 128, 0 and 64. Without
// a fourth pair alpha stays 255. On failure out is left untouched.
bool ParseHexColor(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        std::string part = s.substr(1 + i * 2, 2);
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(part.c_str(), &end, 16));
        // A pair such as "G0" stops the conversion before its end and is refused.
        if (!end || *end) return false;
    }
    out = Color::Bytes(v[0], v[1], v[2], v[3]);
    return true;
}
}  // namespace

Color ContentReader::ColorValue(std::string_view key, Color def) const {
    const nlohmann::json* found = Value(key);
    if (!found) return def;
    const auto& v = *found;
    if (v.is_string()) {
        Color c;
        if (!ParseHexColor(v.get<std::string>(), c)) Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return c;
    }
    bool bytes = NumberArray(v, 3, 4);
    // The loop runs only once the entries are known to be numbers. Limits are tested before the
    // conversion to int below, which drops fractions: 127.9 becomes 127.
    for (size_t i = 0; bytes && i < v.size(); ++i) bytes = v[i].get<double>() >= 0 && v[i].get<double>() <= 255;
    if (!bytes) Fail(key, "expected a colour [r, g, b] or [r, g, b, a] in 0..255");
    return Color::Bytes(v[0].get<int>(), v[1].get<int>(), v[2].get<int>(), v.size() > 3 ? v[3].get<int>() : 255);
}

std::vector<Color> ContentReader::Colors(std::string_view key) const {
    std::vector<Color> out;
    const nlohmann::json* found = Value(key);
    if (!found) return out;
    const auto& v = *found;
    if (!v.is_array()) Fail(key, "expected a list of colours");
    for (size_t i = 0; i < v.size(); ++i) {
        // ColorValue looks its value up by key, so each entry is wrapped in an object of its own
        // to reuse both colour forms.
        nlohmann::json wrap = nlohmann::json::object();
        wrap["c"] = v[i];
        ContentReader r(wrap, file_, Where(key).substr(0) + "[" + std::to_string(i) + "]", ctx_);
        out.push_back(r.ColorValue("c"));
    }
    return out;
}

// Makes two passes: the first checks the shape of each key and notes whether any carries tangents,
// the second collects the points. One key with four numbers is enough to turn the whole curve into
// a tangent curve.
AnimationCurve ContentReader::Curve(std::string_view key, AnimationCurve def) const {
    const nlohmann::json* found = Value(key);
    if (!found) return def;
    const auto& v = *found;
    if (!v.is_array() || v.empty()) Fail(key, "expected a curve [[t, v], ...]");
    std::vector<std::pair<float, float>> pts;
    std::vector<CurveKey> keys;
    bool tangents = false;
    for (auto& k : v) {
        if (NumberArray(k, 4, 4)) tangents = true;
        else if (!NumberArray(k, 2, 2)) Fail(key, "each curve key is [t, v] or [t, v, inTangent, outTangent]");
    }
    float prevT = -1e30f;
    for (auto& k : v) {
        float t = k[0].get<float>();
        // Equal times pass, so two keys may share a moment.
        if (t < prevT) Fail(key, "curve keys must be in time order");
        prevT = t;
        pts.emplace_back(t, k[1].get<float>());
        if (tangents) {
            // A two-number key in a tangent curve gets flat tangents: in [[0, 0], [1, 1, 2, 0]]
            // the first key has 0 and 0, the second 2 and 0.
            CurveKey ck{t, k[1].get<float>(), 0, 0};
            if (k.size() == 4) {
                ck.inTangent = k[2].get<float>();
                ck.outTangent = k[3].get<float>();
            }
            keys.push_back(ck);
        }
    }
    return tangents ? AnimationCurve(keys) : AnimationCurve::Linear(pts);
}

std::vector<float> ContentReader::Floats(std::string_view key) const {
    std::vector<float> out;
    const nlohmann::json* found = Value(key);
    if (!found) return out;
    const auto& v = *found;
    // An empty list is fine and gives the same result as an absent field; the upper limit is
    // 1048576 numbers.
    if (!NumberArray(v, 0, 1u << 20)) Fail(key, "expected a list of numbers");
    for (auto& e : v) out.push_back(e.get<float>());
    return out;
}

std::vector<int> ContentReader::Ints(std::string_view key) const {
    std::vector<int> out;
    const nlohmann::json* found = Value(key);
    if (!found) return out;
    const auto& v = *found;
    if (!v.is_array()) Fail(key, "expected a list of integers");
    for (auto& e : v) {
        // One bad entry fails the whole field; 2.0 counts as bad, being no JSON integer.
        const auto i = AsInt(e);
        if (!i) Fail(key, "expected a list of integers (each within the int range)");
        out.push_back(*i);
    }
    return out;
}

std::vector<std::string> ContentReader::Strings(std::string_view key) const {
    std::vector<std::string> out;
    const nlohmann::json* found = Value(key);
    if (!found) return out;
    const auto& v = *found;
    if (!v.is_array()) Fail(key, "expected a list of strings");
    for (auto& e : v) {
        if (!e.is_string()) Fail(key, "expected a list of strings");
        // The same limit as for a single string, applied to each entry.
        if (e.get_ref<const std::string&>().size() > kMaxText) Fail(key, "text too long");
        out.push_back(e.get<std::string>());
    }
    return out;
}

// The object is required: an absent key fails in At, a null fails here. The child's place extends
// this one's, so "arm" inside "body" reports errors as "body.arm".
ContentReader ContentReader::Child(std::string_view key) const {
    const auto& v = At(key);
    if (!v.is_object()) Fail(key, "expected an object");
    return ContentReader(v, file_, where_.empty() ? std::string(key) : where_ + "." + std::string(key), ctx_);
}

// An absent list gives no readers, unlike Child, which fails. Each reader carries its index in its
// place, such as "body.parts[2]", and the same instantiate context.
std::vector<ContentReader> ContentReader::Objects(std::string_view key) const {
    std::vector<ContentReader> out;
    const nlohmann::json* found = Value(key);
    if (!found) return out;
    const auto& v = *found;
    if (!v.is_array()) Fail(key, "expected a list of objects");
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_object()) Fail(key, "expected a list of objects");
        out.emplace_back(v[i], file_, (where_.empty() ? "" : where_ + ".") + std::string(key) + "[" + std::to_string(i) + "]",
                         ctx_);
    }
    return out;
}

GameObject* ContentReader::RootObject() const { return ctx_ ? ctx_->root : nullptr; }

namespace {
// "/Arena/Door" is looked up in the scene as "Arena/Door", an empty path or "." is the root
// object, and anything else is searched from that root. Without a context or root there is nothing
// to search, and the result is null.
GameObject* ResolvePath(InstantiateContext* ctx, const std::string& path) {
    if (!ctx || !ctx->root) return nullptr;
    if (!path.empty() && path[0] == '/') return ctx->scene->Find(path.substr(1));
    if (path.empty() || path == ".") return ctx->root;
    return ctx->root->Find(path);
}
}  // namespace

// Null means that the field was not given; a path that leads nowhere fails instead, so a typing
// mistake is not taken for an absent field.
GameObject* ContentReader::ObjectAt(std::string_view key) const {
    const nlohmann::json* found = Value(key);
    if (!found) return nullptr;
    const auto& v = *found;
    if (!v.is_string()) Fail(key, "expected an object path");
    GameObject* g = ResolvePath(ctx_, v.get<std::string>());
    if (!g) Fail(key, "no object at path '" + v.get<std::string>() + "'");
    return g;
}

std::vector<GameObject*> ContentReader::ObjectsAt(std::string_view key) const {
    std::vector<GameObject*> out;
    for (auto& p : Strings(key)) {
        GameObject* g = ResolvePath(ctx_, p);
        // Fails on the first path that leads nowhere, so the list holds no null.
        if (!g) Fail(key, "no object at path '" + p + "'");
        out.push_back(g);
    }
    return out;
}

const Template* ContentReader::TemplateRef(std::string_view key) const {
    if (!Has(key)) return nullptr;
    std::string p = String(key);
    try {
        const Template* t = &Content::GetTemplate(p);
        // Noted only after GetTemplate has succeeded and let go of the lock, since NoteReferenced
        // takes that lock itself. CheckTemplates finds the template through this note.
        NoteReferenced(t->Path());
        return t;
    } catch (const ContentError& e) {
        // Wraps the inner error with this field's place, so the message leads from the referring
        // file to the one at fault.
        Fail(key, std::string("template '") + p + "': " + e.what());
    }
}

std::vector<const Template*> ContentReader::TemplateList(std::string_view key) const {
    std::vector<const Template*> out;
    for (auto& p : Strings(key)) {
        try {
            out.push_back(&Content::GetTemplate(p));
            NoteReferenced(out.back()->Path());
        } catch (const ContentError& e) {
            // Names the path of the failing entry, as the key alone would not tell which one it
            // was.
            Fail(key, std::string("template '") + p + "': " + e.what());
        }
    }
    return out;
}

// Builds the root template and then each referenced one, in passes, until a pass finds nothing
// new. If the root refers to A and A to B, the first pass builds A, the second B, the third ends
// the loop, and the result is 3. References noted earlier in the process are checked as well.
size_t CheckTemplates(std::string_view root) {
    const Template& top = Content::GetTemplate(root);
    Scene scratch;
    // Inside one batch nothing wakes: Load runs, Awake never does, so checking leaves no trace.
    scratch.BeginBatch();
    std::set<const Template*> checked;
    try {
        // Nested templates are built inside their parent; each referenced one is
        // built on its own, as the game creates it.
        checked.insert(&top);
        // Destroyed at once, so the scratch scene does not fill up with the objects of templates
        // already checked.
        scratch.DestroyImmediate(scratch.Instantiate(top));
        for (bool more = true; more;) {
            more = false;
            for (const Template* t : Content::ReferencedTemplates()) {
                // insert reports false for a template already checked, which also ends the loop
                // when templates refer to each other.
                if (!checked.insert(t).second) continue;
                more = true;  // loading may have read further templates
                scratch.DestroyImmediate(scratch.Instantiate(*t));
            }
        }
    } catch (...) {
        // The batch is closed on failure as well, before the scratch scene goes away, and the
        // first error is passed on unchanged.
        scratch.EndBatch();
        throw;
    }
    scratch.EndBatch();
    return checked.size();
}

}  // namespace lb

// Designer data: JSON files under content/, loaded once and cached. A template
// is an object tree; instantiating it builds fresh objects and components, and
// references inside it are object paths relative to the template's root.
//
// Template node:
//   { "name": "Hip", "tag": "...", "layer": 9, "active": true,
//     "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z],
//     "components": [ { "type": "Rigidbody", "mass": 2, ... } ],
//     "children": [ ... ],
//     "template": "props/crate"   // a nested template built here (name/transform above override it)
//   }
// A file may start with "base": "other/template" to take that file and patch it
// (JSON merge patch: objects merge, arrays and values replace).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/curve.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace lb {

class Scene;

/// Malformed content; the message names the file and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TemplatePlan;

class Template {
public:
    Template(std::string path, nlohmann::json json) : path_(std::move(path)), json_(std::move(json)) {}
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    const std::string& Path() const { return path_; }
    const nlohmann::json& Json() const { return json_; }
    /// The first component of `type` on the root, as written in the file; null when none.
    const nlohmann::json* RootComponent(std::string_view type) const {
        auto it = json_.find("components");
        if (it == json_.end() || !it->is_array()) return nullptr;
        for (const auto& c : *it)
            if (c.is_object() && c.value("type", "") == type) return &c;
        return nullptr;
    }

private:
    friend class Scene;
    /// The tree worked out for building, once per library generation (see Instantiate).
    std::shared_ptr<const TemplatePlan> Plan() const;

    std::string path_;
    nlohmann::json json_;
    mutable std::mutex planMutex_;
    mutable std::shared_ptr<const TemplatePlan> plan_;
    mutable uint64_t planGeneration_ = 0;
};

/// The content library: files by path relative to the content root ("maps/dojo" or "maps/dojo.json").
class Content {
public:
    static void SetRoot(std::string dir);
    static const std::string& Root();
    /// Parsed file; throws ContentError when missing or not JSON.
    static const nlohmann::json& Json(std::string_view path);
    static const Template& GetTemplate(std::string_view path);
    static bool Exists(std::string_view path);
    static void ClearCache();
    /// Every template handed out by a template reference so far (each file once).
    static std::vector<const Template*> ReferencedTemplates();
    /// Parses JSON text as a content file; any error becomes a ContentError naming `file`.
    static nlohmann::json ParseText(std::string_view text, const std::string& file);
    /// An extra folder searched before the root (tests add their own small templates).
    static void PushOverlay(std::string dir);
    static void PopOverlay();
};

/// Builds every template reachable from `root` (through template references and nested
/// templates) once in a scratch scene, loading every component but waking none, so a bad
/// field anywhere is reported now and not when that object first appears. Throws ContentError.
/// Returns how many templates were checked.
size_t CheckTemplates(std::string_view root);

struct InstantiateContext;

/// Reads one JSON object of a template with errors that say where.
class ContentReader {
public:
    ContentReader(const nlohmann::json& j, std::string file, std::string where, InstantiateContext* ctx = nullptr);

    bool Has(std::string_view key) const;
    /// The value at key, or null when it is missing or JSON null (what Has answers, in one lookup).
    const nlohmann::json* Value(std::string_view key) const;
    const nlohmann::json& Json() const { return j_; }
    const nlohmann::json& At(std::string_view key) const;
    const std::string& File() const { return file_; }
    std::string Where(std::string_view key) const;
    [[noreturn]] void Fail(std::string_view key, std::string_view message) const;

    /// Numbers must fit their type: a float is finite, an int does not wrap.
    float Float(std::string_view key, float def) const;
    int Int(std::string_view key, int def) const;
    /// The same, within [lo, hi] (an error names the field and the range).
    float FloatIn(std::string_view key, float def, float lo, float hi) const;
    float PositiveFloat(std::string_view key, float def) const;
    int IntIn(std::string_view key, int def, int lo, int hi) const;
    bool Bool(std::string_view key, bool def) const;
    std::string String(std::string_view key, std::string_view def = "") const;
    Vec2 Vector2(std::string_view key, Vec2 def = {}) const;
    Vec3 Vector3(std::string_view key, Vec3 def = {}) const;
    /// Euler angles in degrees, [x, y, z].
    Quat Rotation(std::string_view key, Quat def = {}) const;
    /// [r, g, b] or [r, g, b, a] in 0..255, or "#RRGGBB" / "#RRGGBBAA".
    Color ColorValue(std::string_view key, Color def = Color::White()) const;
    /// [[t, v], ...] straight segments or [[t, v, in, out], ...] with tangents.
    AnimationCurve Curve(std::string_view key, AnimationCurve def = {}) const;
    std::vector<float> Floats(std::string_view key) const;
    std::vector<int> Ints(std::string_view key) const;
    std::vector<std::string> Strings(std::string_view key) const;
    std::vector<Color> Colors(std::string_view key) const;
    ContentReader Child(std::string_view key) const;
    std::vector<ContentReader> Objects(std::string_view key) const;

    /// Required values: a missing key is an error.
    float RequireFloat(std::string_view key) const;
    int RequireInt(std::string_view key) const;
    std::string RequireString(std::string_view key) const;

    /// Object at a path relative to the template root ("" or "." is the root itself).
    GameObject* ObjectAt(std::string_view key) const;
    std::vector<GameObject*> ObjectsAt(std::string_view key) const;
    template <class T>
    T* ComponentAt(std::string_view key) const {
        GameObject* g = ObjectAt(key);
        if (!g) return nullptr;
        T* t = g->GetComponent<T>();
        if (!t) Fail(key, "object '" + g->name + "' has no " + T::StaticTypeName());
        return t;
    }
    template <class T>
    std::vector<T*> ComponentsAt(std::string_view key) const {
        std::vector<T*> out;
        for (GameObject* g : ObjectsAt(key)) {
            T* t = g->GetComponent<T>();
            if (!t) Fail(key, "object '" + g->name + "' has no " + T::StaticTypeName());
            out.push_back(t);
        }
        return out;
    }
    /// Another template, by content path.
    const Template* TemplateRef(std::string_view key) const;
    std::vector<const Template*> TemplateList(std::string_view key) const;

    GameObject* RootObject() const;

private:
    /// A bit for a key's length and end letters: Load asks after many keys a node does not
    /// have, and a clear bit answers those without searching.
    static uint64_t KeyBit(std::string_view key) {
        if (key.empty()) return 1;
        return uint64_t{1} << ((key.size() * 31 + static_cast<unsigned char>(key.front()) +
                                static_cast<unsigned char>(key.back()) * 7) & 63);
    }

    const nlohmann::json& j_;
    std::string file_;
    std::string where_;
    InstantiateContext* ctx_;
    mutable uint64_t keyBits_ = 0;  ///< KeyBit of every key the node has, once asked
    mutable bool keyBitsKnown_ = false;
};

}  // namespace lb

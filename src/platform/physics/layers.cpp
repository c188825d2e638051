/*
 * Keeps which of 32 layers collide as one bit mask per layer, plus optional layer names.
 * FromContent starts from a matrix in which everything collides, reads the names, then switches
 * off the listed pairs through Set, which keeps the table symmetric. Malformed content is reported
 * through the reader's Fail together with the field concerned.
 */
#include <algorithm>
#include <cstring>

#include "platform/core/content.h"
#include "platform/physics/physics.h"

namespace lb {

LayerMatrix::LayerMatrix() {
    for (auto& m : mask_) m = kAllLayers;
}

// Numbers wrap to 0..31, so 32 reads as layer 0 and -1 as 31; the shift thus stays within the 32
// bits.
bool LayerMatrix::Collides(int a, int b) const { return (mask_[a & 31] >> (b & 31)) & 1u; }

void LayerMatrix::Set(int a, int b, bool collide) {
    a &= 31;
    b &= 31;
    if (collide) {
        mask_[a] |= 1u << b;
        mask_[b] |= 1u << a;
    } else {
        mask_[a] &= ~(1u << b);
        mask_[b] &= ~(1u << a);
    }
}

int LayerMatrix::LayerByName(std::string_view name) const {
    for (auto& [layer, n] : names_)
        if (n == name) return layer;
    return -1;
}

// The view points into names_, so it must not outlive the matrix or a change to its names.
std::string_view LayerMatrix::Name(int layer) const {
    for (auto& [l, n] : names_)
        if (l == layer) return n;
    return {};
}

uint32_t LayerMatrix::MaskOf(std::initializer_list<std::string_view> names) const {
    uint32_t m = 0;
    for (auto n : names)
        if (int l = LayerByName(n); l >= 0) m |= 1u << l;
    return m;
}

bool LayerMatrix::operator==(const LayerMatrix& o) const {
    return std::memcmp(mask_, o.mask_, sizeof(mask_)) == 0 && names_ == o.names_;
}

namespace {
int ParseLayerNumber(const std::string& s) {
    // Two digits at most, so stoi cannot overflow; "9" gives 9, while "32", "-1" and "" give -1.
    if (s.empty() || s.size() > 2 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    int v = std::stoi(s);
    return v < 32 ? v : -1;
}
}  // namespace

LayerMatrix LayerMatrix::FromContent(std::string_view path) {
    const nlohmann::json& j = Content::Json(path);
    std::string file(path);
    // The suffix only completes the file name used in messages. The size test comes first, because
    // substr would otherwise get a wrapped start position and throw.
    if (file.size() < 5 || file.substr(file.size() - 5) != ".json") file += ".json";
    const ContentReader r(j, file, "");
    if (!j.is_object()) r.Fail("(root)", "expected an object with \"names\" and \"ignore\"");

    LayerMatrix m;
    // Names have to be read before the pairs, which may refer to them.
    if (auto it = j.find("names"); it != j.end()) {
        if (!it->is_object()) r.Fail("names", "expected an object {\"layer number\": \"name\"}");
        for (auto& [key, value] : it->items()) {
            int layer = ParseLayerNumber(key);
            if (layer < 0) r.Fail("names." + key, "the key must be a layer number 0..31");
            if (!value.is_string() || value.get<std::string>().empty())
                r.Fail("names." + key, "expected a layer name");
            std::string name = value.get<std::string>();
            if (m.LayerByName(name) >= 0) r.Fail("names." + key, "the name '" + name + "' is used twice");
            m.names_.emplace_back(layer, std::move(name));
        }
        // Object keys come in text order, "10" before "9"; sorting puts them in number order.
        std::sort(m.names_.begin(), m.names_.end());
    }
    if (auto it = j.find("ignore"); it != j.end()) {
        if (!it->is_array()) r.Fail("ignore", "expected a list of layer pairs [[a, b], ...]");
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& pair = (*it)[i];
            std::string field = "ignore[" + std::to_string(i) + "]";
            if (!pair.is_array() || pair.size() != 2) r.Fail(field, "expected a pair [a, b]");
            int ab[2];
            for (int k = 0; k < 2; ++k) {
                const auto& v = pair[k];
                if (v.is_number_integer()) {
                    ab[k] = v.get<int>();
                    if (ab[k] < 0 || ab[k] > 31) r.Fail(field, "layer numbers are 0..31");
                } else if (v.is_string()) {
                    ab[k] = m.LayerByName(v.get<std::string>());
                    if (ab[k] < 0) r.Fail(field, "unknown layer name '" + v.get<std::string>() + "'");
                } else {
                    r.Fail(field, "expected a layer number or name");
                }
            }
            m.Set(ab[0], ab[1], false);
        }
    }
    // A misspelt key such as "ignored" is reported rather than passed over.
    for (auto& [key, value] : j.items())
        if (key != "names" && key != "ignore" && key != "comment")
            r.Fail(key, "unknown field (expected \"names\" or \"ignore\")");
    return m;
}

}  // namespace lb

/*
 * Gives map blocks their looks and their boxes. Load takes a named look from a fixed table, then
 * lets a template colour and single fields override it, in that order. Start runs later and fills
 * what is still open: a look for a block that has none, and a box from the scene's box source when
 * no size was given. The source is kept per scene, so it must be set before the blocks that need
 * it start.
 */
#include "platform/render/scenery.h"

#include <map>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/render/art/palette.h"

namespace lb {

LB_REGISTER_COMPONENT(BlockRenderer);

namespace {
struct BoxSourceSlot {
    BlockRenderer::BoxSource source;
};
BlockRenderer::BoxSource& Source(Scene& scene) { return scene.Owned<BoxSourceSlot>().source; }

// Built on the first call and shared afterwards. Entries are positional, in the order of Style's
// fields: "wood" ends in cap height 0.10, corner 0.05 and seams 0.9 apart.
const std::map<std::string, BlockRenderer::Style>& Styles() {
    using art::Hex;
    static const std::map<std::string, BlockRenderer::Style> styles = {
        {"stone", {Hex(0x9AA3BA), Hex(0x626B85), Hex(0xD9DEEA), art::kInk, 0.12f, 0.08f, 0}},
        {"grass", {Hex(0xB88452), Hex(0x7A4E2E), art::kGreen.base, art::kInk, 0.22f, 0.08f, 0}},
        {"wood", {art::kWood.light, art::kWood.dark, Hex(0xF2C48A), art::kInk, 0.10f, 0.05f, 0.9f}},
        {"metal", {art::kGunmetal.light, art::kGunmetal.dark, art::kSteel.light, art::kInk, 0.10f, 0.04f, 1.6f}},
        {"ice", {Hex(0xBFF3FF), Hex(0x6CC4E0), art::kWhite, Hex(0x24506E), 0.14f, 0.10f, 0}},
        {"sand", {art::kSand.light, art::kSand.dark, art::kCream.light, Hex(0x5A4124), 0.14f, 0.08f, 0}},
        {"neon", {Hex(0x3B3F63), Hex(0x1E2038), art::kGlowCyan, Hex(0x0C0D1A), 0.10f, 0.04f, 0}},
        {"dark", {Hex(0x4A5068), Hex(0x2A2E42), Hex(0x7C84A3), Hex(0x12141F), 0.10f, 0.06f, 0}},
    };
    return styles;
}
}  // namespace

// On an unknown name `out` keeps what it held.
bool BlockRenderer::FindStyle(const std::string& name, Style& out) {
    auto it = Styles().find(name);
    if (it == Styles().end()) return false;
    out = it->second;
    return true;
}

void BlockRenderer::SetBoxSource(Scene& scene, BoxSource source) { Source(scene) = std::move(source); }

void BlockRenderer::Load(const ContentReader& r) {
    style = r.String("style", style);
    if (!FindStyle(style, look)) r.Fail("style", "unknown block style '" + style + "'");
    // One colour replaces the body only; cap and rim stay those of the style. The single fields
    // below are read afterwards, so they win over both.
    if (r.Has("color")) {
        Color c = r.ColorValue("color");
        look.top = Color::Lerp(c, art::kWhite, 0.12f);
        look.bottom = Color::Lerp(c, art::kShadow, 0.35f);
    }
    look.top = r.ColorValue("topColor", look.top);
    look.bottom = r.ColorValue("bottomColor", look.bottom);
    look.cap = r.ColorValue("capColor", look.cap);
    look.rim = r.ColorValue("rimColor", look.rim);
    look.capHeight = r.Float("capHeight", look.capHeight);
    look.corner = r.Float("corner", look.corner);
    look.stripes = r.Float("stripes", look.stripes);
    center = r.Vector3("center", center);
    if (r.Has("size")) {
        size = r.Vector3("size");
        // Remembered apart from the value, so that a size from the template is never replaced by
        // the box source.
        sized_ = true;
    }
    castShadow = r.Bool("castShadow", castShadow);
    sortingLayer = r.String("sortingLayer", sortingLayer);
    sortingOrder = r.Int("sortingOrder", sortingOrder);
    visible = r.Bool("visible", visible);
}

void BlockRenderer::Start() {
    // Rim and top both at alpha 0 are taken as a look nobody has filled in.
    if (look.rim.a == 0 && look.top.a == 0) FindStyle(style, look);
    // Only y and z are tested, the two sides of the drawn face. The source writes center as well
    // as size.
    if (sized_ || (size.y > 0 && size.z > 0)) return;
    if (const BoxSource& source = Source(scene()); source && source(*gameObject(), center, size)) return;
    Log::Warn(Log::Cat("scenery: block '", gameObject()->name, "' has no size and no box to take it from"));
}

}  // namespace lb

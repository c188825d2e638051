// All of the game's pictures, drawn from code at start-up and packed into a
// few RGBA pages. Large backdrops are kept as separate images (640 x 360, to
// be scaled to the screen). Build() is deterministic: same bytes on every run.
//
// Pixels are premultiplied (see image.h): draw them with the blend
// src * 1 + dst * (1 - src_alpha), e.g. an SDL custom blend mode of
// (ONE, ONE_MINUS_SRC_ALPHA, ADD) for colour and alpha, or upload
// Image::Straight() for the default alpha blend.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/art/image.h"

namespace lb {

struct Sprite {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;  // pixel rect on the page
    /// Drawing origin as a fraction of w and h from the top-left, y down. May lie
    /// outside [0, 1]: outfit pieces pivot on the centre of the head they sit on.
    Vec2 pivot{0.5f, 0.5f};
    /// A second point in the same units: a weapon's muzzle, otherwise equal to pivot.
    Vec2 anchor{0.5f, 0.5f};
    /// 9-slice insets in pixels: left, top, right, bottom. All zero for pictures that do not stretch.
    int border[4] = {0, 0, 0, 0};

    bool Sliced() const { return border[0] || border[1] || border[2] || border[3]; }
};

class SpriteAtlas {
public:
    /// Draws and packs everything (about a tenth of a second on one core).
    static SpriteAtlas Build();

    const Sprite* Find(std::string_view name) const;
    const Image& Page(int i) const { return pages_.at(static_cast<size_t>(i)); }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    /// Sprite names in sorted order.
    std::vector<std::string> Names() const;

    /// Backdrops "bg_0" ... "bg_11"; null when unknown. Each is painted the first time it is
    /// asked for (most runs show two or three), and stays where it is from then on.
    const Image* FindBackdrop(std::string_view name) const;
    std::vector<std::string> BackdropNames() const;
    /// Whether FindBackdrop knows the name, without painting anything.
    static bool HasBackdrop(std::string_view name);

    /// The sprite table and pages as bytes (no backdrops), and back: what the cache on
    /// disk holds. Restore is false, leaving `out` alone, for anything malformed.
    /// Without `pixels` the pages keep their sizes and hold no pixels: enough for
    /// every question but what a sprite looks like.
    void SerializeTable(std::string& out) const;
    static bool RestoreTable(std::string_view bytes, SpriteAtlas& out, bool pixels = true);
    std::vector<Image>& MutablePages() { return pages_; }
    /// False for a table restored without pixels or stripped of them.
    bool HasPixels() const { return !pages_.empty() && !pages_[0].rgba.empty(); }
    /// Lets the page pixels go, keeping their sizes and the sprite table.
    void DropPixels();

    /// A copy of one sprite's pixels.
    Image Extract(const Sprite& s) const;

    /// Every sprite name the game may ask for, in a stable order.
    static const std::vector<std::string>& RequiredNames();
    /// The outfit keys in outfit id order: "classic", "bandana", ...
    static const std::vector<std::string>& OutfitKeys();
    /// The weapon picture names, "weapon_pistol", ...
    static const std::vector<std::string>& WeaponNames();
    static constexpr int kBackdropCount = 12;
    static constexpr int kMenuBackdrop = 11;
    static constexpr int kPagePadding = 2;

private:
    std::map<std::string, Sprite, std::less<>> sprites_;
    std::vector<Image> pages_;
    mutable std::map<std::string, Image, std::less<>> backdrops_;
    mutable std::unique_ptr<std::mutex> backdropsMu_ = std::make_unique<std::mutex>();
};

/// Writes every page, every backdrop and a labelled contact sheet of all sprites as PNGs into `dir`
/// (created if missing). Logs the generation time.
bool DumpAtlas(const std::string& dir);
bool DumpAtlas(const SpriteAtlas& atlas, const std::string& dir);
/// The labelled grid of every sprite on a checkerboard, as used by DumpAtlas.
Image ContactSheet(const SpriteAtlas& atlas);

}  // namespace lb

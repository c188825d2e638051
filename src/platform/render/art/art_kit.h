// Shared drawing helpers of the art generators (internal to this folder).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/render/art/canvas.h"
#include "platform/render/art/palette.h"

namespace lb::art {

/// One generated picture before packing. Points are in pixels of `image`.
struct SpriteArt {
    std::string name;
    Image image;
    Vec2 pivot;
    Vec2 anchor;
    bool hasAnchor = false;
    int border[4] = {0, 0, 0, 0};
};

inline SpriteArt Art(std::string name, Image img, Vec2 pivot) {
    SpriteArt s;
    s.name = std::move(name);
    s.image = std::move(img);
    s.pivot = s.anchor = pivot;
    return s;
}
/// Pivot in the centre.
inline SpriteArt Art(std::string name, Image img) {
    Vec2 c{img.w * 0.5f, img.h * 0.5f};
    return Art(std::move(name), std::move(img), c);
}

struct BackdropArt {
    std::string name;
    Image image;
};

void MakeCharacterArt(std::vector<SpriteArt>& out);
void MakeWeaponArt(std::vector<SpriteArt>& out);
void MakeItemArt(std::vector<SpriteArt>& out);
void MakeUiArt(std::vector<SpriteArt>& out);
void MakeIconArt(std::vector<SpriteArt>& out);
/// Shop and weapon-choice pieces, and their names.
void MakeShopArt(std::vector<SpriteArt>& out);
const std::vector<std::string>& ShopArtNames();
/// The daily missions' kind icons "0" ... "6".
void MakeMissionArt(std::vector<SpriteArt>& out);
void MakeAdArt(std::vector<SpriteArt>& out);
void MakeBackdrops(std::vector<BackdropArt>& out);
/// Backdrop i alone ("bg_i"); empty for an unknown index.
Image MakeBackdrop(int i);

/// Small deterministic generator (same sequence on every platform and build).
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x6D2B79F5u) {}
    uint32_t Next() {
        uint32_t z = (s_ += 0x6D2B79F5u);
        z = (z ^ (z >> 15)) * (z | 1u);
        z ^= z + (z ^ (z >> 7)) * (z | 61u);
        return z ^ (z >> 14);
    }
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

private:
    uint32_t s_;
};

inline Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
inline Color Alpha(Color c, float a) { return c.WithAlpha(a); }

/// Top-lit vertical gradient of a ramp over [y0, y1].
inline Paint Lit(const Ramp& r, float y0, float y1) {
    return Paint::Linear({0, y0}, {0, y1}, {{0.0f, r.light}, {0.45f, r.base}, {1.0f, r.dark}});
}
/// The same over a path's bounds.
inline Paint Lit(const Ramp& r, const Path& p) {
    Vec2 mn, mx;
    p.Bounds(mn, mx);
    return Lit(r, mn.y, mx.y);
}
inline Paint VGrad(float y0, float y1, Color top, Color bottom) { return Paint::Linear({0, y0}, {0, y1}, top, bottom); }

/// A sprite made of parts sharing one ink outline: the union of all solid parts
/// is outlined first, then the parts and their details are painted in order.
class Figure {
public:
    explicit Figure(float outline) : outline_(outline) {}
    /// A solid piece that belongs to the silhouette.
    Figure& Part(const Path& p, const Paint& paint, FillRule rule = FillRule::NonZero);
    /// A solid stroked piece (tubes, wires, guards).
    Figure& Wire(const Path& p, const Paint& paint, float width, LineCap cap = LineCap::Round);
    /// Paint on top that does not grow the silhouette (highlights, stripes, glows).
    Figure& Detail(const Path& p, const Paint& paint, BlendMode blend = BlendMode::Normal,
                   FillRule rule = FillRule::NonZero);
    /// An inner line, usually a darker shade of the part it sits on.
    Figure& Line(const Path& p, const Paint& paint, float width, LineCap cap = LineCap::Round);
    /// Grows the outline silhouette by a shape without painting it.
    Figure& Silhouette(const Path& p);
    void Draw(Canvas& cv) const;

private:
    struct Op {
        Path path;
        Paint paint;
        FillRule rule;
        BlendMode blend;
        float stroke;  // > 0: stroke of this width
        LineCap cap;
        bool solid;    // part of the outlined silhouette
        bool paintIt;
    };
    float outline_;
    std::vector<Op> ops_;
};

/// Points on a circle, clockwise on screen, starting at angle a0.
std::vector<Vec2> CirclePoints(Vec2 c, float r, int n = 128, float a0 = 0);
/// Keeps the part of a convex polygon on the side of the line through `p` that `n` points away from.
std::vector<Vec2> ClipHalfPlane(const std::vector<Vec2>& poly, Vec2 p, Vec2 n);
/// Polygon path helper.
inline Path Poly(const std::vector<Vec2>& pts) { Path p; p.Polygon(pts); return p; }
inline Path Smooth(const std::vector<Vec2>& pts) { Path p; p.SmoothPolygon(pts); return p; }
inline Path CirclePath(Vec2 c, float r) { Path p; p.Circle(c, r); return p; }
inline Path EllipsePath(Vec2 c, float rx, float ry) { Path p; p.Ellipse(c, rx, ry); return p; }
inline Path RectPath(float x, float y, float w, float h, float r = 0) {
    Path p;
    if (r > 0) p.RoundRect(x, y, w, h, r); else p.Rect(x, y, w, h);
    return p;
}
inline Path LinePath(std::initializer_list<Vec2> pts) { Path p; p.Polygon(pts, false); return p; }
inline Path Seg(Vec2 a, Vec2 b) { Path p; p.MoveTo(a).LineTo(b); return p; }
/// A path under a transform.
inline Path Xf(const Path& p, const Affine& m) { Path o; o.Append(p, m); return o; }
inline Affine Around(Vec2 c, float radians) {
    return Affine::Translation(c.x, c.y) * Affine::Rotation(radians) * Affine::Translation(-c.x, -c.y);
}

/// Diagonal stripes (every other band of width `period` / 2) clipped to a rectangle.
Path StripesIn(float x, float y, float w, float h, float period, float slant = 1.0f);

/// Draws `paint` into a fresh image of the given size.
Image Render(int w, int h, const std::function<void(Canvas&)>& paint);
/// Puts the soft drop shadow of the style under the image (needs transparent margins).
void AddShadow(Image& img, float drop, float blur, float alpha = kShadowAlpha);
/// Adds a soft outer glow of a colour under the image.
void AddGlow(Image& img, Color c, float blur, float strength);
/// Crops to the visible pixels plus `margin`, moving the given points along.
void Trim(SpriteArt& s, int margin = 2);

}  // namespace lb::art

// An anti-aliased vector rasterizer drawing into an Image.
//
// Coverage is the exact area of each pixel inside the (flattened) path,
// accumulated from signed edge areas, so edges get smooth analytic AA. Paths
// are flattened after the transform, so curves stay smooth at any scale.
// Coordinates are pixels, y down, pixel centres at +0.5. Gradients are
// dithered so soft skies do not band.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/art/image.h"

namespace lb {

/// 2D affine map: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    /// this * o applies o first, then this.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    Affine Inverse() const;
    /// Geometric mean of the axis scales; used to pick flattening tolerances.
    float MeanScale() const;

    static Affine Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Rotation(float radians);
};

enum class FillRule {
    NonZero,
    EvenOdd,
    Union,  // every closed contour counts as solid regardless of its direction
};
enum class LineCap { Round, Butt };
enum class BlendMode {
    Normal,  // source over
    Add,     // glows
    Atop,    // paint only where the target already has alpha, keep its alpha
    Erase,   // remove target alpha by the source's alpha
};

struct GradientStop {
    float t;
    Color color;
};

/// What a fill is painted with. Gradient geometry is in the user space current at the time of the fill.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color color = Color::White();
    Vec2 p0, p1;        // linear: from p0 (t = 0) to p1 (t = 1); radial: centre p0
    float radius = 1;   // radial: t = 1 at this distance
    std::vector<GradientStop> stops;

    Paint() = default;
    Paint(Color c) : color(c) {}  // NOLINT: a colour is a solid paint
    static Paint Linear(Vec2 from, Vec2 to, std::initializer_list<GradientStop> stops);
    static Paint Linear(Vec2 from, Vec2 to, Color a, Color b) { return Linear(from, to, {{0, a}, {1, b}}); }
    static Paint Radial(Vec2 centre, float radius, std::initializer_list<GradientStop> stops);
    static Paint Radial(Vec2 centre, float radius, Color inner, Color outer) {
        return Radial(centre, radius, {{0, inner}, {1, outer}});
    }
};

class Path {
public:
    Path& MoveTo(Vec2 p);
    Path& LineTo(Vec2 p);
    Path& QuadTo(Vec2 c, Vec2 p);
    Path& CubicTo(Vec2 c1, Vec2 c2, Vec2 p);
    /// Circular arc around `centre` from angle a0 to a1 (radians, y down so positive turns clockwise on screen).
    /// Joins the current contour with a line, or starts one if none is open.
    Path& ArcTo(Vec2 centre, float radius, float a0, float a1);
    Path& Close();

    Path& MoveTo(float x, float y) { return MoveTo({x, y}); }
    Path& LineTo(float x, float y) { return LineTo({x, y}); }

    Path& Rect(float x, float y, float w, float h);
    Path& RoundRect(float x, float y, float w, float h, float r);
    /// Corner radii top-left, top-right, bottom-right, bottom-left.
    Path& RoundRect(float x, float y, float w, float h, float tl, float tr, float br, float bl);
    Path& Circle(Vec2 c, float r);
    Path& Ellipse(Vec2 c, float rx, float ry);
    Path& Polygon(std::initializer_list<Vec2> pts, bool close = true);
    Path& Polygon(const std::vector<Vec2>& pts, bool close = true);
    /// A closed polygon through the points with smooth (Catmull-Rom) curves.
    Path& SmoothPolygon(const std::vector<Vec2>& pts, bool close = true);
    /// Star with n points; `rotation` 0 puts the first point straight up.
    Path& Star(Vec2 c, float outer, float inner, int n, float rotation = 0);
    /// A capsule between two points (a thick round-ended segment).
    Path& Capsule(Vec2 a, Vec2 b, float radius);
    Path& Append(const Path& other, const Affine& m = {});

    bool Empty() const { return verbs_.empty(); }
    /// Bounds of the control points (a safe superset of the shape).
    void Bounds(Vec2& min, Vec2& max) const;

    /// Polylines of the path under `m`, curves split until within `tolerance` pixels.
    void Flatten(const Affine& m, float tolerance, std::vector<std::vector<Vec2>>& contours,
                 std::vector<bool>& closed) const;
    /// The outline of a stroke of the given width along this path, as closed contours to be
    /// filled with FillRule::NonZero. Joins are always round.
    Path Stroked(float width, LineCap cap = LineCap::Round, float tolerance = 0.05f) const;

private:
    enum class Verb : uint8_t { Move, Line, Cubic, Close };
    std::vector<Verb> verbs_;
    std::vector<Vec2> pts_;
    Vec2 start_, cur_;
    bool open_ = false;
};

class Canvas {
public:
    explicit Canvas(Image& target);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Image& Target() { return *img_; }
    int Width() const { return img_->w; }
    int Height() const { return img_->h; }

    /// Saves transform, opacity, blend mode and clip.
    void Save();
    void Restore();
    void Translate(float x, float y) { Concat(Affine::Translation(x, y)); }
    void Rotate(float radians) { Concat(Affine::Rotation(radians)); }
    void Scale(float sx, float sy) { Concat(Affine::Scaling(sx, sy)); }
    void Scale(float s) { Scale(s, s); }
    void Concat(const Affine& m) { st_.m = st_.m * m; }
    void SetTransform(const Affine& m) { st_.m = m; }
    const Affine& Transform() const { return st_.m; }
    /// Multiplies the opacity of everything drawn until Restore.
    void MultiplyOpacity(float a) { st_.opacity *= a; }
    void SetBlend(BlendMode b) { st_.blend = b; }
    /// Intersects the clip with the path (anti-aliased).
    void ClipPath(const Path& path, FillRule rule = FillRule::NonZero);

    void Fill(const Path& path, const Paint& paint, FillRule rule = FillRule::NonZero);
    void Stroke(const Path& path, const Paint& paint, float width, LineCap cap = LineCap::Round);
    void Clear(Color c = Color::Clear());

private:
    struct State {
        Affine m;
        float opacity = 1;
        BlendMode blend = BlendMode::Normal;
        std::shared_ptr<std::vector<uint8_t>> clip;  // w * h coverage, null = no clip
    };
    template <class SpanFn>
    void Rasterize(const Path& path, FillRule rule, SpanFn&& fn);

    Image* img_;
    State st_;
    std::vector<State> stack_;
    std::vector<float> area_;
    std::vector<int32_t> cover_;
};

}  // namespace lb

/*
 * A software painter for antialiased vector shapes on a premultiplied RGBA image. Path records
 * move, line, cubic and close verbs, and its shape builders reduce to those. Fill prepares the
 * paint's colours and picks a specialised row function; Rasterize flattens the path through the
 * current transform, accumulates edge coverage in a scratch buffer and passes each touched row to
 * that function. Stroke turns a line into an outline and fills it, and ClipPath sends the same
 * coverage into a mask that later fills multiply by. Transform, opacity, blend mode and clip live
 * in one state that Save and Restore stack.
 */
#include "platform/render/art/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lb {

namespace {
// Row shaders get coverage as integers, kFullCover meaning fully inside.
constexpr int kFullCover = 4096;
// Turns integer coverage back into 0..1; 2048 becomes 0.5.
constexpr float kCoverToUnit = 1.0f / kFullCover;
constexpr float kFlattenTolerance = 0.03f;  // device pixels; chords cut inside curves, so keep it small

// The sign gives the turn from a to b: with y pointing down, positive is clockwise on screen. The
// stroker uses it to tell the inside of a bend from the outside.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Deterministic per-pixel noise in [-0.5, 0.5) used to dither gradients, so
// soft skies do not band when the backdrops are scaled up. A 64 x 64 tile of
// hashed values is plenty and costs one load per pixel.
struct DitherTile {
    float v[64 * 64] = {};
    constexpr DitherTile() {
        for (uint32_t i = 0; i < 64 * 64; ++i) {
            // The low six bits of i are the column and the rest the row; each is multiplied by its
            // own odd constant so neighbours get unrelated values.
            uint32_t h = (i & 63) * 0x9E3779B1u ^ (i >> 6) * 0x85EBCA77u;
            h ^= h >> 15; h *= 0x2C1B3C6Du; h ^= h >> 12;
            // Sixteen bits divided by 65536 stay below 1, which makes the upper end of the range
            // exclusive.
            v[i] = static_cast<float>(h & 0xFFFF) / 65536.0f - 0.5f;
        }
    }
};
constexpr DitherTile kDither;  // built at compile time, so usable from any static initialiser
// The masks wrap coordinates into the tile: (70, 3) reads column 6 of row 3, entry 198.
inline float Dither(int x, int y) { return kDither.v[((y & 63) << 6) | (x & 63)]; }

float SignedArea(const std::vector<Vec2>& c) {
    float a = 0;
    // The modulo joins the last point to the first, so an open contour is measured as if closed.
    // The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives +1; the reverse order gives
    // -1.
    for (size_t i = 0, n = c.size(); i < n; ++i) a += Cross(c[i], c[(i + 1) % n]);
    return a * 0.5f;
}
}  // namespace

// ---------------------------------------------------------------------------
// Affine

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    // A transform squashed flat has no inverse, so a default Affine is returned instead of
    // dividing by almost zero.
    if (std::fabs(det) < 1e-12f) return {};
    float id = 1.0f / det;
    return {d * id, -b * id, -c * id, a * id, (c * f - d * e) * id, (b * e - a * f) * id};
}

// The square root of the area factor: scaling by 2 and 8 gives 4. The absolute value lets mirrored
// transforms work too.
float Affine::MeanScale() const { return std::sqrt(std::fabs(a * d - b * c)); }

Affine Affine::Rotation(float r) {
    float cs = std::cos(r), sn = std::sin(r);
    // With y down, a positive angle turns clockwise on screen: a quarter turn takes (1, 0) to (0,
    // 1).
    return {cs, sn, -sn, cs, 0, 0};
}

// ---------------------------------------------------------------------------
// Paint

Paint Paint::Linear(Vec2 from, Vec2 to, std::initializer_list<GradientStop> stops) {
    Paint p;
    p.kind = Kind::Linear;
    p.p0 = from;
    p.p1 = to;
    p.stops = stops;
    return p;
}

Paint Paint::Radial(Vec2 centre, float radius, std::initializer_list<GradientStop> stops) {
    Paint p;
    p.kind = Kind::Radial;
    p.p0 = centre;
    p.radius = radius;
    p.stops = stops;
    return p;
}

// ---------------------------------------------------------------------------
// Path

Path& Path::MoveTo(Vec2 p) {
    verbs_.push_back(Verb::Move);
    pts_.push_back(p);
    // start_ is remembered because Close returns the pen there.
    start_ = cur_ = p;
    open_ = true;
    return *this;
}

Path& Path::LineTo(Vec2 p) {
    // With no contour open there is nothing to draw from, so the first point only places the pen.
    // This also guarantees that Flatten meets a Move before a Line.
    if (!open_) return MoveTo(p);
    verbs_.push_back(Verb::Line);
    pts_.push_back(p);
    cur_ = p;
    return *this;
}

Path& Path::QuadTo(Vec2 c, Vec2 p) {
    if (!open_) MoveTo(cur_);
    Vec2 p0 = cur_;
    // Raises the quadratic to an equal cubic, so only one curve verb exists. Each control point
    // lies two thirds of the way from an end to c: ends 0 and 6 with c = 3 give 2 and 4.
    return CubicTo(p0 + (c - p0) * (2.0f / 3.0f), p + (c - p) * (2.0f / 3.0f), p);
}

Path& Path::CubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
    if (!open_) MoveTo(cur_);
    verbs_.push_back(Verb::Cubic);
    pts_.push_back(c1);
    pts_.push_back(c2);
    pts_.push_back(p);
    cur_ = p;
    return *this;
}

Path& Path::ArcTo(Vec2 c, float r, float a0, float a1) {
    Vec2 s = c + Vec2{std::cos(a0), std::sin(a0)} * r;
    // An open contour is joined to the arc's start by a straight line. RoundRect and Capsule get
    // their straight sides this way.
    if (open_) LineTo(s); else MoveTo(s);
    // A zero radius leaves just the point, which gives RoundRect its square corners.
    if (r <= 0) return *this;
    float sweep = a1 - a0;
    // At most a quarter turn per cubic. The small subtraction absorbs rounding, so an exact
    // quarter turn isn't split in two.
    int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi * 0.5f) - 1e-4f)));
    float th = sweep / n;
    // The tangent length at which a cubic follows a circle closely: about 0.5523 for a quarter
    // turn of radius 1. Its sign follows the sweep, so backward arcs work with the same formula.
    float k = 4.0f / 3.0f * std::tan(th * 0.25f) * r;
    for (int i = 0; i < n; ++i) {
        float t0 = a0 + th * i, t1 = t0 + th;
        Vec2 u0{std::cos(t0), std::sin(t0)}, u1{std::cos(t1), std::sin(t1)};
        Vec2 p0 = c + u0 * r, p1 = c + u1 * r;
        CubicTo(p0 + Vec2{-u0.y, u0.x} * k, p1 - Vec2{-u1.y, u1.x} * k, p1);
    }
    return *this;
}

Path& Path::Close() {
    if (!open_) return *this;
    verbs_.push_back(Verb::Close);
    // The pen goes back to the contour's start, and a curve added next begins a new contour there.
    cur_ = start_;
    open_ = false;
    return *this;
}

Path& Path::Rect(float x, float y, float w, float h) {
    return MoveTo(x, y).LineTo(x + w, y).LineTo(x + w, y + h).LineTo(x, y + h).Close();
}

Path& Path::RoundRect(float x, float y, float w, float h, float r) { return RoundRect(x, y, w, h, r, r, r, r); }

Path& Path::RoundRect(float x, float y, float w, float h, float tl, float tr, float br, float bl) {
    // A radius may take at most half the shorter side, or opposite corners would overlap: a 40 x
    // 20 box caps them at 10.
    float m = std::min(w, h) * 0.5f;
    tl = std::clamp(tl, 0.0f, m); tr = std::clamp(tr, 0.0f, m);
    br = std::clamp(br, 0.0f, m); bl = std::clamp(bl, 0.0f, m);
    if (open_) Close();
    open_ = false;
    // Corners run clockwise from the top left, the same direction as Rect and Ellipse, so under
    // the non-zero rule overlapping shapes add up instead of cutting holes.
    ArcTo({x + tl, y + tl}, tl, kPi, kPi * 1.5f);
    ArcTo({x + w - tr, y + tr}, tr, -kPi * 0.5f, 0);
    ArcTo({x + w - br, y + h - br}, br, 0, kPi * 0.5f);
    ArcTo({x + bl, y + h - bl}, bl, kPi * 0.5f, kPi);
    return Close();
}

Path& Path::Circle(Vec2 c, float r) { return Ellipse(c, r, r); }

Path& Path::Ellipse(Vec2 c, float rx, float ry) {
    if (open_) Close();
    // The quarter-circle tangent length for radius 1, the value ArcTo's formula gives for a
    // quarter turn.
    const float k = 0.5522847498f;
    MoveTo(c.x + rx, c.y);
    CubicTo({c.x + rx, c.y + ry * k}, {c.x + rx * k, c.y + ry}, {c.x, c.y + ry});
    CubicTo({c.x - rx * k, c.y + ry}, {c.x - rx, c.y + ry * k}, {c.x - rx, c.y});
    CubicTo({c.x - rx, c.y - ry * k}, {c.x - rx * k, c.y - ry}, {c.x, c.y - ry});
    CubicTo({c.x + rx * k, c.y - ry}, {c.x + rx, c.y - ry * k}, {c.x + rx, c.y});
    return Close();
}

Path& Path::Polygon(std::initializer_list<Vec2> pts, bool close) { return Polygon(std::vector<Vec2>(pts), close); }

Path& Path::Polygon(const std::vector<Vec2>& pts, bool close) {
    if (pts.empty()) return *this;
    if (open_) Close();
    MoveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) LineTo(pts[i]);
    // Left open, the contour can be extended by further LineTo or CubicTo calls.
    if (close) Close();
    return *this;
}

Path& Path::SmoothPolygon(const std::vector<Vec2>& p, bool close) {
    const size_t n = p.size();
    // Fewer than three points have no bend to smooth, so they are joined by straight lines.
    if (n < 3) return Polygon(p, close);
    if (open_) Close();
    auto at = [&](long i) {
        // The second modulo brings negative indices into range: -1 becomes n - 1, the last point.
        // An open curve repeats its end points instead.
        if (close) return p[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
        return p[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))];
    };
    MoveTo(p[0]);
    const long segs = close ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long i = 0; i < segs; ++i) {
        Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // A Catmull-Rom segment written as a cubic: the curve passes through each point, heading
        // parallel to the line between its two neighbours. With neighbours at 0 and 12 and the
        // point at 6, the first control lands at 8.
        CubicTo(p1 + (p2 - p0) * (1.0f / 6.0f), p2 - (p3 - p1) * (1.0f / 6.0f), p2);
    }
    if (close) Close();
    return *this;
}

Path& Path::Star(Vec2 c, float outer, float inner, int n, float rotation) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n * 2; ++i) {
        // The quarter turn subtracted puts the first outer tip straight up when rotation is 0;
        // outer and inner points then alternate every 180 / n degrees.
        float a = rotation - kPi * 0.5f + kPi * i / n;
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return Polygon(pts);
}

Path& Path::Capsule(Vec2 a, Vec2 b, float r) {
    if (open_) Close();
    Vec2 d = b - a;
    // Coinciding ends have no direction, so the angle falls back to 0 and the two half circles
    // form a full one.
    float th = (d.SqrMagnitude() > 1e-12f) ? std::atan2(d.y, d.x) : 0.0f;
    open_ = false;
    ArcTo(b, r, th - kPi * 0.5f, th + kPi * 0.5f);
    ArcTo(a, r, th + kPi * 0.5f, th + kPi * 1.5f);
    return Close();
}

Path& Path::Append(const Path& o, const Affine& m) {
    if (open_) Close();
    // Points are stored without markers, so this index must advance by exactly what each verb
    // uses: one for Move and Line, three for Cubic, none for Close.
    size_t pi = 0;
    for (Verb v : o.verbs_) {
        switch (v) {
            case Verb::Move: MoveTo(m.Apply(o.pts_[pi++])); break;
            case Verb::Line: LineTo(m.Apply(o.pts_[pi++])); break;
            case Verb::Cubic:
                CubicTo(m.Apply(o.pts_[pi]), m.Apply(o.pts_[pi + 1]), m.Apply(o.pts_[pi + 2]));
                pi += 3;
                break;
            case Verb::Close: Close(); break;
        }
    }
    // The last contour ends closed even if the source left it open.
    if (open_) Close();
    return *this;
}

void Path::Bounds(Vec2& mn, Vec2& mx) const {
    mn = {1e30f, 1e30f};
    mx = {-1e30f, -1e30f};
    // Control points count as well. A cubic stays within the hull of its points, so the box
    // encloses the shape but can be larger than it.
    for (Vec2 p : pts_) {
        mn.x = std::min(mn.x, p.x); mn.y = std::min(mn.y, p.y);
        mx.x = std::max(mx.x, p.x); mx.y = std::max(mx.y, p.y);
    }
    // An empty path yields a zero box rather than the huge starting values.
    if (pts_.empty()) mn = mx = {};
}

void Path::Flatten(const Affine& m, float tol, std::vector<std::vector<Vec2>>& contours,
                   std::vector<bool>& closed) const {
    contours.clear();
    closed.clear();
    size_t pi = 0;
    std::vector<Vec2>* cur = nullptr;
    for (Verb v : verbs_) {
        switch (v) {
            case Verb::Move:
                contours.emplace_back();
                closed.push_back(false);
                // Taken anew for each contour, because growing the outer vector can move the
                // earlier ones.
                cur = &contours.back();
                cur->push_back(m.Apply(pts_[pi++]));
                break;
            case Verb::Line: cur->push_back(m.Apply(pts_[pi++])); break;
            case Verb::Cubic: {
                Vec2 p0 = cur->back();
                Vec2 p1 = m.Apply(pts_[pi]), p2 = m.Apply(pts_[pi + 1]), p3 = m.Apply(pts_[pi + 2]);
                pi += 3;
                // The larger second difference measures how far the curve bends from a straight
                // line, and the error falls with the square of the step count. A difference of 3
                // at tolerance 0.03 gives sqrt(75), so 9 steps. Points are transformed first, so
                // the tolerance is in output units.
                float dd = std::max((p0 - p1 * 2 + p2).Magnitude(), (p1 - p2 * 2 + p3).Magnitude());
                int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75f * dd / tol))), 1, 512);
                for (int i = 1; i <= n; ++i) {
                    float t = static_cast<float>(i) / n, u = 1 - t;
                    cur->push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
                }
                break;
            }
            case Verb::Close: closed.back() = true; break;
        }
    }
}

Path Path::Stroked(float width, LineCap cap, float tol) const {
    // Each contour becomes one outline (open) or two loops (closed): the offset
    // polylines on both sides with round outer joins. Inner joins pivot through
    // the vertex; the small loops that makes are harmless under the non-zero rule.
    Path out;
    const float hw = width * 0.5f;
    // A zero or negative width has no outline, and returning here also keeps hw from dividing by
    // zero below.
    if (hw <= 0) return out;
    std::vector<std::vector<Vec2>> contours;
    std::vector<bool> closed;
    Flatten({}, tol, contours, closed);
    // Enough segments for a full circle that each chord strays from the arc by no more than tol: a
    // half width of 5 and tol 0.015 give 41. The inner limit keeps acos in its domain when the
    // stroke is thinner than the tolerance.
    const int discSegs = std::clamp(static_cast<int>(std::ceil(kPi / std::acos(std::max(-1.0f, 1 - tol / hw)))), 8, 96);
    const float stepAngle = 2 * kPi / discSegs;

    // Appends points on the arc around c from offset a to offset b turning by `sweep`.
    auto arc = [&](std::vector<Vec2>& o, Vec2 c, Vec2 a, float sweep) {
        int k = static_cast<int>(std::ceil(std::fabs(sweep) / stepAngle));
        float a0 = std::atan2(a.y, a.x);
        // Emits only the points strictly between the ends; callers push both ends themselves.
        for (int j = 1; j < k; ++j) {
            float t = a0 + sweep * j / k;
            o.push_back(c + Vec2{std::cos(t), std::sin(t)} * hw);
        }
    };

    for (size_t ci = 0; ci < contours.size(); ++ci) {
        std::vector<Vec2> pts;
        // Coinciding neighbours are dropped, since a segment without length has no direction or
        // normal.
        for (Vec2 p : contours[ci])
            if (pts.empty() || (p - pts.back()).SqrMagnitude() > 1e-8f) pts.push_back(p);
        const bool isClosed = closed[ci] && pts.size() > 2;
        // A contour that ends on its own start would otherwise have a zero-length closing segment.
        if (isClosed && (pts.front() - pts.back()).SqrMagnitude() < 1e-8f) pts.pop_back();
        if (pts.size() < 2) {
            // A lone point still shows as a dot under round caps, and as nothing under other caps.
            if (!pts.empty() && cap == LineCap::Round) out.Circle(pts[0], hw);
            continue;
        }
        const size_t n = pts.size();
        // A closed contour has one extra segment, from the last point back to the first.
        const size_t segs = isClosed ? n : n - 1;
        std::vector<Vec2> dir(segs), nrm(segs);
        for (size_t i = 0; i < segs; ++i) {
            dir[i] = (pts[(i + 1) % n] - pts[i]).Normalized();
            nrm[i] = Vec2{-dir[i].y, dir[i].x} * hw;
        }
        // One side of the stroke: s = +1 follows the normal, -1 the opposite.
        auto side = [&](float s) {
            std::vector<Vec2> o;
            if (!isClosed) o.push_back(pts[0] + nrm[0] * s);
            const size_t first = isClosed ? 0 : 1, last = isClosed ? n : n - 1;
            for (size_t i = first; i < last; ++i) {
                // For a closed contour the first vertex wraps round to the last segment as its
                // predecessor.
                const size_t prev = (i + segs - 1) % segs, cur = i % segs;
                Vec2 v = pts[i], a = nrm[prev] * s, b = nrm[cur] * s;
                float turn = Cross(dir[prev], dir[cur]);
                float dot = Vec2::Dot(dir[prev], dir[cur]);
                o.push_back(v + a);
                if (std::fabs(turn) < 1e-6f && dot > 0) continue;  // straight on: a == b
                bool outer = s * turn < 0 || (std::fabs(turn) < 1e-6f && s > 0);
                if (outer) {
                    // The signed angle from one offset to the next. At a right-hand corner the
                    // left side sweeps a quarter turn around the outside of the bend.
                    float sweep = std::atan2(Cross(a, b), Vec2::Dot(a, b));
                    if (std::fabs(turn) < 1e-6f) sweep = kPi;
                    arc(o, v, a, sweep);
                } else {
                    o.push_back(v);
                }
                o.push_back(v + b);
            }
            if (!isClosed) o.push_back(pts[n - 1] + nrm[segs - 1] * s);
            return o;
        };
        std::vector<Vec2> left = side(1), right = side(-1);
        if (isClosed) {
            out.Polygon(left);
            // Reversed so the two loops wind in opposite directions and the area between them is
            // filled while the middle stays empty.
            std::reverse(right.begin(), right.end());
            out.Polygon(right);
            continue;
        }
        std::vector<Vec2> o = left;
        auto capAt = [&](Vec2 c, Vec2 from, Vec2 forward) {
            if (cap != LineCap::Round) return;
            // Half turn from `from` through the forward direction to -from.
            float cr = Cross(from, forward);
            // Both directions end at the opposite offset, but only one goes round the tip. The
            // sign of the cross product picks the one through `forward`.
            arc(o, c, from, cr > 0 ? kPi : -kPi);
        };
        capAt(pts[n - 1], nrm[segs - 1], dir[segs - 1]);
        // The outline goes up the left side, round the end and back down the right, so the right
        // side is walked in reverse. Without round caps the polygon's own edges square off the
        // ends.
        for (size_t i = right.size(); i-- > 0;) o.push_back(right[i]);
        capAt(pts[0], nrm[0] * -1.0f, dir[0] * -1.0f);
        out.Polygon(o);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Canvas

Canvas::Canvas(Image& target) : img_(&target) {}
Canvas::~Canvas() = default;

void Canvas::Save() { stack_.push_back(st_); }

void Canvas::Restore() {
    // An unmatched Restore leaves the state as it is.
    if (stack_.empty()) return;
    st_ = stack_.back();
    stack_.pop_back();
}

void Canvas::Clear(Color c) {
    // Stored premultiplied like the rest of the image. Transform, clip, opacity and blend mode are
    // ignored, and every pixel is overwritten.
    uint8_t px[4] = {static_cast<uint8_t>(std::lround(mathf::Clamp01(c.r) * c.a * 255)),
                     static_cast<uint8_t>(std::lround(mathf::Clamp01(c.g) * c.a * 255)),
                     static_cast<uint8_t>(std::lround(mathf::Clamp01(c.b) * c.a * 255)),
                     static_cast<uint8_t>(std::lround(mathf::Clamp01(c.a) * 255))};
    for (size_t i = 0; i < img_->rgba.size(); i += 4)
        for (int k = 0; k < 4; ++k) img_->rgba[i + k] = px[k];
}

// Calls fn(y, x0, x1, cov) for each row with some coverage. cov is indexed by absolute x, is
// reused for the next row, and may hold zeros between x0 and x1.
template <class SpanFn>
void Canvas::Rasterize(const Path& path, FillRule rule, SpanFn&& fn) {
    // Exact area coverage: every edge adds its signed area to the cells it
    // crosses, a prefix sum along each row then gives the winding-weighted
    // coverage. Interiors follow the fill rule exactly; where edges of
    // overlapping shapes share a pixel the coverage is their clamped sum.
    const int W = img_->w, H = img_->h;
    if (W <= 0 || H <= 0 || path.Empty()) return;

    std::vector<std::vector<Vec2>> contours;
    std::vector<bool> closed;
    path.Flatten(st_.m, kFlattenTolerance, contours, closed);
    float xmin = 1e30f, xmax = -1e30f, ymin = 1e30f, ymax = -1e30f;
    for (auto& c : contours) {
        for (Vec2 p : c) {
            // One infinite or NaN point drops the whole path, because such values can't be
            // converted to pixel indices.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
            xmin = std::min(xmin, p.x); xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y); ymax = std::max(ymax, p.y);
        }
    }
    if (xmin >= W || xmax <= 0 || ymin >= H || ymax <= 0) return;
    // Work is limited to the overlap of the path's box and the image, so small shapes cost little
    // on a large canvas.
    const int bx0 = std::max(0, static_cast<int>(std::floor(xmin)));
    const int bx1 = std::min(W, static_cast<int>(std::ceil(xmax)));
    const int by0 = std::max(0, static_cast<int>(std::floor(ymin)));
    const int by1 = std::min(H, static_cast<int>(std::ceil(ymax)));
    if (bx1 <= bx0 || by1 <= by0) return;
    const int bw = bx1 - bx0, bh = by1 - by0;
    // The two spare cells catch edges lying exactly on the right border, which write to row[bw]
    // and row[bw + 1].
    const size_t stride = static_cast<size_t>(bw) + 2;
    area_.assign(stride * bh, 0.0f);
    const float lw = static_cast<float>(bw);

    // One edge in buffer space (x already inside [0, bw]).
    auto line = [&](Vec2 p0, Vec2 p1, float dir) {
        // A horizontal edge spans no height, so it adds nothing to a row's winding.
        if (p0.y == p1.y) return;
        // Edges are always walked downwards; flipping dir keeps the original orientation in the
        // sign.
        if (p0.y > p1.y) { std::swap(p0, p1); dir = -dir; }
        if (p1.y <= 0 || p0.y >= bh) return;
        const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
        float x = p0.x;
        // An edge that begins above the buffer is moved along its slope to where it enters row 0.
        if (p0.y < 0) x -= p0.y * dxdy;
        const int yStart = std::max(0, static_cast<int>(p0.y));
        const int yEnd = std::min(bh, static_cast<int>(std::ceil(p1.y)));
        for (int y = yStart; y < yEnd; ++y) {
            float* row = area_.data() + static_cast<size_t>(y) * stride;
            const float dy = std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
            float xnext = x + dxdy * dy;
            xnext = std::clamp(xnext, 0.0f, lw);  // float drift only
            const float d = dy * dir;
            float xa = x < xnext ? x : xnext, xb = x < xnext ? xnext : x;
            const float xaf = std::floor(xa);
            const int xai = static_cast<int>(xaf);
            const int xbi = static_cast<int>(std::ceil(xb));
            if (xbi <= xai + 1) {
                // The edge stays within one pixel column, so its mean position splits d between
                // that cell and the next. A full-height vertical edge at x = 2.25 adds 0.75 to
                // cell 2 and 0.25 to cell 3, and the running sum reads 0.75, then 1.
                const float xmf = 0.5f * (x + xnext) - xaf;
                row[xai] += d - d * xmf;
                row[xai + 1] += d * xmf;
            } else {
                // The edge crosses several columns. The shares always total d: from 0 to 3 over a
                // full row they are 1/6, 1/3, 1/3 and 1/6, which sum along the row to 1/6, 1/2,
                // 5/6 and 1.
                const float s = 1.0f / (xb - xa);
                const float x0f = xa - xaf;
                const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
                const float x1f = xb - static_cast<float>(xbi) + 1;
                const float am = 0.5f * s * x1f * x1f;
                row[xai] += d * a0;
                if (xbi == xai + 2) {
                    row[xai + 1] += d * (1 - a0 - am);
                } else {
                    const float a1 = s * (1.5f - x0f);
                    row[xai + 1] += d * (a1 - a0);
                    for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += d * s;
                    const float a2 = a1 + static_cast<float>(xbi - xai - 3) * s;
                    row[xbi - 1] += d * (1 - a2 - am);
                }
                row[xbi] += d * am;
            }
            x = xnext;
        }
    };
    // Splits an edge where it leaves [0, bw] horizontally; outside parts run along the border,
    // which keeps the winding of everything inside.
    auto edge = [&](Vec2 p, Vec2 q, float dir) {
        p = {p.x - bx0, p.y - by0};
        q = {q.x - bx0, q.y - by0};
        // Split positions along the edge: the start, up to two border crossings, and the end. From
        // x = -5 to 15 with bw = 10 they are 0, 0.25, 0.75 and 1.
        float ts[4] = {0, 0, 0, 1};
        int n = 1;
        for (float bound : {0.0f, lw}) {
            if ((p.x - bound) * (q.x - bound) < 0) ts[n++] = (bound - p.x) / (q.x - p.x);
        }
        ts[n++] = 1;
        // The left border is tested first, but an edge running leftwards meets the right one
        // first.
        if (n == 4 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
        Vec2 a = p;
        for (int i = 1; i < n; ++i) {
            Vec2 b = p + (q - p) * ts[i];
            // The last piece ends on the exact point, not a recomputed one, so adjoining edges
            // meet without a gap.
            if (i == n - 1) b = q;
            line({std::clamp(a.x, 0.0f, lw), a.y}, {std::clamp(b.x, 0.0f, lw), b.y}, dir);
            a = b;
        }
    };
    for (auto& c : contours) {
        if (c.size() < 2) continue;
        // Union turns every contour to the same orientation, so one drawn the other way round adds
        // area instead of cutting a hole.
        float dir = (rule == FillRule::Union && SignedArea(c) < 0) ? -1.0f : 1.0f;
        // The modulo closes each contour for filling, whether or not the path closed it.
        for (size_t i = 0, n = c.size(); i < n; ++i) edge(c[i], c[(i + 1) % n], dir);
    }

    cover_.resize(static_cast<size_t>(W) + 1);
    const bool evenOdd = rule == FillRule::EvenOdd;
    for (int y = 0; y < bh; ++y) {
        const float* row = area_.data() + static_cast<size_t>(y) * stride;
        float acc = 0;
        int32_t* cov = cover_.data() + bx0;
        if (evenOdd) {
            for (int x = 0; x < bw; ++x) {
                acc += row[x];
                float a = std::fabs(acc);
                // Folds the winding into a 0..1 wave: 1 stays 1, 1.5 becomes 0.5 and 2 becomes 0,
                // so edges stay smooth under this rule too.
                a -= 2.0f * std::floor(a * 0.5f);
                a = a > 1.0f ? 2.0f - a : a;
                cov[x] = static_cast<int>(a * kFullCover + 0.5f);
            }
        } else {
            // Branch free so the compiler keeps it tight: this runs over every pixel of the bounds.
            for (int x = 0; x < bw; ++x) {
                acc += row[x];
                cov[x] = static_cast<int>(std::min(std::fabs(acc), 1.0f) * kFullCover + 0.5f);
            }
        }
        int lo = 0, hi = bw - 1;
        while (lo < bw && cov[lo] == 0) ++lo;
        // Empty rows are skipped. Past this point a covered pixel exists, so the scan from the
        // right must stop.
        if (lo == bw) continue;
        while (cov[hi] == 0) --hi;
        fn(by0 + y, bx0 + lo, bx0 + hi, cover_.data());
    }
}

void Canvas::ClipPath(const Path& path, FillRule rule) {
    const size_t n = static_cast<size_t>(img_->w) * img_->h;
    auto mask = std::make_shared<std::vector<uint8_t>>(n, 0);
    // Stays valid during the rasterizing, because the state keeps the old mask until the new one
    // replaces it at the end.
    const std::vector<uint8_t>* old = st_.clip.get();
    Rasterize(path, rule, [&](int y, int x0, int x1, const int32_t* cov) {
        for (int x = x0; x <= x1; ++x) {
            size_t i = static_cast<size_t>(y) * img_->w + x;
            // Multiplying by the previous mask intersects the clips, so nested clips can only
            // shrink the visible area.
            float c = static_cast<float>(cov[x]) * kCoverToUnit * (old ? (*old)[i] / 255.0f : 1.0f);
            (*mask)[i] = static_cast<uint8_t>(c * 255 + 0.5f);
        }
    });
    // A new mask replaces the old one instead of editing it, so states saved earlier keep the clip
    // they had. It is held in image pixels and is unaffected by later transform changes.
    st_.clip = std::move(mask);
}

void Canvas::Stroke(const Path& path, const Paint& paint, float width, LineCap cap) {
    float scale = std::max(1e-6f, st_.m.MeanScale());
    // The outline is built before the transform, so the tolerance is divided by the scale: at
    // scale 2 it is 0.0075 path units, or 0.015 on the image. The floor on the scale avoids
    // dividing by zero.
    Fill(path.Stroked(width, cap, kFlattenTolerance * 0.5f / scale), paint, FillRule::NonZero);
}

namespace {
// Premultiplied colour in 0..255, one SSE register (GCC vector extension).
using Px = float __attribute__((vector_size(16)));
using Pi = int32_t __attribute__((vector_size(16)));

Px Premul(const Color& c) {
    float a = mathf::Clamp01(c.a);
    return Px{mathf::Clamp01(c.r) * a * 255, mathf::Clamp01(c.g) * a * 255, mathf::Clamp01(c.b) * a * 255, a * 255};
}

constexpr int kLut = 256;
constexpr int kLutSq = 1024;  // radial colours indexed by squared distance, so no sqrt per pixel

// Everything the row shader needs, fixed for one fill.
struct Shade {
    float opacity;
    Px solid;
    // Both tables belong to the Fill call that made them, so a Shade must not outlive it. The
    // squared one is filled only for radial paints.
    const Px* lut;
    const Px* lutSq;
    Affine inv;
    Vec2 p0, gd;
    float invLen2, invR2;
};

inline Px LoadPx(const uint8_t* d) {
    Pi i{d[0], d[1], d[2], d[3]};
    return __builtin_convertvector(i, Px);
}

// Rounds to bytes; colour is capped by alpha so the pixel stays premultiplied.
inline void StorePx(uint8_t* d, Px v, float noise) {
    // Order matters here: noise first, then the cap by alpha, then the half that makes truncation
    // round, and last the limits that let the values fit a byte. Alpha itself gets no noise.
    Px a = Px{v[3], v[3], v[3], v[3]};
    v += Px{noise, noise, noise, 0.0f};
    v = v < a ? v : a;
    v += 0.5f;
    v = v < 0.0f ? Px{} : v;
    v = v > 255.0f ? Px{} + 255.0f : v;
    Pi i = __builtin_convertvector(v, Pi);
    d[0] = static_cast<uint8_t>(i[0]);
    d[1] = static_cast<uint8_t>(i[1]);
    d[2] = static_cast<uint8_t>(i[2]);
    d[3] = static_cast<uint8_t>(i[3]);
}

inline Px LutAt(const Px* lut, float t) {
    // Positions outside 0..1 take the end colours. At t = 0.5 the index is 127.5, halfway between
    // entries 127 and 128, and at the last entry i1 stays put to remain inside the table.
    float fi = (t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : t)) * (kLut - 1);
    int i0 = static_cast<int>(fi);
    int i1 = i0 + (i0 < kLut - 1 ? 1 : 0);
    float f = fi - static_cast<float>(i0);
    return lut[i0] + (lut[i1] - lut[i0]) * f;
}

// One row of a fill, specialised per paint kind, blend mode and clip so the
// inner loop has no decisions left but coverage.
template <Paint::Kind kKind, BlendMode kBlend, bool kClip>
void ShadeRow(uint8_t* d, int y, int x0, int x1, const int32_t* cov, const uint8_t* clip, const Shade& sh) {
    // Samples at the pixel's centre, mapped back into the path's own space, where the gradient's
    // points are given.
    Vec2 u = sh.inv.Apply({x0 + 0.5f, y + 0.5f});
    const Vec2 du{sh.inv.a, sh.inv.b};
    float t = 0, dt = 0;
    if constexpr (kKind == Paint::Kind::Linear) {
        // Projects the pixel onto the gradient line: 0 at its start, 1 at its end. Since the
        // transform is affine, t grows by the same dt for each pixel.
        t = Vec2::Dot(u - sh.p0, sh.gd) * sh.invLen2;
        dt = Vec2::Dot(du, sh.gd) * sh.invLen2;
    }
    // A gradient that does not change along the row (vertical skies) is looked up once.
    const bool flat = kKind == Paint::Kind::Linear && dt == 0.0f;
    const Px rowColour = kKind == Paint::Kind::Linear ? LutAt(sh.lut, t) : sh.solid;
    // Fully covered pixels of an opaque colour that is constant along the row
    // (the bulk of skies, floors and silhouettes) are copied from a row of
    // precomputed, dithered bytes that repeats with the dither tile.
    uint8_t tile[64 * 4];
    bool fast = false;
    if constexpr (kBlend == BlendMode::Normal && kKind != Paint::Kind::Radial) {
        // sh.opacity already includes the coverage factor, so reaching kCoverToUnit means the
        // state's opacity is 1.
        fast = (kKind == Paint::Kind::Solid || flat) && rowColour[3] >= 255.0f && sh.opacity >= kCoverToUnit;
        if (fast) {
            const int n = std::min(64, x1 - x0 + 1);
            for (int i = 0; i < n; ++i) {
                // Indexed by absolute x, as in the copy below, so any starting column picks the
                // matching dither value.
                const int x = x0 + i;
                StorePx(tile + (x & 63) * 4, rowColour, kKind == Paint::Kind::Solid ? 0.0f : Dither(x, y));
            }
        }
    }
    for (int x = x0; x <= x1; ++x, d += 4) {
        if (cov[x] <= 0) continue;
        if (fast && cov[x] >= kFullCover && (!kClip || clip[x] == 255)) {
            std::memcpy(d, tile + (x & 63) * 4, 4);
            continue;
        }
        // Coverage times opacity, as a plain 0..1 factor because sh.opacity carries the integer
        // scale.
        float k = static_cast<float>(cov[x]) * sh.opacity;
        if constexpr (kClip) {
            if (clip[x] == 0) continue;
            k *= clip[x] * (1.0f / 255.0f);
        }
        Px s;
        if constexpr (kKind == Paint::Kind::Solid) {
            s = sh.solid;
        } else if constexpr (kKind == Paint::Kind::Linear) {
            s = flat ? rowColour : LutAt(sh.lut, t + dt * static_cast<float>(x - x0));
        } else {
            Vec2 q = u + du * static_cast<float>(x - x0) - sh.p0;
            // Works on the squared distance relative to the radius. Halfway out t2 is 0.25, which
            // picks entry 256, filled with the colour for about 0.5; beyond the radius the last
            // colour continues.
            float t2 = (q.x * q.x + q.y * q.y) * sh.invR2;
            s = sh.lutSq[t2 >= 1.0f ? kLutSq - 1 : static_cast<int>(t2 * (kLutSq - 1) + 0.5f)];
        }
        if (s[3] <= 0.0f) continue;
        // Scaled with the coverage, so faint edge pixels get proportionally less noise. Solid
        // colours have no bands to hide and get none.
        float noise = kKind != Paint::Kind::Solid ? Dither(x, y) * k : 0.0f;
        // The colour is premultiplied, so scaling all four channels fades colour and alpha
        // together.
        s *= k;
        const float sa = s[3];
        if constexpr (kBlend == BlendMode::Normal) {
            if (sa >= 255.0f) {
                StorePx(d, s, noise);
                continue;
            }
            // Source over destination: what is already there shows through by one minus the source
            // alpha.
            StorePx(d, s + LoadPx(d) * (1.0f - sa * (1.0f / 255.0f)), noise);
        } else if constexpr (kBlend == BlendMode::Add) {
            StorePx(d, s + LoadPx(d), noise);
        } else if constexpr (kBlend == BlendMode::Atop) {
            Px dv = LoadPx(d);
            const float da = dv[3];
            // Paints only where something already exists: the source is weighted by the
            // destination's alpha, which is then written back unchanged.
            Px out = s * (da * (1.0f / 255.0f)) + dv * (1.0f - sa * (1.0f / 255.0f));
            out[3] = da;
            StorePx(d, out, noise);
        } else {
            // Only the source's alpha counts here; its colour is ignored and the destination fades
            // by that share.
            StorePx(d, LoadPx(d) * (1.0f - sa * (1.0f / 255.0f)), 0.0f);
        }
    }
}

using RowFn = void (*)(uint8_t*, int, int, int, const int32_t*, const uint8_t*, const Shade&);

// These two helpers turn run-time choices into one of the compiled row functions, so the decision
// is made once per fill. A new blend mode needs a case in PickBlend as well as a branch in
// ShadeRow.
template <Paint::Kind kKind, BlendMode kBlend>
RowFn PickClip(bool clip) {
    return clip ? &ShadeRow<kKind, kBlend, true> : &ShadeRow<kKind, kBlend, false>;
}

template <Paint::Kind kKind>
RowFn PickBlend(BlendMode b, bool clip) {
    switch (b) {
        case BlendMode::Normal: return PickClip<kKind, BlendMode::Normal>(clip);
        case BlendMode::Add: return PickClip<kKind, BlendMode::Add>(clip);
        case BlendMode::Atop: return PickClip<kKind, BlendMode::Atop>(clip);
        case BlendMode::Erase: return PickClip<kKind, BlendMode::Erase>(clip);
    }
    return nullptr;
}
}  // namespace

void Canvas::Fill(const Path& path, const Paint& paint, FillRule rule) {
    const float opacity = mathf::Clamp01(st_.opacity);
    if (opacity <= 0) return;

    // A gradient without stops has no colours to blend and falls back to the plain colour.
    Paint::Kind kind = paint.stops.empty() ? Paint::Kind::Solid : paint.kind;
    Px lut[kLut];
    std::vector<Px> lutSq;
    if (kind != Paint::Kind::Solid) {
        std::vector<GradientStop> st = paint.stops;
        // A stable sort keeps stops at the same position in the order given, so a hard edge has
        // its two colours on the intended sides.
        std::stable_sort(st.begin(), st.end(), [](auto& a, auto& b) { return a.t < b.t; });
        // Stops interpolate in premultiplied space so fades to transparent keep their hue.
        size_t k = 1;
        // t only grows, so k moves forward through the stops and never has to restart. The branch
        // that uses it runs only for t below the last stop, so the search ends inside the list.
        for (int i = 0; i < kLut; ++i) {
            float t = static_cast<float>(i) / (kLut - 1);
            Px c;
            if (st.size() == 1 || t <= st.front().t) c = Premul(st.front().color);
            else if (t >= st.back().t) c = Premul(st.back().color);
            else {
                while (st[k].t < t) ++k;
                float span = st[k].t - st[k - 1].t;
                float u = span > 0 ? (t - st[k - 1].t) / span : 1.0f;
                Px a = Premul(st[k - 1].color), b = Premul(st[k].color);
                c = a + (b - a) * u;
            }
            lut[i] = c;
        }
        if (kind == Paint::Kind::Radial) {
            lutSq.resize(kLutSq);
            // Entry i stands for a squared distance, so its root gives the gradient position to
            // look up.
            for (int i = 0; i < kLutSq; ++i) lutSq[i] = LutAt(lut, std::sqrt(static_cast<float>(i) / (kLutSq - 1)));
        }
    }
    Shade sh;
    sh.opacity = opacity * kCoverToUnit;
    sh.solid = Premul(paint.color);
    sh.lut = lut;
    sh.lutSq = lutSq.data();
    sh.inv = st_.m.Inverse();
    sh.p0 = paint.p0;
    sh.gd = paint.p1 - paint.p0;
    // The small floor keeps a gradient whose ends coincide, or a zero radius on the next line,
    // from dividing by zero.
    sh.invLen2 = 1.0f / std::max(1e-12f, sh.gd.SqrMagnitude());
    sh.invR2 = 1.0f / std::max(1e-12f, paint.radius * paint.radius);
    if (kind == Paint::Kind::Solid && sh.solid[3] <= 0 && st_.blend != BlendMode::Erase) return;

    const std::vector<uint8_t>* clip = st_.clip.get();
    RowFn row = nullptr;
    switch (kind) {
        case Paint::Kind::Solid: row = PickBlend<Paint::Kind::Solid>(st_.blend, clip); break;
        case Paint::Kind::Linear: row = PickBlend<Paint::Kind::Linear>(st_.blend, clip); break;
        case Paint::Kind::Radial: row = PickBlend<Paint::Kind::Radial>(st_.blend, clip); break;
    }
    Image& img = *img_;
    Rasterize(path, rule, [&](int y, int x0, int x1, const int32_t* cov) {
        // The pixel pointer starts at column x0, while the coverage and clip pointers start at
        // column 0 of the row; ShadeRow advances the first and indexes the other two by absolute
        // x.
        row(img.At(x0, y), y, x0, x1, cov, clip ? clip->data() + static_cast<size_t>(y) * img.w : nullptr, sh);
    });
}

}  // namespace lb

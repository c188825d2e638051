/*
 * Turns shapes, sprites and text runs into one shared vertex array, one index array and a list of
 * batches that a backend can replay in order. Shape calls go through Begin, which picks or opens a
 * batch from the texture and the current clip and blend; Add then appends vertices, and Triangle
 * appends indices and grows the last batch. Text runs and backdrop names are kept in tables, and
 * texture references hold positions in them, so those references last only until Clear.
 * BackdropHash reads the finished leading batches back to tell whether the same picture was drawn
 * again.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/render/art/atlas.h"

namespace lb {

namespace {
// Clamps first, so colours above 1 saturate instead of wrapping, and adds 0.5 to round to nearest:
// 0.5 becomes 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); }

Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }

// More segments for bigger circles, within 10 to 64: radius 1 gives 10, radius 20 gives 26, radius
// 100 stops at 64.
int CircleSegments(float radius) { return std::clamp(static_cast<int>(std::ceil(radius * 0.9f)) + 8, 10, 64); }

// A disabled rectangle means no limit, so the other one wins. Disjoint rectangles give zero width
// or height but stay enabled; x 0..10 against x 20..25 gives width 0, not an unlimited clip.
ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
    if (!a.enabled) return b;
    if (!b.enabled) return a;
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0), true};
}
}  // namespace

// Also resets clip, blend and backdrop count, so nothing leaks into the next frame.
// `premultiplied` is a setting and survives.
void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    backdrops_.clear();
    texts_.clear();
    clipStack_.clear();
    clip_ = {};
    blend_ = BlendKind::Normal;
    current_ = {};
    backdropBatches_ = 0;
}

// Saves the old clip even when it is disabled or `r` changes nothing, so each push needs its own
// pop.
void DrawList::PushClip(const ClipRect& r) {
    clipStack_.push_back(clip_);
    clip_ = Intersect(clip_, r);
}

// With nothing pushed, the current clip stays as it is.
void DrawList::PopClip() {
    if (clipStack_.empty()) return;
    clip_ = clipStack_.back();
    clipStack_.pop_back();
}

// Compares with the last batch only, because joining an earlier one would change the drawing
// order: textures A, B, A need three batches.
void DrawList::EnsureBatch(TextureRef tex) {
    if (!batches_.empty()) {
        DrawBatch& last = batches_.back();
        if (last.texture == tex && last.clip == clip_ && last.blend == blend_) return;
        // A batch without triangles can be retargeted: its firstIndex still equals the end of the
        // index array.
        if (last.indexCount == 0) {
            last.texture = tex;
            last.clip = clip_;
            last.blend = blend_;
            return;
        }
    }
    DrawBatch b;
    b.texture = tex;
    b.clip = clip_;
    b.blend = blend_;
    b.firstIndex = static_cast<uint32_t>(indices_.size());
    batches_.push_back(b);
}

// The returned index counts from the start of the whole list, not of the batch. Clip and blend are
// read here, so a change to either takes effect at the next Begin, not for triangles added before
// it.
uint32_t DrawList::Begin(TextureRef tex) {
    EnsureBatch(tex);
    current_ = tex;
    return static_cast<uint32_t>(vertices_.size());
}

// With premultiplied textures the colour is scaled by the clamped alpha before rounding: red 1 at
// alpha 0.5 is stored as 128, 128. Untextured vertices keep their plain colour.
uint32_t DrawList::Add(float x, float y, const Color& c, float u, float v, bool textured) {
    DrawVertex dv;
    dv.x = x;
    dv.y = y;
    float a = mathf::Clamp01(c.a);
    bool pm = textured && premultiplied;
    dv.r = Byte(pm ? c.r * a : c.r);
    dv.g = Byte(pm ? c.g * a : c.g);
    dv.b = Byte(pm ? c.b * a : c.b);
    dv.a = Byte(a);
    dv.u = u;
    dv.v = v;
    vertices_.push_back(dv);
    return static_cast<uint32_t>(vertices_.size() - 1);
}

// Relies on the texture of the latest Begin to decide whether the colour may be premultiplied.
void DrawList::Vertex(float x, float y, const Color& c, float u, float v) {
    Add(x, y, c, u, v, current_.kind != TextureRef::Kind::None);
}

// Needs an earlier Begin since Clear, as it adds to the last batch. The indices must come from
// this list.
void DrawList::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    batches_.back().indexCount += 3;
}

void DrawList::ConvexPoly(const std::vector<Vec2>& pts, const Color& c, float feather, bool outward) {
    std::vector<Color> colors(pts.size(), c);
    ConvexPoly(pts, colors, feather, outward);
}

void DrawList::ConvexPoly(const std::vector<Vec2>& input, const std::vector<Color>& inputColors, float feather,
                          bool outward) {
    // Surplus colours are ignored; too few colours or points draw nothing.
    if (input.size() < 3 || inputColors.size() < input.size()) return;
    // Coincident points would give edges without a direction.
    std::vector<Vec2> pts;
    // Filtered in step with the points, so each kept point keeps its own colour.
    std::vector<Color> colors;
    pts.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        if (!pts.empty() && (input[i] - pts.back()).SqrMagnitude() < 1e-6f) continue;
        pts.push_back(input[i]);
        colors.push_back(inputColors[i]);
    }
    // A caller may repeat the first point to close the shape; the repeat is dropped here, since
    // the edges wrap round anyway.
    while (pts.size() > 1 && (pts.front() - pts.back()).SqrMagnitude() < 1e-6f) {
        pts.pop_back();
        colors.pop_back();
    }
    const size_t n = pts.size();
    if (n < 3) return;
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    // `area` is twice the signed area. Near zero the points lie on a line and the winding, which
    // decides the outward side, is meaningless.
    if (std::fabs(area) < 1e-4f) return;
    // Outward normal of edge i (from pts[i] to pts[i+1]); y is down, so the sign flips with the winding.
    const float side = area > 0 ? -1.0f : 1.0f;
    // Per corner, the offset that moves both adjoining edges out by one pixel. A square's top-left
    // corner gets (-1, -1), of length 1.41. The length is capped at 4 so that sharp corners don't
    // shoot out into spikes.
    std::vector<Vec2> offs(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2& prev = pts[(i + n - 1) % n];
        const Vec2& cur = pts[i];
        const Vec2& next = pts[(i + 1) % n];
        Vec2 n0 = Perp((cur - prev).Normalized()) * side;
        Vec2 n1 = Perp((next - cur).Normalized()) * side;
        Vec2 m = (n0 + n1).Normalized();
        float d = Vec2::Dot(m, n1);
        float len = d > 0.25f ? 1.0f / d : 4.0f;
        offs[i] = m * len;
    }
    Begin({});
    // With feather 1 the rim runs from half a pixel inside the edge to half a pixel outside;
    // `outward` leaves the solid core at full size.
    const float inset = outward ? 0.0f : feather * 0.5f;
    const float outset = outward ? feather : feather * 0.5f;
    uint32_t base = static_cast<uint32_t>(vertices_.size());
    if (feather <= 0) {
        for (size_t i = 0; i < n; ++i) Add(pts[i].x, pts[i].y, colors[i], 0, 0, false);
        for (size_t i = 1; i + 1 < n; ++i) Triangle(base, base + i, base + i + 1);
        return;
    }
    // The inner ring takes indices base to base + n - 1, the transparent outer ring the next n.
    // The rim triangles below depend on this layout.
    for (size_t i = 0; i < n; ++i) {
        Vec2 in = pts[i] - offs[i] * inset;
        Add(in.x, in.y, colors[i], 0, 0, false);
    }
    for (size_t i = 0; i < n; ++i) {
        Vec2 out = pts[i] + offs[i] * outset;
        Add(out.x, out.y, colors[i].WithAlpha(0), 0, 0, false);
    }
    // A fan fills the core, which is valid only for convex shapes, then two triangles per edge
    // make the rim: a quad takes 2 + 8.
    for (size_t i = 1; i + 1 < n; ++i) Triangle(base, base + i, base + i + 1);
    for (size_t i = 0; i < n; ++i) {
        uint32_t j = static_cast<uint32_t>((i + 1) % n);
        uint32_t ii = static_cast<uint32_t>(i);
        Triangle(base + ii, base + j, base + n + j);
        Triangle(base + ii, base + n + j, base + n + ii);
    }
}

void DrawList::Quad(const Vec2 p[4], const Color c[4], float feather) {
    ConvexPoly({p[0], p[1], p[2], p[3]}, {c[0], c[1], c[2], c[3]}, feather);
}

void DrawList::Rect(float x, float y, float w, float h, const Color& c) { RectGradient(x, y, w, h, c, c); }

// Edges are hard, without a feather. The colours sit at the corners, so the blend from top to
// bottom comes from interpolation across the triangles.
void DrawList::RectGradient(float x, float y, float w, float h, const Color& top, const Color& bottom) {
    if (w <= 0 || h <= 0) return;
    Begin({});
    uint32_t b = Add(x, y, top, 0, 0, false);
    Add(x + w, y, top, 0, 0, false);
    Add(x + w, y + h, bottom, 0, 0, false);
    Add(x, y + h, bottom, 0, 0, false);
    Triangle(b, b + 1, b + 2);
    Triangle(b, b + 2, b + 3);
}

void DrawList::DiscFan(Vec2 centre, float radius, const Color& c, float feather) {
    const int segs = CircleSegments(radius);
    const float half = feather * 0.5f;
    float rin = std::max(0.0f, radius - half);
    float rout = radius + half;
    // Thinner than the feather: fade the colour instead of drawing a solid core.
    Color core = c;
    // Radius 0.25 with feather 1 gives a rim out to 0.75 at half the alpha. A feather of 0 never
    // enters the branch, so there is no division by zero.
    if (radius < half) core.a *= radius / half;
    Begin({});
    uint32_t centreIdx = Add(centre.x, centre.y, core, 0, 0, false);
    uint32_t ring = static_cast<uint32_t>(vertices_.size());
    // Inner and outer points alternate, so step i has its inner point at ring + 2i and its outer
    // one right after it.
    for (int i = 0; i < segs; ++i) {
        float a = static_cast<float>(i) / segs * 2.0f * kPi;
        float cs = std::cos(a), sn = std::sin(a);
        Add(centre.x + cs * rin, centre.y + sn * rin, core, 0, 0, false);
        Add(centre.x + cs * rout, centre.y + sn * rout, core.WithAlpha(0), 0, 0, false);
    }
    for (int i = 0; i < segs; ++i) {
        uint32_t a = ring + static_cast<uint32_t>(i) * 2;
        // The modulo joins the last step to the first and closes the circle.
        uint32_t b = ring + static_cast<uint32_t>((i + 1) % segs) * 2;
        Triangle(centreIdx, a, b);
        Triangle(a, b, b + 1);
        Triangle(a, b + 1, a + 1);
    }
}

void DrawList::Circle(Vec2 centre, float radius, const Color& c, float feather) {
    if (radius <= 0) return;
    DiscFan(centre, radius, c, feather);
}

// Width and colour follow the distance along the line, not the point number. For points at x 0, 10
// and 40 and widths 2 to 6, the middle one is at t 0.25 and gets width 3. A single point has no
// length, so it becomes a dot in the start width and colour.
void DrawList::Polyline(const std::vector<Vec2>& pts, float startWidth, float endWidth, const Color& startColor,
                        const Color& endColor, float feather) {
    const size_t n = pts.size();
    if (n == 0) return;
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vec2::Distance(pts[i - 1], pts[i]);
    const float total = along[n - 1];
    auto at = [&](size_t i, float& hw, Color& c) {
        float t = total > 1e-5f ? along[i] / total : 0.0f;
        hw = 0.5f * mathf::LerpUnclamped(startWidth, endWidth, t);
        c = Color::Lerp(startColor, endColor, t);
    };
    const float half = feather * 0.5f;
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 a = pts[i], b = pts[i + 1];
        Vec2 d = b - a;
        float len = d.Magnitude();
        // Too short to have a direction; the discs below still cover its ends.
        if (len < 1e-4f) continue;
        Vec2 nrm = Perp(d / len);
        float hwa, hwb;
        Color ca, cb;
        at(i, hwa, ca);
        at(i + 1, hwb, cb);
        // The same fading as in DiscFan, so thin segments match their joints.
        if (hwa < half) ca.a *= hwa / half;
        if (hwb < half) cb.a *= hwb / half;
        float ina = std::max(0.0f, hwa - half), inb = std::max(0.0f, hwb - half);
        float outa = hwa + half, outb = hwb + half;
        Begin({});
        uint32_t v = static_cast<uint32_t>(vertices_.size());
        // Across the line at a: outer-left, inner-left, inner-right, outer-right; then the same at b.
        Vec2 pa[4] = {a + nrm * outa, a + nrm * ina, a - nrm * ina, a - nrm * outa};
        Vec2 pb[4] = {b + nrm * outb, b + nrm * inb, b - nrm * inb, b - nrm * outb};
        for (int k = 0; k < 4; ++k) Add(pa[k].x, pa[k].y, (k == 0 || k == 3) ? ca.WithAlpha(0) : ca, 0, 0, false);
        for (int k = 0; k < 4; ++k) Add(pb[k].x, pb[k].y, (k == 0 || k == 3) ? cb.WithAlpha(0) : cb, 0, 0, false);
        // Three strips between the four rows: soft edge, core, soft edge.
        for (uint32_t k = 0; k < 3; ++k) {
            Triangle(v + k, v + k + 1, v + 4 + k + 1);
            Triangle(v + k, v + 4 + k + 1, v + 4 + k);
        }
    }
    // A disc at every point rounds the caps and fills the gaps at bends.
    for (size_t i = 0; i < n; ++i) {
        float hw;
        Color c;
        at(i, hw, c);
        DiscFan(pts[i], hw, c, feather);
    }
}

void DrawList::RoundRect(float x, float y, float w, float h, float radius, const Color& c, float feather) {
    if (w <= 0 || h <= 0) return;
    radius = std::clamp(radius, 0.0f, 0.5f * std::min(w, h));
    // Half the feather goes inwards, so this cap keeps the inner ring from crossing the middle: a
    // 20 x 10 box asked for feather 30 gets 10, which insets 5 from each side.
    feather = std::min(feather, std::min(w, h));
    std::vector<Vec2> pts;
    if (radius < 0.5f) {
        pts = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    } else {
        const int segs = std::max(3, CircleSegments(radius) / 4);
        const Vec2 centres[4] = {{x + w - radius, y + radius},
                                 {x + w - radius, y + h - radius},
                                 {x + radius, y + h - radius},
                                 {x + radius, y + radius}};
        // Quarter arcs from the top-right corner, clockwise on screen, each with both ends
        // included. Radius 20 gives 6 segments and 7 points a corner. Where arcs meet at one
        // point, ConvexPoly drops the duplicate.
        for (int q = 0; q < 4; ++q) {
            float a0 = -0.5f * kPi + q * 0.5f * kPi;
            for (int i = 0; i <= segs; ++i) {
                float a = a0 + 0.5f * kPi * static_cast<float>(i) / segs;
                pts.push_back({centres[q].x + std::cos(a) * radius, centres[q].y + std::sin(a) * radius});
            }
        }
    }
    ConvexPoly(pts, c, feather);
}

// Corner order must match the texture: p[0] gets uv0 and p[2] gets uv1. There is no feather, so
// the edges are as soft as the picture itself.
void DrawList::TexturedQuad(TextureRef tex, const Vec2 p[4], Vec2 uv0, Vec2 uv1, const Color& tint) {
    Begin(tex);
    uint32_t b = Add(p[0].x, p[0].y, tint, uv0.x, uv0.y, true);
    Add(p[1].x, p[1].y, tint, uv1.x, uv0.y, true);
    Add(p[2].x, p[2].y, tint, uv1.x, uv1.y, true);
    Add(p[3].x, p[3].y, tint, uv0.x, uv1.y, true);
    Triangle(b, b + 1, b + 2);
    Triangle(b, b + 2, b + 3);
}

void DrawList::SpriteQuad(const Sprite& s, int pageW, int pageH, const Vec2 p[4], const Color& tint) {
    // The page size is a divisor below; an empty page draws nothing.
    if (pageW <= 0 || pageH <= 0) return;
    Vec2 uv0{static_cast<float>(s.x) / pageW, static_cast<float>(s.y) / pageH};
    Vec2 uv1{static_cast<float>(s.x + s.w) / pageW, static_cast<float>(s.y + s.h) / pageH};
    TexturedQuad({TextureRef::Kind::AtlasPage, s.page}, p, uv0, uv1, tint);
}

void DrawList::Text(const TextRun& run, float x, float y, float w, float h, const Color& tint) {
    Vec2 p[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    TextQuad(run, p, tint);
}

// Equal runs share one table entry, so drawing the same run twice in a row can stay in one batch.
// The search is linear in the number of distinct runs.
void DrawList::TextQuad(const TextRun& run, const Vec2 p[4], const Color& tint) {
    if (run.text.empty()) return;
    int idx = -1;
    for (size_t i = 0; i < texts_.size(); ++i)
        if (texts_[i] == run) {
            idx = static_cast<int>(i);
            break;
        }
    if (idx < 0) {
        texts_.push_back(run);
        idx = static_cast<int>(texts_.size() - 1);
    }
    TexturedQuad({TextureRef::Kind::Text, idx}, p, {0, 0}, {1, 1}, tint);
}

// Registers the name on first use and returns the same index for it afterwards, without drawing
// anything.
TextureRef DrawList::BackdropTexture(std::string_view name) {
    for (size_t i = 0; i < backdrops_.size(); ++i)
        if (backdrops_[i] == name) return {TextureRef::Kind::Backdrop, static_cast<int>(i)};
    backdrops_.emplace_back(name);
    return {TextureRef::Kind::Backdrop, static_cast<int>(backdrops_.size() - 1)};
}

uint64_t DrawList::HashBytes(const void* bytes, size_t n, uint64_t seed) {
    const auto* c = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < n; ++i) seed = (seed ^ c[i]) * 1099511628211ull;
    return seed;
}

// Table positions depend on what was registered first, so backdrops and text are hashed by
// content. The result is 'seed' unchanged when there is no backdrop.
uint64_t DrawList::BackdropHash(uint64_t seed) const {
    uint64_t key = seed;
    for (size_t bi = 0; bi < backdropBatches_ && bi < batches_.size(); ++bi) {
        const DrawBatch& b = batches_[bi];
        key = HashBytes(&b.texture.kind, sizeof b.texture.kind, key);
        key = HashBytes(&b.blend, sizeof b.blend, key);
        key = HashBytes(&b.clip, sizeof b.clip, key);
        if (b.texture.kind == TextureRef::Kind::Backdrop) {
            const std::string& name = backdrops_[b.texture.index];
            // The terminating zero is included to mark where the name ends before the next bytes
            // follow.
            key = HashBytes(name.data(), name.size() + 1, key);
        } else if (b.texture.kind == TextureRef::Kind::Text) {
            const TextRun& t = texts_[b.texture.index];
            key = HashBytes(t.text.data(), t.text.size() + 1, key);
            const int style[3] = {t.pixelSize, t.bold, t.outline};
            key = HashBytes(style, sizeof style, key);
        } else {
            key = HashBytes(&b.texture.index, sizeof b.texture.index, key);
        }
        // Vertices are read through the indices, in drawing order, so the hash covers the
        // triangles' shape and sequence but not the vertex numbers.
        for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i)
            key = HashBytes(&vertices_[indices_[i]], sizeof(DrawVertex), key);
    }
    return key;
}

}  // namespace lb

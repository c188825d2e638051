/*
 * Turns triangles into pixels on the CPU in two stages. SetUpTriangle snaps the corners to a 1/16
 * pixel grid and stores integer edge equations for coverage, with float planes for colour and
 * texture position. DrawBatchRows then solves the edges for the run of pixels covered on a row and
 * hands it to a span routine specialised for the case. Set-up must come first and use the size of
 * the target drawn to. Drawing writes only the rows it is given and shares no other state, so
 * threads can take separate bands.
 */
#include "platform/render/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lb {

namespace {

constexpr int kSub = 16;  // sub-pixel steps per pixel
// Limit in pixels. Snapped values stay within 2^24, so the products of their differences fit
// easily in 64 bits.
constexpr float kMaxCoord = 1 << 20;

// Infinities are clamped like any large value, but NaN passes both comparisons, so the caller has
// to reject it first.
int64_t Snap(float v) {
    if (v < -kMaxCoord) v = -kMaxCoord;
    if (v > kMaxCoord) v = kMaxCoord;
    return std::llround(static_cast<double>(v) * kSub);
}

// Plain division rounds towards zero, which is wrong left of or above the origin: -1 / 16 gives 0,
// while the floor is -1.
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

/// x * f / 255 for the two 8-bit lanes at bits 0-7 and 16-23 of x, f in 0..255.
inline uint32_t ScalePairs(uint32_t x, uint32_t f) {
    // A lane reaches at most 255 * 255 + 128 = 65153, so it cannot carry into its neighbour. The
    // two shifts divide by 255 with rounding: 200 * 128 gives 25728 with the half added, then
    // (25728 + 100) >> 8 = 100.
    uint32_t t = x * f + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

/// Lane-wise a + b of two pair words, each lane saturating at 255.
inline uint32_t AddPairsSat(uint32_t a, uint32_t b) {
    uint32_t s = a + b;
    uint32_t carry = s & 0x01000100u;
    // An overflowing lane sets its ninth bit, which becomes 0xFF here: 200 + 100 = 0x12C, carry
    // 0x100 turns into 0xFF, and the masked result is 255.
    return (s | (carry - (carry >> 8))) & 0x00FF00FFu;
}

// The weights add up to 256, so a lane peaks at 65280 and stays within its 16 bits. Two equal
// texels come back unchanged.
inline uint32_t LerpTexel(uint32_t a, uint32_t b, uint32_t f) {  // f in 0..256
    const uint32_t g = 256 - f;
    uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

inline uint32_t SwapRB(uint32_t p) { return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu); }

inline uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

/// Bilinear sample at 16.16 fixed-point texel coordinates (texel centres on whole numbers).
/// kClamp: the coordinates may reach past the texture's edge texels.
template <bool kClamp>
[[gnu::always_inline]] inline uint32_t Sample(const SoftTexture& t, int32_t u, int32_t v) {
    // The shift rounds down for negatives too: -0.5 gives texel -1 with weight 128, and clamping
    // then makes both texels the edge one. Without kClamp the texels at x0 + 1 and y0 + 1 are read
    // as they are, so the caller must have checked the range.
    int x0 = u >> 16, y0 = v >> 16;
    const uint32_t wx = (static_cast<uint32_t>(u) >> 8) & 0xFFu, wy = (static_cast<uint32_t>(v) >> 8) & 0xFFu;
    int x1 = x0 + 1, y1 = y0 + 1;
    if constexpr (kClamp) {
        x0 = std::clamp(x0, 0, t.w - 1);
        x1 = std::clamp(x1, 0, t.w - 1);
        y0 = std::clamp(y0, 0, t.h - 1);
        y1 = std::clamp(y1, 0, t.h - 1);
    }
    const uint8_t* r0 = t.rgba + static_cast<size_t>(y0) * t.pitch;
    const uint8_t* r1 = t.rgba + static_cast<size_t>(y1) * t.pitch;
    const uint32_t a = Load(r0 + x0 * 4), b = Load(r0 + x1 * 4), c = Load(r1 + x0 * 4), d = Load(r1 + x1 * 4);
    if ((a == b) & (c == d) & (a == c)) return a;  // flat colour: most of a sprite's inside
    return LerpTexel(LerpTexel(a, b, wx), LerpTexel(c, d, wx), wy);
}

/// A colour in the target's lane order, as pair words: rb = lanes 0 and 2, ag = lanes 1 and 3.
struct Pairs {
    uint32_t rb, ag;
};

inline Pairs Split(uint32_t p) { return {p & 0x00FF00FFu, (p >> 8) & 0x00FF00FFu}; }

// Colours are premultiplied, so normal blending is s + d * (255 - alpha) / 255. With alpha 128, a
// source lane of 100 over 200 gives 100 + 100 = 200. An opaque source overwrites without reading
// the target.
template <bool kAdditive>
inline void Blend(uint8_t* dst, Pairs s, uint32_t srcAlpha) {
    if constexpr (!kAdditive) {
        if (srcAlpha == 255) {
            const uint32_t out = s.rb | (s.ag << 8);
            std::memcpy(dst, &out, 4);
            return;
        }
    }
    Pairs d = Split(Load(dst));
    uint32_t rb, ag;
    if constexpr (kAdditive) {
        rb = AddPairsSat(s.rb, d.rb);
        ag = (AddPairsSat(s.ag, d.ag) & 0x000000FFu) | (d.ag & 0x00FF0000u);  // alpha stays
    } else {
        const uint32_t inv = 255 - srcAlpha;
        rb = AddPairsSat(s.rb, ScalePairs(d.rb, inv));
        ag = AddPairsSat(s.ag, ScalePairs(d.ag, inv));
    }
    const uint32_t out = rb | (ag << 8);
    std::memcpy(dst, &out, 4);
}

// 16.16 fixed point in 32 bits, so values must stay inside about -32768 to 32768.
inline int32_t Fixed(float v) { return static_cast<int32_t>(std::lrint(v * 65536.0f)); }

/// Vertex colour in fixed point (0..255 << 16), lanes in the target's order.
struct SpanColour {
    // c is the value at the current pixel and d its change per pixel.
    int32_t c[4], d[4];
};

/// One span of pixels [x0, x1] on a row, attributes starting at q and stepping by d.
template <bool kTextured, bool kClamp, bool kFlat, bool kAdditive>
void Span(uint8_t* row, int x0, int x1, const float* q, const float* d, const SoftTexture* tex, bool bgra) {
    // Lane 0 is the lowest byte of a target pixel: red normally, blue when bgra. The attributes in
    // q keep the order red, green, blue, alpha.
    const int ri = bgra ? 2 : 0, bi = bgra ? 0 : 2;
    const int lane[4] = {ri, 1, bi, 3};
    SpanColour col;
    for (int k = 0; k < 4; ++k) {
        // The added half makes the later shift round to nearest: 127.6 becomes 128.1 and reads as
        // 128.
        col.c[k] = Fixed(std::clamp(q[lane[k]], 0.0f, 255.0f) + 0.5f);
        col.d[k] = kFlat ? 0 : Fixed(d[lane[k]]);
    }
    int32_t u = 0, v = 0, du = 0, dv = 0;
    if constexpr (kTextured) {
        u = Fixed(q[4]);
        v = Fixed(q[5]);
        du = Fixed(d[4]);
        dv = Fixed(d[5]);
    }
    // Clamped at each read, because stepping can carry a colour slightly past 0 or 255 towards the
    // end of a span.
    auto lanes = [&](int k) { return static_cast<uint32_t>(std::clamp(col.c[k] >> 16, 0, 255)); };
    uint32_t l0 = lanes(0), l1 = lanes(1), l2 = lanes(2), l3 = lanes(3);
    // Judged from the first pixel, so it is used only for flat spans. Scaling by 255 changes
    // nothing, so such spans can skip the multiplication.
    const bool white = l0 == 255 && l1 == 255 && l2 == 255 && l3 == 255;
    const Pairs flatColour = {l0 | (l2 << 16), l1 | (l3 << 16)};
    for (int x = x0; x <= x1; ++x) {
        if constexpr (!kFlat) {
            l0 = lanes(0);
            l1 = lanes(1);
            l2 = lanes(2);
            l3 = lanes(3);
            // Colour and texture position both advance before a transparent texel is skipped,
            // otherwise the pixels after it would be drawn with lagging values.
            for (int k = 0; k < 4; ++k) col.c[k] += col.d[k];
        }
        Pairs s;
        uint32_t sa;
        if constexpr (kTextured) {
            uint32_t t = Sample<kClamp>(*tex, u, v);
            u += du;
            v += dv;
            if (t == 0) continue;  // nothing to add, in either blend
            if (bgra) t = SwapRB(t);
            if (kFlat && white) {
                s = Split(t);
                sa = t >> 24;
            } else {
                const Pairs tp = Split(t);
                // Texture and vertex alpha multiply, 128 by 128 giving 64, and the product serves
                // both as the alpha lane and as the blend factor.
                const uint32_t a3 = ScalePairs(tp.ag >> 16, l3);
                s = {ScalePairs(tp.rb & 0xFFu, l0) | (ScalePairs(tp.rb >> 16, l2) << 16),
                     ScalePairs(tp.ag & 0xFFu, l1) | (a3 << 16)};
                sa = a3;
            }
        } else {
            s = kFlat ? flatColour : Pairs{l0 | (l2 << 16), l1 | (l3 << 16)};
            sa = l3;
        }
        if (s.rb | s.ag) Blend<kAdditive>(row + x * 4, s, sa);
    }
}

using SpanFn = void (*)(uint8_t*, int, int, const float*, const float*, const SoftTexture*, bool);

// The index bits follow the order of Span's template parameters, and the table must keep that
// order: textured, flat and additive without clamping is 8 + 2 + 1 = 11, Span<true, false, true,
// true>.
SpanFn PickSpan(bool textured, bool clamp, bool flat, bool additive) {
    static constexpr SpanFn kFns[16] = {
        Span<false, false, false, false>, Span<false, false, false, true>, Span<false, false, true, false>,
        Span<false, false, true, true>,   Span<false, true, false, false>, Span<false, true, false, true>,
        Span<false, true, true, false>,   Span<false, true, true, true>,   Span<true, false, false, false>,
        Span<true, false, false, true>,   Span<true, false, true, false>,  Span<true, false, true, true>,
        Span<true, true, false, false>,   Span<true, true, false, true>,   Span<true, true, true, false>,
        Span<true, true, true, true>,
    };
    return kFns[(textured ? 8 : 0) | (clamp ? 4 : 0) | (flat ? 2 : 0) | (additive ? 1 : 0)];
}

/// Whether sampling from texel coordinates (u, v) to (u + n du, v + n dv) keeps both
/// texels of each pair inside the texture, so the span needs no clamping.
bool InsideTexture(const SoftTexture& t, float u, float v, float du, float dv, int n) {
    // The coordinates change linearly, so testing both ends covers the span. For 64 texels the
    // upper limit lies just under 63, so the right-hand texel is at most 63. A texture one texel
    // wide or high fails the test and gets clamped.
    const float u1 = u + du * static_cast<float>(n), v1 = v + dv * static_cast<float>(n);
    const float margin = 1.0f / 64;  // fixed-point stepping may drift a little past the float ends
    return std::min(u, u1) >= margin && std::max(u, u1) <= static_cast<float>(t.w - 1) - margin &&
           std::min(v, v1) >= margin && std::max(v, v1) <= static_cast<float>(t.h - 1) - margin;
}

}  // namespace

// On false, `out` may be untouched or hold just a pixel box, so the caller must not draw it as it
// stands; the backend empties its row range.
bool SetUpTriangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const SoftTexture* tex,
                   bool premultiply, int w, int h, SoftTriangle& out) {
    const DrawVertex* v[3] = {&a, &b, &c};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        if (std::isnan(v[i]->x) || std::isnan(v[i]->y)) return false;
        X[i] = Snap(v[i]->x);
        Y[i] = Snap(v[i]->y);
    }
    // Twice the signed area in sub-pixel units. Zero means the snapped corners lie on one line,
    // which would also make the plane equations below divide by zero.
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return false;
    if (area < 0) {
        // Both windings are drawn. Vertices and snapped corners are swapped together, so the
        // attributes stay with their positions and the inside is the positive side of the edges.
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    const int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    // Pixels whose centre (16 p + 8) lies in the box.
    out.x0 = static_cast<int>(std::max<int64_t>(0, CeilDiv(minX - kSub / 2, kSub)));
    // The box is half-open. Corners from 1.5 to 2.5 pixels snap to 24 and 40, giving x0 = 1 and x1
    // = 3; centres exactly on the border are left to the edge test.
    out.x1 = static_cast<int>(std::min<int64_t>(w, FloorDiv(maxX - kSub / 2, kSub) + 1));
    out.y0 = static_cast<int>(std::max<int64_t>(0, CeilDiv(minY - kSub / 2, kSub)));
    out.y1 = static_cast<int>(std::min<int64_t>(h, FloorDiv(maxY - kSub / 2, kSub) + 1));
    if (out.x0 >= out.x1 || out.y0 >= out.y1) return false;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        // Edge i is A x + B y + C, zero on the line from corner i to corner j and positive inside.
        out.A[i] = Y[i] - Y[j];
        out.B[i] = X[j] - X[i];
        out.C[i] = -out.B[i] * Y[i] - out.A[i] * X[i];
        // A pixel centre exactly on an edge belongs to one of the two triangles sharing it.
        const bool owns = out.A[i] > 0 || (out.A[i] == 0 && out.B[i] > 0);
        // Values are integers, so taking off 1 excludes exactly the centres on the edge. The
        // triangle on the other side runs along it in reverse, with A and B negated, so one of the
        // two owns it: the one for which it is a left or top edge.
        out.bias[i] = owns ? 0 : 1;
        out.invA[i] = out.A[i] != 0 ? 1.0 / (static_cast<double>(out.A[i]) * kSub) : 0;
    }

    // Attribute planes over the snapped corners, in pixels.
    float val[3][6];
    for (int i = 0; i < 3; ++i) {
        float r = v[i]->r, g = v[i]->g, bl = v[i]->b, al = v[i]->a;
        if (premultiply) {
            r = r * al / 255.0f;
            g = g * al / 255.0f;
            bl = bl * al / 255.0f;
        }
        val[i][0] = r;
        val[i][1] = g;
        val[i][2] = bl;
        val[i][3] = al;
        // Moves texel centres to whole numbers, as Sample expects: u = 0.5 across 64 texels is
        // 31.5, halfway between texels 31 and 32.
        val[i][4] = tex ? v[i]->u * static_cast<float>(tex->w) - 0.5f : 0;
        val[i][5] = tex ? v[i]->v * static_cast<float>(tex->h) - 0.5f : 0;
    }
    // The planes use the snapped corners, so attributes match the area actually covered.
    const double x0 = static_cast<double>(X[0]) / kSub, y0 = static_cast<double>(Y[0]) / kSub;
    const double e1x = static_cast<double>(X[1] - X[0]) / kSub, e1y = static_cast<double>(Y[1] - Y[0]) / kSub;
    const double e2x = static_cast<double>(X[2] - X[0]) / kSub, e2y = static_cast<double>(Y[2] - Y[0]) / kSub;
    const double det = e1x * e2y - e2x * e1y;
    out.ox = static_cast<float>(x0);
    out.oy = static_cast<float>(y0);
    out.flat = true;
    for (int k = 0; k < 6; ++k) {
        const double d1 = val[1][k] - val[0][k], d2 = val[2][k] - val[0][k];
        out.q[k] = val[0][k];
        // Solves the two edge vectors for the change per pixel. With corners (0,0), (10,0), (0,10)
        // and values 0, 100, 0, dx is 100 * 10 / 100 = 10 and dy is 0.
        out.dx[k] = static_cast<float>((d1 * e2y - d2 * e1y) / det);
        out.dy[k] = static_cast<float>((d2 * e1x - d1 * e2x) / det);
        if (k < 4 && (val[1][k] != val[0][k] || val[2][k] != val[0][k])) out.flat = false;
    }
    return true;
}

void DrawBatchRows(const SoftTarget& target, const SoftBatch& batch, const std::vector<SoftTriangle>& tris,
                   int rowBegin, int rowEnd) {
    const int ry0 = std::max({rowBegin, batch.clipY0, 0});
    const int ry1 = std::min({rowEnd, batch.clipY1, target.h});
    if (ry0 >= ry1) return;
    const bool textured = batch.texture && batch.texture->rgba && batch.texture->w > 0 && batch.texture->h > 0;
    const bool additive = batch.blend == SoftBlend::Additive;
    const uint32_t end = std::min<uint32_t>(batch.first + batch.count, static_cast<uint32_t>(tris.size()));
    for (uint32_t ti = batch.first; ti < end; ++ti) {
        const SoftTriangle& t = tris[ti];
        const int y0 = std::max(t.y0, ry0), y1 = std::min(t.y1, ry1);
        if (y0 >= y1) continue;
        // There is no check against the target's width here: x0 and x1 were already limited to it
        // during set-up.
        const int cx0 = std::max(t.x0, batch.clipX0), cx1 = std::min(t.x1, batch.clipX1);
        if (cx0 >= cx1) continue;
        // Both variants are picked once per triangle, since the need for clamping is decided row
        // by row.
        const SpanFn inside = PickSpan(textured, false, t.flat, additive);
        const SpanFn clamped = PickSpan(textured, true, t.flat, additive);
        for (int py = y0; py < y1; ++py) {
            const int64_t Py = static_cast<int64_t>(py) * kSub + kSub / 2;
            // Inclusive ends, which each sloping or vertical edge can narrow.
            int64_t lo = cx0, hi = cx1 - 1;
            bool empty = false;
            for (int i = 0; i < 3 && !empty; ++i) {
                const int64_t A = t.A[i];
                const int64_t K = t.B[i] * Py + t.C[i] - t.bias[i];
                // Inside where A (16 x + 8) + K >= 0: the bound estimated in floating point,
                // then settled by the exact test.
                auto in = [&](int64_t x) { return A * (x * kSub + kSub / 2) + K >= 0; };
                if (A > 0) {
                    // A left edge at 2.5 pixels with A = 160 has K = -6400, so the estimate is
                    // 5120 / 2560 = 2, and pixel 2, centred on the edge, is kept. A result of cx1
                    // means no pixel qualifies.
                    const double e = std::ceil(static_cast<double>(-K - A * (kSub / 2)) * t.invA[i]);
                    int64_t x = static_cast<int64_t>(std::clamp(e, static_cast<double>(cx0), static_cast<double>(cx1)));
                    while (x < cx1 && !in(x)) ++x;
                    while (x > cx0 && in(x - 1)) --x;
                    lo = std::max(lo, x);
                } else if (A < 0) {
                    // The same line as a right edge has A = -160 and, with the bias, K = 6399: the
                    // estimate 1.9996 rounds down to 1, leaving pixel 2 to the neighbour. A result
                    // of cx0 - 1 means none qualifies.
                    const double e = std::floor(static_cast<double>(-K - A * (kSub / 2)) * t.invA[i]);
                    int64_t x = static_cast<int64_t>(std::clamp(e, cx0 - 1.0, cx1 - 1.0));
                    while (x >= cx0 && !in(x)) --x;
                    while (x < cx1 - 1 && in(x + 1)) ++x;
                    hi = std::min(hi, x);
                } else if (K < 0) {
                    // A horizontal edge has the same value along the row, so it accepts or rejects
                    // the row whole.
                    empty = true;
                }
            }
            if (empty || lo > hi) continue;
            // Attributes are worked out afresh from the planes at the first pixel's centre, so
            // stepping errors do not build up from row to row.
            const float fx = static_cast<float>(lo) + 0.5f - t.ox, fy = static_cast<float>(py) + 0.5f - t.oy;
            float q[6];
            for (int k = 0; k < 6; ++k) q[k] = t.q[k] + t.dx[k] * fx + t.dy[k] * fy;
            uint8_t* row = target.pixels + static_cast<size_t>(py) * target.pitch;
            const int n = static_cast<int>(hi - lo);
            const bool safe = !textured || InsideTexture(*batch.texture, q[4], q[5], t.dx[4], t.dx[5], n);
            (safe ? inside : clamped)(row, static_cast<int>(lo), static_cast<int>(hi), q, t.dx, batch.texture,
                                      target.bgra);
        }
    }
}

}  // namespace lb

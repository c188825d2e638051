// One frame's drawing as textured triangles, built by the world and UI drawers and
// handed to a backend. Coordinates are raster pixels: origin top-left, y down.
// Consecutive triangles with the same texture and clip share one batch, so a
// frame is a handful of draw calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace lb {

struct Sprite;

/// What a batch samples. Text runs are rasterised and cached by the backend.
struct TextureRef {
    enum class Kind : uint8_t { None, AtlasPage, Backdrop, Text };
    Kind kind = Kind::None;
    int index = 0;  ///< page number, or an entry of the list's backdrop / text tables
    bool operator==(const TextureRef&) const = default;
};

/// Same layout as the backend's vertex (position, 8-bit colour, texture coordinate).
struct DrawVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

struct ClipRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool enabled = false;
    bool operator==(const ClipRect&) const = default;
};

enum class BlendKind : uint8_t { Normal, Additive };

struct DrawBatch {
    TextureRef texture;
    ClipRect clip;
    BlendKind blend = BlendKind::Normal;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// A line of text in one style; the key under which the backend caches its texture.
struct TextRun {
    std::string text;
    int pixelSize = 16;
    bool bold = false;
    int outline = 0;  ///< pixels of outline around the glyphs; the outline texture is a separate run
    bool operator==(const TextRun&) const = default;
};

/// For backends' caches of rasterised text runs.
struct TextRunHash {
    size_t operator()(const TextRun& t) const {
        size_t h = std::hash<std::string>()(t.text);
        h ^= static_cast<size_t>(t.pixelSize) * 0x9E3779B97F4A7C15ull + (t.bold ? 0x51ull : 0) +
             static_cast<size_t>(t.outline) * 0x632BE59BD9B4E019ull;
        return h;
    }
};

class DrawList {
public:
    /// Textured vertices carry premultiplied colours when the backend's textures are premultiplied.
    bool premultiplied = false;

    void Clear();
    bool Empty() const { return indices_.empty(); }

    void PushClip(const ClipRect& r);  ///< intersects with the current clip
    void PopClip();
    const ClipRect& CurrentClip() const { return clip_; }
    void SetBlend(BlendKind b) { blend_ = b; }

    // Raw geometry.
    /// Starts a run of vertices for `tex`; returns the index of the first vertex.
    uint32_t Begin(TextureRef tex);
    void Vertex(float x, float y, const Color& c, float u = 0, float v = 0);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);

    // Shapes (untextured). `feather` is the soft edge in pixels that makes shapes look anti-aliased.
    void Quad(const Vec2 p[4], const Color c[4], float feather = 1.0f);
    void Rect(float x, float y, float w, float h, const Color& c);
    void RectGradient(float x, float y, float w, float h, const Color& top, const Color& bottom);
    /// A convex polygon (either winding) with a soft rim centred on its edge. With `outward` the
    /// whole soft rim lies outside the edge (shadows and glows with wide feathers).
    void ConvexPoly(const std::vector<Vec2>& pts, const Color& c, float feather = 1.0f, bool outward = false);
    /// Like ConvexPoly with a colour per vertex.
    void ConvexPoly(const std::vector<Vec2>& pts, const std::vector<Color>& colors, float feather = 1.0f,
                    bool outward = false);
    void Circle(Vec2 centre, float radius, const Color& c, float feather = 1.0f);
    /// A thick line through the points, round joints and caps. Width and colour run from start to end.
    void Polyline(const std::vector<Vec2>& pts, float startWidth, float endWidth, const Color& startColor,
                  const Color& endColor, float feather = 1.0f);
    /// A rounded rectangle with a soft edge (shadows pass a large feather).
    void RoundRect(float x, float y, float w, float h, float radius, const Color& c, float feather = 1.0f);

    // Textured.
    /// The sprite stretched over the quad p (top-left, top-right, bottom-right, bottom-left of the picture).
    void SpriteQuad(const Sprite& s, int pageW, int pageH, const Vec2 p[4], const Color& tint);
    /// Any sub-rectangle (in texture coordinates 0..1) of a texture over a quad.
    void TexturedQuad(TextureRef tex, const Vec2 p[4], Vec2 uv0, Vec2 uv1, const Color& tint);
    /// A text run drawn into the axis-aligned box (its texture fills the box).
    void Text(const TextRun& run, float x, float y, float w, float h, const Color& tint);
    /// A rotated/scaled text run over a quad.
    void TextQuad(const TextRun& run, const Vec2 p[4], const Color& tint);
    TextureRef BackdropTexture(std::string_view name);

    /// Marks everything drawn so far as the picture behind the frame, covering the whole
    /// output. A backend may draw it once into a texture and copy that, without blending,
    /// for as long as the same picture comes back.
    void EndBackdrop() { backdropBatches_ = batches_.size(); }
    /// How many of the first batches form the backdrop (0: none).
    size_t BackdropBatches() const { return backdropBatches_; }
    /// A hash of everything the backdrop batches draw (textures by name, blends, clips and
    /// vertices), mixed into `seed`: the same picture comes back with the same hash.
    uint64_t BackdropHash(uint64_t seed) const;
    /// FNV-1a of `n` bytes carried on from `seed`: how a backend makes the seed for
    /// BackdropHash from what else its cached picture depends on (the clear colour).
    static uint64_t HashBytes(const void* bytes, size_t n, uint64_t seed = 1469598103934665603ull);

    const std::vector<DrawVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<DrawBatch>& Batches() const { return batches_; }
    const std::vector<std::string>& BackdropNames() const { return backdrops_; }
    const std::vector<TextRun>& TextRuns() const { return texts_; }
    size_t TriangleCount() const { return indices_.size() / 3; }

private:
    void EnsureBatch(TextureRef tex);
    uint32_t Add(float x, float y, const Color& c, float u, float v, bool textured);
    void DiscFan(Vec2 centre, float radius, const Color& c, float feather);

    std::vector<DrawVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawBatch> batches_;
    std::vector<std::string> backdrops_;
    std::vector<TextRun> texts_;
    std::vector<ClipRect> clipStack_;
    ClipRect clip_;
    BlendKind blend_ = BlendKind::Normal;
    TextureRef current_;
    size_t backdropBatches_ = 0;
};

}  // namespace lb

// A CPU rasteriser for the draw list's triangles: 32-bit premultiplied pixels,
// bilinear texture sampling, vertex colours, normal and additive blending and a clip
// rectangle. No windowing here, so it also draws into plain memory for tests.
//
// Coverage follows the usual rule: a pixel is drawn when its centre lies inside the
// triangle, with edges snapped to 1/16 pixel and exact integer edge tests, so two
// triangles sharing an edge never both draw (or both miss) a pixel along it.
//
// Channel order: textures hold R, G, B, A bytes. A target whose pixels are B, G, R, A in
// memory (most X11 and Wayland windows) sets `bgra` and gets texels and colours swapped
// as they are drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/draw_list.h"

namespace lb {

/// Premultiplied RGBA texels, rows top to bottom. Not owned.
struct SoftTexture {
    const uint8_t* rgba = nullptr;
    int w = 0, h = 0;
    int pitch = 0;  ///< bytes per row
};

struct SoftTarget {
    uint8_t* pixels = nullptr;
    int w = 0, h = 0;
    int pitch = 0;  ///< bytes per row
    bool bgra = false;
};

/// One triangle made ready to draw: snapped edges and the planes its attributes follow.
struct SoftTriangle {
    int64_t A[3], B[3], C[3];  ///< edge e = A*x + B*y + C in 1/16 pixel, inside >= bias
    int64_t bias[3];
    double invA[3];            ///< 1 / (16 A), for the span bounds
    int y0, y1;                ///< rows it may touch, [y0, y1)
    int x0, x1;                ///< columns it may touch, [x0, x1)
    float ox, oy;              ///< plane origin (a pixel centre's offset from here)
    float q[6], dx[6], dy[6];  ///< r, g, b, a (premultiplied, 0..255), u, v in texels
    bool flat;                 ///< one colour for the whole triangle
};

enum class SoftBlend : uint8_t { Normal, Additive, Copy };

/// A run of triangles with one texture, blend and clip.
struct SoftBatch {
    const SoftTexture* texture = nullptr;  ///< null: colour only
    SoftBlend blend = SoftBlend::Normal;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  ///< [x0, x1) x [y0, y1), inside the target
    uint32_t first = 0, count = 0;                        ///< triangles of the frame's list
};

/// Makes a triangle ready: false when it covers no pixel centre of [0, w) x [0, h).
/// `premultiply` turns straight vertex colours into premultiplied ones (untextured shapes).
/// Texture coordinates are in 0..1 of `tex` (ignored without a texture).
bool SetUpTriangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const SoftTexture* tex,
                   bool premultiply, int w, int h, SoftTriangle& out);

/// Draws the batch's triangles into the rows [rowBegin, rowEnd) of the target.
void DrawBatchRows(const SoftTarget& target, const SoftBatch& batch, const std::vector<SoftTriangle>& tris,
                   int rowBegin, int rowEnd);

}  // namespace lb

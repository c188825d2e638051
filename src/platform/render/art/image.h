// CPU-side RGBA images for the generated art, plus PNG in and out.
//
// Pixels are stored PREMULTIPLIED (r, g, b already multiplied by a), 8 bits a
// channel, rows top to bottom. Premultiplied pixels blend and filter without
// dark fringes; PNG files hold straight alpha, so WritePng/ReadPng convert.
// Premultiplied -> straight -> premultiplied is lossless, so a written atlas
// reads back bit-identical.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lb {

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // premultiplied, w * h * 4 bytes

    Image() = default;
    Image(int width, int height) : w(width), h(height), rgba(static_cast<size_t>(width) * height * 4, 0) {}

    bool Empty() const { return w <= 0 || h <= 0; }
    uint8_t* At(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * w + x) * 4; }
    const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * w + x) * 4; }

    /// A straight-alpha copy of the pixels, for APIs that expect it (PNG, SDL's default blend).
    std::vector<uint8_t> Straight() const;
    /// Builds an image from straight-alpha RGBA bytes.
    static Image FromStraight(int w, int h, const uint8_t* rgba);
};

bool WritePng(const Image& img, const std::string& path);
bool EncodePng(const Image& img, std::vector<uint8_t>& out);
/// 8-bit RGB, alpha dropped (screenshots of an opaque screen).
bool EncodePngRgb(const Image& img, std::vector<uint8_t>& out);
bool ReadPng(const std::string& path, Image& out);
bool DecodePng(const uint8_t* data, size_t size, Image& out);

/// Source-over composite of `src` onto `dst` with its top-left at (x, y), clipped to `dst`.
void Blit(Image& dst, const Image& src, int x, int y, float opacity = 1.0f);
/// Overwrites a rectangle of `dst` with `src` (no blending), clipped to `dst`.
void CopyInto(Image& dst, const Image& src, int x, int y);
Image Crop(const Image& src, int x, int y, int w, int h);
/// Smallest rectangle holding every pixel with alpha > 0; false for a fully transparent image.
bool AlphaBounds(const Image& img, int& x0, int& y0, int& x1, int& y1);
/// Approximate Gaussian blur (two box passes) of all four channels.
void Blur(Image& img, float radius);
/// A copy holding only the alpha of `src`, painted in `color` (straight RGB 0..1) times `opacity`.
Image Silhouette(const Image& src, float r, float g, float b, float opacity);
/// Silhouette() blurred by `blur` (Gaussian sigma in pixels); cheaper than Blur() on a copy.
Image SoftSilhouette(const Image& src, float r, float g, float b, float opacity, float blur);
/// Bilinear resize, used to draw large soft layers at low resolution.
Image Resize(const Image& src, int w, int h);

}  // namespace lb

/*
 * Converts, encodes, composites, blurs and resamples 8-bit RGBA images whose colours are stored
 * premultiplied by alpha. PNG holds straight colour, so encoding divides alpha out through
 * Straight and decoding multiplies it back in through FromStraight. Blending, blurring and
 * resizing work directly on the premultiplied bytes, which keeps transparent pixels from bleeding
 * colour into edges. Blurs split the image into single-channel planes and run two box filters over
 * each. The functions share no state, and the PNG routines report failure by returning false.
 */
#include "platform/render/art/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The only place the stb implementations are compiled. STATIC keeps their
// symbols private so another library that also bundles stb cannot clash.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <iterator>

namespace lb {

// Divides alpha back out, rounding to nearest by adding a / 2 first: colour 64 at alpha 128 gives
// (16320 + 64) / 128 = 128. Fully transparent pixels become black, which also avoids dividing by
// zero. The cap at 255 covers a colour byte larger than its alpha.
std::vector<uint8_t> Image::Straight() const {
    std::vector<uint8_t> out(rgba.size());
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        uint32_t a = rgba[i + 3];
        out[i + 3] = static_cast<uint8_t>(a);
        for (int c = 0; c < 3; ++c) {
            out[i + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255, (rgba[i + c] * 255u + a / 2) / a));
        }
    }
    return out;
}

// Expects w * h * 4 bytes at src and copies them, so the caller keeps ownership. Adding 127 rounds
// the product: 255 at alpha 128 is (32640 + 127) / 255 = 128.
Image Image::FromStraight(int w, int h, const uint8_t* src) {
    Image img(w, h);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        uint32_t a = src[i + 3];
        img.rgba[i + 3] = static_cast<uint8_t>(a);
        for (int c = 0; c < 3; ++c) img.rgba[i + c] = static_cast<uint8_t>((src[i + c] * a + 127) / 255);
    }
    return img;
}

namespace {
// Callback for the stb writer, which may deliver a PNG in several pieces; ctx is the output vector
// the encoders pass in, so each piece is appended.
void AppendBytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

// An old result in out is discarded even when the image is empty and the call fails.
bool EncodePng(const Image& img, std::vector<uint8_t>& out) {
    out.clear();
    if (img.Empty()) return false;
    std::vector<uint8_t> straight = img.Straight();
    return stbi_write_png_to_func(AppendBytes, &out, img.w, img.h, 4, straight.data(), img.w * 4) != 0;
}

// Drops alpha after dividing it out, so a translucent pixel is written at its full straight colour
// rather than darkened, and a fully transparent one is written black.
bool EncodePngRgb(const Image& img, std::vector<uint8_t>& out) {
    out.clear();
    if (img.Empty()) return false;
    std::vector<uint8_t> straight = img.Straight();
    std::vector<uint8_t> rgb(static_cast<size_t>(img.w) * img.h * 3);
    for (size_t i = 0, n = static_cast<size_t>(img.w) * img.h; i < n; ++i)
        for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = straight[i * 4 + c];
    return stbi_write_png_to_func(AppendBytes, &out, img.w, img.h, 3, rgb.data(), img.w * 3) != 0;
}

bool WritePng(const Image& img, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(img, bytes)) return false;
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

bool DecodePng(const uint8_t* data, size_t size, Image& out) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb expand grey or RGB files to RGBA, so n, the file's own
    // channel count, is not needed.
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) return false;
    // FromStraight copies the pixels, so the stb buffer can be freed right after.
    out = Image::FromStraight(w, h, px);
    stbi_image_free(px);
    return true;
}

bool ReadPng(const std::string& path, Image& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return !bytes.empty() && DecodePng(bytes.data(), bytes.size(), out);
}

// Source-over on premultiplied pixels, clipped to dst; x and y may be negative.
void Blit(Image& dst, const Image& src, int x, int y, float opacity) {
    // Opacity as a fraction of 256, so full opacity leaves source bytes exact: (s * 256) >> 8 = s.
    // Anything under 1/512 rounds to 0 and draws nothing.
    const int k = static_cast<int>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 256.0f));
    if (k == 0) return;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst.w, x + src.w), y1 = std::min(dst.h, y + src.h);
    for (int py = y0; py < y1; ++py) {
        const uint8_t* s = src.At(x0 - x, py - y);
        uint8_t* d = dst.At(x0, py);
        for (int px = x0; px < x1; ++px, s += 4, d += 4) {
            uint32_t sa = (s[3] * k) >> 8;
            if (sa == 0) continue;
            uint32_t inv = 255 - sa;
            // Alpha goes through the same formula as colour. At k = 128 an opaque 255 source gives
            // sc = 127 and inv = 128, so over a 200 it yields 127 + 100 = 227.
            for (int c = 0; c < 4; ++c) {
                uint32_t sc = (s[c] * k) >> 8;
                d[c] = static_cast<uint8_t>(std::min<uint32_t>(255, sc + (d[c] * inv + 127) / 255));
            }
        }
    }
}

// Replaces pixels, alpha included, instead of blending. Rows go through memcpy, so dst and src
// must not share pixels.
void CopyInto(Image& dst, const Image& src, int x, int y) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst.w, x + src.w), y1 = std::min(dst.h, y + src.h);
    // Without this, a negative width would turn into a huge size_t in the memcpy.
    if (x1 <= x0) return;
    for (int py = y0; py < y1; ++py) std::memcpy(dst.At(x0, py), src.At(x0 - x, py - y), static_cast<size_t>(x1 - x0) * 4);
}

Image Crop(const Image& src, int x, int y, int w, int h) {
    Image out(w, h);
    // Negating the offset puts source pixel (x, y) at (0, 0). Parts of the rectangle outside src
    // are not written.
    CopyInto(out, src, -x, -y);
    return out;
}

// The bounds are inclusive, so the width is x1 - x0 + 1. With no visible pixel it returns false
// and leaves x1 and y1 at -1.
bool AlphaBounds(const Image& img, int& x0, int& y0, int& x1, int& y1) {
    x0 = img.w; y0 = img.h; x1 = -1; y1 = -1;
    for (int y = 0; y < img.h; ++y) {
        const uint8_t* p = img.At(0, y);
        for (int x = 0; x < img.w; ++x, p += 4) {
            if (p[3] == 0) continue;
            x0 = std::min(x0, x); x1 = std::max(x1, x);
            y0 = std::min(y0, y); y1 = std::max(y1, y);
        }
    }
    return x1 >= 0;
}

namespace {
// Box filter of half-width r over a single 8-bit plane, horizontally then
// vertically, treating everything outside as zero. Running sums keep it O(1)
// per pixel; the vertical pass walks rows so it stays cache friendly.
void BoxPlane(std::vector<uint8_t>& p, int w, int h, int r) {
    const uint32_t div = 2 * r + 1;
    // Fixed-point reciprocal replacing a division per pixel. The + 1 offsets truncation: for r =
    // 1, a sum of 765 gives 255, where the plain quotient would give 254.
    const uint64_t inv = (uint64_t{1} << 32) / div + 1;
    auto avg = [inv](uint32_t sum) { return static_cast<uint8_t>((sum * inv) >> 32); };
    std::vector<uint8_t> line(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        uint8_t* row = p.data() + static_cast<size_t>(y) * w;
        // The row is overwritten as the window moves, yet its trailing edge still needs the
        // original values.
        std::copy_n(row, w, line.begin());
        uint32_t sum = 0;
        // Preloads samples 0 to r - 1; each step then adds x + r before averaging and removes x -
        // r after, so the window spans x - r to x + r.
        for (int i = 0; i < std::min(r, w); ++i) sum += line[i];
        for (int x = 0; x < w; ++x) {
            if (x + r < w) sum += line[x + r];
            row[x] = avg(sum);
            if (x - r >= 0) sum -= line[x - r];
        }
    }
    std::vector<uint32_t> sums(static_cast<size_t>(w), 0);
    std::vector<uint8_t> src = p;
    for (int y = 0; y < std::min(r, h); ++y)
        for (int x = 0; x < w; ++x) sums[x] += src[static_cast<size_t>(y) * w + x];
    for (int y = 0; y < h; ++y) {
        const uint8_t* add = y + r < h ? src.data() + static_cast<size_t>(y + r) * w : nullptr;
        const uint8_t* sub = y - r >= 0 ? src.data() + static_cast<size_t>(y - r) * w : nullptr;
        uint8_t* out = p.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            if (add) sums[x] += add[x];
            out[x] = avg(sums[x]);
            if (sub) sums[x] -= sub[x];
        }
    }
}

// Two box passes of width 2r+1 (a tent) have variance 2r(r+1)/3; close enough
// to a Gaussian for shadows and glows, and a third cheaper than three passes.
int BoxRadius(float sigma) {
    // Solves 2r(r+1)/3 = sigma² for r. Sigma 3 gives (sqrt(55) - 1) / 2 = 3.2, so r = 3. The
    // minimum of 1 keeps small sigmas from becoming a no-op.
    return std::max(1, static_cast<int>(std::lround((std::sqrt(6.0f * sigma * sigma + 1.0f) - 1.0f) * 0.5f)));
}

void BlurPlane(std::vector<uint8_t>& p, int w, int h, float sigma) {
    const int r = BoxRadius(sigma);
    for (int pass = 0; pass < 2; ++pass) BoxPlane(p, w, h, r);
}
}  // namespace

void Blur(Image& img, float radius) {
    if (img.Empty() || radius < 0.5f) return;
    const size_t n = static_cast<size_t>(img.w) * img.h;
    std::vector<uint8_t> plane(n);
    std::vector<uint8_t> alpha;
    // Alpha goes first because the colour channels are capped against its blurred value.
    for (int c = 3; c >= 0; --c) {
        for (size_t i = 0; i < n; ++i) plane[i] = img.rgba[i * 4 + c];
        BlurPlane(plane, img.w, img.h, radius);
        for (size_t i = 0; i < n; ++i) {
            // Independent rounding could leave a colour above its alpha.
            uint8_t v = plane[i];
            img.rgba[i * 4 + c] = c == 3 ? v : std::min(v, img.rgba[i * 4 + 3]);
        }
    }
}

// Keeps only the source's alpha, scaled by opacity, and tints it. The result has the source's
// size, so a blur is cut off at the borders unless src has transparent padding.
Image SoftSilhouette(const Image& src, float r, float g, float b, float opacity, float blur) {
    const size_t n = static_cast<size_t>(src.w) * src.h;
    std::vector<uint8_t> a(n);
    const float k = std::clamp(opacity, 0.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) a[i] = static_cast<uint8_t>(src.rgba[i * 4 + 3] * k + 0.5f);
    if (blur >= 0.5f) BlurPlane(a, src.w, src.h, blur);
    Image out(src.w, src.h);
    const float cr = std::clamp(r, 0.0f, 1.0f), cg = std::clamp(g, 0.0f, 1.0f), cb = std::clamp(b, 0.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        float v = a[i];
        // Premultiplies the tint: alpha 100 with r = 0.4 stores 40. Tints are clamped to 1, so no
        // colour exceeds its alpha.
        out.rgba[i * 4 + 0] = static_cast<uint8_t>(v * cr + 0.5f);
        out.rgba[i * 4 + 1] = static_cast<uint8_t>(v * cg + 0.5f);
        out.rgba[i * 4 + 2] = static_cast<uint8_t>(v * cb + 0.5f);
        out.rgba[i * 4 + 3] = a[i];
    }
    return out;
}

Image Silhouette(const Image& src, float r, float g, float b, float opacity) {
    return SoftSilhouette(src, r, g, b, opacity, 0.0f);
}

Image Resize(const Image& src, int w, int h) {
    Image out(w, h);
    if (src.Empty() || w <= 0 || h <= 0) return out;
    const float sx = static_cast<float>(src.w) / w, sy = static_cast<float>(src.h) / h;
    for (int y = 0; y < h; ++y) {
        // Maps pixel centres to pixel centres: shrinking 4 rows to 2, row 0 samples at 0.5, an
        // even mix of source rows 0 and 1. Clamping repeats the edge pixels when enlarging.
        float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(src.h - 1));
        int y0 = static_cast<int>(fy), y1 = std::min(src.h - 1, y0 + 1);
        float ty = fy - y0;
        for (int x = 0; x < w; ++x) {
            float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(src.w - 1));
            int x0 = static_cast<int>(fx), x1 = std::min(src.w - 1, x0 + 1);
            float tx = fx - x0;
            const uint8_t *a = src.At(x0, y0), *b = src.At(x1, y0), *c = src.At(x0, y1), *d = src.At(x1, y1);
            uint8_t* o = out.At(x, y);
            for (int k = 0; k < 4; ++k) {
                float top = a[k] + (b[k] - a[k]) * tx, bot = c[k] + (d[k] - c[k]) * tx;
                o[k] = static_cast<uint8_t>(std::lround(top + (bot - top) * ty));
            }
        }
    }
    return out;
}

}  // namespace lb

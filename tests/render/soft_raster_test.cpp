// The CPU rasteriser: coverage without gaps or double hits, texels where they belong,
// blending, clipping and bands, and the window backend against SDL's own renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/render/assets.h"
#include "platform/render/backend.h"
#include "platform/render/draw_list.h"
#include "platform/render/soft_raster.h"

namespace lb {
namespace {

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    bool bgra = false;
    Canvas(int width, int height, uint8_t fill = 0) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, fill) {}
    SoftTarget Target() { return {px.data(), w, h, w * 4, bgra}; }
    const uint8_t* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

DrawVertex V(float x, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float u = 0, float v = 0) {
    return {x, y, r, g, b, a, u, v};
}

/// Sets up the triangles (three vertices each) and draws them as one batch over rows [r0, r1).
void Draw(Canvas& c, const std::vector<DrawVertex>& v, const SoftTexture* tex, SoftBlend blend, bool premultiply,
          int r0 = 0, int r1 = -1, int clipX0 = 0, int clipY0 = 0, int clipX1 = -1, int clipY1 = -1) {
    std::vector<SoftTriangle> tris;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        SoftTriangle t;
        if (SetUpTriangle(v[i], v[i + 1], v[i + 2], tex, premultiply, c.w, c.h, t)) tris.push_back(t);
    }
    SoftBatch b;
    b.texture = tex;
    b.blend = blend;
    b.clipX0 = clipX0;
    b.clipY0 = clipY0;
    b.clipX1 = clipX1 < 0 ? c.w : clipX1;
    b.clipY1 = clipY1 < 0 ? c.h : clipY1;
    b.count = static_cast<uint32_t>(tris.size());
    DrawBatchRows(c.Target(), b, tris, r0, r1 < 0 ? c.h : r1);
}

// A jittered grid of triangles adds 1 to every pixel it covers: each pixel centre inside
// the mesh is hit exactly once, whichever way the shared edges run and wherever they meet
// a pixel centre (half-pixel jitter makes many of them pass exactly through one).
TEST(SoftRaster, AMeshCoversEachPixelExactlyOnce) {
    std::mt19937 rng(5);
    for (float step : {0.5f, 1.0f / 16, 0.37f}) {
        const int n = 9;
        const float x0 = 3.3f, y0 = 2.7f, x1 = 60.6f, y1 = 41.2f;
        std::uniform_int_distribution<int> jitter(-3, 3);
        std::vector<float> gx((n + 1) * (n + 1)), gy((n + 1) * (n + 1));
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                float x = x0 + (x1 - x0) * i / n, y = y0 + (y1 - y0) * j / n;
                if (i > 0 && i < n) x += jitter(rng) * step;
                if (j > 0 && j < n) y += jitter(rng) * step;
                gx[j * (n + 1) + i] = x;
                gy[j * (n + 1) + i] = y;
            }
        }
        std::vector<DrawVertex> v;
        auto add = [&](int k) { v.push_back(V(gx[k], gy[k], 1, 0, 0, 255)); };
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                // Alternate the diagonal and the winding.
                if ((i + j) % 2) {
                    add(a), add(b), add(d), add(a), add(d), add(c);
                } else {
                    add(a), add(c), add(b), add(b), add(c), add(d);
                }
            }
        }
        Canvas c(64, 44);
        Draw(c, v, nullptr, SoftBlend::Additive, true);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const bool inside = x + 0.5f > x0 && x + 0.5f < x1 && y + 0.5f > y0 && y + 0.5f < y1;
                ASSERT_EQ(c.At(x, y)[0], inside ? 1 : 0) << "pixel " << x << "," << y << " step " << step;
            }
        }
    }
}

TEST(SoftRaster, TexelsLandOnTheirPixelsInEitherChannelOrder) {
    // 4 x 2 premultiplied texels drawn one to one: the pixels are the texels, swapped for BGRA.
    const uint8_t texels[4 * 2 * 4] = {
        255, 0,   0,   255, 0,   255, 0,   255, 0,   0,   255, 255, 128, 128, 128, 255,
        10,  20,  30,  255, 40,  50,  60,  255, 70,  80,  90,  255, 200, 100, 0,   255,
    };
    SoftTexture tex{texels, 4, 2, 16};
    for (bool bgra : {false, true}) {
        Canvas c(8, 4);
        c.bgra = bgra;
        const float x = 2, y = 1;
        Draw(c,
             {V(x, y, 255, 255, 255, 255, 0, 0), V(x + 4, y, 255, 255, 255, 255, 1, 0),
              V(x + 4, y + 2, 255, 255, 255, 255, 1, 1), V(x, y, 255, 255, 255, 255, 0, 0),
              V(x + 4, y + 2, 255, 255, 255, 255, 1, 1), V(x, y + 2, 255, 255, 255, 255, 0, 1)},
             &tex, SoftBlend::Normal, false);
        for (int ty = 0; ty < 2; ++ty) {
            for (int tx = 0; tx < 4; ++tx) {
                const uint8_t* p = c.At(2 + tx, 1 + ty);
                const uint8_t* t = &texels[(ty * 4 + tx) * 4];
                EXPECT_EQ(p[bgra ? 2 : 0], t[0]) << tx << "," << ty;
                EXPECT_EQ(p[1], t[1]);
                EXPECT_EQ(p[bgra ? 0 : 2], t[2]);
            }
        }
        EXPECT_EQ(c.At(1, 1)[1], 0);  // nothing outside the quad
        EXPECT_EQ(c.At(6, 2)[1], 0);
    }
}

TEST(SoftRaster, BlendsModulatesAndSaturates) {
    struct Case {
        const char* what;
        uint8_t dst;
        DrawVertex colour;
        bool premultiply;
        SoftBlend blend;
        int expectR, expectG;
    };
    const Case cases[] = {
        {"half red over grey", 100, V(0, 0, 255, 0, 0, 128), true, SoftBlend::Normal, 128 + 50, 50},
        {"opaque replaces", 100, V(0, 0, 10, 20, 30, 255), true, SoftBlend::Normal, 10, 20},
        {"transparent leaves", 100, V(0, 0, 255, 255, 255, 0), true, SoftBlend::Normal, 100, 100},
        {"additive saturates", 200, V(0, 0, 100, 20, 0, 255), true, SoftBlend::Additive, 255, 220},
        {"premultiplied glow adds", 100, V(0, 0, 40, 0, 0, 0), false, SoftBlend::Normal, 140, 100},
    };
    for (const Case& k : cases) {
        Canvas c(4, 4, k.dst);
        DrawVertex a = k.colour, b = k.colour, d = k.colour;
        a.x = -1, a.y = -1, b.x = 9, b.y = -1, d.x = -1, d.y = 9;
        Draw(c, {a, b, d}, nullptr, k.blend, k.premultiply);
        EXPECT_NEAR(c.At(1, 1)[0], k.expectR, 1) << k.what;
        EXPECT_NEAR(c.At(1, 1)[1], k.expectG, 1) << k.what;
    }
}

TEST(SoftRaster, BandsAndClipsAddUpToTheWholePicture) {
    std::vector<DrawVertex> v;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-10, 70);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 60; ++i) {
        const auto r = static_cast<uint8_t>(byte(rng)), g = static_cast<uint8_t>(byte(rng));
        for (int k = 0; k < 3; ++k) v.push_back(V(pos(rng), pos(rng), r, g, 40, static_cast<uint8_t>(byte(rng))));
    }
    Canvas whole(64, 48, 30), banded(64, 48, 30), clipped(64, 48, 30), reference(64, 48, 30);
    Draw(whole, v, nullptr, SoftBlend::Normal, true);
    for (int r = 0; r < 48; r += 7) Draw(banded, v, nullptr, SoftBlend::Normal, true, r, std::min(48, r + 7));
    EXPECT_EQ(whole.px, banded.px);
    Draw(clipped, v, nullptr, SoftBlend::Normal, true, 0, -1, 10, 5, 40, 30);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool in = x >= 10 && x < 40 && y >= 5 && y < 30;
            const uint8_t* want = in ? whole.At(x, y) : reference.At(x, y);
            ASSERT_EQ(std::vector<uint8_t>(clipped.At(x, y), clipped.At(x, y) + 4), std::vector<uint8_t>(want, want + 4))
                << x << "," << y;
        }
    }
}

TEST(SoftRaster, DegenerateAndFarAwayTrianglesDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<DrawVertex>> cases = {
        {V(5, 5, 255, 255, 255, 255), V(5, 5, 255, 255, 255, 255), V(5, 5, 255, 255, 255, 255)},
        {V(0, 0, 255, 255, 255, 255), V(10, 10, 255, 255, 255, 255), V(20, 20, 255, 255, 255, 255)},
        {V(nan, 0, 255, 255, 255, 255), V(10, nan, 255, 255, 255, 255), V(nan, nan, 255, 255, 255, 255)},
        {V(1e9f, 1e9f, 255, 255, 255, 255), V(2e9f, 1e9f, 255, 255, 255, 255), V(1e9f, 3e9f, 255, 255, 255, 255)},
        {V(-50, -50, 255, 255, 255, 255), V(-20, -50, 255, 255, 255, 255), V(-50, -20, 255, 255, 255, 255)},
        {V(0.1f, 0.1f, 255, 255, 255, 255), V(0.4f, 0.1f, 255, 255, 255, 255), V(0.1f, 0.4f, 255, 255, 255, 255)},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Canvas c(16, 16);
        Draw(c, cases[i], nullptr, SoftBlend::Normal, true);
        EXPECT_TRUE(std::all_of(c.px.begin(), c.px.end(), [](uint8_t b) { return b == 0; })) << "case " << i;
    }
    // A triangle reaching to infinity is cut at the rasteriser's range and still fills the screen.
    Canvas c(16, 16);
    Draw(c, {V(-inf, -inf, 255, 255, 255, 255), V(inf, -inf, 255, 255, 255, 255), V(0, inf, 255, 255, 255, 255)},
         nullptr, SoftBlend::Normal, true);
    EXPECT_EQ(c.At(8, 8)[0], 255);
}

// The window drawn by the CPU renderer shows what SDL's own renderer draws from the same
// list: shapes, sprites, text, blending, clipping and the cached backdrop, within a pixel
// at edges.
TEST(SoftWindow, DrawsWhatSdlsRendererDraws) {
    WindowOptions o;
    o.width = 320;
    o.height = 180;
    o.hidden = true;
    o.renderer = RendererChoice::Cpu;
    std::unique_ptr<RenderBackend> cpu = CreateCpuWindowBackend(o, Assets::Atlas());
    if (!cpu) GTEST_SKIP() << "no SDL window surface here";
    std::unique_ptr<RenderBackend> sdl = CreateOffscreenBackend(320, 180, Assets::Atlas());
    ASSERT_TRUE(sdl);
    EXPECT_EQ(cpu->RendererName().rfind("cpu", 0), 0u);

    Image got[2];
    // The second frame copies the cached backdrop, the third must draw it anew.
    for (int frame = 0; frame < 3; ++frame) {
        std::unique_ptr<RenderBackend>* backends[2] = {&cpu, &sdl};
        for (int k = 0; k < 2; ++k) {
            RenderBackend& b = **backends[k];
            DrawList list;
            list.premultiplied = b.Premultiplied();
            // A backdrop scaled down from its painted size is filtered differently by the two
            // (bilinear here, nearest there): a gradient stands in for it.
            const float top = frame < 2 ? 0.3f : 0.8f;
            list.RectGradient(0, 0, 320, 180, Color{top, 0.2f, 0.5f, 1}, Color{0.9f, 0.6f, 0.4f, 1});
            list.EndBackdrop();
            list.Circle({80, 90}, 30, Color{1, 0.2f, 0.2f, 0.8f});
            list.Polyline({{150, 40}, {200, 120}, {260, 60}}, 8, 3, Color{0.1f, 0.9f, 0.3f, 1}, Color{0.1f, 0.3f, 0.9f, 1});
            if (const Sprite* s = Assets::FindSprite("white")) {
                const Vec2 q[4] = {{20, 20}, {60, 20}, {60, 50}, {20, 50}};
                list.SpriteQuad(*s, Assets::Atlas().Page(s->page).w, Assets::Atlas().Page(s->page).h, q,
                                Color{0.2f, 0.4f, 1, 0.6f});
            }
            list.SetBlend(BlendKind::Additive);
            list.Circle({240, 140}, 20, Color{0.5f, 0.5f, 0, 1});
            list.SetBlend(BlendKind::Normal);
            list.PushClip({100, 130, 60, 30, true});
            list.Text(TextRun{"Line", 24, true, 0}, 95, 125, 80, 40, Color{1, 1, 1, 1});
            list.PopClip();
            b.Clear(Color{0.1f, 0.1f, 0.2f, 1});
            b.Draw(list);
            ASSERT_TRUE(b.ReadPixels(got[k])) << k;
            b.Present();
        }
        if (std::getenv("LB_SOFT_DUMP")) {
            WritePng(got[0], "/tmp/soft_cpu.png");
            WritePng(got[1], "/tmp/soft_sdl.png");
        }
        ASSERT_EQ(got[0].w, got[1].w);
        ASSERT_EQ(got[0].h, got[1].h);
        // SDL's software renderer rounds edges to other pixels than pixel centres do and
        // samples text without filtering, so a pixel counts as the same when it is near one of
        // the other picture's pixels next to it. A wrong channel, blend, clip or place shows
        // in thousands of pixels.
        const int w = got[0].w, h = got[0].h;
        auto diff = [&](int x, int y, int nx, int ny) {
            const uint8_t* p = got[0].At(x, y);
            const uint8_t* q = got[1].At(std::clamp(nx, 0, w - 1), std::clamp(ny, 0, h - 1));
            int d = 0;
            for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(p[ch] - q[ch]));
            return d;
        };
        long differ = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int best = 255;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) best = std::min(best, diff(x, y, x + dx, y + dy));
                differ += best > 40;
            }
        }
        EXPECT_LT(differ, w * h / 400) << "frame " << frame;
    }
}

}  // namespace
}  // namespace lb

#include <cmath>

#include <gtest/gtest.h>

#include "platform/render/art/canvas.h"

namespace lb {
namespace {

double AlphaSum(const Image& img) {
    double s = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) s += img.rgba[i] / 255.0;
    return s;
}

int PartialPixels(const Image& img) {
    int n = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 0 && img.rgba[i] < 255;
    return n;
}

uint8_t AlphaAt(const Image& img, int x, int y) { return img.At(x, y)[3]; }

Path CircleAt(float x, float y, float r) {
    Path p;
    p.Circle({x, y}, r);
    return p;
}

TEST(Canvas, FilledCircleAreaMatchesPiRSquared) {
    struct Case {
        float cx, cy, r;
    };
    for (Case c : {Case{50, 50, 40}, Case{50.3f, 49.7f, 12.5f}, Case{64, 64, 3.2f}, Case{30.5f, 70.25f, 25}}) {
        Image img(128, 128);
        Canvas cv(img);
        cv.Fill(CircleAt(c.cx, c.cy, c.r), Color::White());
        const double expected = kPi * c.r * c.r;
        EXPECT_NEAR(AlphaSum(img), expected, expected * 0.01) << "r=" << c.r;
    }
}

TEST(Canvas, TransformsKeepAreaConsistent) {
    // A 20 x 10 rectangle scaled by 2 and rotated keeps an area of 800.
    Image img(160, 160);
    Canvas cv(img);
    cv.Translate(80, 80);
    cv.Rotate(0.6f);
    cv.Scale(2);
    Path r;
    r.Rect(-10, -5, 20, 10);
    cv.Fill(r, Color::White());
    EXPECT_NEAR(AlphaSum(img), 800.0, 8.0);
    // Save/Restore brings the identity back.
    Image img2(64, 64);
    Canvas cv2(img2);
    cv2.Save();
    cv2.Translate(1000, 1000);
    cv2.Restore();
    cv2.Fill(CircleAt(32, 32, 10), Color::White());
    EXPECT_GT(AlphaAt(img2, 32, 32), 250);
}

TEST(Canvas, EdgesAreAntiAliased) {
    Image img(64, 64);
    Canvas cv(img);
    cv.Fill(CircleAt(32, 32, 20), Color::White());
    EXPECT_GT(PartialPixels(img), 40);
    EXPECT_EQ(AlphaAt(img, 32, 32), 255);
    EXPECT_EQ(AlphaAt(img, 2, 2), 0);

    // A pixel-aligned rectangle has hard edges; one offset by half a pixel has a half-covered column.
    Image a(32, 32), b(32, 32);
    Canvas ca(a), cb(b);
    Path aligned, half;
    aligned.Rect(4, 4, 10, 10);
    half.Rect(4.5f, 4, 10, 10);
    ca.Fill(aligned, Color::White());
    cb.Fill(half, Color::White());
    EXPECT_EQ(PartialPixels(a), 0);
    EXPECT_NEAR(AlphaAt(b, 4, 8), 128, 2);
    EXPECT_NEAR(AlphaAt(b, 14, 8), 128, 2);
}

TEST(Canvas, ShapesOutsideTheImageChangeNothing) {
    struct Case {
        float x, y;
    };
    for (Case c : {Case{-200, 10}, Case{300, 10}, Case{10, -200}, Case{10, 300}, Case{1e7f, -1e7f}}) {
        Image img(64, 64);
        Canvas cv(img);
        Path p;
        p.Polygon({{c.x, c.y}, {c.x + 50, c.y}, {c.x + 25, c.y + 40}});
        cv.Fill(p, Color::White());
        cv.Stroke(p, Color::White(), 6);
        EXPECT_EQ(AlphaSum(img), 0.0) << c.x << "," << c.y;
    }
}

TEST(Canvas, ShapesCrossingTheEdgesAreClippedCorrectly) {
    // A circle centred on a corner covers a quarter of its area; one on an edge, half.
    Image corner(64, 64), edge(64, 64);
    Canvas cc(corner), ce(edge);
    cc.Fill(CircleAt(0, 0, 30), Color::White());
    ce.Fill(CircleAt(63.9f, 32, 20), Color::White());
    const double quarter = kPi * 900 / 4;
    EXPECT_NEAR(AlphaSum(corner), quarter, quarter * 0.01);
    // Everything right of x = 64 is cut off: half the circle plus a 0.1 px strip remains.
    const double half = kPi * 400 / 2 + 0.1 * 40;
    EXPECT_NEAR(AlphaSum(edge), half, half * 0.01);

    // Huge, degenerate and non-finite geometry must not crash.
    Image img(32, 32);
    Canvas cv(img);
    cv.Fill(CircleAt(16, 16, 1e6f), Color::White());
    EXPECT_EQ(AlphaAt(img, 0, 0), 255);
    Path nan;
    nan.Polygon({{0, 0}, {NAN, 5}, {10, INFINITY}});
    cv.Fill(nan, Color::Black());
    Path dot;
    dot.MoveTo(5, 5).LineTo(5, 5);
    cv.Stroke(dot, Color::Black(), 0);
    cv.Fill(Path{}, Color::Black());
}

TEST(Canvas, FillRules) {
    // Two concentric circles drawn the same way round: even-odd leaves a hole, non-zero does not.
    Path rings;
    rings.Circle({32, 32}, 24).Circle({32, 32}, 12);
    Image eo(64, 64), nz(64, 64);
    Canvas ceo(eo), cnz(nz);
    ceo.Fill(rings, Color::White(), FillRule::EvenOdd);
    cnz.Fill(rings, Color::White(), FillRule::NonZero);
    EXPECT_EQ(AlphaAt(eo, 32, 32), 0);
    EXPECT_EQ(AlphaAt(eo, 32, 14), 255);
    EXPECT_EQ(AlphaAt(nz, 32, 32), 255);

    // Opposite directions cancel under non-zero; Union counts every contour as solid.
    Path opposite;
    opposite.Rect(8, 8, 48, 48);
    opposite.Polygon({{20, 20}, {20, 44}, {44, 44}, {44, 20}});
    Image cut(64, 64), uni(64, 64);
    Canvas ccut(cut), cuni(uni);
    ccut.Fill(opposite, Color::White(), FillRule::NonZero);
    cuni.Fill(opposite, Color::White(), FillRule::Union);
    EXPECT_EQ(AlphaAt(cut, 32, 32), 0);
    EXPECT_EQ(AlphaAt(uni, 32, 32), 255);
}

TEST(Canvas, StrokesCoverTheirWidthWithRoundCaps) {
    Image img(200, 40);
    Canvas cv(img);
    Path line;
    line.MoveTo(20, 20).LineTo(180, 20);
    cv.Stroke(line, Color::White(), 10, LineCap::Round);
    const double expected = 160 * 10 + kPi * 25;
    EXPECT_NEAR(AlphaSum(img), expected, expected * 0.01);

    Image butt(200, 40);
    Canvas cb(butt);
    cb.Stroke(line, Color::White(), 10, LineCap::Butt);
    EXPECT_NEAR(AlphaSum(butt), 1600, 16);

    // A closed ring keeps its middle free.
    Image ring(64, 64);
    Canvas cr(ring);
    cr.Stroke(CircleAt(32, 32, 20), Color::White(), 6);
    EXPECT_EQ(AlphaAt(ring, 32, 32), 0);
    EXPECT_EQ(AlphaAt(ring, 52, 32), 255);
    const double annulus = kPi * (23 * 23 - 17 * 17);
    EXPECT_NEAR(AlphaSum(ring), annulus, annulus * 0.01);

    // Sharp turns get their joins filled (no notch at the corner).
    Image corner(64, 64);
    Canvas cc(corner);
    Path v;
    v.MoveTo(8, 56).LineTo(32, 8).LineTo(56, 56);
    cc.Stroke(v, Color::White(), 8);
    EXPECT_EQ(AlphaAt(corner, 32, 7), 255);
}

TEST(Canvas, GradientsAndBlendModes) {
    Image img(100, 10);
    Canvas cv(img);
    Path all;
    all.Rect(0, 0, 100, 10);
    cv.Fill(all, Paint::Linear({0, 0}, {100, 0}, Color::Black(), Color::White()));
    EXPECT_LT(img.At(5, 5)[0], 20);
    EXPECT_GT(img.At(95, 5)[0], 235);
    EXPECT_NEAR(img.At(50, 5)[0], 128, 3);

    Image rad(64, 64);
    Canvas cr(rad);
    cr.Fill(CircleAt(32, 32, 30), Paint::Radial({32, 32}, 30, Color::White(), Color::White().WithAlpha(0)));
    EXPECT_GT(AlphaAt(rad, 32, 32), 245);
    EXPECT_LT(AlphaAt(rad, 32, 3), 20);

    // Erase cuts alpha; Atop paints only where there is something and keeps alpha.
    Image layer(32, 32);
    Canvas cl(layer);
    cl.Fill(CircleAt(16, 16, 10), Color(1, 0, 0, 1));
    cl.Save();
    cl.SetBlend(BlendMode::Atop);
    Path full;
    full.Rect(0, 0, 32, 32);
    cl.Fill(full, Color(0, 0, 1, 1));
    cl.Restore();
    EXPECT_EQ(layer.At(16, 16)[2], 255);
    EXPECT_EQ(AlphaAt(layer, 1, 1), 0);
    cl.SetBlend(BlendMode::Erase);
    cl.Fill(CircleAt(16, 16, 4), Color::White());
    EXPECT_EQ(AlphaAt(layer, 16, 16), 0);
    EXPECT_EQ(AlphaAt(layer, 16, 9), 255);

    // Whatever is drawn, pixels stay premultiplied.
    for (const Image* im : {&img, &rad, &layer})
        for (size_t i = 0; i < im->rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c) ASSERT_LE(im->rgba[i + c], im->rgba[i + 3]);
}

TEST(Canvas, ClipLimitsDrawing) {
    Image img(64, 64);
    Canvas cv(img);
    cv.Save();
    Path left;
    left.Rect(0, 0, 32, 64);
    cv.ClipPath(left);
    cv.Fill(CircleAt(32, 32, 20), Color::White());
    cv.Restore();
    EXPECT_EQ(AlphaAt(img, 20, 32), 255);
    EXPECT_EQ(AlphaAt(img, 44, 32), 0);
    EXPECT_NEAR(AlphaSum(img), kPi * 400 / 2, kPi * 400 * 0.01);
}

}  // namespace
}  // namespace lb

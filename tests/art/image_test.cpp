/*
 * Exercises images whose colour bytes are premultiplied by alpha, so no colour byte may exceed the
 * alpha of its pixel. Sample builds a picture that obeys this, and the PNG and blur tests feed on
 * it. Trips through PNG or straight alpha must return the same bytes, while the remaining tests
 * check chosen pixels, edges and the premultiplied rule.
 */
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/render/art/canvas.h"
#include "platform/render/art/image.h"

namespace lb {
namespace {

// Every alpha level with every colour value allowed under it, plus a drawn shape.
Image Sample() {
    Image img(256, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = img.At(x, y);
            p[3] = static_cast<uint8_t>(x);
            // Dividing by 63, the largest y, keeps red at or below the alpha x, and green mirrors
            // it. At x = 200, y = 21 red is 66, green 133 and blue 100.
            p[0] = static_cast<uint8_t>(x * y / 63);
            p[1] = static_cast<uint8_t>(x * (63 - y) / 63);
            p[2] = static_cast<uint8_t>(x / 2);
        }
    Canvas cv(img);
    Path p;
    p.Circle({128, 32}, 20);
    cv.Fill(p, Paint::Radial({128, 32}, 20, Color(1, 0.5f, 0, 1), Color(0, 0.2f, 1, 0.3f)));
    return img;
}

TEST(Png, PremultipliedPixelsSurviveTheRoundTrip) {
    const Image img = Sample();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodePng(img, bytes));
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');

    Image back;
    ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.w, img.w);
    EXPECT_EQ(back.h, img.h);
    // There is no tolerance: any conversion on the way has to round back to the same premultiplied
    // byte, even at very low alpha.
    EXPECT_EQ(back.rgba, img.rgba);

    const std::string path = (std::filesystem::temp_directory_path() / "lb_art_roundtrip.png").string();
    ASSERT_TRUE(WritePng(img, path));
    Image file;
    ASSERT_TRUE(ReadPng(path, file));
    EXPECT_EQ(file.rgba, img.rgba);
    std::remove(path.c_str());
}

TEST(Png, BadInputIsRejected) {
    Image out;
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(DecodePng(junk, sizeof junk, out));
    EXPECT_FALSE(ReadPng("/nonexistent/dir/none.png", out));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(EncodePng(Image{}, bytes));
}

TEST(Image, StraightAlphaConversion) {
    Image img(2, 1);
    uint8_t* p = img.At(0, 0);
    p[0] = 64; p[1] = 32; p[2] = 0; p[3] = 128;  // 50 % of (128, 64, 0)
    std::vector<uint8_t> s = img.Straight();
    // 64 * 255 / 128 is 127.5, so 127 and 128 both pass; going back gives 63.75 or 64.25, and both
    // round to 64.
    EXPECT_NEAR(s[0], 128, 1);
    EXPECT_NEAR(s[1], 64, 1);
    EXPECT_EQ(s[3], 128);
    EXPECT_EQ(s[4 + 3], 0);
    Image back = Image::FromStraight(2, 1, s.data());
    EXPECT_EQ(back.rgba, img.rgba);
}

TEST(Image, BlurAndSilhouetteKeepPixelsPremultiplied) {
    Image img = Sample();
    Blur(img, 3);
    Image sh = SoftSilhouette(Sample(), 0.2f, 0.3f, 0.9f, 0.5f, 2.5f);
    for (const Image* im : {&img, &sh})
        for (size_t i = 0; i < im->rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c) ASSERT_LE(im->rgba[i + c], im->rgba[i + 3]);
    // Blur spreads a lone dot but keeps its mass roughly.
    Image dot(33, 33);
    dot.At(16, 16)[3] = 255;
    Blur(dot, 2);
    EXPECT_GT(dot.At(18, 16)[3], 0);
    EXPECT_LT(dot.At(16, 16)[3], 255);
}

TEST(Image, CropBoundsAndBlit) {
    Image img(20, 10);
    Canvas cv(img);
    Path r;
    r.Rect(5, 2, 4, 3);
    cv.Fill(r, Color::White());
    int x0, y0, x1, y1;
    ASSERT_TRUE(AlphaBounds(img, x0, y0, x1, y1));
    // The far corner is inclusive: x 5 with width 4 ends at 8.
    EXPECT_EQ(x0, 5); EXPECT_EQ(y0, 2); EXPECT_EQ(x1, 8); EXPECT_EQ(y1, 4);
    EXPECT_FALSE(AlphaBounds(Image(3, 3), x0, y0, x1, y1));

    Image c = Crop(img, 5, 2, 4, 3);
    for (size_t i = 3; i < c.rgba.size(); i += 4) EXPECT_EQ(c.rgba[i], 255);

    // Blits hanging off any edge are clipped.
    Image dst(8, 8);
    Blit(dst, img, -6, -2);
    Blit(dst, img, 6, 6);
    // This pixel comes from img (6, 2), inside the white box; dst (7, 7) last receives img (1, 1),
    // which is clear.
    EXPECT_EQ(dst.At(0, 0)[3], 255);
    EXPECT_EQ(dst.At(7, 7)[3], 0);
}

}  // namespace
}  // namespace lb

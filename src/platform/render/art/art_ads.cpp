// House-ad pieces: the promotion card, its sun-ray backdrop, the "AD" tag and the
// banner strip. The card and strip stretch by their 9-slice middles.
#include <cmath>

#include "platform/render/art/art_kit.h"

namespace lb::art {

namespace {

constexpr Color kCardTop = Hex(0x3B2C7A);
constexpr Color kCardBottom = Hex(0x1A1840);
constexpr Color kCardRim = Hex(0xFFC93C);

// Gives all four 9-slice borders the same inset, which suits art with four like corners; the
// banner sets its borders one by one instead.
SpriteArt Sliced(std::string name, Image img, int inset) {
    SpriteArt s = Art(std::move(name), std::move(img));
    for (int& b : s.border) b = inset;
    return s;
}

Image Card() {
    Image img = Render(160, 160, [](Canvas& cv) {
        cv.Fill(RectPath(6, 6, 148, 148, 34), Paint::Linear({0, 6}, {0, 154}, kCardTop, kCardBottom));
        // The rim's rectangle lies 3 units inside the card's edge and its radius is 3 smaller (31
        // against 34), so both corner curves share a centre.
        cv.Stroke(RectPath(9, 9, 142, 142, 31), kCardRim, 5);
        cv.Stroke(RectPath(16, 16, 128, 128, 25), Alpha(kWhite, 0.18f), 2);
        cv.Fill(RectPath(18, 14, 124, 30, 15), Paint::Linear({0, 14}, {0, 44}, Alpha(kWhite, 0.14f), Alpha(kWhite, 0)));
    });
    AddShadow(img, 4, 4);
    return img;
}

Image Rays() {
    const float c = 128, r = 128;
    Image img = Render(256, 256, [&](Canvas& cv) {
        constexpr int kRays = 16;
        for (int i = 0; i < kRays; ++i) {
            // Each wedge spans half of its 22.5 degree slot (360 / 16), leaving an equal gap after
            // it. The paint fades to zero alpha at r, so the straight outer edge hardly shows.
            const float a0 = kPi * 2 * i / kRays, a1 = a0 + kPi / kRays;
            Path p;
            p.MoveTo(c, c).LineTo(c + r * std::cos(a0), c + r * std::sin(a0)).LineTo(c + r * std::cos(a1), c + r * std::sin(a1)).Close();
            cv.Fill(p, Paint::Radial({c, c}, r, Alpha(kGlowYellow, 0.55f), Alpha(kGlowOrange, 0)));
        }
        cv.Fill(CirclePath({c, c}, r * 0.45f), Paint::Radial({c, c}, r * 0.45f, Alpha(kWhite, 0.35f), Alpha(kWhite, 0)));
    });
    return img;
}

Image Badge() {
    Image img = Render(100, 56, [](Canvas& cv) {
        Figure f(3.0f);
        f.Part(RectPath(4, 4, 92, 46, 12), Lit(kGold, 4, 50));
        f.Detail(RectPath(10, 7, 80, 14, 7), Alpha(kWhite, 0.4f));
        f.Draw(cv);
    });
    AddShadow(img, 2, 2);
    return img;
}

Image BannerStrip() {
    return Render(96, 64, [](Canvas& cv) {
        cv.Fill(RectPath(0, 0, 96, 64), Paint::Linear({0, 0}, {0, 64}, Hex(0x4A36A0), Hex(0x24205A)));
        cv.Fill(RectPath(0, 58, 96, 6), kCardRim);
        cv.Fill(RectPath(0, 0, 96, 4), Alpha(kWhite, 0.2f));
    });
}

}  // namespace

void MakeAdArt(std::vector<SpriteArt>& out) {
    // The card's corner curve ends 6 + 34 = 40 units in, so an inset of 48 keeps it out of the
    // stretched middle.
    out.push_back(Sliced("ad_card", Card(), 48));
    out.push_back(Art("ad_rays", Rays()));
    out.push_back(Art("ad_badge", Badge()));
    SpriteArt strip = Art("ad_banner", BannerStrip());
    // The highlight is 4 units high and the gold rim 6, so borders of 6 and 8 keep both from
    // stretching in height.
    strip.border[0] = strip.border[2] = 8;
    strip.border[1] = 6;
    strip.border[3] = 8;
    out.push_back(std::move(strip));
}

}  // namespace lb::art

// Arena objects, pickups, rewards, HUD stat icons and particles.
// Solid objects carry the ink outline; light effects (flash, glow, particles) have none.
#include <cmath>

#include "platform/render/art/art_kit.h"

namespace lb::art {

namespace {

// ---------------------------------------------------------------------------
// Effects

Image MuzzleFlash() {
    // Four layers from the outside in: a soft orange glow, a long orange burst, a shorter yellow
    // one and a white core. The burst centre is near the left edge because the flash stretches to
    // the right.
    Image img = Render(128, 80, [](Canvas& cv) {
        const Vec2 c{20, 40};
        auto burst = [&](float len, float width, float innerK) {
            std::vector<Vec2> pts;
            const int n = 9;
            // Eighteen points, 20 degrees apart, alternate between tips at even i and notches at
            // odd i.
            for (int i = 0; i < n * 2; ++i) {
                float a = kPi * i / n;
                // 1 straight ahead, falling to 0 at the sides and held at 0 behind, so the back of
                // the burst stays short.
                float fwd = std::max(0.0f, std::cos(a));
                // With len 104 the tip straight ahead is the full 104 long, while the one at 80
                // degrees is only about 31. Squaring fwd is what makes the forward spikes stand
                // out.
                float r = (i % 2 == 0) ? len * (0.28f + 0.72f * std::pow(fwd, 2.0f)) : len * innerK * (0.35f + 0.4f * fwd);
                pts.push_back(c + Vec2{std::cos(a) * r, std::sin(a) * r * width});
            }
            return Poly(pts);
        };
        cv.Fill(EllipsePath(c + Vec2{26, 0}, 64, 30), Paint::Radial(c, 70, {{0, Alpha(kGlowOrange, 0.55f)}, {1, Alpha(kGlowOrange, 0)}}));
        cv.Fill(burst(104, 0.62f, 0.42f), Paint::Radial(c, 104, {{0, kGlowYellow}, {0.6f, kGlowOrange}, {1, Alpha(kRed.base, 0.9f)}}));
        cv.Fill(burst(76, 0.55f, 0.45f), Paint::Radial(c, 76, {{0, kWhite}, {0.5f, kGlowYellow}, {1, Hex(0xFFD04A)}}));
        cv.Fill(EllipsePath(c + Vec2{8, 0}, 20, 11), Paint::Radial(c, 24, {{0, kWhite}, {0.7f, kWhite}, {1, Alpha(kGlowYellow, 0.0f)}}));
    });
    return img;
}

Image Bullet() {
    return Render(44, 16, [](Canvas& cv) {
        // Each capsule is thinner and starts further right than the last, and the two coloured
        // ones fade in from nothing at the left. Together they make a tail behind a white head
        // that points right.
        cv.Fill(Path().Capsule({4, 8}, {34, 8}, 6.5f), Paint::Linear({4, 0}, {36, 0}, Alpha(kGlowOrange, 0), Alpha(kGlowOrange, 0.6f)));
        cv.Fill(Path().Capsule({10, 8}, {34, 8}, 4.0f), Paint::Linear({10, 0}, {38, 0}, Alpha(kGlowYellow, 0.0f), kGlowYellow));
        cv.Fill(Path().Capsule({22, 8}, {35, 8}, 2.6f), kWhite);
    });
}

Image BounceBall() {
    return Render(48, 48, [](Canvas& cv) {
        // The glow reaches zero alpha exactly at the disc's radius of 23, so no hard edge shows.
        cv.Fill(CirclePath({24, 24}, 23), Paint::Radial({24, 24}, 23, {{0, Alpha(kGlowMagenta, 0.7f)}, {0.55f, Alpha(kGlowMagenta, 0.35f)}, {1, Alpha(kGlowMagenta, 0)}}));
        cv.Fill(CirclePath({24, 24}, 13), Paint::Radial({21, 20}, 15, {{0, kWhite}, {0.45f, Hex(0xFFB3EE)}, {1, kPink.base}}));
        cv.Fill(EllipsePath({20, 18.5f}, 5, 3), Alpha(kWhite, 0.9f));
    });
}

Image Dot() {
    return Render(32, 32, [](Canvas& cv) {
        // The colour is white at every stop and only the alpha falls, down to zero at the rim.
        cv.Fill(CirclePath({16, 16}, 16), Paint::Radial({16, 16}, 16, {{0, kWhite}, {0.35f, Alpha(kWhite, 0.85f)}, {0.7f, Alpha(kWhite, 0.3f)}, {1, Alpha(kWhite, 0)}}));
    });
}

Image Spark() {
    return Render(64, 16, [](Canvas& cv) {
        cv.Fill(EllipsePath({34, 8}, 30, 7), Paint::Radial({46, 8}, 32, {{0, Alpha(kWhite, 0.6f)}, {1, Alpha(kWhite, 0)}}));
        Path core;
        // The core starts as a point at the left and swells to a blunt right end, and its paint
        // fades in the same way, so the bright end leads to the right.
        core.MoveTo(4, 8).QuadTo({40, 4.5f}, {58, 6.5f}).QuadTo({62, 8}, {58, 9.5f}).QuadTo({40, 11.5f}, {4, 8}).Close();
        cv.Fill(core, Paint::Linear({4, 0}, {60, 0}, Alpha(kWhite, 0), kWhite));
    });
}

Image Smoke() {
    Image img = Render(64, 64, [](Canvas& cv) {
        struct Puff {
            float x, y, r;
        };
        // Each puff has its own gradient, centred up and to the left of it, so the cloud looks
        // lumpy instead of like one flat blob.
        for (Puff p : {Puff{24, 36, 15}, Puff{40, 34, 16}, Puff{32, 24, 15}, Puff{32, 40, 14}}) {
            cv.Fill(CirclePath({p.x, p.y}, p.r), Paint::Radial({p.x - 3, p.y - 4}, p.r * 1.2f, {{0, kWhite}, {1, Hex(0xDADADA)}}));
        }
    });
    // Blurring the finished image softens the rim and the seams between the puffs.
    Blur(img, 2.5f);
    return img;
}

// ---------------------------------------------------------------------------
// Arena objects

Image Grenade() {
    Image img = Render(56, 64, [](Canvas& cv) {
        Figure f(3.0f);
        f.Wire(CirclePath({14, 16}, 6), kGold.base, 2.6f);
        f.Part(RectPath(22, 10, 16, 12, 3), Lit(kSteel, 10, 22));
        f.Part(Poly({{34, 12}, {46, 16}, {46, 34}, {41, 36}, {40, 20}, {32, 18}}), Lit(kSteel, 12, 36));
        // The body comes after the neck and lever and covers their lower parts; its top at y 21
        // overlaps the neck, which ends at 22. Its centre, (30, 40), is also the point MakeItemArt
        // gives to Art, so move both together.
        f.Part(EllipsePath({30, 40}, 17, 19), Paint::Radial({24, 32}, 26, {{0, kOlive.light}, {0.5f, kOlive.base}, {1, kOlive.dark}}));
        // The grooves lie 6 above and below the body's centre, where it is about 16.1 wide to each
        // side, so lines from x 16 to 44 stop inside its edge.
        for (float y : {34.0f, 46.0f}) f.Line(Seg({16, y}, {44, y}), Alpha(kOlive.dark, 0.8f), 2.0f);
        f.Line(Seg({30, 23}, {30, 57}), Alpha(kOlive.dark, 0.8f), 2.0f);
        f.Detail(EllipsePath({23, 31}, 5, 3.5f), Alpha(kWhite, 0.45f));
        f.Draw(cv);
    });
    AddShadow(img, 2, 2);
    return img;
}

Image CrateWood() {
    return Render(96, 96, [](Canvas& cv) {
        Figure f(3.0f);
        Ramp plank{Hex(0xE8B070), Hex(0xC98A4C), Hex(0x94592D)};
        // The frame starts 3 px in, the same as the outline width, so the crate fills the canvas
        // to its edge. That leaves no room for a shadow, and none is added.
        f.Part(RectPath(3, 3, 90, 90, 6), Lit(kWood, 3, 93));
        f.Detail(RectPath(15, 15, 66, 66, 2), Lit(Ramp{Hex(0xB97945), Hex(0x9C6235), Hex(0x744422)}, 15, 81));
        for (float y : {31.0f, 48.0f, 65.0f}) f.Line(Seg({15, y}, {81, y}), Alpha(kWood.dark, 0.7f), 2.0f);
        // The brace is drawn twice, 14 wide in ink and then 9 wide in wood, which leaves a 2.5 px
        // ink edge on each long side. With butt caps the corners of the wide stroke reach about
        // 4.95 past the end points, just meeting the panel's edges at 15 and 81.
        f.Line(Seg({20, 76}, {76, 20}), kInk, 14.0f, LineCap::Butt);
        f.Line(Seg({20, 76}, {76, 20}), Lit(plank, 20, 76), 9.0f, LineCap::Butt);
        // Drawn after the brace so that the ink border closes over its ends.
        f.Line(RectPath(15, 15, 66, 66, 2), kInk, 2.6f);
        f.Detail(RectPath(7, 6, 82, 3, 1.5f), Alpha(kWhite, 0.35f));
        for (Vec2 n : {Vec2{9, 9}, Vec2{87, 9}, Vec2{9, 87}, Vec2{87, 87}}) f.Detail(CirclePath(n, 2.2f), kWood.dark);
        f.Draw(cv);
    });
}

Image CrateBomb() {
    return Render(96, 96, [](Canvas& cv) {
        Figure f(3.0f);
        Ramp black{Hex(0x4A4F63), Hex(0x2C3040), Hex(0x1A1C27)};
        f.Part(RectPath(3, 3, 90, 90, 8), Lit(black, 3, 93));
        f.Detail(RectPath(11, 11, 74, 74, 4), Lit(kRed, 11, 85));
        // Hazard bands top and bottom.
        for (float y : {11.0f, 73.0f}) {
            // The bands are 12 high at y 11 and 73, flush with the top and bottom of the red
            // panel, which spans 11 to 85.
            f.Detail(RectPath(11, y, 74, 12), kGold.base);
            f.Detail(StripesIn(11, y, 74, 12, 12, 1.0f), kInk);
            // Puts the ink line on the side facing the middle: at y 23 for the top band and y 73
            // for the bottom one.
            f.Line(Seg({11, y + (y < 40 ? 12.0f : 0.0f)}, {85, y + (y < 40 ? 12.0f : 0.0f)}), kInk, 2.0f, LineCap::Butt);
        }
        // The bomb badge.
        f.Detail(CirclePath({48, 50}, 17), kInk);
        // The ink disc beneath is 2.5 larger in radius, which leaves a ring around the badge.
        f.Detail(CirclePath({48, 50}, 14.5f), kOffWhite);
        f.Detail(CirclePath({46, 52}, 9), black.base);
        f.Detail(RectPath(48, 39, 7, 6, 1.5f), black.base);
        f.Line(Smooth({{53, 41}, {57, 37}, {61, 38}}), kInk, 2.0f);
        f.Detail(Path().Star({62, 37}, 4.5f, 2, 5), kGlowOrange);
        f.Detail(EllipsePath({43, 48}, 3, 2), Alpha(kWhite, 0.6f));
        f.Detail(RectPath(7, 6, 82, 3, 1.5f), Alpha(kWhite, 0.25f));
        for (Vec2 n : {Vec2{7, 7}, Vec2{89, 7}, Vec2{7, 89}, Vec2{89, 89}}) f.Detail(CirclePath(n, 2.0f), kSteel.base);
        f.Draw(cv);
    });
}

// ---------------------------------------------------------------------------
// Power-ups: a glossy bubble with the emblem inside.

Path Heart(Vec2 c, float s) {
    // Starts at the bottom tip, goes up the left lobe to the dip and comes down the mirrored right
    // one. s is about half the width: with s 30 at (64, 64) the tip is at y 92.5 and the dip at y
    // 49.
    Path p;
    p.MoveTo(c.x, c.y + s * 0.95f)
        .CubicTo({c.x - s * 0.35f, c.y + s * 0.62f}, {c.x - s * 1.05f, c.y + s * 0.2f}, {c.x - s * 1.0f, c.y - s * 0.28f})
        .CubicTo({c.x - s * 0.95f, c.y - s * 0.85f}, {c.x - s * 0.25f, c.y - s * 1.0f}, {c.x, c.y - s * 0.5f})
        .CubicTo({c.x + s * 0.25f, c.y - s * 1.0f}, {c.x + s * 0.95f, c.y - s * 0.85f}, {c.x + s * 1.0f, c.y - s * 0.28f})
        .CubicTo({c.x + s * 1.05f, c.y + s * 0.2f}, {c.x + s * 0.35f, c.y + s * 0.62f}, {c.x, c.y + s * 0.95f})
        .Close();
    return p;
}

// The shield reaches from c.y - s to c.y + s, so callers can take their shading range from it:
// size 32 at y 64 gives 32 to 96, and size 23 gives 41 to 87.
Path Shield(Vec2 c, float s) {
    Path p;
    p.MoveTo(c.x, c.y - s)
        .QuadTo({c.x + s * 0.45f, c.y - s * 0.72f}, {c.x + s * 0.9f, c.y - s * 0.72f})
        .CubicTo({c.x + s * 0.95f, c.y + s * 0.1f}, {c.x + s * 0.6f, c.y + s * 0.7f}, {c.x, c.y + s})
        .CubicTo({c.x - s * 0.6f, c.y + s * 0.7f}, {c.x - s * 0.95f, c.y + s * 0.1f}, {c.x - s * 0.9f, c.y - s * 0.72f})
        .QuadTo({c.x - s * 0.45f, c.y - s * 0.72f}, {c.x, c.y - s})
        .Close();
    return p;
}

// The base layer of every power-up, to be called before the emblem. The centre is 2 above the
// middle, leaving 10 px free over the bubble and 14 under it.
void Bubble(Figure& f, const Ramp& r) {
    const Vec2 c{64, 62};
    f.Part(CirclePath(c, 52), Paint::Radial({58, 48}, 64, {{0, r.light}, {0.55f, r.base}, {1, r.dark}}));
    f.Detail(CirclePath(c, 43), Paint::Radial({60, 52}, 50, {{0, Alpha(kWhite, 0.55f)}, {1, Alpha(kWhite, 0.1f)}}));
}
// Must come last, after the emblem, so that the shine lies over it and the emblem seems to sit
// inside the bubble. The points are fixed to Bubble's position and size.
void BubbleGloss(Figure& f) {
    Path g;
    g.MoveTo(30, 50).QuadTo({36, 22}, {64, 18}).QuadTo({50, 26}, {38, 52}).Close();
    f.Detail(g, Alpha(kWhite, 0.7f));
    f.Detail(CirclePath({36, 60}, 3.5f), Alpha(kWhite, 0.7f));
}

Image PowerupHeal() {
    Image img = Render(128, 128, [](Canvas& cv) {
        Figure f(kOutline128);
        Bubble(f, kPink);
        Path h = Heart({64, 64}, 30);
        // The emblem lies on the bubble and gets its outline by hand: an ink fill with an 8 px ink
        // stroke, then the red fill on top, which leaves 4 px of ink showing outside the heart.
        f.Detail(h, kInk);
        f.Line(h, kInk, 8);
        f.Detail(h, Lit(kRed, 36, 92));
        // The two bars share the centre (64, 64), which is also the centre given to Heart.
        f.Detail(RectPath(58, 48, 12, 32, 3), kWhite);
        f.Detail(RectPath(48, 58, 32, 12, 3), kWhite);
        f.Detail(EllipsePath({48, 50}, 7, 4.5f), Alpha(kWhite, 0.55f));
        BubbleGloss(f);
        f.Draw(cv);
    });
    AddShadow(img, kShadowDrop128, kShadowBlur128);
    return img;
}

Image PowerupImmortal() {
    Image img = Render(128, 128, [](Canvas& cv) {
        Figure f(kOutline128);
        Bubble(f, kBlue);
        Path s = Shield({64, 64}, 32);
        // Half of this 8 px stroke falls inside the shield and is covered by the gold fill, so 4
        // px remain visible.
        f.Line(s, kInk, 8);
        f.Detail(s, Lit(kGold, 32, 96));
        Path inner = Shield({64, 64}, 23);
        f.Detail(inner, Lit(kBlue, 41, 87));
        f.Detail(Path().Star({64, 63}, 13, 5.5f, 5), kWhite);
        f.Detail(Poly({{64, 33}, {88, 41}, {86, 52}, {64, 44}}), Alpha(kWhite, 0.35f));
        BubbleGloss(f);
        f.Draw(cv);
    });
    AddShadow(img, kShadowDrop128, kShadowBlur128);
    return img;
}

// Builds open lines with no area, so the result has to be stroked, not filled. r is the length of
// an arm.
Path Snowflake(Vec2 c, float r) {
    Path p;
    for (int i = 0; i < 6; ++i) {
        // The first arm points straight up and the others follow at 60 degree steps.
        float a = kPi / 3 * i - kPi / 2;
        // d runs along the arm and n across it, so both barbs can be written once for all six
        // directions.
        Vec2 d{std::cos(a), std::sin(a)};
        Vec2 n{-d.y, d.x};
        p.MoveTo(c).LineTo(c + d * r);
        Vec2 b1 = c + d * (r * 0.55f), b2 = c + d * (r * 0.8f);
        // Each barb is a V with its corner on the arm and its ends further out. The outer one ends
        // at 0.94 r, still short of the arm's tip.
        p.MoveTo(b1 + d * (r * 0.22f) + n * (r * 0.24f)).LineTo(b1).LineTo(b1 + d * (r * 0.22f) - n * (r * 0.24f));
        p.MoveTo(b2 + d * (r * 0.14f) + n * (r * 0.16f)).LineTo(b2).LineTo(b2 + d * (r * 0.14f) - n * (r * 0.16f));
    }
    return p;
}

Image PowerupFreeze() {
    Image img = Render(128, 128, [](Canvas& cv) {
        Figure f(kOutline128);
        Bubble(f, kTeal);
        Path s = Snowflake({64, 63}, 33);
        // The same path stroked 14 wide in ink and then 7 wide in white leaves a 3.5 px border.
        // The disc that follows covers the point where the arms meet.
        f.Line(s, kInk, 14);
        f.Line(s, Paint::Linear({0, 30}, {0, 96}, kWhite, Hex(0xCFF6FF)), 7);
        f.Detail(CirclePath({64, 63}, 7), kWhite);
        BubbleGloss(f);
        f.Draw(cv);
    });
    AddShadow(img, kShadowDrop128, kShadowBlur128);
    return img;
}

// ---------------------------------------------------------------------------
// Rewards

void CoinFace(Figure& f, Vec2 c, float r, float outline) {
    f.Part(CirclePath(c, r), Paint::Linear({0, c.y - r}, {0, c.y + r}, kGold.light, kGold.dark));
    // This disc runs from dark to light, the reverse of the rim around it, so the thin ring left
    // showing reads as a groove. At r 26 the ring is about 2 px wide.
    f.Detail(CirclePath(c, r * 0.76f), Paint::Linear({0, c.y - r}, {0, c.y + r}, kGold.dark, kGold.light));
    f.Detail(CirclePath(c, r * 0.68f), Paint::Linear({0, c.y - r}, {0, c.y + r}, kGold.light, kGold.base));
    // A dark star set 0.07 r below the bright one acts as its shadow, about 1.8 px at r 26.
    f.Detail(Path().Star(c + Vec2{0, r * 0.05f}, r * 0.46f, r * 0.2f, 5), Alpha(kGold.dark, 0.9f));
    f.Detail(Path().Star(c + Vec2{0, -r * 0.02f}, r * 0.46f, r * 0.2f, 5), Hex(0xFFF6C4));
    Path glint;
    // With y down, 198 to 261 degrees is the upper left. The radius of 0.86 r keeps the glint on
    // the rim, outside the groove.
    glint.ArcTo(c, r * 0.86f, kPi * 1.1f, kPi * 1.45f);
    // The width follows the outline but never drops below 1.5: an outline of 3 gives 1.8.
    f.Line(glint, Alpha(kWhite, 0.8f), std::max(1.5f, outline * 0.6f));
}

Image Coin() {
    Image img = Render(64, 64, [](Canvas& cv) {
        Figure f(3.0f);
        CoinFace(f, {32, 31}, 26, 3.0f);
        f.Draw(cv);
    });
    AddShadow(img, 2, 2);
    return img;
}

Image CoinStack() {
    Image img = Render(96, 96, [](Canvas& cv) {
        Figure f(3.5f);
        // Stacks n coin edges from the bottom up, 9 px each, then closes the pile with a top face.
        // x is the middle of the pile.
        auto stack = [&](float x, float bottom, int n) {
            for (int i = 0; i < n; ++i) {
                float y = bottom - i * 9.0f;
                Path side = RectPath(x - 22, y - 8, 44, 9, 0);
                // The ellipse is centred on the lower edge of the rectangle and gives each coin
                // its rounded front.
                side.Ellipse({x, y + 1}, 22, 7);
                f.Part(side, Paint::Linear({x - 22, 0}, {x + 22, 0}, {{0, kGold.dark}, {0.35f, kGold.base}, {0.6f, kGold.light}, {1, kGold.dark}}));
                f.Line(Seg({x - 22, y - 8}, {x + 22, y - 8}), Alpha(kGold.dark, 0.8f), 1.5f);
            }
            // For bottom 80 and n 5, top is 35 and the face is centred at y 36, exactly the upper
            // edge of the last coin's side. The 9 here must match the step in the loop.
            float top = bottom - n * 9.0f;
            f.Part(EllipsePath({x, top + 1}, 22, 7), Paint::Linear({0, top - 6}, {0, top + 8}, kGold.light, kGold.base));
            f.Detail(EllipsePath({x, top + 1}, 14, 4), Alpha(kGold.dark, 0.5f));
        };
        stack(30, 80, 5);
        stack(62, 82, 3);
        // The upright coin is added last so that it stands in front of both piles.
        CoinFace(f, {66, 40}, 20, 3.5f);
        f.Draw(cv);
    });
    AddShadow(img, 3, 2.5f);
    return img;
}

Image Star() {
    Image img = Render(96, 96, [](Canvas& cv) {
        Figure f(4.0f);
        Path s = Path().Star({48, 51}, 40, 18, 5);
        // Works on a copy, since s is needed unchanged below. The shape and its widened edge
        // together give a solid backing as wide as the 6 px line drawn next.
        f.Silhouette(Path(s).Append(s.Stroked(6)));
        f.Line(s, Lit(kGold, 11, 91), 6);
        f.Detail(s, Lit(kGold, 11, 91));
        f.Detail(Path().Star({48, 51}, 22, 10, 5), Alpha(kGold.light, 0.7f));
        f.Detail(Poly({{48, 17}, {56, 38}, {48, 36}}), Alpha(kWhite, 0.55f));
        f.Draw(cv);
    });
    AddShadow(img, 3, 2.5f);
    return img;
}

Image Gift() {
    Image img = Render(128, 128, [](Canvas& cv) {
        Figure f(kOutline128);
        // Bow loops behind the lid.
        f.Part(Smooth({{64, 42}, {40, 18}, {26, 26}, {32, 42}}), Lit(kGold, 18, 42));
        f.Part(Smooth({{64, 42}, {88, 18}, {102, 26}, {96, 42}}), Lit(kGold, 18, 42));
        f.Part(RectPath(22, 62, 84, 52, 6), Lit(kRed, 62, 114));
        // The lid is added after the box and overlaps it by 4 px, from y 62 to 66, so no gap can
        // show between them.
        f.Part(RectPath(16, 42, 96, 24, 6), Lit(kRed, 42, 66));
        // The ribbon is split in two so that each piece is shaded over the height of the part it
        // lies on, which makes the lid stand out from the box.
        f.Detail(RectPath(56, 62, 16, 52), Lit(kGold, 62, 114));
        f.Detail(RectPath(56, 42, 16, 24), Lit(kGold, 42, 66));
        f.Line(Seg({22, 66}, {106, 66}), Alpha(kInk, 0.9f), 3.0f, LineCap::Butt);
        f.Part(CirclePath({64, 40}, 8), Lit(kGold, 32, 48));
        f.Detail(RectPath(20, 45, 34, 4, 2), Alpha(kWhite, 0.4f));
        f.Detail(EllipsePath({40, 28}, 5, 3), Alpha(kWhite, 0.5f));
        f.Draw(cv);
    });
    AddShadow(img, kShadowDrop128, kShadowBlur128);
    return img;
}

Image Lock() {
    Image img = Render(96, 96, [](Canvas& cv) {
        Figure f(4.0f);
        Path shackle;
        // The legs at x 30 and 66 are the arc's centre plus and minus its radius of 18, so line
        // and arc join without a step. From pi to 2 pi the arc passes over the top, because y
        // points down.
        shackle.MoveTo(30, 46).LineTo(30, 32).ArcTo({48, 32}, 18, kPi, 2 * kPi).LineTo(66, 46);
        f.Wire(shackle, Lit(kSteel, 12, 46), 9);
        // The body starts at y 42, above the shackle's ends at 46, and hides them.
        f.Part(RectPath(18, 42, 60, 44, 10), Lit(kGold, 42, 86));
        f.Detail(CirclePath({48, 59}, 7), kInk);
        f.Detail(Poly({{45, 60}, {51, 60}, {53, 74}, {43, 74}}), kInk);
        f.Detail(RectPath(24, 46, 48, 4, 2), Alpha(kWhite, 0.5f));
        f.Draw(cv);
    });
    AddShadow(img, 3, 2.5f);
    return img;
}

Image Check() {
    Image img = Render(96, 96, [](Canvas& cv) {
        Figure f(4.0f);
        Path c = LinePath({{20, 50}, {40, 70}, {78, 28}});
        f.Wire(c, Lit(kGreen, 24, 74), 16);
        // A thin pale line set a few pixels higher than the tick's own path, so it lies on the
        // upper side of the thick stroke as a highlight.
        f.Line(LinePath({{22, 47}, {40, 65}, {74, 28}}), Alpha(kWhite, 0.45f), 3.5f);
        f.Draw(cv);
    });
    AddShadow(img, 3, 2.5f);
    return img;
}

Image Video() {
    Image img = Render(96, 96, [](Canvas& cv) {
        Figure f(4.0f);
        f.Part(RectPath(10, 20, 64, 52, 12), Lit(kPurple, 20, 72));
        // Starts at x 70, inside the camera body that ends at 74, so the two pieces join without a
        // gap.
        f.Part(Poly({{70, 38}, {88, 26}, {88, 66}, {70, 54}}), Lit(kPurple, 26, 66));
        f.Detail(RectPath(16, 25, 52, 5, 2.5f), Alpha(kWhite, 0.35f));
        Path play = Poly({{34, 33}, {55, 46}, {34, 59}});
        // Stroking the triangle in its fill colour makes it 3 px larger all round.
        f.Line(play, kWhite, 6);
        f.Detail(play, kWhite);
        f.Draw(cv);
    });
    AddShadow(img, 3, 2.5f);
    return img;
}

// ---------------------------------------------------------------------------
// HUD stat icons

Image Skull() {
    Image img = Render(64, 64, [](Canvas& cv) {
        Figure f(3.0f);
        Path head;
        head.MoveTo(14, 34).CubicTo({8, 10}, {56, 10}, {50, 34}).LineTo(46, 40).LineTo(46, 50).QuadTo({46, 54}, {42, 54})
            .LineTo(22, 54).QuadTo({18, 54}, {18, 50}).LineTo(18, 40).Close();
        f.Part(head, Lit(Ramp{kWhite, Hex(0xE9ECF3), Hex(0xB9BECB)}, 12, 54));
        f.Detail(EllipsePath({24, 33}, 6, 6.5f), kInk);
        f.Detail(EllipsePath({40, 33}, 6, 6.5f), kInk);
        f.Detail(Poly({{32, 39}, {35, 45}, {29, 45}}), kInk);
        // The gaps between the teeth stop flat at y 54, the jaw's lower edge, because of the butt
        // caps.
        for (float x : {26.0f, 32.0f, 38.0f}) f.Line(Seg({x, 48}, {x, 54}), kInk, 2.0f, LineCap::Butt);
        f.Detail(EllipsePath({24, 21}, 5, 3), Alpha(kWhite, 0.9f));
        f.Draw(cv);
    });
    AddShadow(img, 2, 2);
    return img;
}

Image Target() {
    Image img = Render(64, 64, [](Canvas& cv) {
        Figure f(3.0f);
        const Vec2 c{32, 31};
        f.Part(CirclePath(c, 25), Lit(kRed, 6, 56));
        f.Detail(CirclePath(c, 18), kWhite);
        f.Detail(CirclePath(c, 12), Lit(kRed, 19, 43));
        f.Detail(CirclePath(c, 5.5f), kWhite);
        // The ticks run from 21 to 30 out of the centre, so they begin on the outer red ring and
        // stick out 5 px past the disc. The top one ends at y 1, so there is hardly any room to
        // make them longer.
        for (Vec2 d : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}})
            f.Wire(Seg(c + d * 21, c + d * 30), kInk, 3.4f, LineCap::Butt);
        f.Detail(EllipsePath({24, 17}, 5, 2.6f), Alpha(kWhite, 0.5f));
        f.Draw(cv);
    });
    AddShadow(img, 2, 2);
    return img;
}

Image Sword() {
    Image img = Render(64, 64, [](Canvas& cv) {
        // The sword is laid out flat along the x axis around the origin and then turned by 45
        // degrees, which points the blade to the upper right. Moving the origin to the middle
        // first makes it turn about the image centre; the tip at (30, 0) ends near (53, 11).
        cv.Translate(32, 32);
        cv.Rotate(-kPi / 4);
        Figure f(3.0f);
        f.Part(Poly({{-6, -4.5f}, {22, -4.5f}, {30, 0}, {22, 4.5f}, {-6, 4.5f}}), Paint::Linear({0, -4.5f}, {0, 4.5f}, kSteel.light, kSteel.dark));
        f.Line(Seg({-4, 0}, {24, 0}), Alpha(kSteel.dark, 0.7f), 1.2f);
        // The guard covers the blade's blunt end at x -6, and the grip added next overlaps the
        // guard by 1 px.
        f.Part(RectPath(-10, -12, 5, 24, 2.5f), Lit(kGold, -12, 12));
        f.Part(RectPath(-24, -3.5f, 15, 7, 2), Lit(kWood, -3.5f, 3.5f));
        f.Part(CirclePath({-26, 0}, 4.5f), Lit(kGold, -4.5f, 4.5f));
        f.Draw(cv);
    });
    AddShadow(img, 2, 2);
    return img;
}

}  // namespace

// Appends the sprites in a fixed order under the names other code looks up. The flash and the
// grenade pass their own point to Art: the flash at (10, 40), to the left of its burst centre, and
// the grenade at the middle of its body.
void MakeItemArt(std::vector<SpriteArt>& out) {
    out.push_back(Art("muzzle_flash", MuzzleFlash(), {10, 40}));
    out.push_back(Art("bullet", Bullet()));
    out.push_back(Art("grenade", Grenade(), {30, 40}));
    out.push_back(Art("bounce_ball", BounceBall()));
    out.push_back(Art("crate_wood", CrateWood()));
    out.push_back(Art("crate_bomb", CrateBomb()));
    out.push_back(Art("powerup_heal", PowerupHeal()));
    out.push_back(Art("powerup_immortal", PowerupImmortal()));
    out.push_back(Art("powerup_freeze", PowerupFreeze()));
    out.push_back(Art("coin", Coin()));
    out.push_back(Art("coin_stack", CoinStack()));
    out.push_back(Art("star", Star()));
    out.push_back(Art("gift", Gift()));
    out.push_back(Art("lock", Lock()));
    out.push_back(Art("check", Check()));
    out.push_back(Art("video", Video()));
    out.push_back(Art("skull", Skull()));
    out.push_back(Art("target", Target()));
    out.push_back(Art("sword", Sword()));
    Image white(4, 4);
    // Sets every byte to 255, alpha included, which makes a solid opaque white square.
    std::fill(white.rgba.begin(), white.rgba.end(), uint8_t{255});
    out.push_back(Art("white", std::move(white)));
    out.push_back(Art("dot", Dot()));
    out.push_back(Art("spark", Spark()));
    out.push_back(Art("smoke", Smoke()));
}

}  // namespace lb::art

// The daily missions' kind icons, named by the kind's value ("0" Kill ... "6" Headshot):
// a coloured glyph per kind in the ink outline, 96 x 96 like the menu icons.
#include <cmath>

#include "platform/render/art/art_kit.h"

namespace lb::art {

namespace {
constexpr int kSize = 96;
constexpr float kOutline = 4.5f;
const Ramp kBone{kWhite, Hex(0xE9ECF3), Hex(0xB9BECB)};

// The head is the only solid part, so the sockets, nose and teeth lie on top without altering the
// outline.
void Kill(Figure& f) {
    // A skull.
    Path head;
    head.MoveTo(22, 52).CubicTo({12, 8}, {84, 8}, {74, 52}).LineTo(68, 60).LineTo(68, 76).QuadTo({68, 82}, {62, 82})
        .LineTo(34, 82).QuadTo({28, 82}, {28, 76}).LineTo(28, 60).Close();
    f.Part(head, Lit(kBone, 14, 82));
    f.Detail(EllipsePath({37, 49}, 9, 10), kInk);
    f.Detail(EllipsePath({59, 49}, 9, 10), kInk);
    f.Detail(Poly({{48, 58}, {53, 67}, {43, 67}}), kInk);
    for (float x : {39.0f, 48.0f, 57.0f}) f.Line(Seg({x, 72}, {x, 82}), kInk, 3, LineCap::Butt);
    f.Detail(EllipsePath({36, 28}, 8, 4.5f), Alpha(kWhite, 0.9f));
}

void Shoot(Figure& f) {
    // Three cartridges standing side by side.
    for (int i = 0; i < 3; ++i) {
        // Cartridges are 18 wide at a step of 22, leaving gaps of 4. Outlines of 4.5 from both
        // sides overlap there, so the gaps fill with ink and the three read as one group.
        float x = 18.0f + i * 22;
        Path tip;
        tip.MoveTo(x, 40).QuadTo({x, 14}, {x + 9, 12}).QuadTo({x + 18, 14}, {x + 18, 40}).Close();
        f.Part(tip, Lit(kOrange, 12, 40));
        f.Part(RectPath(x, 40, 18, 38, 2), Lit(kGold, 40, 78));
        f.Line(Seg({x + 1, 70}, {x + 17, 70}), Hex(0xB06A12), 3, LineCap::Butt);
        f.Detail(RectPath(x + 3, 44, 4, 20, 2), Alpha(kWhite, 0.55f));
    }
}

void Win(Figure& f) {
    // A trophy cup.
    Path cup;
    cup.MoveTo(26, 14).LineTo(70, 14).LineTo(68, 38).QuadTo({64, 58}, {48, 60}).QuadTo({32, 58}, {28, 38}).Close();
    // The handles go in before the cup so that its body covers their inner halves.
    f.Wire(EllipsePath({24, 30}, 10, 12), Lit(kGold, 18, 42), 6);
    f.Wire(EllipsePath({72, 30}, 10, 12), Lit(kGold, 18, 42), 6);
    f.Part(cup, Lit(kGold, 14, 60));
    // The stem runs from 58 to 72, overlapping the cup's bottom at 60 and the base's top at 70, so
    // no seam shows between them.
    f.Part(RectPath(43, 58, 10, 14), Lit(kGold, 58, 72));
    f.Part(RectPath(30, 70, 36, 14, 3), Lit(kWood, 70, 84));
    f.Detail(Poly({{34, 20}, {40, 20}, {40, 44}, {36, 40}}), Alpha(kWhite, 0.6f));
    f.Detail(Path().Star({48, 32}, 10, 4.5f, 5), Hex(0xFFF6C4));
}

void DealDamage(Figure& f) {
    // A burst.
    Path burst;
    burst.Star({48, 48}, 40, 20, 9, 0.2f);
    f.Part(burst, Lit(kRed, 8, 88));
    Path inner;
    // Same centre, point count and angle as the outer burst, with both radii scaled by 0.6, so the
    // points of the two stars line up.
    inner.Star({48, 48}, 24, 12, 9, 0.2f);
    f.Detail(inner, Lit(kOrange, 24, 72));
    f.Detail(CirclePath({48, 48}, 8), Hex(0xFFF1A8));
}

void Run(Figure& f) {
    // Two chevrons with speed lines.
    for (int i = 0; i < 2; ++i) {
        float x = 36.0f + i * 22;
        f.Wire(LinePath({{x, 22}, {x + 22, 48}, {x, 74}}), Lit(kBlue, 20, 76), 12);
    }
    // A level segment has no height of its own to spread a gradient over, so the range is given by
    // hand, slightly wider than the 6 pixel stroke. The middle line is longer, ending at 30
    // instead of 24.
    for (float y : {32.0f, 48.0f, 64.0f}) f.Wire(Seg({10, y}, {y == 48.0f ? 30.0f : 24.0f, y}), Lit(kTeal, y - 4, y + 4), 6);
}

void PickUpWeapon(Figure& f) {
    // A pistol with an arrow going up.
    Path gun;
    gun.MoveTo(14, 50).LineTo(70, 50).LineTo(70, 62).LineTo(40, 62).LineTo(36, 84).LineTo(22, 84).LineTo(26, 62)
        .LineTo(14, 62).Close();
    f.Part(gun, Lit(kGunmetal, 50, 84));
    f.Line(Seg({18, 55}, {64, 55}), Alpha(kWhite, 0.35f), 2.5f);
    // The arrow's shaft ends at 44 and the gun starts at 50. That gap of 6 is less than two
    // outlines, so the ink joins both into one silhouette.
    Path arrow = Poly({{72, 8}, {90, 28}, {79, 28}, {79, 44}, {65, 44}, {65, 28}, {54, 28}});
    f.Part(arrow, Lit(kGreen, 8, 44));
}

void Headshot(Figure& f) {
    // A head in a crosshair.
    f.Part(CirclePath({48, 48}, 22), Lit(kBone, 26, 70));
    Path ring = CirclePath({48, 48}, 36);
    f.Wire(ring, Lit(kRed, 10, 86), 6);
    // Each tick spans radius 26 to 44, crossing the ring at 36 and stopping short of the head's
    // 22. All four share one gradient range, so the top tick is lighter than the bottom one.
    for (auto [a, b] : {std::pair<Vec2, Vec2>{{48, 4}, {48, 22}}, {{48, 74}, {48, 92}}, {{4, 48}, {22, 48}}, {{74, 48}, {92, 48}}})
        f.Wire(Seg(a, b), Lit(kRed, 4, 92), 6);
    f.Detail(CirclePath({48, 48}, 4), kRed.dark);
}

using IconFn = void (*)(Figure&);
// In the order of the kinds' values: the sprite's name is the index.
constexpr IconFn kKinds[] = {Kill, Shoot, Win, DealDamage, Run, PickUpWeapon, Headshot};
}  // namespace

// Renders each entry of kKinds through its own Figure. Moving an entry in the table changes the
// name its picture gets, while a new one at the end takes the next number. Nothing is trimmed, so
// every icon stays 96 x 96 with its pivot at (48, 48).
void MakeMissionArt(std::vector<SpriteArt>& out) {
    for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i) {
        Image img = Render(kSize, kSize, [&](Canvas& cv) {
            Figure f(kOutline);
            kKinds[i](f);
            f.Draw(cv);
        });
        // Must come before the image is moved into the sprite on the next line.
        AddShadow(img, 3, 2.5f);
        out.push_back(Art(std::to_string(i), std::move(img)));
    }
}

}  // namespace lb::art

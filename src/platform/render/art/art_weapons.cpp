// Weapons in side view, muzzle to the right. Each is drawn in its own design
// units with the origin at the firing hand (the sprite's pivot) and scaled to
// a target width so every gun is crisp as a shop picture; the outline stays
// the same pixel width on all of them.
#include <cmath>

#include "platform/render/art/art_kit.h"

namespace lb::art {

namespace {
// In final pixels, unlike the other sizes used by the drawing functions, which are design units.
// MakeWeaponArt converts it separately for each gun.
constexpr float kGunOutlinePx = 3.4f;
constexpr Color kHole = Hex(0x14161F);

// One row of the gun table: what MakeWeaponArt needs to size a picture, place its two reference
// points and draw it.
struct Gun {
    const char* name;
    // Left, top, right and bottom in design units, with y growing downwards. They should enclose
    // the parts and their outlines, since whatever goes past them eats into the fixed padding and
    // is then cut off. x1 must be greater than x0, because the scale divides by the difference.
    float x0, y0, x1, y1;  // design bounds
    // Sets the scale for both axes; the height follows from the bounds, so changing this resizes
    // the gun without distorting it.
    float widthPx;         // sprite width before padding
    // In the same design units as the bounds; it has to be moved by hand when a barrel changes
    // length or height.
    Vec2 muzzle;
    // Adds shapes to the figure in design units and knows nothing of scale or padding, which the
    // caller applies.
    void (*draw)(Figure&);
};

// The range is the part's own top and bottom in gun coordinates, not an offset from the part. A
// slide from y -32 with height 18 therefore passes -32 and -14. When a part moves vertically, both
// numbers must move with it, or its shading slides off towards one end of the ramp.
Paint Metal(const Ramp& r, float y0, float y1) { return Lit(r, y0, y1); }
// A light line along the top edge of a part.
void Shine(Figure& f, float x, float y, float w, float h = 2.5f, float a = 0.35f) {
    // The radius of half the height rounds both ends into a thin capsule.
    f.Detail(RectPath(x, y, w, h, h * 0.5f), Alpha(kWhite, a));
}
void Grooves(Figure& f, float x0, float x1, float y0, float y1, float step, Color c) {
    // The small tolerance keeps the last groove when float steps land a hair past x1: 36 to 60 by
    // 6 gives five lines, 60 included. The step must be positive or the loop won't end. The 1.6
    // width is in design units, so it shrinks with the gun's scale, unlike the outline.
    for (float x = x0; x <= x1 + 1e-3f; x += step) f.Line(Seg({x, y0}, {x, y1}), c, 1.6f, LineCap::Round);
}
// Hangs a guard and its trigger below y, between x0 and x1. Guns add it before the frame or
// receiver, whose lower edge then meets the open ends.
void TriggerGuard(Figure& f, float x0, float x1, float y, float depth, const Ramp& r) {
    Path g;
    // The two curves meet halfway across at full depth, and both have their control points at that
    // same depth, so the bottom is flat there and shows no kink.
    g.MoveTo(x0, y).QuadTo({x0 - 1, y + depth}, {(x0 + x1) * 0.5f, y + depth}).QuadTo({x1 + 2, y + depth}, {x1, y});
    f.Wire(g, r.base, 3.2f);
    Path t;
    // The trigger is placed by fractions, so it fits any guard. For x 10 to 30, y -6 and depth 12
    // it starts at x 19 and ends at 16.4, 3, which is 3 units short of the guard's bottom at 6.
    t.MoveTo(x0 + (x1 - x0) * 0.45f, y).QuadTo({x0 + (x1 - x0) * 0.52f, y + depth * 0.5f}, {x0 + (x1 - x0) * 0.32f, y + depth * 0.75f});
    f.Wire(t, r.dark, 2.6f);
}

// ---------------------------------------------------------------------------

void Pistol(Figure& f) {
    Ramp black = kGunmetal;
    // The path is tilted before it is painted, so the shading still runs straight down the
    // picture. That is why the range reaches 36 although the upright rectangle ends at 34.
    f.Part(Xf(RectPath(-12, -10, 22, 44, 5), Around({0, -8}, 0.24f)), Metal(Ramp{Hex(0x4A4F63), Hex(0x2E3242), Hex(0x1C1F2A)}, -10, 36));
    TriggerGuard(f, 10, 30, -6, 12, black);
    // The frame's top is at -16 and the slide's bottom at -14; the 2 unit overlap prevents a gap
    // between them. Neighbouring parts on the other guns overlap in the same way.
    f.Part(Poly({{-20, -16}, {66, -16}, {66, -6}, {12, -6}, {-18, -4}}), Metal(kSteel, -16, -4));
    // Starts at x 72, behind a slide that ends at 76, so only the last 6 units stick out as the
    // barrel's tip.
    f.Part(RectPath(72, -26, 10, 9, 2), Metal(black, -26, -17));
    f.Part(RectPath(-24, -32, 100, 18, 3), Metal(black, -32, -14));
    f.Part(RectPath(70, -35, 5, 4, 1), kOrange.base);
    f.Part(RectPath(-19, -36, 8, 5, 1.5f), black.dark);
    Shine(f, -20, -30.5f, 92);
    f.Detail(RectPath(36, -25, 30, 4.5f, 2), Lit(kOrange, -25, -20.5f));
    Grooves(f, -16, 0, -28, -19, 4, black.dark);
    // Uses the same angle and pivot as the grip, so the lines stay square to it. Change one
    // transform and the other has to follow.
    for (int i = 0; i < 4; ++i) f.Line(Xf(Seg({-8, 6.0f + i * 7}, {6, 6.0f + i * 7}), Around({0, -8}, 0.24f)), Alpha(kWhite, 0.12f), 1.6f);
}

void Revolver(Figure& f) {
    Ramp wood = kWood;
    // Smooth runs a curve through the points where Poly would leave corners, which suits a carved
    // grip. The shading range spans the highest and lowest points, -12 and 36.
    f.Part(Smooth({{-22, -12}, {-4, -10}, {2, 8}, {-4, 32}, {-20, 36}, {-28, 22}, {-27, 0}}), Lit(wood, -12, 36));
    TriggerGuard(f, -2, 18, -8, 13, kSteel);
    f.Part(Poly({{-26, -36}, {-2, -38}, {2, -10}, {-20, -8}, {-27, -18}}), Metal(kSteel, -38, -8));
    f.Part(Poly({{-30, -42}, {-22, -46}, {-16, -36}, {-24, -34}}), kSteel.dark);  // hammer
    // Ends at x 100 with its middle at y -28, which is exactly the muzzle point in the table.
    f.Part(RectPath(18, -34, 82, 12, 3), Metal(kSteel, -34, -22));
    f.Part(RectPath(18, -24, 40, 6, 2), Metal(kSteel, -24, -18));
    // The cylinder comes after the barrel and covers its first 8 units, so the barrel seems to
    // grow out of it.
    f.Part(RectPath(-4, -40, 30, 30, 7), Metal(kSteel, -40, -10));
    f.Part(RectPath(93, -39, 5, 6, 1), kSteel.dark);
    // Spaced evenly about x 11, the middle of a cylinder that runs from -4 to 26.
    for (float x : {3.0f, 11.0f, 19.0f}) f.Line(Seg({x, -35}, {x, -15}), Alpha(kSteel.dark, 0.8f), 2.0f);
    Shine(f, 20, -33, 76, 2.5f, 0.55f);
    Shine(f, -2, -38.5f, 26, 2.5f, 0.55f);
    f.Line(Smooth({{-18, -4}, {-8, 0}, {-10, 20}}), Alpha(wood.dark, 0.6f), 1.6f);
    f.Detail(CirclePath({-14, 12}, 2.4f), kGold.base);
}

void Magnum(Figure& f) {
    // Local ramps are listed from light to dark, the order Metal and Lit expect.
    Ramp black{Hex(0x5B5F73), Hex(0x33364A), Hex(0x1D1F2C)};
    f.Part(Smooth({{-22, -12}, {-2, -10}, {4, 10}, {-2, 36}, {-20, 40}, {-30, 24}, {-28, 0}}),
           Lit(Ramp{Hex(0x4D4A55), Hex(0x2C2A33), Hex(0x18171D)}, -12, 40));
    TriggerGuard(f, 0, 20, -8, 13, kGold);
    f.Part(Poly({{-26, -38}, {0, -40}, {4, -10}, {-20, -8}, {-28, -20}}), Metal(black, -40, -8));
    f.Part(Poly({{-30, -44}, {-22, -48}, {-16, -38}, {-24, -36}}), kGold.base);
    // Barrel, under-lug and top rib are three overlapping strips. The first two end at x 138,
    // where the muzzle point lies, while the rib stops at 136.
    f.Part(RectPath(22, -38, 116, 14, 3), Metal(black, -38, -24));
    f.Part(RectPath(22, -26, 116, 9, 3), Metal(black, -26, -17));
    f.Part(RectPath(24, -43, 112, 6, 2), Metal(black, -43, -37));
    f.Part(RectPath(-2, -42, 32, 32, 8), Metal(black, -42, -10));
    f.Part(RectPath(130, -48, 6, 6, 1), kGold.base);
    // Twelve slots, from x 30 to 129. The last one ends at 133, still on the rib; a longer loop
    // would put slots past the rib's end at 136.
    for (float x = 30; x < 132; x += 9) f.Detail(RectPath(x, -42, 4, 3, 1), kHole);
    for (float x : {5.0f, 14.0f, 23.0f}) f.Line(Seg({x, -37}, {x, -15}), Alpha(kGold.base, 0.9f), 2.0f);
    f.Detail(RectPath(40, -33, 80, 3, 1.5f), Lit(kGold, -33, -30));
    Shine(f, 24, -37, 110, 2, 0.3f);
    f.Detail(CirclePath({-15, 14}, 3.2f), kGold.base);
}

void Uzi(Figure& f) {
    Ramp body{Hex(0x5E6675), Hex(0x3B414F), Hex(0x232833)};
    // An open line instead of a filled part, so the background shows through the folded stock. Its
    // far point is at -64 and the left bound at -68, which leaves room for half the wire's width
    // and the outline.
    f.Wire(LinePath({{-30, -28}, {-62, -26}, {-64, -6}, {-30, -12}}), body.dark, 4.0f);
    // The pivot is the middle of the magazine's top edge, so the tilt leaves the top in place
    // under the receiver.
    f.Part(Xf(RectPath(-6, -14, 22, 52, 4), Around({5, -14}, 0.06f)), Metal(Ramp{Hex(0x4B505E), Hex(0x2D313C), Hex(0x1B1E25)}, -14, 38));
    // Turned about the magazine's pivot and not its own middle, so the base plate stays lined up
    // with the tilted lower end. It starts 2 units above that end to avoid a gap.
    f.Part(Xf(RectPath(-4, 36, 18, 10, 2), Around({5, -14}, 0.06f)), kGold.base);
    TriggerGuard(f, 18, 36, -8, 12, body);
    // Added after the grip and guard so that it covers their upper ends, which reach above its
    // lower edge at -8.
    f.Part(RectPath(-34, -36, 100, 28, 5), Metal(body, -36, -8));
    f.Part(RectPath(66, -28, 18, 11, 2), Metal(body, -28, -17));
    f.Part(RectPath(24, -42, 14, 8, 2), Metal(body, -42, -34));
    f.Part(RectPath(58, -41, 4, 6, 1), body.dark);
    f.Detail(RectPath(-26, -22, 52, 5, 2), Lit(kGold, -22, -17));
    Grooves(f, 36, 60, -32, -14, 6, body.dark);
    Shine(f, -30, -34.5f, 92);
}

void Smg(Figure& f) {
    Ramp body{Hex(0x636C80), Hex(0x3D4457), Hex(0x242937)};
    f.Wire(LinePath({{-34, -26}, {-64, -24}, {-64, -6}}), body.dark, 4.0f);
    // The butt plate surrounds the wire's last point at -64, -6, so the stock has no loose end.
    f.Part(RectPath(-72, -14, 12, 22, 3), Metal(body, -14, 8));
    f.Part(Xf(RectPath(-10, -12, 20, 40, 5), Around({0, -12}, 0.22f)), Metal(Ramp{Hex(0x4B505E), Hex(0x2D313C), Hex(0x1B1E25)}, -12, 28));
    // The angle has the opposite sign to the grip's, so the magazine and the grip lean away from
    // each other.
    f.Part(Xf(RectPath(24, -14, 16, 50, 3), Around({32, -14}, -0.08f)), Metal(body, -14, 36));
    TriggerGuard(f, 6, 22, -8, 11, body);
    // Comes after the grip and magazine because their tops, at -12 and -14, reach into the
    // receiver and should disappear behind it.
    f.Part(Poly({{-38, -38}, {72, -38}, {76, -30}, {76, -12}, {-30, -10}, {-38, -18}}), Metal(body, -38, -10));
    f.Part(RectPath(76, -32, 44, 14, 6), Metal(Ramp{Hex(0x4D5466), Hex(0x2C3140), Hex(0x1A1D27)}, -32, -18));
    f.Part(RectPath(-20, -45, 70, 7, 2), Metal(body, -45, -38));
    f.Detail(Poly({{46, -34}, {70, -34}, {72, -28}, {72, -16}, {46, -16}}), Lit(kBlue, -34, -16));
    f.Detail(RectPath(-30, -30, 60, 4, 2), Lit(kBlue, -30, -26));
    // Eight slots, the last from x 40 to 44, all within the rail that ends at 50.
    for (float x = -16; x < 48; x += 8) f.Detail(RectPath(x, -44, 4, 4, 1), body.dark);
    Grooves(f, 86, 112, -29, -21, 6, Alpha(kWhite, 0.18f));
    Shine(f, -34, -37, 104, 2.2f, 0.3f);
}

void Shotgun(Figure& f) {
    Ramp wood = kWood;
    f.Part(Poly({{-18, -34}, {-44, -30}, {-118, -26}, {-122, -22}, {-122, 6}, {-114, 8}, {-44, -8}, {-20, -4}}), Lit(wood, -34, 8));
    f.Part(RectPath(-128, -26, 10, 34, 3), kGunmetal.dark);
    TriggerGuard(f, -2, 18, -10, 12, kGunmetal);
    f.Part(RectPath(-22, -38, 46, 28, 4), Metal(kGunmetal, -38, -10));
    // The muzzle point 172, -29 is this barrel's right end at half its height. The tube below
    // stops at 140, so it doesn't affect the muzzle.
    f.Part(RectPath(22, -34, 150, 10, 3), Metal(kSteel, -34, -24));
    f.Part(RectPath(22, -25, 118, 9, 3), Metal(kGunmetal, -25, -16));
    // The fore-end comes after both tubes and spans from inside the barrel to below the lower
    // tube, so it appears wrapped round them.
    f.Part(RectPath(70, -29, 54, 18, 5), Lit(wood, -29, -11));
    f.Part(RectPath(164, -40, 5, 6, 1), kSteel.dark);
    // The range isn't a whole number of steps: seven grooves fall on 78 to 114, and the next, at
    // 120, is beyond 116 and is skipped.
    Grooves(f, 78, 116, -25, -15, 6, wood.dark);
    Shine(f, 24, -33, 144, 2.2f, 0.5f);
    Shine(f, -20, -36.5f, 42, 2.5f, 0.25f);
    f.Detail(RectPath(-14, -30, 30, 5, 2), Lit(kRed, -30, -25));
    f.Line(LinePath({{-110, -20}, {-50, -20}}), Alpha(wood.light, 0.5f), 2.0f);
}

void DoubleBarrel(Figure& f) {
    Ramp wood{Hex(0xD98C60), Hex(0x9E5533), Hex(0x62301C)};
    f.Part(Poly({{-14, -36}, {-40, -32}, {-116, -26}, {-120, -22}, {-120, 8}, {-112, 10}, {-40, -8}, {-18, -4}}), Lit(wood, -36, 10));
    f.Part(RectPath(-126, -26, 10, 36, 3), kGunmetal.dark);
    TriggerGuard(f, 2, 20, -10, 12, kGold);
    f.Part(RectPath(-18, -40, 36, 30, 6), Metal(kSteel, -40, -10));
    // The barrels share the edge at y -30, and the muzzle point lies on that edge, so shots leave
    // between the two and not from one of them.
    f.Part(RectPath(16, -40, 142, 10, 4), Metal(kSteel, -40, -30));
    f.Part(RectPath(16, -30, 142, 10, 4), Metal(kSteel, -30, -20));
    f.Part(RectPath(26, -21, 56, 10, 4), Lit(wood, -21, -11));
    f.Part(RectPath(152, -42, 6, 22, 2), Metal(kSteel, -42, -20));
    f.Line(Smooth({{-12, -30}, {-4, -34}, {8, -28}, {2, -20}, {-8, -20}}), kGold.base, 1.6f);
    // Marks the joint between two barrels that would otherwise merge. It stops at x 152, where the
    // front band begins.
    f.Line(LinePath({{16, -30}, {152, -30}}), kSteel.dark, 1.6f);
    Shine(f, 20, -39, 128, 2.0f, 0.6f);
    f.Line(LinePath({{-108, -20}, {-46, -20}}), Alpha(wood.light, 0.5f), 2.0f);
}

void Rifle(Figure& f) {
    Ramp wood = kWood;
    // Stock and fore-end are a single outline, so no seam shows behind the trigger. The receiver
    // and barrel are laid over its top edge afterwards.
    f.Part(Poly({{-14, -32}, {110, -30}, {114, -24}, {100, -20}, {24, -20}, {-2, -6}, {-24, -4}, {-44, -10},
                 {-126, -4}, {-130, 2}, {-130, -24}, {-44, -30}}),
           Lit(wood, -32, 2));
    f.Part(RectPath(-136, -26, 10, 30, 3), kGunmetal.dark);
    TriggerGuard(f, 0, 18, -12, 11, kGunmetal);
    f.Part(RectPath(-16, -40, 64, 12, 4), Metal(kGunmetal, -40, -28));
    f.Part(RectPath(44, -38, 130, 8, 3), Metal(kGunmetal, -38, -30));
    // The bolt handle ends at y -46, inside the knob centred at -48, so the two join. The knob's
    // top is why the upper bound is as high as -54.
    f.Wire(LinePath({{6, -36}, {10, -46}}), kSteel.base, 3.5f);
    f.Part(CirclePath({10, -48}, 4.5f), Metal(kSteel, -52, -44));
    f.Part(RectPath(166, -44, 5, 7, 1), kGunmetal.dark);
    f.Part(RectPath(30, -45, 8, 6, 1), kGunmetal.dark);
    f.Detail(RectPath(60, -28, 30, 4, 2), Alpha(wood.dark, 0.6f));
    f.Line(LinePath({{-120, -18}, {-46, -22}}), Alpha(wood.light, 0.6f), 2.0f);
    Shine(f, 46, -37.5f, 124, 2.0f, 0.35f);
    f.Detail(RectPath(-12, -38, 56, 3, 1.5f), Alpha(kWhite, 0.25f));
}

void Sniper(Figure& f) {
    Ramp olive = kOlive;
    Ramp dark{Hex(0x5C6270), Hex(0x3A3F4C), Hex(0x22252E)};
    // Thumbhole stock with a hole through it.
    Path stock;
    stock.Polygon({{-12, -32}, {-40, -30}, {-132, -24}, {-136, -18}, {-136, 8}, {-126, 10}, {-92, 8}, {-40, -8}, {-14, -4}});
    // This contour must lie wholly inside the stock, since the fill rule turns the area enclosed
    // twice into the hole. A part sticking out would be filled instead.
    stock.RoundRect(-70, -16, 26, 10, 5);
    // Even-odd is what opens the thumbhole. Under a non-zero rule, two contours wound the same way
    // would fill it in.
    f.Part(stock, Lit(olive, -32, 10), FillRule::EvenOdd);
    f.Part(RectPath(-142, -22, 10, 34, 3), dark.dark);
    TriggerGuard(f, 0, 18, -10, 11, dark);
    f.Part(RectPath(-16, -40, 76, 30, 5), Metal(olive, -40, -10));
    f.Part(RectPath(20, -12, 16, 16, 2), Metal(dark, -12, 4));
    f.Part(RectPath(58, -34, 150, 9, 3), Metal(dark, -34, -25));
    // Ends at x 224, the muzzle's x. It is taller than the barrel by 4 units above and below, so
    // it stays centred on it.
    f.Part(RectPath(200, -38, 24, 17, 3), Metal(dark, -38, -21));
    f.Wire(LinePath({{140, -25}, {164, -4}}), dark.base, 3.0f);
    // Scope.
    f.Part(RectPath(-10, -48, 10, 10, 2), dark.base);
    // Each mount spans y -48 to -38, from the bottom of the scope tube to 2 units inside the
    // receiver. Raising the scope means lengthening both mounts.
    f.Part(RectPath(40, -48, 10, 10, 2), dark.base);
    // A radius of half the height makes the tube a capsule; its round ends are then covered by the
    // two wider end pieces, which overlap it.
    f.Part(RectPath(-22, -64, 92, 16, 8), Metal(dark, -64, -48));
    f.Part(RectPath(-30, -68, 16, 24, 5), Metal(dark, -68, -44));
    f.Part(RectPath(60, -70, 20, 28, 5), Metal(dark, -70, -42));
    // The lens strip stays inside the front bell, which spans x 60 to 80 and y -70 to -42, so the
    // bell still frames it.
    f.Detail(RectPath(74, -66, 4, 20, 2), Paint::Linear({0, -66}, {0, -46}, kGlowCyan, kBlue.dark));
    f.Detail(RectPath(10, -63, 8, 14, 1), Alpha(olive.base, 0.9f));
    Shine(f, -18, -62, 84, 2.5f, 0.35f);
    Shine(f, 60, -33, 140, 2.0f, 0.25f);
    for (float x : {206.0f, 212.0f, 218.0f}) f.Detail(RectPath(x, -35, 3, 11, 1), kHole);
    f.Detail(RectPath(-10, -34, 60, 4, 2), Alpha(kWhite, 0.2f));
}

void Assault(Figure& f) {
    Ramp body{Hex(0x5C6372), Hex(0x393F4D), Hex(0x22262F)};
    Ramp tan = kSand;
    // Curved magazine.
    Path mag;
    // Both long sides bend forwards, and the lower end is wider set than the top. The top edge at
    // -14 lies 2 units inside the receiver, which is added later and hides it.
    mag.MoveTo(22, -14).LineTo(42, -14).QuadTo({44, 16}, {56, 40}).LineTo(38, 46).QuadTo({24, 18}, {22, -14}).Close();
    f.Part(mag, Lit(tan, -14, 46));
    f.Part(Xf(RectPath(-12, -12, 20, 38, 5), Around({0, -12}, 0.24f)), Metal(body, -12, 26));
    TriggerGuard(f, 4, 20, -8, 10, body);
    f.Part(Poly({{-20, -34}, {-46, -30}, {-100, -28}, {-104, -24}, {-104, 0}, {-96, 2}, {-60, -10}, {-24, -12}}), Lit(tan, -34, 2));
    f.Part(RectPath(-110, -26, 10, 28, 3), body.dark);
    // The front of the gun is a chain of overlaps: the receiver ends at 66, the handguard runs
    // from 62 to 130, the barrel from 128 to 162 and the tip from 158 to 172. Lengthening one link
    // means shifting all those after it, and the muzzle point too.
    f.Part(RectPath(-24, -38, 90, 26, 4), Metal(body, -38, -12));
    f.Part(RectPath(62, -36, 68, 20, 5), Lit(tan, -36, -16));
    f.Part(RectPath(128, -31, 34, 8, 2), Metal(body, -31, -23));
    f.Part(RectPath(158, -34, 14, 14, 2), Metal(body, -34, -20));
    f.Part(RectPath(-4, -52, 40, 14, 4), Metal(body, -52, -38));
    f.Detail(RectPath(26, -49, 6, 8, 2), Paint::Linear({0, -49}, {0, -41}, Hex(0xFF6A6A), kRed.dark));
    f.Part(RectPath(122, -44, 5, 8, 1), body.dark);
    // Six vents, the last from x 120 to 126, inside the handguard's end at 130.
    for (float x = 70; x < 124; x += 10) f.Detail(RectPath(x, -30, 6, 8, 3), Alpha(tan.dark, 0.8f));
    f.Detail(RectPath(-18, -28, 40, 5, 2), Lit(kOrange, -28, -23));
    Shine(f, -20, -36.5f, 82, 2.2f, 0.28f);
    Shine(f, 64, -34.5f, 62, 2.2f, 0.4f);
    // Follows the magazine's bend by hand, so it has to be redrawn if that curve changes.
    f.Line(Smooth({{30, -6}, {34, 16}, {44, 34}}), Alpha(tan.light, 0.6f), 2.0f);
}

void GrenadeLauncher(Figure& f) {
    Ramp olive = kOlive;
    Ramp dark{Hex(0x5C6270), Hex(0x3A3F4C), Hex(0x22252E)};
    f.Part(Poly({{-16, -30}, {-90, -26}, {-94, -20}, {-94, 4}, {-86, 6}, {-40, -6}, {-16, -4}}), Lit(dark, -30, 6));
    f.Part(Xf(RectPath(-10, -12, 20, 38, 5), Around({0, -12}, 0.2f)), Metal(dark, -12, 26));
    TriggerGuard(f, 4, 20, -8, 10, dark);
    f.Part(RectPath(-22, -40, 50, 30, 6), Metal(olive, -40, -10));
    // Revolving drum.
    f.Part(RectPath(22, -52, 54, 50, 14), Metal(olive, -52, -2));
    // Begins 4 units inside the drum, which ends at 76. Both share the centre line y -27, as do
    // the front ring and the muzzle point.
    f.Part(RectPath(72, -42, 86, 30, 8), Metal(olive, -42, -12));
    f.Part(RectPath(150, -46, 16, 38, 5), Metal(dark, -46, -8));
    f.Part(RectPath(96, -12, 14, 26, 3), Metal(dark, -12, 14));  // fore grip
    // Placed at the drum's middle, x 49, and 15 units to either side. They stop 6 units short of
    // its top and bottom, clear of the rounded corners.
    for (float x : {34.0f, 49.0f, 64.0f}) f.Line(Seg({x, -46}, {x, -8}), olive.dark, 2.2f);
    // The stripe area has the barrel's own top and height, -42 and 30, so the band crosses it
    // fully without spilling over.
    f.Detail(StripesIn(120, -42, 22, 30, 10, 0.5f), Alpha(kInk, 0.85f));
    // A narrow ellipse suggests a round bore seen almost from the side.
    f.Detail(EllipsePath({164, -27}, 3, 12), kHole);
    Shine(f, 26, -49, 46, 2.5f, 0.35f);
    Shine(f, 76, -39.5f, 72, 2.5f, 0.3f);
}

void Bouncer(Figure& f) {
    Ramp shell{Hex(0xFFFFFF), Hex(0xE3E7F1), Hex(0xA7AEC3)};
    Ramp pink = kPink;
    f.Part(Smooth({{-18, -12}, {0, -12}, {8, 8}, {2, 30}, {-14, 30}, {-20, 10}}), Lit(pink, -12, 30));
    TriggerGuard(f, 6, 22, -10, 10, shell);
    f.Part(Smooth({{-40, -30}, {-20, -44}, {30, -44}, {58, -36}, {60, -18}, {30, -8}, {-24, -8}, {-44, -16}}), Lit(shell, -44, -8));
    // The spring.
    Path coil;
    // The coil starts inside the shell, which reaches x 60, so its first end is hidden.
    coil.MoveTo(58, -26);
    for (int i = 0; i < 6; ++i) {
        float x = 62 + i * 11.0f;
        // Each pass adds one wave, an upward hump then a downward one, and ends where the next
        // begins. The curves go only halfway to their control points, so controls at -44 and -8
        // give a spring from -35 to -17. The sixth pass ends at x 128, inside the cap that starts
        // at 126.
        coil.QuadTo({x + 2, -44}, {x + 5.5f, -26}).QuadTo({x + 8, -8}, {x + 11, -26});
    }
    f.Wire(coil, Lit(kSteel, -40, -12), 4.0f);
    f.Part(RectPath(126, -42, 14, 32, 6), Lit(pink, -42, -10));
    f.Detail(Smooth({{-26, -36}, {-10, -40}, {26, -40}, {46, -34}, {20, -34}, {-18, -32}}), Alpha(kWhite, 0.8f));
    f.Detail(RectPath(-14, -28, 44, 7, 3.5f), Lit(pink, -28, -21));
    f.Detail(CirclePath({40, -24}, 5), Paint::Radial({40, -24}, 5, kWhite, kGlowMagenta));
    // The halo fades to zero at its own radius, so no edge shows, and additive blending only
    // brightens what is beneath. It precedes the ball so that the ball keeps its solid colour.
    f.Detail(CirclePath({150, -26}, 14), Paint::Radial({150, -26}, 14, {{0, Alpha(kWhite, 0.95f)}, {0.4f, Alpha(kGlowMagenta, 0.8f)}, {1, Alpha(kGlowMagenta, 0)}}), BlendMode::Add);
    f.Part(CirclePath({146, -26}, 8), Paint::Radial({144, -29}, 9, {{0, kWhite}, {0.5f, Hex(0xFF9BE8)}, {1, kGlowMagenta}}));
}

void Ricochet(Figure& f) {
    Ramp shell{Hex(0xFFFFFF), Hex(0xDCE3EF), Hex(0x98A2BA)};
    Ramp dark{Hex(0x596279), Hex(0x343A4D), Hex(0x1E2230)};
    f.Part(Poly({{-20, -30}, {-96, -22}, {-100, -14}, {-86, 4}, {-44, -8}, {-18, -6}}), Lit(shell, -30, 4));
    f.Part(Xf(RectPath(-10, -12, 19, 36, 5), Around({0, -12}, 0.2f)), Metal(dark, -12, 24));
    TriggerGuard(f, 4, 20, -8, 10, dark);
    // The widest shell piece hides the upper ends of the grip and guard and the front of the
    // stock, all of which begin inside it.
    f.Part(Poly({{-26, -40}, {60, -44}, {96, -34}, {96, -18}, {60, -10}, {-22, -10}}), Lit(shell, -44, -10));
    f.Part(Poly({{96, -32}, {176, -28}, {176, -22}, {96, -18}}), Metal(dark, -32, -18));
    f.Part(Poly({{112, -30}, {122, -44}, {134, -44}, {128, -29}}), Lit(shell, -44, -29));
    // Mirrors the upper fin about y -25, the barrel's centre line: -30 becomes -20 and -44 becomes
    // -6. Edit the two fins together.
    f.Part(Poly({{112, -20}, {122, -6}, {134, -6}, {128, -21}}), Lit(shell, -21, -6));
    f.Part(RectPath(20, -12, 30, 14, 4), Metal(dark, -12, 2));
    f.Part(RectPath(10, -54, 34, 10, 4), Metal(dark, -54, -44));
    // One gradient in gun coordinates serves several strips, so each takes the tint belonging to
    // its height and they read as a single light source.
    Paint glow = Paint::Linear({0, -40}, {0, -14}, Hex(0xB8FDFF), kGlowCyan);
    f.Detail(Poly({{-14, -24}, {70, -26}, {86, -22}, {70, -20}, {-14, -20}}), glow);
    f.Detail(RectPath(24, -9, 22, 6, 3), glow);
    f.Detail(RectPath(36, -51, 5, 4, 1.5f), kGlowCyan);
    f.Detail(Poly({{-80, -18}, {-40, -21}, {-40, -17}, {-76, -13}}), glow);
    // Additive blending lets the barrel show through the light at its tip, which is centred near
    // the muzzle point at 180, -25.
    f.Detail(RectPath(172, -31, 8, 12, 3), Paint::Radial({176, -25}, 8, kWhite, Alpha(kGlowCyan, 0.6f)), BlendMode::Add);
    Shine(f, -20, -38, 76, 2.2f, 0.7f);
}

void Minigun(Figure& f) {
    Ramp body{Hex(0x5E6578), Hex(0x3A4052), Hex(0x22262F)};
    // Rear spade handles and the body.
    f.Wire(LinePath({{-56, -44}, {-70, -44}, {-70, -4}, {-56, -4}}), body.dark, 6.0f);
    f.Part(Xf(RectPath(-10, -10, 20, 30, 5), Around({0, -10}, 0.15f)), Metal(body, -10, 20));
    // The large body covers the inner ends of the rear handles and the top of the grip, so it has
    // to come after both.
    f.Part(RectPath(-56, -56, 104, 58, 10), Metal(body, -56, 2));
    f.Part(RectPath(-30, -70, 60, 10, 4), Metal(body, -70, -60));
    f.Wire(LinePath({{-26, -62}, {-20, -76}, {20, -76}, {26, -62}}), body.dark, 5.0f);
    f.Part(RectPath(-40, 2, 40, 22, 4), Metal(Ramp{Hex(0x8A9466), Hex(0x646E40), Hex(0x3E4526)}, 2, 24));  // ammo box
    // Barrel cluster.
    for (float y : {-44.0f, -32.0f, -20.0f}) f.Part(RectPath(48, y, 150, 9, 4), Metal(kSteel, y, y + 9));
    // The clamps reach from above the top barrel to below the bottom one. The last spans 186 to
    // 198 and so ends flush with the barrels.
    for (float x : {70.0f, 130.0f, 186.0f}) f.Part(RectPath(x, -50, 12, 44, 4), Metal(body, -50, -6));
    // Covers the joint at x 48, where the body ends and the barrels start.
    f.Part(RectPath(40, -54, 16, 52, 6), Metal(body, -54, -2));
    f.Detail(StripesIn(-48, -22, 88, 16, 14, 0.8f), Alpha(kInk, 0.8f));
    f.Detail(RectPath(-48, -44, 88, 16, 3), Lit(kGold, -44, -28));
    // Has to follow the gold plate over the same rectangle, or the plate would cover the stripes.
    f.Detail(StripesIn(-48, -44, 88, 16, 14, 0.8f), Alpha(kInk, 0.85f));
    // Here the order is reversed on purpose of tone: a half-transparent layer goes over the lower
    // stripes and dulls them, so they stay weaker than the gold band above.
    f.Detail(RectPath(-48, -22, 88, 16, 3), Alpha(body.dark, 0.5f));
    Shine(f, -52, -54, 96, 2.5f, 0.3f);
    f.Detail(CirclePath({-10, -8}, 3), kRed.base);
}

// Columns follow the struct: name, left, top, right, bottom, width in pixels, muzzle, drawing
// function. Large guns get more pixels but not in proportion: the pistol's 116 units fill 172
// pixels, while the sniper's 370 fill 270, so its details come out about half as large.
const Gun kGuns[] = {
    {"weapon_pistol", -30, -38, 86, 40, 172, {84, -21}, Pistol},
    {"weapon_revolver", -32, -48, 102, 38, 180, {100, -28}, Revolver},
    {"weapon_magnum", -32, -50, 140, 42, 196, {138, -30}, Magnum},
    {"weapon_uzi", -68, -44, 86, 48, 184, {84, -22}, Uzi},
    {"weapon_smg", -74, -48, 122, 40, 200, {120, -25}, Smg},
    {"weapon_shotgun", -130, -42, 174, 12, 244, {172, -29}, Shotgun},
    {"weapon_doublebarrel", -128, -44, 160, 12, 240, {158, -30}, DoubleBarrel},
    {"weapon_rifle", -138, -54, 176, 8, 248, {174, -34}, Rifle},
    {"weapon_sniper", -144, -72, 226, 14, 270, {224, -30}, Sniper},
    {"weapon_assault", -112, -54, 174, 48, 244, {172, -27}, Assault},
    {"weapon_grenadelauncher", -96, -54, 168, 26, 232, {166, -27}, GrenadeLauncher},
    {"weapon_bouncer", -50, -48, 166, 32, 236, {160, -26}, Bouncer},
    {"weapon_ricochet", -102, -56, 182, 26, 250, {180, -25}, Ricochet},
    {"weapon_minigun", -74, -80, 200, 26, 256, {198, -28}, Minigun},
};
}  // namespace

// Appends one finished sprite per table row, in table order. A new gun needs only a drawing
// function and a row.
void MakeWeaponArt(std::vector<SpriteArt>& out) {
    // Room on each side for the outline, the shadow and small overshoots of the bounds; Trim later
    // removes what isn't needed.
    const int pad = 10;
    for (const Gun& g : kGuns) {
        // For the pistol this is 172 / 116, about 1.48 pixels per unit.
        const float k = g.widthPx / (g.x1 - g.x0);
        const int w = static_cast<int>(std::ceil(g.widthPx)) + pad * 2;
        // Rounded up so that a fraction of a pixel isn't lost at the bottom. The pistol's 78 units
        // become 115.7, then 116, and 136 with padding.
        const int h = static_cast<int>(std::ceil((g.y1 - g.y0) * k)) + pad * 2;
        // Repeats the canvas transform below for single points. The two must stay in step, or the
        // pivot and muzzle drift away from the drawing. The pistol's origin lands at about 54.5,
        // 66.3.
        auto toPx = [&](Vec2 p) { return Vec2{pad + (p.x - g.x0) * k, pad + (p.y - g.y0) * k}; };
        Image img = Render(w, h, [&](Canvas& cv) {
            // The calls act on a point in reverse order: the top-left bound moves to zero, the
            // result is scaled, and the padding is added last, so it stays 10 real pixels at any
            // scale.
            cv.Translate(pad, pad);
            cv.Scale(k);
            cv.Translate(-g.x0, -g.y0);
            // Dividing by the scale cancels the canvas scaling: about 2.3 units for the pistol and
            // 4.7 for the sniper both come out 3.4 pixels wide.
            Figure f(kGunOutlinePx / k);
            g.draw(f);
            f.Draw(cv);
        });
        // Applied to the finished picture, so its offset and softness are in pixels and look alike
        // on guns of any scale.
        AddShadow(img, 2, 2.0f);
        // The design origin becomes the pivot, so guns can be swapped in a hand without each
        // needing its own offset.
        SpriteArt s = Art(g.name, std::move(img), toPx({0, 0}));
        s.anchor = toPx(g.muzzle);
        s.hasAnchor = true;
        // Comes last because the pivot and anchor were measured on the padded picture; it is given
        // the whole sprite, not just the image.
        Trim(s, 1);
        out.push_back(std::move(s));
    }
}

}  // namespace lb::art

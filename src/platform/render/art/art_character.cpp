// The stickman's head, face and the eight outfits (worn pieces and shop icons).
//
// Outfits are drawn in head space: origin at the head centre, head radius 32
// (the 64 px head of the game), y down, the face looking right.
#include <algorithm>
#include <cmath>

#include "platform/render/art/art_kit.h"
#include "platform/render/art/atlas.h"

namespace lb::art {

namespace {
// Draws the head, the face and each outfit as vector shapes and appends the rendered sprites to
// the caller's list. Every outfit function only adds parts to a Figure in head space; DrawOutfit
// picks the function by id and paints the result with one Draw call. Because the shapes never
// mention the canvas size, the same code serves the worn sprite and the shop icon, which differ
// only in the canvas transform and outline width. Part order matters throughout, since later parts
// cover earlier ones. The boxes in OutfitBox are typed by hand and must follow any change to the
// shapes.
constexpr float kHeadR = 32.0f;
constexpr float kWornOutline = 2.4f;

// Every length scales with r. At r 32 the gradient centre is at y -3.84 and its radius is 35.2, so
// the top edge of the head falls at 0.8 of the ramp and the bottom edge just past the last,
// darkest stop.
Paint HeadPaint(float r) {
    // White body with a soft grey rim, lit a little from above so the tint reads as a sphere.
    return Paint::Radial({0, -r * 0.12f}, r * 1.1f,
                         {{0.0f, kWhite}, {0.62f, kWhite}, {0.84f, Hex(0xE8E8E8)}, {1.0f, Hex(0xBCBCBC)}});
}

void DrawHead(Canvas& cv, float r) { cv.Fill(CirclePath({0, 0}, r), HeadPaint(r)); }

void DrawFace(Canvas& cv) {
    // Two tall eyes looking right with a glint, brows angled in: cute but up for a fight.
    for (float ex : {7.0f, 19.0f}) {
        cv.Fill(EllipsePath({ex, -3}, 4.2f, 6.2f), kInk);
        cv.Fill(CirclePath({ex + 1.4f, -5.4f}, 1.6f), kWhite);
    }
    // With y down, the inner brow ends at y -11 are lower than the outer ones near -14, which
    // gives the frown.
    cv.Stroke(Seg({1.5f, -14.5f}, {11.0f, -11.0f}), kInk, 3.0f);
    cv.Stroke(Seg({15.5f, -11.0f}, {24.0f, -14.0f}), kInk, 3.0f);
    Path mouth;
    mouth.MoveTo(9, 10).QuadTo({14, 13}, {19, 9.5f});
    cv.Stroke(mouth, kInk, 2.2f);
}

// A band across the head between two lines y = y0 + slope x and y = y1 + slope x.
std::vector<Vec2> HeadBand(float r, float y0, float y1, float slope) {
    // The circle becomes a 160-point polygon because ClipHalfPlane works on point lists.
    std::vector<Vec2> c = CirclePoints({0, 0}, r, 160);
    Vec2 n = Vec2{slope, -1}.Normalized();  // points up, away from the band
    // ClipHalfPlane drops the side its normal points to, so the first cut removes what is above y0
    // and the second what is below y1. y0 must be the smaller number, or the two cuts leave
    // nothing.
    c = ClipHalfPlane(c, {0, y0}, n);
    c = ClipHalfPlane(c, {0, y1}, -n);
    return c;
}

// The part of a circle above the line y = y0 + slope x.
std::vector<Vec2> HeadCap(Vec2 centre, float r, float y0, float slope) {
    std::vector<Vec2> c = CirclePoints(centre, r, 160);
    // The normal is flipped here, so the part below the line goes. The line is placed in head
    // space through (0, y0), not relative to centre.
    return ClipHalfPlane(c, {0, y0}, -Vec2{slope, -1}.Normalized());
}

void Bandana(Figure& f) {
    const float slope = 0.14f;
    Path band = Poly(HeadBand(kHeadR + 1.5f, -22, -8, slope));
    Path tail1 = Smooth({{-30, -16}, {-44, -18}, {-55, -10}, {-50, -6}, {-40, -9}, {-31, -9}});
    Path tail2 = Smooth({{-31, -12}, {-41, -4}, {-44, 6}, {-38, 5}, {-34, -3}, {-28, -8}});
    f.Part(tail2, Lit(kRed, -12, 6));
    f.Part(tail1, Lit(kRed, -18, -6));
    // The shading range is 5 wider at each end because the slope shifts the band's edges by up to
    // 0.14 * 33.5, about 4.7, at the sides of the head.
    f.Part(band, Lit(kRed, -22 - 5, -8 + 5));
    f.Part(CirclePath({-31, -13}, 5.5f), Lit(kRed, -19, -7));
    // -15 is the middle of the band, from -22 to -8, and slope * x keeps the dots on the tilt: the
    // one at x 21 lands at about y -12.
    for (float x : {-18.0f, -5.0f, 8.0f, 21.0f}) f.Detail(CirclePath({x, -15 + slope * x}, 2.2f), Alpha(kWhite, 0.9f));
    f.Detail(Poly(HeadBand(kHeadR + 1.5f, -22, -19.5f, slope)), Alpha(kWhite, 0.35f));
}

void TopHat(Figure& f) {
    Affine tilt = Around({0, -30}, -0.10f);
    Path crown = Xf(Poly({{-21, -30}, {-23, -78}, {23, -78}, {21, -30}}), tilt);
    Path top = Xf(EllipsePath({0, -78}, 23, 4.5f), tilt);
    Path brim = Xf(RectPath(-34, -34, 68, 8, 4), tilt);
    Path band = Xf(Poly({{-21.4f, -46}, {-21.0f, -34}, {21.0f, -34}, {21.4f, -46}}), tilt);
    Ramp black{Hex(0x5A5F78), Hex(0x30344A), Hex(0x1A1D2C)};
    // Xf turns only the path, so the gradient's end points go through the same tilt. Otherwise the
    // shine would stay upright while the crown leans.
    f.Part(crown, Paint::Linear(tilt.Apply({-22, 0}), tilt.Apply({22, 0}),
                                {{0, black.dark}, {0.35f, black.light}, {0.6f, black.base}, {1, black.dark}}));
    f.Part(top, black.base);
    f.Part(band, Lit(kPurple, -46, -34));
    // The brim comes after the crown and band because it spans y -34 to -26 and hides the crown's
    // bottom edge at -30.
    f.Part(brim, Lit(black, -34, -26));
    f.Detail(Xf(RectPath(-12, -72, 5, 22, 2.5f), tilt), Alpha(kWhite, 0.22f));
}

void Ninja(Figure& f) {
    const float slope = 0.10f;
    Ramp cloth{Hex(0x4B5170), Hex(0x2B3048), Hex(0x191C2C)};
    Path band = Poly(HeadBand(kHeadR + 1.5f, -25, -13, slope));
    Path tail1 = Smooth({{-30, -21}, {-46, -26}, {-60, -20}, {-58, -15}, {-44, -16}, {-31, -14}});
    Path tail2 = Smooth({{-31, -17}, {-44, -10}, {-54, 0}, {-49, 2}, {-40, -6}, {-29, -12}});
    // The lower mask leaves the eyes free.
    std::vector<Vec2> mask = CirclePoints({0, 0}, kHeadR + 1.5f, 160);
    // The cut follows y = 5 - 0.12x, so the mask's edge climbs toward the face side: y 5 at x 0
    // and about 2.7 at x 19.
    mask = ClipHalfPlane(mask, {0, 5}, Vec2{-0.12f, -1}.Normalized());
    f.Part(tail2, Lit(cloth, -17, 2));
    f.Part(tail1, Lit(cloth, -26, -14));
    f.Part(band, Lit(cloth, -26, -12));
    f.Part(Poly(mask), Lit(cloth, 0, 34));
    // Steel plate on the forehead.
    Path plate = RectPath(6, -24, 20, 10, 2.5f);
    f.Part(plate, Lit(kSteel, -24, -14));
    f.Line(Seg({11, -19}, {21, -19}), kSteel.dark, 1.6f);
    f.Detail(Poly(HeadBand(kHeadR + 1.5f, -25, -23, slope)), Alpha(kWhite, 0.18f));
    f.Line(LinePath({{-4, 20}, {6, 16}, {14, 17}}), Alpha(kWhite, 0.12f), 2.0f);
}

void Viking(Figure& f) {
    const float slope = 0.0f;
    Ramp bone{Hex(0xFFF8E6), Hex(0xEFDDB5), Hex(0xBF9F6A)};
    // s is 1 or -1 and mirrors the horn across the head's centre line. The points are local to
    // each call, so flipping them for one side leaves the other alone.
    auto horn = [&](float s) {
        std::vector<Vec2> pts{{24, -20}, {38, -26}, {48, -40}, {52, -58}, {45, -44}, {36, -34}, {24, -30}};
        for (Vec2& p : pts) p.x *= s;
        return Smooth(pts);
    };
    f.Part(horn(-1), Paint::Linear({-24, -24}, {-50, -56}, bone.dark, bone.light));
    f.Part(horn(1), Paint::Linear({24, -24}, {50, -56}, bone.dark, bone.light));
    // The dome ends at y -8, inside the gold rim from -14 to -4 that is added after it, so its cut
    // edge is hidden.
    Path dome = Poly(HeadCap({0, 0}, kHeadR + 2.5f, -8, slope));
    f.Part(dome, Paint::Radial({-8, -26}, 42, {{0, kSteel.light}, {0.5f, kSteel.base}, {1, kSteel.dark}}));
    Path rim = Poly(HeadBand(kHeadR + 3.5f, -14, -4, slope));
    f.Part(rim, Lit(kGold, -14, -4));
    f.Part(RectPath(-3.5f, -35, 7, 24, 2), Lit(kGold, -35, -11));
    for (float x : {-24.0f, -12.0f, 12.0f, 24.0f}) f.Detail(CirclePath({x, -9}, 1.8f), kGold.dark);
    f.Detail(EllipsePath({-12, -24}, 7, 4), Alpha(kWhite, 0.45f));
}

void Crown(Figure& f) {
    Affine tilt = Around({0, -30}, 0.12f);
    std::vector<Vec2> pts{{-24, -26}, {-28, -56}, {-14, -42}, {0, -62}, {14, -42}, {28, -56}, {24, -26}};
    Path body = Xf(Poly(pts), tilt);
    f.Part(body, Paint::Linear(tilt.Apply({0, -62}), tilt.Apply({0, -26}),
                               {{0, kGold.light}, {0.5f, kGold.base}, {1, kGold.dark}}));
    // These three tips repeat points of pts. Move both together, or the balls come off the crown's
    // spikes.
    for (Vec2 tip : {Vec2{-28, -56}, Vec2{0, -62}, Vec2{28, -56}}) f.Part(Xf(CirclePath(tip, 4), tilt), Lit(kGold, tip.y - 4, tip.y + 4));
    Path base = Xf(RectPath(-25, -34, 50, 9, 3), tilt);
    f.Part(base, Lit(kGold, -34, -25));
    f.Detail(Xf(CirclePath({0, -29.5f}, 3.6f), tilt), Lit(kRed, -33, -26));
    f.Detail(Xf(CirclePath({-14, -29.5f}, 2.8f), tilt), Lit(kBlue, -33, -26));
    f.Detail(Xf(CirclePath({14, -29.5f}, 2.8f), tilt), Lit(kGreen, -33, -26));
    f.Detail(Xf(Poly({{-20, -37}, {-22, -50}, {-15, -39}}), tilt), Alpha(kWhite, 0.55f));
}

void Knight(Figure& f) {
    Ramp steel = kSteel;
    // Plume first so the helmet overlaps it.
    Path plume = Smooth({{-4, -32}, {-14, -46}, {-32, -50}, {-46, -40}, {-50, -24}, {-40, -30}, {-28, -36}, {-12, -34}});
    f.Part(plume, Paint::Linear({0, -50}, {0, -24}, kRed.light, kRed.dark));
    f.Line(Smooth({{-10, -40}, {-24, -44}, {-38, -40}}), Alpha(kRed.dark, 0.6f), 2.0f);
    std::vector<Vec2> shell = CirclePoints({0, 0}, kHeadR + 3, 160);
    // Cuts the helmet off below y 20, so the bottom of the head, which reaches y 32, still shows.
    shell = ClipHalfPlane(shell, {0, 20}, {0, 1});
    Path helm = Poly(shell);
    f.Part(helm, Paint::Radial({-8, -18}, 50, {{0, steel.light}, {0.55f, steel.base}, {1, steel.dark}}));
    // Visor on the face side, with two eye slits.
    std::vector<Vec2> visor = CirclePoints({0, 0}, kHeadR + 4.5f, 160);
    visor = ClipHalfPlane(visor, {0, -14}, {0, -1});
    visor = ClipHalfPlane(visor, {0, 8}, {0, 1});
    // The first two cuts keep y -14 to 8; this one gives the visor a slanted back edge, from x
    // -6.9 at the top to x 0.8 at the bottom.
    visor = ClipHalfPlane(visor, {-2, 0}, {-1, 0.35f});
    Path vp = Poly(visor);
    f.Part(vp, Lit(Ramp{Hex(0xDCE3EE), Hex(0x97A3B8), Hex(0x5E6880)}, -14, 8));
    // The visor covers the eyes of the face underneath, so these dark slits have to be drawn over
    // it.
    f.Detail(RectPath(6, -6, 28, 3.4f, 1.7f), kInk);
    f.Detail(RectPath(6, 0, 27, 3.4f, 1.7f), kInk);
    f.Detail(CirclePath({2.5f, -3}, 2.2f), kSteel.light);
    f.Line(Seg({-12, 14}, {-12, 19}), steel.dark, 2);
    f.Line(Seg({-4, 15}, {-4, 20}), steel.dark, 2);
    f.Detail(EllipsePath({-13, -20}, 8, 5), Alpha(kWhite, 0.5f));
}

void Cowboy(Figure& f) {
    Affine tilt = Around({0, -26}, -0.08f);
    Ramp leather{Hex(0xD9A062), Hex(0xA8693A), Hex(0x6C3F22)};
    Path brim;
    // The outline runs left to right along the lower edge at y -22 and back along the upper edge
    // at -28. The tips sit higher, at y -34, which curls the sides up.
    brim.MoveTo(-50, -34).QuadTo({-44, -22}, {-24, -22}).LineTo(24, -22).QuadTo({44, -22}, {50, -34})
        .QuadTo({46, -28}, {28, -28}).LineTo(-28, -28).QuadTo({-46, -28}, {-50, -34}).Close();
    Path crown;
    crown.MoveTo(-24, -26).CubicTo({-26, -46}, {-22, -62}, {-12, -60}).QuadTo({0, -52}, {12, -60})
        .CubicTo({22, -62}, {26, -46}, {24, -26}).Close();
    f.Part(Xf(crown, tilt), Paint::Linear(tilt.Apply({-24, 0}), tilt.Apply({24, 0}),
                                          {{0, leather.dark}, {0.35f, leather.light}, {0.65f, leather.base}, {1, leather.dark}}));
    f.Part(Xf(RectPath(-24.5f, -36, 49, 8, 1), tilt), Lit(Ramp{Hex(0x5C4A44), Hex(0x3A2C28), Hex(0x241A18)}, -36, -28));
    f.Part(Xf(brim, tilt), Lit(leather, -34, -22));
    f.Detail(Xf(RectPath(-3, -35, 6, 6, 1.2f), tilt), Lit(kGold, -35, -29));
    f.Line(Xf(LinePath({{-2, -52}, {0, -44}, {2, -52}}), tilt), Alpha(leather.dark, 0.8f), 1.8f);
}

// Ids 1 to 7 have a drawing. Any other id, 0 included, returns before Draw and leaves the canvas
// as it was, which gives the bare head. A new outfit needs a case here, a box in OutfitBox and a
// key in the atlas list.
void DrawOutfit(Canvas& cv, int id, float outline) {
    Figure f(outline);
    switch (id) {
        case 1: Bandana(f); break;
        case 2: TopHat(f); break;
        case 3: Ninja(f); break;
        case 4: Viking(f); break;
        case 5: Crown(f); break;
        case 6: Knight(f); break;
        case 7: Cowboy(f); break;
        default: return;
    }
    f.Draw(cv);
}

// Rough bounds of each outfit in head space, used to frame the shop icons.
struct Box {
    float x0, y0, x1, y1;
};
// The boxes take in the head as well as the outfit, since the icon shows both; the default is just
// the head with 2 units to spare.
Box OutfitBox(int id) {
    switch (id) {
        case 1: return {-56, -34, 34, 34};
        case 2: return {-37, -84, 37, 34};
        case 3: return {-60, -34, 34, 34};
        case 4: return {-54, -60, 54, 34};
        case 5: return {-34, -66, 34, 34};
        case 6: return {-52, -52, 38, 36};
        case 7: return {-52, -64, 52, 34};
        default: return {-34, -34, 34, 34};
    }
}
}  // namespace

void MakeCharacterArt(std::vector<SpriteArt>& out) {
    // Head and face use the same canvas size and centre, so the two sprites line up when laid over
    // each other. The radius of 32 leaves 2 px free on each side.
    out.push_back(Art("head", Render(68, 68, [](Canvas& cv) { cv.Translate(34, 34); DrawHead(cv, kHeadR); })));
    out.push_back(Art("head_face", Render(68, 68, [](Canvas& cv) { cv.Translate(34, 34); DrawFace(cv); })));
    out.push_back(Art("limb_cap", Render(32, 32, [](Canvas& cv) { cv.Fill(CirclePath({16, 16}, 15), kWhite); })));

    const auto& keys = SpriteAtlas::OutfitKeys();
    // The position in OutfitKeys is the outfit id, so the order of the keys must match the switch
    // in DrawOutfit.
    for (int id = 0; id < static_cast<int>(keys.size()); ++id) {
        // The head centre sits at (80, 96), and the same point is handed to Art. It is below the
        // middle because hats need the height: the top hat reaches above y -82.
        SpriteArt worn = Art("outfit_" + keys[static_cast<size_t>(id)],
                             Render(160, 160, [id](Canvas& cv) { cv.Translate(80, 96); DrawOutfit(cv, id, kWornOutline); }),
                             {80, 96});
        Trim(worn, 2);
        out.push_back(std::move(worn));

        Box b = OutfitBox(id);
        const float margin = 12;
        // Fits the box into the 104 px left inside the margins. The top hat box is 74 by 118, so k
        // is 104 / 118, about 0.88; the bare head would get 1.53 and is held to 1.45.
        float k = std::min((128 - 2 * margin) / (b.x1 - b.x0), (128 - 2 * margin) / (b.y1 - b.y0));
        k = std::min(k, 1.45f);
        Vec2 c{(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f};
        Image icon = Render(128, 128, [&](Canvas& cv) {
            // The transforms act on points in reverse order: the box centre moves to the origin,
            // is scaled, then lands in the middle of the icon.
            cv.Translate(64, 64);
            cv.Scale(k);
            cv.Translate(-c.x, -c.y);
            // The canvas is scaled by k, so dividing by k first gives every icon the same outline
            // width in pixels.
            const float ol = kOutline128 / k;
            // The head is not a Figure part, so its outline is made by hand as a larger ink disc.
            // It must come first, with head, face and outfit on top.
            cv.Fill(CirclePath({0, 0}, kHeadR + ol), kInk);
            cv.Fill(CirclePath({0, 0}, kHeadR), HeadPaint(kHeadR));
            DrawFace(cv);
            DrawOutfit(cv, id, ol);
        });
        AddShadow(icon, kShadowDrop128, kShadowBlur128);
        out.push_back(Art("outfit_" + keys[static_cast<size_t>(id)] + "_icon", std::move(icon)));
    }
}

}  // namespace lb::art

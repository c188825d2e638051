// Menu icons: white glyphs in the ink outline, 96 x 96, readable on any button colour.
#include <cmath>

#include "platform/render/art/art_kit.h"

namespace lb::art {

namespace {
// Draws the menu icons, each by a small function that adds shapes to a Figure in the coordinates
// of the square canvas. A table pairs those functions with sprite names, and MakeIconArt walks it,
// rendering each one, adding a shadow and appending the sprite. Several glyphs fatten their shape
// the same way: a Silhouette from the stroked path, then a Line of equal width, then the fill.
// Those two widths must stay equal, or the backing no longer matches the visible glyph.
constexpr int kSize = 96;
constexpr float kIconOutline = 4.5f;

// Built on first use and then shared. The gradient is fixed to the canvas, from y 12 to 86, so
// separate parts of one icon are shaded as a single surface.
const Paint& Face() {
    static const Paint p = Paint::Linear({0, 12}, {0, 86}, kWhite, Hex(0xDDE3F0));
    return p;
}
const Color kDetail = Hex(0x5B6485);

using IconFn = void (*)(Figure&);

void Play(Figure& f) {
    Path p = Poly({{32, 20}, {76, 48}, {32, 76}});
    f.Silhouette(p.Stroked(10));
    f.Line(p, Face(), 10);
    f.Detail(p, Face());
}

void Shop(Figure& f) {
    // A shopping cart.
    f.Wire(LinePath({{10, 22}, {22, 22}, {30, 62}, {74, 62}}), Face(), 7);
    f.Part(Poly({{24, 30}, {84, 30}, {76, 54}, {29, 54}}), Face());
    for (float x : {40.0f, 53.0f, 66.0f}) f.Line(Seg({x, 35}, {x - 1, 49}), kDetail, 3);
    f.Part(CirclePath({36, 76}, 7), Face());
    f.Part(CirclePath({68, 76}, 7), Face());
}

void Settings(Figure& f) {
    Path gear;
    std::vector<Vec2> pts;
    const Vec2 c{48, 48};
    const int teeth = 8;
    // Four points make one tooth, 11.25 degrees apart. Points 1 and 2 of each group lie at radius
    // 38 and points 0 and 3 at 29, so the first tooth's flat top runs from about 5.6 to 16.9
    // degrees.
    for (int i = 0; i < teeth * 4; ++i) {
        float a = 2 * kPi * i / (teeth * 4) - kPi / (teeth * 4);
        float r = (i % 4 == 1 || i % 4 == 2) ? 38.0f : 29.0f;
        pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
    }
    gear.Polygon(pts);
    // The circle joins the same path as the teeth, and the even-odd rule turns it into the hole in
    // the middle.
    gear.Circle(c, 12);
    f.Part(gear, Face(), FillRule::EvenOdd);
    f.Line(CirclePath(c, 20), Alpha(kDetail, 0.35f), 3);
}

void Mission(Figure& f) {
    f.Part(RectPath(18, 16, 60, 72, 9), Face());
    f.Part(RectPath(34, 8, 28, 16, 5), Lit(kGrey, 8, 24));
    for (int i = 0; i < 3; ++i) {
        float y = 40.0f + i * 15;
        f.Line(LinePath({{27, y}, {31, y + 4}, {37, y - 4}}), kGreen.base, 3.5f);
        f.Line(Seg({45, y}, {67, y}), kDetail, 4);
    }
}

void GiftIcon(Figure& f) {
    f.Part(Smooth({{48, 32}, {30, 12}, {18, 18}, {24, 32}}), Face());
    f.Part(Smooth({{48, 32}, {66, 12}, {78, 18}, {72, 32}}), Face());
    f.Part(RectPath(18, 46, 60, 40, 5), Face());
    f.Part(RectPath(12, 30, 72, 18, 5), Face());
    // One ribbon strip from y 30 to 86 crosses both lid and box, so it has to follow both.
    f.Detail(RectPath(42, 30, 12, 56), Lit(kRed, 30, 86));
    f.Line(Seg({18, 48}, {78, 48}), kDetail, 3, LineCap::Butt);
}

void Home(Figure& f) {
    Path house = Poly({{48, 12}, {86, 46}, {76, 46}, {76, 84}, {20, 84}, {20, 46}, {10, 46}});
    f.Silhouette(house.Stroked(6));
    f.Line(house, Face(), 6);
    f.Part(house, Face());
    f.Detail(RectPath(40, 58, 16, 26, 4), kDetail);
    // The chimney's foot at y 36 lies just below the roof line, which is at about y 35.3 at x 74,
    // so no gap opens under its right corner.
    f.Part(RectPath(64, 16, 10, 20, 2), Face());
}

void Replay(Figure& f) {
    Path arc;
    // Sweeps from -63 to 243 degrees, leaving a 54 degree gap at the top for the arrow.
    arc.ArcTo({48, 50}, 27, -kPi * 0.35f, kPi * 1.35f);
    f.Wire(arc, Face(), 12, LineCap::Butt);
    // Repeats the arc's centre, radius and start angle to find its end, about (60.3, 25.9). Change
    // them together, or the arrowhead leaves the ring.
    Vec2 tip{48 + 27 * std::cos(-kPi * 0.35f), 50 + 27 * std::sin(-kPi * 0.35f)};
    Path head = Poly({tip + Vec2{-10, -16}, tip + Vec2{18, -6}, tip + Vec2{-2, 16}});
    f.Silhouette(head.Stroked(5));
    f.Line(head, Face(), 5);
    f.Part(head, Face());
}

void Share(Figure& f) {
    Vec2 a{68, 24}, b{28, 48}, c{68, 72};
    f.Wire(LinePath({a, b, c}), Face(), 7);
    // The discs go on after the wire, so they cover its ends and its bend.
    for (Vec2 p : {a, b, c}) f.Part(CirclePath(p, 13), Face());
}

void Rate(Figure& f) {
    Path s = Path().Star({48, 51}, 40, 18, 5);
    f.Silhouette(s.Stroked(6));
    f.Line(s, Face(), 6);
    f.Detail(s, Face());
}

void Backpack(Figure& f) {
    f.Wire(Smooth({{34, 22}, {36, 10}, {60, 10}, {62, 22}}), Face(), 6);
    f.Part(RectPath(18, 20, 60, 68, 18), Face());
    f.Part(RectPath(28, 52, 40, 28, 8), Face());
    f.Line(RectPath(28, 52, 40, 28, 8), kDetail, 3);
    f.Line(Seg({32, 62}, {64, 62}), kDetail, 3);
    f.Detail(RectPath(44, 58, 8, 8, 2), Lit(kGold, 58, 66));
}

// Shared by SoundOn and SoundOff, so the speaker stays put when the button toggles. It ends at x
// 48, leaving the right side for the waves or the cross.
Path Speaker() {
    return Poly({{12, 36}, {28, 36}, {48, 18}, {48, 78}, {28, 60}, {12, 60}});
}

void SoundOn(Figure& f) {
    Path s = Speaker();
    f.Silhouette(s.Stroked(6));
    f.Line(s, Face(), 6);
    f.Part(s, Face());
    Path w1, w2;
    w1.ArcTo({50, 48}, 16, -kPi * 0.3f, kPi * 0.3f);
    w2.ArcTo({50, 48}, 30, -kPi * 0.3f, kPi * 0.3f);
    f.Wire(w1, Face(), 7);
    f.Wire(w2, Face(), 7);
}

void SoundOff(Figure& f) {
    Path s = Speaker();
    f.Silhouette(s.Stroked(6));
    f.Line(s, Face(), 6);
    f.Part(s, Face());
    f.Wire(Seg({60, 36}, {82, 60}), Lit(kRed, 36, 60), 8);
    f.Wire(Seg({82, 36}, {60, 60}), Lit(kRed, 36, 60), 8);
}

Path Note(float dx) {
    Path p;
    p.Ellipse({28 + dx, 72}, 11, 8.5f);
    p.Ellipse({66 + dx, 64}, 11, 8.5f);
    return p;
}

void MusicOn(Figure& f) {
    // Turning about (28, 72) tilts the left note head without moving it.
    f.Part(Xf(Note(0), Around({28, 72}, -0.3f)), Face());
    f.Part(Poly({{35, 70}, {35, 22}, {77, 12}, {77, 62}, {71, 62}, {71, 24}, {41, 31}, {41, 70}}), Face());
    f.Part(Poly({{35, 22}, {77, 12}, {77, 24}, {35, 34}}), Face());
}

void MusicOff(Figure& f) {
    // Reuses the whole glyph and adds the slash last, on top.
    MusicOn(f);
    f.Wire(Seg({16, 16}, {82, 82}), Lit(kRed, 16, 82), 8);
}

void Close(Figure& f) {
    f.Wire(Seg({24, 24}, {72, 72}), Face(), 15);
    f.Wire(Seg({72, 24}, {24, 72}), Face(), 15);
}

void Language(Figure& f) {
    const Vec2 c{48, 48};
    f.Part(CirclePath(c, 36), Face());
    f.Line(EllipsePath(c, 15, 36), kDetail, 3);
    f.Line(Seg({48, 12}, {48, 84}), kDetail, 3);
    f.Line(Seg({12, 48}, {84, 48}), kDetail, 3);
    Path lat;
    // Both curves bend toward the equator. Their ends at x 19 and 77 stop just inside the globe,
    // which spans about 16.8 to 79.2 at those heights.
    lat.MoveTo(19, 30).QuadTo({48, 38}, {77, 30});
    lat.MoveTo(19, 66).QuadTo({48, 58}, {77, 66});
    f.Line(lat, kDetail, 3);
}

struct Icon {
    const char* name;
    IconFn fn;
};
// The names become the sprite names, and the table order is the order of output.
const Icon kIcons[] = {
    {"icon_play", Play},         {"icon_shop", Shop},           {"icon_settings", Settings},     {"icon_mission", Mission},
    {"icon_gift", GiftIcon},     {"icon_home", Home},           {"icon_replay", Replay},         {"icon_share", Share},
    {"icon_rate", Rate},         {"icon_backpack", Backpack},   {"icon_sound_on", SoundOn},      {"icon_sound_off", SoundOff},
    {"icon_music_on", MusicOn},  {"icon_music_off", MusicOff},  {"icon_close", Close},           {"icon_language", Language},
};
}  // namespace

void MakeIconArt(std::vector<SpriteArt>& out) {
    for (const Icon& ic : kIcons) {
        Image img = Render(kSize, kSize, [&](Canvas& cv) {
            // A new Figure for each icon, so no parts carry over from the one before.
            Figure f(kIconOutline);
            ic.fn(f);
            f.Draw(cv);
        });
        AddShadow(img, 3, 2.5f);
        out.push_back(Art(ic.name, std::move(img)));
    }
}

}  // namespace lb::art

// Touch controls, button backs, panels, tiles and bars.
// Stretchable pieces record their 9-slice insets; corners, lips and gloss
// curves all sit inside those insets so any size keeps the look.
#include <cmath>

#include "platform/render/art/art_kit.h"

namespace lb::art {

namespace {

// Takes four separate insets, in the order left, top, right, bottom, because pieces with a lip
// need a deeper bottom slice than top. The buttons, for example, pass 34, 30, 34, 42, which leaves
// a 60 by 36 pixel middle of the 128 by 108 picture to stretch.
SpriteArt Sliced(std::string name, Image img, int l, int t, int r, int b) {
    SpriteArt s = Art(std::move(name), std::move(img));
    s.border[0] = l;
    s.border[1] = t;
    s.border[2] = r;
    s.border[3] = b;
    return s;
}

// ---------------------------------------------------------------------------
// Glossy button backs

Image RectButton(const Ramp& r) {
    // The raised look comes from two stacked shapes: the darker body runs from y 5 to 99 and the
    // face only to 89, so a 10 pixel lip stays visible below. Keep the two tops equal, or a second
    // lip appears above.
    Image img = Render(128, 108, [&](Canvas& cv) {
        Figure f(4.0f);
        // The body's ramp is the caller's ramp moved one step darker, so a single colour argument
        // shades both lip and face.
        f.Part(RectPath(5, 5, 118, 94, 24), Lit(Ramp{r.base, r.dark, Mix(r.dark, kInk, 0.3f)}, 5, 99));
        f.Detail(RectPath(5, 5, 118, 84, 24), Paint::Linear({0, 5}, {0, 89}, {{0, r.light}, {0.5f, r.base}, {1, Mix(r.base, r.dark, 0.35f)}}));
        f.Detail(RectPath(14, 10, 100, 30, 15), Paint::Linear({0, 10}, {0, 40}, Alpha(kWhite, 0.45f), Alpha(kWhite, 0.08f)));
        f.Draw(cv);
    });
    AddShadow(img, 3, 2.5f);
    return img;
}

// The lip is made by moving the face, not by cutting it: radius 72 at y 80 and radius 66 at y 74
// both start at y 8, but end at 152 and 140. That gives 12 pixels of lip at the bottom, tapering
// to nothing at the top.
Image RoundButton(const Ramp& r) {
    Image img = Render(160, 160, [&](Canvas& cv) {
        Figure f(kOutline128);
        f.Part(CirclePath({80, 80}, 72), Lit(Ramp{r.base, r.dark, Mix(r.dark, kInk, 0.3f)}, 8, 152));
        f.Detail(CirclePath({80, 74}, 66), Paint::Linear({0, 8}, {0, 140}, {{0, r.light}, {0.5f, r.base}, {1, Mix(r.base, r.dark, 0.35f)}}));
        Path gloss;
        // A crescent: the upper edge climbs to y 16, and the return curve, with its controls at y
        // 46, lifts the lower edge from 62 at the tips to 50 in the middle.
        gloss.MoveTo(30, 62).CubicTo({30, 28}, {56, 16}, {80, 16}).CubicTo({104, 16}, {130, 28}, {130, 62})
            .CubicTo({112, 46}, {48, 46}, {30, 62}).Close();
        f.Detail(gloss, Paint::Linear({0, 16}, {0, 60}, Alpha(kWhite, 0.5f), Alpha(kWhite, 0.1f)));
        f.Draw(cv);
    });
    AddShadow(img, 4, 3);
    return img;
}

// ---------------------------------------------------------------------------
// Translucent touch controls

Image ControlBase(int size) {
    // All measures follow from the size, so one routine serves 96, 160 and 256 pixel controls. The
    // 4 taken off the radius keeps the disc's edge clear of the picture border; at size 160 the
    // centre is 80 and the radius 76.
    const float c = size * 0.5f, r = size * 0.5f - 4;
    return Render(size, size, [&](Canvas& cv) {
        // The gradient centre sits 0.3 r above the middle, so the bottom of the disc is 1.3 r
        // away, which is exactly where the gradient ends.
        cv.Fill(CirclePath({c, c}, r), Paint::Radial({c, c - r * 0.3f}, r * 1.3f, Alpha(Hex(0x3A4166), 0.42f), Alpha(kInk, 0.5f)));
        // The rim grows with the control but never drops below 3 pixels: size 160 gives 4, while
        // size 96 would give 2.4 and is held at 3.
        cv.Stroke(CirclePath({c, c}, r - 3), Alpha(kWhite, 0.6f), std::max(3.0f, size / 40.0f));
        Path gloss;
        gloss.ArcTo({c, c}, r - 10, kPi * 1.15f, kPi * 1.85f);
        cv.Stroke(gloss, Alpha(kWhite, 0.18f), size / 30.0f);
    });
}

// A white glyph with a soft dark shadow, composited onto a control base.
Image WithGlyph(Image base, const std::function<void(Canvas&)>& glyph) {
    // The glyph gets a layer of its own so the shadow follows its outline. Adding the shadow after
    // the blit would work from the whole disc instead. The layer matches the base's size, which is
    // why it lands at 0, 0 and glyphs can use the control's own coordinates.
    Image g = Render(base.w, base.h, glyph);
    AddShadow(g, base.w / 60.0f, base.w / 60.0f, 0.45f);
    Blit(base, g, 0, 0);
    return base;
}

// The single c serves as both x and y, so this fits only a square picture with the arrow in its
// middle. With c 80 and s 40 the tip is at y 40, the foot at 114 and the head spans x 44 to 116.
Path UpArrow(float c, float s) {
    return Poly({{c, c - s}, {c + s * 0.9f, c - s * 0.05f}, {c + s * 0.38f, c - s * 0.05f}, {c + s * 0.38f, c + s * 0.85f},
                 {c - s * 0.38f, c + s * 0.85f}, {c - s * 0.38f, c - s * 0.05f}, {c - s * 0.9f, c - s * 0.05f}});
}

void Fist(Canvas& cv, Vec2 c, float s, const Paint& paint) {
    // Seen from the side, punching right: four curled fingers stacked in front
    // of the palm, the thumb folded across them, the wrist behind.
    Path p;
    p.RoundRect(c.x - s * 1.05f, c.y - s * 0.32f, s * 0.6f, s * 0.72f, s * 0.14f);
    p.RoundRect(c.x - s * 0.6f, c.y - s * 0.7f, s * 0.9f, s * 1.35f, s * 0.32f);
    // Height and spacing are both 0.33 s, so the fingers touch without gaps. They begin at -0.05
    // s, well inside the palm, which reaches 0.3 s.
    for (int i = 0; i < 4; ++i)
        p.RoundRect(c.x - s * 0.05f, c.y - s * 0.7f + i * s * 0.33f, s * 0.85f, s * 0.33f, s * 0.16f);
    cv.Fill(p, paint);
    const Color line = Alpha(Hex(0x5B6485), 0.75f);
    Path creases;
    // Starts at 1 because creases belong between fingers: four fingers give three lines.
    for (int i = 1; i < 4; ++i) creases.MoveTo(c.x + s * 0.12f, c.y - s * 0.7f + i * s * 0.33f).LineTo(c.x + s * 0.72f, c.y - s * 0.7f + i * s * 0.33f);
    cv.Stroke(creases, line, s * 0.07f);
    Path thumb;
    thumb.RoundRect(c.x - s * 0.5f, c.y + s * 0.05f, s * 0.95f, s * 0.3f, s * 0.15f);
    // Filled after the creases so that it hides the inner end of the lowest one, which lies at
    // 0.29 s, within the thumb's 0.05 s to 0.35 s.
    cv.Fill(thumb, paint);
    cv.Stroke(thumb, line, s * 0.07f);
}

void GunGlyph(Canvas& cv, Vec2 c, float s, const Paint& paint) {
    Path p;
    p.RoundRect(c.x - s * 1.0f, c.y - s * 0.55f, s * 1.9f, s * 0.5f, s * 0.1f);
    // Turned about the middle of its own top edge, so the grip tilts by about 14 degrees while its
    // top stays joined to the body.
    p.Append(Xf(RectPath(c.x - s * 0.95f, c.y - s * 0.15f, s * 0.5f, s * 0.95f, s * 0.14f), Around({c.x - s * 0.7f, c.y - s * 0.15f}, 0.25f)));
    p.RoundRect(c.x - s * 0.5f, c.y - s * 0.15f, s * 0.9f, s * 0.22f, s * 0.08f);
    p.Rect(c.x + s * 0.7f, c.y - s * 0.68f, s * 0.12f, s * 0.16f);
    cv.Fill(p, paint);
    Path guard;
    // Both ends stop at 0.05 s, just inside the lower frame that reaches 0.07 s, so the open
    // stroke reads as part of the silhouette.
    guard.MoveTo(c.x - s * 0.42f, c.y + s * 0.05f).QuadTo({c.x - s * 0.4f, c.y + s * 0.42f}, {c.x - s * 0.05f, c.y + s * 0.38f})
        .LineTo(c.x + s * 0.0f, c.y + s * 0.05f);
    cv.Stroke(guard, paint, s * 0.1f);
}

// ---------------------------------------------------------------------------
// Panels, tiles, frames, bars

Image Panel() {
    return Render(128, 128, [](Canvas& cv) {
        cv.Fill(RectPath(2, 2, 124, 124, 30), Paint::Linear({0, 2}, {0, 126}, kPanelTop, kPanelBottom));
        // Inset by 3 with the radius also 3 smaller, which keeps the rim parallel to the panel's
        // edge round the corners.
        cv.Stroke(RectPath(5, 5, 118, 118, 27), kPanelRim, 2.5f);
        cv.Fill(RectPath(10, 8, 108, 24, 12), Paint::Linear({0, 8}, {0, 32}, Alpha(kWhite, 0.08f), Alpha(kWhite, 0)));
    });
}

Image PanelLight() {
    // The picture is 4 pixels taller than wide, and its bottom inset is 4 larger to match, so the
    // stretchable middle still runs from 40 to 88 both ways.
    Image img = Render(128, 132, [](Canvas& cv) {
        Figure f(4.0f);
        f.Part(RectPath(5, 5, 118, 118, 28), Lit(Ramp{kCream.base, kCream.dark, Mix(kCream.dark, kInk, 0.2f)}, 5, 123));
        f.Detail(RectPath(5, 5, 118, 110, 28), Paint::Linear({0, 5}, {0, 115}, kCream.light, kCream.base));
        f.Draw(cv);
    });
    AddShadow(img, 3, 2.5f);
    return img;
}

// Both states share one geometry and one set of insets, so a tile can switch between them without
// its layout shifting. Only the colours, the inner line and the glow differ.
Image Tile(bool selected) {
    Image img = Render(136, 156, [&](Canvas& cv) {
        Figure f(4.0f);
        Ramp face = selected ? Ramp{Hex(0xFFFBE6), Hex(0xFFF0B8), Hex(0xF0D070)} : Ramp{Hex(0xFFFFFF), Hex(0xE9EEF7), Hex(0xC9D1E2)};
        Ramp lip = selected ? kGold : kGrey;
        f.Part(RectPath(10, 10, 116, 134, 22), Lit(Ramp{lip.base, lip.dark, Mix(lip.dark, kInk, 0.25f)}, 10, 144));
        f.Detail(RectPath(10, 10, 116, 126, 22), Paint::Linear({0, 10}, {0, 136}, face.light, face.base));
        // Five wide and centred 5 pixels in from the face's edge, the line stays wholly on the
        // face and leaves the gold lip readable.
        if (selected) f.Line(RectPath(15, 15, 106, 116, 18), kGold.base, 5);
        f.Draw(cv);
    });
    if (selected) AddGlow(img, kGlowYellow, 4, 1.6f);
    AddShadow(img, 3, 2.5f);
    return img;
}

Image Frame() {
    // Stroke only, so the middle stays transparent. The corner curves end 20 pixels in, inside the
    // 22 pixel insets.
    return Render(64, 64, [](Canvas& cv) { cv.Stroke(RectPath(4, 4, 56, 56, 16), kWhite, 4); });
}

Image BarBg() {
    return Render(64, 36, [](Canvas& cv) {
        // The radius is half the height, giving fully round ends. The curve stops at x 18,
        // precisely the side inset, so a larger radius or margin needs a larger inset too.
        cv.Fill(RectPath(1, 1, 62, 34, 17), Alpha(kInk, 0.78f));
        cv.Fill(RectPath(4, 4, 56, 28, 14), Paint::Linear({0, 4}, {0, 32}, Alpha(Hex(0x0B0C14), 0.75f), Alpha(Hex(0x2A2F48), 0.75f)));
    });
}

Image BarFill() {
    return Render(64, 36, [](Canvas& cv) {
        // Starts 3 pixels in with radius 15, so its round ends also finish at 18 and it can share
        // the background's insets.
        cv.Fill(RectPath(3, 3, 58, 30, 15), Paint::Linear({0, 3}, {0, 33}, kWhite, Hex(0xCDCDCD)));
        cv.Fill(RectPath(9, 6, 46, 9, 4.5f), Alpha(kWhite, 0.75f));
    });
}

}  // namespace

// Appends to the list and leaves entries already there alone. Pieces meant to stretch go through
// Sliced; round buttons and touch controls use plain Art, since stretching would deform their
// circles.
void MakeUiArt(std::vector<SpriteArt>& out) {
    out.push_back(Sliced("button_green", RectButton(kGreen), 34, 30, 34, 42));
    out.push_back(Sliced("button_blue", RectButton(kBlue), 34, 30, 34, 42));
    out.push_back(Sliced("button_red", RectButton(kRed), 34, 30, 34, 42));
    out.push_back(Sliced("button_yellow", RectButton(kGold), 34, 30, 34, 42));
    out.push_back(Sliced("button_grey", RectButton(kGrey), 34, 30, 34, 42));
    out.push_back(Art("btn_round_green", RoundButton(kGreen)));
    out.push_back(Art("btn_round_blue", RoundButton(kBlue)));
    out.push_back(Art("btn_round_red", RoundButton(kRed)));
    out.push_back(Art("btn_round_yellow", RoundButton(kGold)));

    {
        Image base = ControlBase(256);
        // The canvas draws straight into base, so all drawing has to be finished before base is
        // moved into the list.
        Canvas cv(base);
        cv.Stroke(CirclePath({128, 128}, 70), Alpha(kWhite, 0.14f), 3);
        for (int i = 0; i < 4; ++i) {
            // Each arrow starts from the saved state. Without the restore, the shifts and quarter
            // turns would pile up and the later arrows would leave the picture.
            cv.Save();
            cv.Translate(128, 128);
            cv.Rotate(kPi * 0.5f * i);
            cv.Fill(Poly({{0, -106}, {12, -92}, {-12, -92}}), Alpha(kWhite, 0.45f));
            cv.Restore();
        }
        out.push_back(Art("joystick_base", std::move(base)));
    }
    {
        Image knob = Render(128, 128, [](Canvas& cv) {
            cv.Fill(CirclePath({64, 64}, 54), Paint::Radial({58, 50}, 66, {{0, Alpha(kWhite, 0.95f)}, {0.7f, Alpha(Hex(0xE3E7F2), 0.92f)}, {1, Alpha(Hex(0xAAB2C8), 0.92f)}}));
            cv.Stroke(CirclePath({64, 64}, 52), Alpha(kInk, 0.25f), 3);
            cv.Stroke(CirclePath({64, 64}, 30), Alpha(Hex(0x9AA3BC), 0.35f), 3);
        });
        AddShadow(knob, 4, 4, 0.4f);
        out.push_back(Art("joystick_knob", std::move(knob)));
    }
    // The gradient is fixed in picture coordinates, from y 40 to 120, which suits glyphs on 160
    // pixel controls. The lambdas may hold it by reference because WithGlyph finishes drawing
    // before it returns.
    const Paint glyph = Paint::Linear({0, 40}, {0, 120}, kWhite, Hex(0xE4E9F5));
    out.push_back(Art("btn_jump", WithGlyph(ControlBase(160), [&](Canvas& cv) { cv.Fill(UpArrow(80, 40), glyph); })));
    out.push_back(Art("btn_attack_fist", WithGlyph(ControlBase(160), [&](Canvas& cv) { Fist(cv, {82, 80}, 36, glyph); })));
    out.push_back(Art("btn_attack_gun", WithGlyph(ControlBase(160), [&](Canvas& cv) { GunGlyph(cv, {82, 84}, 46, glyph); })));
    // On this 96 pixel control the bars end at y 67, so the shared gradient would barely show;
    // plain white is used. The bars lie symmetrically about x 48.
    out.push_back(Art("btn_pause", WithGlyph(ControlBase(96), [&](Canvas& cv) {
        cv.Fill(RectPath(33, 29, 11, 38, 4), kWhite);
        cv.Fill(RectPath(52, 29, 11, 38, 4), kWhite);
    })));

    out.push_back(Sliced("panel", Panel(), 40, 40, 40, 40));
    out.push_back(Sliced("panel_light", PanelLight(), 40, 40, 40, 44));
    out.push_back(Sliced("tile", Tile(false), 38, 38, 38, 46));
    out.push_back(Sliced("tile_selected", Tile(true), 38, 38, 38, 46));
    out.push_back(Sliced("frame", Frame(), 22, 22, 22, 22));
    out.push_back(Sliced("bar_bg", BarBg(), 18, 16, 18, 16));
    out.push_back(Sliced("bar_fill", BarFill(), 18, 16, 18, 16));
}

}  // namespace lb::art

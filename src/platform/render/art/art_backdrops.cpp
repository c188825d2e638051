// Arena backdrops: layered silhouettes fading into haze, no outlines.
//
// Designed on the 1280 x 720 reference screen and rendered at half size (the
// renderer scales them up; soft shapes survive that well). Every theme keeps
// its lower third (below the floor line) calm and low in contrast, because the
// arena floor and the fighters are drawn over it.
#include <array>
#include <cmath>

#include "platform/render/art/art_kit.h"

namespace lb::art {

namespace {
constexpr int kW = 1280, kH = 720;  // design space
constexpr float kRenderScale = 0.5f;
constexpr float kFloorY = 500;  // top of the calm band
// Layers behind the floor stop a little below its top instead of running to the bottom edge.
constexpr float kUnderFloor = kFloorY + 24;

// Drawing helpers shared by the scenes, on a canvas the Scene only refers to. They draw from one
// random stream, so adding, removing or reordering a random draw changes the shapes made after it
// in that scene.
struct Scene {
    Canvas& cv;
    Rng rng;

    void Sky(std::initializer_list<GradientStop> stops) { cv.Fill(RectPath(0, 0, kW, kH), Paint::Linear({0, 0}, {0, kH}, stops)); }
    void Rect(float x, float y, float w, float h, const Paint& p) { cv.Fill(RectPath(x, y, w, h), p); }

    // The alpha falls to 45% at 0.4 of the radius and to zero at the edge, so the circle shows a
    // bright core and no visible rim.
    void Glow(Vec2 c, float r, Color col, float alpha) {
        cv.Fill(CirclePath(c, r), Paint::Radial(c, r, {{0, Alpha(col, alpha)}, {0.4f, Alpha(col, alpha * 0.45f)}, {1, Alpha(col, 0)}}));
    }

    void Stars(int n, float y1, float maxR, float alpha) {
        Path small, big;
        for (int i = 0; i < n; ++i) {
            // Multiplying the height by a second random factor crowds the stars toward the top of
            // the sky; y1 is the lowest they can reach.
            Vec2 p{rng.Range(0, kW), rng.Range(0, y1) * rng.Range(0.3f, 1.0f)};
            float r = rng.Range(0.8f, maxR);
            (r > maxR * 0.7f ? big : small).Circle(p, r);
        }
        cv.Fill(small, Alpha(kWhite, alpha * 0.7f));
        cv.Fill(big, Alpha(kWhite, alpha));
    }

    // A jagged ridge from midpoint displacement between x = -20 and kW + 20.
    std::vector<Vec2> Ridge(float base, float amp, float rough, int levels, float bottom = kUnderFloor) {
        // Starts from the two end heights. Each level puts a displaced midpoint between
        // neighbours, so n heights become 2n - 1: six levels give 65. The displacement shrinks by
        // `rough` per level, which makes the late, fine detail smaller than the first big peaks.
        std::vector<float> h{rng.Range(-amp, amp) * 0.5f, rng.Range(-amp, amp) * 0.5f};
        float a = amp;
        for (int l = 0; l < levels; ++l) {
            std::vector<float> next;
            for (size_t i = 0; i + 1 < h.size(); ++i) {
                next.push_back(h[i]);
                next.push_back((h[i] + h[i + 1]) * 0.5f + rng.Range(-a, a));
            }
            // The inner loop copies only the left end of each pair, so the last height has to be
            // added here or the ridge would lose its right end at each level.
            next.push_back(h.back());
            h = std::move(next);
            a *= rough;
        }
        // The outline opens and closes with a bottom corner, and the ridge points run left to
        // right between them. Callers that want just the crest must skip the first and last
        // points.
        std::vector<Vec2> pts{{-20, bottom}};
        for (size_t i = 0; i < h.size(); ++i) pts.push_back({-20 + (kW + 40) * i / (h.size() - 1.0f), base + h[i]});
        pts.push_back({kW + 20, bottom});
        return pts;
    }

    // Rolling hills as a smooth curve through random points.
    Path Hills(float base, float amp, int bumps, float bottom = kUnderFloor) {
        // The curve starts and ends 60 units outside the screen, then drops to the bottom corners
        // to close the shape. `bumps` must be at least 1 because it divides the spacing; it yields
        // bumps + 1 points.
        std::vector<Vec2> top;
        for (int i = 0; i <= bumps; ++i) top.push_back({-60 + (kW + 120) * i / static_cast<float>(bumps), base + rng.Range(-amp, amp)});
        Path p;
        p.SmoothPolygon(top, false);
        p.LineTo(kW + 60, bottom).LineTo(-60, bottom).Close();
        return p;
    }

    // City blocks: rectangles with the odd stepped top, spire or antenna.
    Path Skyline(float base, float minH, float maxH, float minW, float maxW, std::vector<std::array<float, 4>>* rects = nullptr) {
        Path p;
        // Starts up to one maximum width left of the screen, so the first block is usually cut by
        // the edge rather than lined up with it.
        float x = -rng.Range(0, maxW);
        while (x < kW) {
            float w = rng.Range(minW, maxW), h = rng.Range(minH, maxH);
            float top = base - h;
            // The body runs on past `base` to kUnderFloor, so no gap opens above the floor band.
            // The recorded rectangle keeps the height down to `base` only, and Windows stops
            // there.
            p.Rect(x, top, w, kUnderFloor - top);
            if (rects) rects->push_back({x, top, w, h});
            // One draw picks the roof: 25% a stepped box, 13% an antenna, 10% a pointed spire, the
            // rest flat. The extra 1 unit sinks each piece into the block so that no seam shows.
            float r = rng.Unit();
            if (r < 0.25f) p.Rect(x + w * 0.2f, top - h * 0.12f, w * 0.6f, h * 0.12f + 1);
            else if (r < 0.38f) p.Rect(x + w * 0.47f, top - h * 0.35f, std::max(2.0f, w * 0.06f), h * 0.35f + 1);
            else if (r < 0.48f) p.Polygon({{x + w * 0.15f, top + 1}, {x + w * 0.5f, top - w * 0.5f}, {x + w * 0.85f, top + 1}});
            // The next block may overlap this one by up to 15% of its width or leave a gap of up
            // to 10%. The step is at least 0.85 of the width, so the loop ends as long as widths
            // are positive.
            x += w + rng.Range(-w * 0.15f, w * 0.1f);
        }
        return p;
    }

    void Windows(const std::vector<std::array<float, 4>>& rects, Color lit, float chance, float cell) {
        Path on;
        for (const auto& r : rects) {
            for (float y = r[1] + cell; y < std::min(kFloorY - 10, r[1] + r[3]); y += cell * 1.6f)
                for (float x = r[0] + cell * 0.6f; x + cell * 0.8f < r[0] + r[2]; x += cell * 1.4f)
                    if (rng.Unit() < chance) on.Rect(x, y, cell * 0.7f, cell * 0.9f);
        }
        cv.Fill(on, lit);
    }

    void Haze(float y0, float y1, Color c, float alpha) {
        // Haze(300, 500, c, 0.3) is clear at 300, reaches 0.3 at 420 and still has 0.18 at 500,
        // where it stops abruptly. Draw a nearer layer or the floor over that lower edge.
        cv.Fill(RectPath(0, y0, kW, y1 - y0), Paint::Linear({0, y0}, {0, y1}, {{0, Alpha(c, 0)}, {0.6f, Alpha(c, alpha)}, {1, Alpha(c, alpha * 0.6f)}}));
    }

    // The calm band for the arena floor.
    void Floor(Color top, Color bottom) {
        // Opaque, so it must come after the silhouettes: it cuts off whatever they extend below
        // kFloorY. Details meant to lie on the floor, such as the Synthwave grid, have to follow
        // it.
        cv.Fill(RectPath(0, kFloorY, kW, kH - kFloorY), Paint::Linear({0, kFloorY}, {0, kH}, top, bottom));
    }

    void Vignette(float alpha) {
        // The clear middle is cut out so only the darkened rim is shaded.
        Path ring = RectPath(0, 0, kW, kH);
        // The hole's radius, 860 * 0.6 = 516, matches the 0.6 stop up to which the gradient is
        // clear; change both together or a hard ring appears. The lower corners lie about 753 from
        // the centre, where the shade reaches roughly 0.69 of `alpha`.
        ring.Circle({kW * 0.5f, kH * 0.45f}, 860 * 0.6f);
        cv.Fill(ring, Paint::Radial({kW * 0.5f, kH * 0.45f}, 860, {{0, Alpha(kShadow, 0)}, {0.6f, Alpha(kShadow, 0)}, {1, Alpha(kShadow, alpha)}}),
                FillRule::EvenOdd);
    }

    void Clouds(int n, float y0, float y1, Color c, float alpha, float scale = 1) {
        Path p;
        for (int i = 0; i < n; ++i) {
            Vec2 o{rng.Range(-50, kW + 50), rng.Range(y0, y1)};
            float s = rng.Range(0.7f, 1.3f) * scale;
            // Each cloud is a flat rounded bar with three puffs on it. They are collected in one
            // path and filled once, so overlaps do not turn more opaque than the rest at partial
            // alpha.
            p.RoundRect(o.x - 70 * s, o.y - 10 * s, 140 * s, 26 * s, 13 * s);
            p.Circle(o + Vec2{-28, -8} * s, 24 * s);
            p.Circle(o + Vec2{14, -14} * s, 32 * s);
            p.Circle(o + Vec2{46, -2} * s, 18 * s);
        }
        cv.Fill(p, Alpha(c, alpha), FillRule::Union);
    }
};

// ---------------------------------------------------------------------------

void SunsetCity(Scene& s) {
    // Layers go from back to front: sky, sun, clouds, then three skylines whose bases step down
    // (470, 490, 505) while their colours darken. The haze lies between the first two and pushes
    // the far one back.
    s.Sky({{0, Hex(0x2C2A6E)}, {0.3f, Hex(0x6E3D8E)}, {0.55f, Hex(0xE46C7E)}, {0.7f, Hex(0xFFB070)}, {1, Hex(0xFFC98A)}});
    s.Glow({860, 330}, 420, Hex(0xFFD59A), 0.55f);
    s.cv.Fill(CirclePath({860, 320}, 84), Paint::Linear({0, 236}, {0, 404}, Hex(0xFFF4C8), Hex(0xFFA85A)));
    s.Clouds(5, 120, 260, Hex(0xFF9FA8), 0.35f);
    s.cv.Fill(s.Skyline(470, 120, 230, 40, 90), Hex(0xC76A86));
    s.Haze(300, 500, Hex(0xFFB38A), 0.3f);
    std::vector<std::array<float, 4>> rects;
    s.cv.Fill(s.Skyline(490, 80, 200, 60, 120, &rects), Hex(0x8A4577));
    // Uses the rectangles the Skyline call above has just filled in, and must run before the front
    // skyline so that those blocks cover the windows behind them.
    s.Windows(rects, Alpha(Hex(0xFFC98A), 0.55f), 0.18f, 10);
    s.cv.Fill(s.Skyline(505, 40, 110, 80, 160), Hex(0x5A2D5E));
    s.Floor(Hex(0x4A2650), Hex(0x2A1736));
}

void NightCity(Scene& s) {
    s.Sky({{0, Hex(0x090D2A)}, {0.45f, Hex(0x17245A)}, {0.7f, Hex(0x2E3F80)}, {1, Hex(0x3A4A8A)}});
    s.Stars(160, 380, 2.2f, 0.85f);
    s.Glow({1020, 140}, 200, Hex(0xBFD4FF), 0.35f);
    // The gradient's centre is shifted up and left of the disc's, which lights the moon from that
    // side and darkens the opposite rim.
    s.cv.Fill(CirclePath({1020, 140}, 48), Paint::Radial({1008, 126}, 62, Hex(0xFFFBEA), Hex(0xD9D4B8)));
    Path craters;
    craters.Circle({1004, 128}, 10).Circle({1036, 150}, 7).Circle({1024, 118}, 5).Circle({1010, 160}, 6);
    s.cv.Fill(craters, Alpha(Hex(0xBDB798), 0.55f));
    std::vector<std::array<float, 4>> far, mid;
    s.cv.Fill(s.Skyline(470, 140, 270, 40, 90, &far), Hex(0x2C3A72));
    // The far windows are smaller, bluer and fainter than those of the middle row, and the haze
    // that follows dims them further. The front row gets none and stays a plain dark shape.
    s.Windows(far, Alpha(Hex(0x8FA6FF), 0.35f), 0.25f, 7);
    s.Haze(320, 500, Hex(0x5B6CB0), 0.25f);
    s.cv.Fill(s.Skyline(495, 90, 230, 60, 130, &mid), Hex(0x1B2452));
    s.Windows(mid, Alpha(Hex(0xFFD77A), 0.75f), 0.3f, 10);
    s.cv.Fill(s.Skyline(508, 40, 100, 90, 170), Hex(0x121838));
    s.Floor(Hex(0x161C40), Hex(0x0C1028));
}

void Desert(Scene& s) {
    s.Sky({{0, Hex(0x6FA8E0)}, {0.35f, Hex(0xA9CCE8)}, {0.6f, Hex(0xFFE0B0)}, {1, Hex(0xFFC890)}});
    s.Glow({300, 260}, 300, Hex(0xFFF3C8), 0.6f);
    s.cv.Fill(CirclePath({300, 260}, 60), Hex(0xFFF8DE));
    // Mesas: flat tops with steep sides.
    auto mesa = [&](float x, float w, float top, float base, Color c) {
        // Shoulders and top are fractions of the width, so a mesa keeps its shape at any size.
        // With x = 640 and w = 360 the flat top runs from 704.8 to 935.2. The base line ends in a
        // straight cut that the hills drawn later are there to cover.
        s.cv.Fill(Poly({{x, base}, {x + w * 0.12f, top + 20}, {x + w * 0.18f, top}, {x + w * 0.82f, top}, {x + w * 0.88f, top + 24}, {x + w, base}}), c);
    };
    mesa(640, 360, 300, 480, Hex(0xE39A72));
    mesa(120, 240, 340, 480, Hex(0xE6A07A));
    mesa(1020, 200, 360, 480, Hex(0xE6A07A));
    s.Haze(330, 480, Hex(0xFFE0B8), 0.45f);
    s.cv.Fill(s.Hills(460, 18, 5), Hex(0xE8AE6E));
    mesa(860, 300, 360, 520, Hex(0xC2704E));
    s.cv.Fill(s.Hills(492, 14, 4), Hex(0xDB9A58));
    // Cacti.
    auto cactus = [&](float x, float base, float h) {
        Path p;
        // A stem with two arms, each an upright piece and a bar that joins it to the stem. Arm
        // heights scale with h while thicknesses are fixed. The feet stand below kFloorY, so the
        // floor trims them flat.
        p.RoundRect(x - 7, base - h, 14, h, 7);
        p.RoundRect(x - 24, base - h * 0.6f, 10, h * 0.35f, 5).RoundRect(x - 24, base - h * 0.32f, 24, 10, 5);
        p.RoundRect(x + 14, base - h * 0.75f, 10, h * 0.4f, 5).RoundRect(x, base - h * 0.42f, 24, 10, 5);
        s.cv.Fill(p, Hex(0x6E8A4A), FillRule::Union);
    };
    cactus(200, 505, 80);
    cactus(1130, 508, 64);
    s.Floor(Hex(0xD9994F), Hex(0xC07F3E));
}

void SnowyMountains(Scene& s) {
    s.Sky({{0, Hex(0x5C9AD8)}, {0.5f, Hex(0xA8D0F0)}, {1, Hex(0xE2F1FB)}});
    s.Clouds(4, 90, 200, kWhite, 0.55f);
    auto range = [&](float base, float amp, Color rock, Color snow, float snowLine) {
        // The clip to the mountain shape lets the snow be drawn as one big area reaching up to the
        // top of the screen. Restore must follow, or the haze and the later layers would be
        // clipped as well.
        std::vector<Vec2> ridge = s.Ridge(base, amp, 0.55f, 6);
        Path m = Poly(ridge);
        s.cv.Fill(m, rock);
        s.cv.Save();
        s.cv.ClipPath(m);
        std::vector<Vec2> cap;
        // The lower edge of the snow follows the crest 18 to 34 units below it. The bounds leave
        // out the two bottom corners that Ridge adds.
        for (size_t i = 1; i + 1 < ridge.size(); ++i) cap.push_back(ridge[i] + Vec2{0, s.rng.Range(18, 34)});
        Path snowPath;
        snowPath.MoveTo(-20, 0).LineTo(kW + 20, 0);
        // Walks back from right to left, since the top edge was drawn left to right and the
        // outline would cross itself otherwise. The smaller y wins: with the line near 300, a peak
        // at 200 gets an 18 to 34 unit cap, while a dip at 340 gets none because the snow ends
        // above the rock.
        for (size_t i = cap.size(); i-- > 0;) snowPath.LineTo(cap[i].x, std::min(cap[i].y, snowLine + s.rng.Range(-10, 10)));
        snowPath.Close();
        s.cv.Fill(snowPath, snow);
        s.cv.Restore();
    };
    range(300, 130, Hex(0x9DB6D6), Hex(0xF2F8FF), 300);
    s.Haze(260, 470, Hex(0xEAF5FF), 0.45f);
    range(400, 100, Hex(0x6A88B4), Hex(0xE8F1FC), 380);
    // Pines.
    Path pines;
    // Trees are 0.56 of their height wide, about 22 to 50 units, against steps of 18 to 34, so
    // they mostly merge into one wood. Their feet lie at 486 to 498, where the snowy hills and the
    // floor are drawn over them.
    for (float x = -10; x < kW + 20; x += s.rng.Range(18, 34)) {
        float h = s.rng.Range(40, 90), base = 492 + s.rng.Range(-6, 6);
        pines.Polygon({{x, base - h}, {x + h * 0.28f, base}, {x - h * 0.28f, base}});
    }
    s.cv.Fill(pines, Hex(0x35557E), FillRule::Union);
    s.cv.Fill(s.Hills(496, 8, 6), Hex(0xDDE9F6));
    s.Floor(Hex(0xDCE8F5), Hex(0xC4D4E8));
}

void Jungle(Scene& s) {
    s.Sky({{0, Hex(0x9FDCB0)}, {0.5f, Hex(0xC9EDB8)}, {1, Hex(0xE4F6C2)}});
    // Light shafts.
    Path rays;
    for (float x : {260.0f, 560.0f, 900.0f}) rays.Polygon({{x, -10}, {x + 70, -10}, {x + 260, 520}, {x + 120, 520}});
    s.cv.Fill(rays, Alpha(kWhite, 0.18f));
    auto canopy = [&](float base, float r0, float r1, Color c) {
        Path p;
        // Circles form the leafy top edge, and the rectangle below fills the body down to the
        // screen's bottom. The step uses its own random radius, not that of the circle drawn, so
        // spacing and size vary independently.
        for (float x = -40; x < kW + 60; x += s.rng.Range(r0, r1) * 1.3f) {
            float r = s.rng.Range(r0, r1);
            p.Circle({x, base - r * 0.4f + s.rng.Range(-20, 20)}, r);
        }
        p.Rect(-40, base, kW + 80, kH - base);
        s.cv.Fill(p, c, FillRule::Union);
    };
    canopy(300, 60, 110, Hex(0x8FCB8C));
    s.Haze(200, 480, Hex(0xE4F6C2), 0.35f);
    canopy(400, 50, 90, Hex(0x5FAD6A));
    // Trunks.
    Path trunks;
    for (float x : {140.0f, 420.0f, 760.0f, 1100.0f}) {
        float lean = s.rng.Range(-30, 30);
        // The lean moves the top fully but the middle control points by only 30%, so the trunk
        // bends instead of tilting. It tapers from 34 units at the foot to 16 at the top; the
        // front canopy, drawn next, covers the feet.
        trunks.MoveTo(x - 16, 520).QuadTo({x - 10 + lean * 0.3f, 380}, {x - 8 + lean, 230})
            .LineTo(x + 8 + lean, 230).QuadTo({x + 12 + lean * 0.3f, 380}, {x + 18, 520}).Close();
    }
    s.cv.Fill(trunks, Hex(0x3E6E45));
    canopy(470, 40, 70, Hex(0x3B8550));
    // Hanging vines.
    Path vines;
    for (float x = 40; x < kW; x += s.rng.Range(70, 130)) {
        float len = s.rng.Range(60, 200);
        // Vines start above the screen, and the fringe drawn after them covers their upper ends,
        // so they seem to grow out of the leaves.
        vines.MoveTo(x, -5).QuadTo({x + s.rng.Range(-20, 20), len * 0.5f}, {x + s.rng.Range(-10, 10), len});
    }
    s.cv.Stroke(vines, Hex(0x2F6E3F), 5);
    // A leafy fringe hanging in from the top edge.
    Path fringe;
    fringe.Rect(-20, -40, kW + 40, 40);
    for (float x = -30; x < kW + 40; x += s.rng.Range(50, 80)) fringe.Circle({x, s.rng.Range(-10, 20)}, s.rng.Range(34, 56));
    s.cv.Fill(fringe, Hex(0x2C7443), FillRule::Union);
    s.Floor(Hex(0x2D6A40), Hex(0x1C4A2E));
}

void Industrial(Scene& s) {
    s.Sky({{0, Hex(0x5E5570)}, {0.4f, Hex(0xB08A86)}, {0.7f, Hex(0xF0B27E)}, {1, Hex(0xF6C894)}});
    s.Glow({640, 470}, 500, Hex(0xFFC27A), 0.35f);
    // Far plant.
    Path far;
    far.Append(s.Skyline(470, 60, 150, 70, 140));
    // Smoke is placed from a second list of x values, each 13 more than here, which is the middle
    // of a 26 unit stack. Move a stack and its smoke entry together.
    for (float x : {180.0f, 520.0f, 880.0f, 1160.0f}) far.Rect(x, 220 + s.rng.Range(0, 60), 26, 300);
    s.cv.Fill(far, Hex(0xA67878), FillRule::Union);
    // Smoke from the stacks.
    for (float x : {193.0f, 533.0f, 893.0f, 1173.0f}) {
        float y = 210;
        for (int i = 0; i < 5; ++i) {
            // Five puffs drift right and up while growing from radius 22 to 58 and fading from
            // 0.32 to 0.16. Each is filled on its own, so the smoke is denser where they overlap.
            float r = 22 + i * 9.0f;
            s.cv.Fill(CirclePath({x + i * 26.0f, y - i * 24.0f}, r), Alpha(Hex(0xE9D2C4), 0.32f - i * 0.04f));
        }
    }
    s.Haze(320, 500, Hex(0xF3BE90), 0.35f);
    // Tanks, a gantry and pipes nearer.
    Path near;
    // The standing shapes in this path end at y = 520, below the floor line, so Floor gives them a
    // common ground edge. Only the two pipes hang free.
    near.RoundRect(80, 380, 150, 140, 40).RoundRect(250, 410, 110, 110, 30);
    near.Rect(420, 330, 220, 190).Polygon({{420, 330}, {530, 290}, {640, 330}});
    near.Rect(700, 360, 40, 160).Rect(900, 300, 30, 220).Rect(960, 390, 240, 130);
    near.Rect(640, 420, 320, 18).Rect(360, 450, 60, 14);
    s.cv.Fill(near, Hex(0x6E4E5A), FillRule::Union);
    Path truss;
    truss.MoveTo(740, 380).LineTo(900, 320).MoveTo(740, 420).LineTo(900, 380).MoveTo(760, 380).LineTo(760, 420);
    truss.MoveTo(820, 360).LineTo(820, 400).MoveTo(880, 330).LineTo(880, 385);
    s.cv.Stroke(truss, Hex(0x6E4E5A), 6);
    Path lights;
    for (float x = 440; x < 630; x += 30) lights.Rect(x, 360, 14, 20);
    s.cv.Fill(lights, Alpha(Hex(0xFFD08A), 0.6f));
    s.Floor(Hex(0x4E3A46), Hex(0x33262F));
}

void Harbour(Scene& s) {
    s.Sky({{0, Hex(0x58B2E6)}, {0.5f, Hex(0xA6DCF4)}, {0.62f, Hex(0xDDF3FA)}, {1, Hex(0xDDF3FA)}});
    s.Clouds(5, 100, 250, kWhite, 0.7f, 1.2f);
    const float horizon = 420;
    // The land stops 2 units below the horizon instead of at kUnderFloor, and the water painted
    // next covers that overlap, leaving a straight shoreline.
    s.cv.Fill(s.Hills(horizon - 10, 16, 4, horizon + 2), Hex(0x8CB7C9));
    s.Rect(0, horizon, kW, kH - horizon, Paint::Linear({0, horizon}, {0, kH}, Hex(0x4DB0D6), Hex(0x1F6F9F)));
    Path glints;
    for (int i = 0; i < 40; ++i) {
        // Glints widen toward the viewer: the factor is the distance below the horizon over the 80
        // units down to the floor. At y = 428 it is 0.1, giving 2 to 7 units; at 494 it is 0.925,
        // giving up to about 65.
        float y = s.rng.Range(horizon + 8, kFloorY - 6), w = s.rng.Range(20, 70) * (y - horizon) / 80;
        glints.RoundRect(s.rng.Range(0, kW), y, w, 3, 1.5f);
    }
    s.cv.Fill(glints, Alpha(kWhite, 0.35f));
    // Lighthouse on a rock.
    Path rock;
    rock.Ellipse({150, horizon + 12}, 130, 40);
    s.cv.Fill(rock, Hex(0x3E6B7E));
    s.cv.Fill(Poly({{120, horizon - 4}, {134, horizon - 190}, {166, horizon - 190}, {180, horizon - 4}}), Hex(0xF4F6FA));
    Path bands;
    // The corners narrow with height to follow the tower's taper, so a change to the tower's
    // outline needs new band corners too.
    bands.Polygon({{123, horizon - 60}, {177, horizon - 60}, {174, horizon - 100}, {126, horizon - 100}});
    bands.Polygon({{129, horizon - 140}, {171, horizon - 140}, {168, horizon - 175}, {132, horizon - 175}});
    s.cv.Fill(bands, Hex(0xE0525E));
    s.cv.Fill(RectPath(126, horizon - 226, 48, 38, 6), Hex(0x3E4A66));
    s.Glow({150, horizon - 206}, 70, Hex(0xFFF0A0), 0.7f);
    // Cranes and a ship on the right.
    Path cranes;
    for (float x : {880.0f, 1060.0f}) {
        cranes.Rect(x, horizon - 200, 16, 200).Rect(x - 90, horizon - 210, 200, 14);
        cranes.Rect(x + 70, horizon - 196, 4, 90).Rect(x + 60, horizon - 110, 24, 14);
    }
    // The ship shares the cranes' path and colour, which merges them into one silhouette. Its hull
    // reaches 10 units below the horizon, so it sits in the water rather than on its edge.
    cranes.Polygon({{760, horizon - 30}, {1240, horizon - 30}, {1210, horizon + 10}, {790, horizon + 10}});
    cranes.Rect(820, horizon - 70, 60, 40).Rect(900, horizon - 60, 50, 30).Rect(960, horizon - 66, 60, 36);
    s.cv.Fill(cranes, Hex(0x4F7A92));
    s.Floor(Hex(0x2A7BAA), Hex(0x1B5C86));
}

void Volcano(Scene& s) {
    s.Sky({{0, Hex(0x1E0B1C)}, {0.45f, Hex(0x5A1A2A)}, {0.7f, Hex(0xB5402E)}, {1, Hex(0xE06A36)}});
    s.Glow({700, 250}, 380, Hex(0xFF7A3A), 0.35f);
    // Ash plume.
    for (int i = 0; i < 7; ++i) {
        Vec2 c{700 + i * 40.0f + s.rng.Range(-20, 20), 200 - i * 26.0f};
        s.cv.Fill(CirclePath(c, 60 + i * 14.0f), Alpha(Hex(0x2A1420), 0.5f));
    }
    s.cv.Fill(s.Hills(440, 30, 5), Hex(0x5A2230));
    Path cone = Poly({{380, 500}, {630, 250}, {770, 250}, {1040, 500}});
    s.cv.Fill(cone, Hex(0x3A1622));
    s.cv.Save();
    // Both lava streams run down to 520 while the cone ends at 500; the clip trims them to its
    // slopes. It is lifted before the crater's glowing ellipse, which has to spill over the rim.
    s.cv.ClipPath(cone);
    Path lava;
    lava.MoveTo(660, 250).CubicTo({650, 320}, {600, 380}, {560, 520}).LineTo(590, 520).CubicTo({640, 400}, {680, 320}, {690, 250}).Close();
    lava.MoveTo(720, 250).CubicTo({740, 330}, {800, 400}, {850, 520}).LineTo(875, 520).CubicTo({820, 390}, {760, 320}, {745, 250}).Close();
    s.cv.Fill(lava, Paint::Linear({0, 250}, {0, 520}, Hex(0xFFD060), Hex(0xFF5A24)));
    s.cv.Restore();
    s.cv.Fill(EllipsePath({700, 252}, 72, 12), Hex(0xFFB14A));
    s.Glow({700, 250}, 130, Hex(0xFFB14A), 0.6f);
    Path embers;
    for (int i = 0; i < 50; ++i) embers.Circle({700 + s.rng.Range(-260, 260), s.rng.Range(40, 260)}, s.rng.Range(1.5f, 3.5f));
    s.cv.Fill(embers, Alpha(Hex(0xFFB060), 0.8f));
    s.cv.Fill(s.Hills(488, 14, 6), Hex(0x2A1018));
    s.Floor(Hex(0x2A1018), Hex(0x170910));
}

void Space(Scene& s) {
    s.Sky({{0, Hex(0x060822)}, {0.5f, Hex(0x161247)}, {1, Hex(0x2E1A5C)}});
    s.Glow({320, 220}, 340, Hex(0xC04AD0), 0.22f);
    s.Glow({980, 160}, 300, Hex(0x3A7BFF), 0.22f);
    s.Stars(260, 500, 2.4f, 0.9f);
    // Ringed planet.
    const Vec2 pc{930, 230};
    Path ringBack, ringFront;
    // Two ellipses in one path, filled with the even-odd rule, leave just the band between them.
    ringBack.Ellipse(pc, 190, 40).Ellipse(pc, 150, 28);
    s.cv.Save();
    s.cv.Translate(pc.x, pc.y);
    // Moving to the planet's centre, rotating and moving back turns the ring in place by about 14
    // degrees. This first pass paints the whole ring, and the planet then covers its middle.
    s.cv.Rotate(-0.25f);
    s.cv.Translate(-pc.x, -pc.y);
    s.cv.Fill(ringBack, Alpha(Hex(0xE8C9A8), 0.7f), FillRule::EvenOdd);
    s.cv.Restore();
    s.cv.Fill(CirclePath(pc, 110), Paint::Radial(pc + Vec2{-40, -40}, 170, {{0, Hex(0xFFB88A)}, {0.6f, Hex(0xD9665E)}, {1, Hex(0x6A2A55)}}));
    s.cv.Save();
    s.cv.ClipPath(CirclePath(pc, 110));
    Path belts;
    belts.Rect(800, 200, 260, 14).Rect(800, 250, 260, 22);
    s.cv.Fill(belts, Alpha(Hex(0xFFD0A8), 0.25f));
    s.cv.Restore();
    s.cv.Save();
    s.cv.Translate(pc.x, pc.y);
    s.cv.Rotate(-0.25f);
    s.cv.Translate(-pc.x, -pc.y);
    // The second pass repeats the ring over the planet but keeps only its near half. The clip is
    // set after the rotation, so its upper edge tilts with the ring; 60 units of height are enough
    // for a half axis of 40.
    s.cv.ClipPath(RectPath(pc.x - 200, pc.y, 400, 60));
    s.cv.Fill(ringBack, Alpha(Hex(0xF2D8BA), 0.9f), FillRule::EvenOdd);
    s.cv.Restore();
    // A small moon.
    s.cv.Fill(CirclePath({240, 140}, 34), Paint::Radial({228, 128}, 46, Hex(0xC9D6FF), Hex(0x5D6AA8)));
    // Lunar ground with craters.
    Path ground = s.Hills(470, 14, 5);
    s.cv.Fill(ground, Paint::Linear({0, 450}, {0, kH}, Hex(0x6E7396), Hex(0x3C3F5E)));
    Path craters;
    // The lowest crater edge is 484 + 4 + 9 = 497, just above the floor line, so the floor does
    // not cut into the craters.
    for (float x : {160.0f, 520.0f, 860.0f, 1150.0f}) craters.Ellipse({x, 484 + s.rng.Range(-4, 4)}, s.rng.Range(40, 70), 9);
    s.cv.Fill(craters, Alpha(Hex(0x2E3150), 0.5f));
    s.Floor(Hex(0x4A4E70), Hex(0x30334E));
}

void Dojo(Scene& s) {
    s.Sky({{0, Hex(0xF08A8A)}, {0.5f, Hex(0xFFC2A0)}, {1, Hex(0xFFE2C0)}});
    s.cv.Fill(CirclePath({640, 300}, 150), Alpha(Hex(0xFFF1DA), 0.85f));
    std::vector<Vec2> ridge = s.Ridge(360, 70, 0.5f, 5);
    s.cv.Fill(Poly(ridge), Hex(0xE39C9C));
    s.Haze(300, 480, Hex(0xFFE2C6), 0.4f);
    // Pagoda.
    auto pagoda = [&](float cx, float base, float k, Color c) {
        Path p;
        float y = base;
        for (int i = 0; i < 3; ++i) {
            // Builds three tiers upward, 150, 120 and 90 wide before scaling. Each adds a body of
            // 46 and a roof of 14, so with the 40 unit spire the height is 220 * k: base 480 at k
            // = 1 puts the tip at 260. The eaves reach twice as far out as the walls and hang
            // below the roof line.
            float w = (150 - i * 30) * k, h = 46 * k;
            p.Rect(cx - w * 0.35f, y - h, w * 0.7f, h);
            y -= h;
            p.MoveTo(cx - w * 0.7f, y + 8 * k).QuadTo({cx - w * 0.4f, y - 2 * k}, {cx - w * 0.3f, y - 14 * k})
                .LineTo(cx + w * 0.3f, y - 14 * k).QuadTo({cx + w * 0.4f, y - 2 * k}, {cx + w * 0.7f, y + 8 * k}).Close();
            y -= 14 * k;
        }
        p.Rect(cx - 3 * k, y - 40 * k, 6 * k, 40 * k);
        s.cv.Fill(p, c, FillRule::Union);
    };
    pagoda(300, 480, 1.0f, Hex(0xA8566A));
    pagoda(1010, 470, 0.8f, Hex(0xB86A78));
    // Torii gate.
    Path torii;
    torii.Rect(560, 360, 20, 140).Rect(700, 360, 20, 140).Rect(540, 380, 200, 14);
    torii.MoveTo(520, 350).QuadTo({640, 362}, {760, 350}).LineTo(756, 336).QuadTo({640, 348}, {524, 336}).Close();
    s.cv.Fill(torii, Hex(0xB8344A), FillRule::Union);
    // Blossom trees at the sides.
    auto blossom = [&](float x, float base, float dir) {
        Path trunk;
        // `dir` mirrors the tree: 1 leans right from the left side, -1 leans left from the right
        // side. Blossom centres stay within 140 units of the trunk's foot on that side, so the
        // middle stays free for the gate.
        trunk.MoveTo(x, base).QuadTo({x + 10 * dir, base - 80}, {x + 60 * dir, base - 150});
        s.cv.Stroke(trunk, Hex(0x6A3040), 14);
        Path bloom;
        for (int i = 0; i < 9; ++i) bloom.Circle({x + dir * s.rng.Range(0, 140), base - s.rng.Range(130, 220)}, s.rng.Range(34, 56));
        s.cv.Fill(bloom, Hex(0xF6A8C0), FillRule::Union);
    };
    blossom(60, 500, 1);
    blossom(1230, 500, -1);
    Path petals;
    for (int i = 0; i < 40; ++i) petals.Ellipse({s.rng.Range(0, kW), s.rng.Range(80, 480)}, 4, 2.5f);
    s.cv.Fill(petals, Alpha(Hex(0xFFC9D8), 0.8f));
    s.Floor(Hex(0x8A4A58), Hex(0x5E2E3E));
}

void Synthwave(Scene& s) {
    // The jump from pink to dark between stops 0.7 and 0.71 falls at y = 504 to 511, below the
    // floor line, so the floor covers it and the visible sky ends in pink.
    s.Sky({{0, Hex(0x0E0526)}, {0.4f, Hex(0x3B0F5E)}, {0.62f, Hex(0xB0286E)}, {0.7f, Hex(0xFF5A7A)}, {0.71f, Hex(0x2A0A3E)}, {1, Hex(0x1A0630)}});
    s.Stars(90, 300, 1.8f, 0.7f);
    // Striped sun.
    const Vec2 sc{640, 330};
    s.Glow(sc, 330, Hex(0xFF4FA0), 0.45f);
    s.cv.Save();
    Path gaps;
    gaps.Rect(0, 0, kW, 330);
    // This path holds the parts of the sun that stay visible: the area above 330, then six bars.
    // Bars shrink from 14 to 5 units while their pitch stays 22, so the dark stripes between them
    // widen downward. Nothing of the sun shows below 447.
    for (int i = 0; i < 6; ++i) gaps.Rect(0, 332 + i * 22.0f, kW, 14 - i * 1.8f);
    s.cv.ClipPath(gaps);
    s.cv.Fill(CirclePath(sc, 160), Paint::Linear({0, 170}, {0, 490}, Hex(0xFFE86A), Hex(0xFF3E9A)));
    s.cv.Restore();
    // Wireframe mountains.
    std::vector<Vec2> ridge = s.Ridge(440, 90, 0.5f, 4, 512);
    Path m = Poly(ridge);
    s.cv.Fill(m, Hex(0x2A0B4A));
    // Drops the two bottom corners and leaves the line open, so the glow follows the crest alone.
    s.cv.Stroke(Path().Polygon(std::vector<Vec2>(ridge.begin() + 1, ridge.end() - 1), false), Alpha(Hex(0xFF4FD8), 0.8f), 3);
    // Floor grid, kept faint.
    s.Floor(Hex(0x1E0838), Hex(0x12042A));
    Path grid;
    // The same 29 lines are 40 units apart at the floor line and 260 at the bottom edge, which
    // makes them fan out in perspective.
    for (int i = -14; i <= 14; ++i) grid.MoveTo(640 + i * 40.0f, kFloorY).LineTo(640 + i * 260.0f, kH);
    for (int i = 0; i < 8; ++i) {
        float t = static_cast<float>(i) / 7;
        // Squaring t packs the rows near the horizon: they begin at 500, 504.5 and 518, and the
        // last one lands on 720.
        float y = kFloorY + (kH - kFloorY) * t * t;
        grid.MoveTo(0, y).LineTo(kW, y);
    }
    s.cv.Stroke(grid, Alpha(Hex(0xFF4FD8), 0.28f), 2.5f, LineCap::Butt);
    s.Rect(0, kFloorY - 4, kW, 8, Alpha(Hex(0xFF7AE0), 0.6f));
}

void Menu(Scene& s) {
    s.cv.Fill(RectPath(0, 0, kW, kH), Paint::Linear({0, 0}, {kW * 0.4f, kH}, {{0, Hex(0x3E8BFF)}, {0.55f, Hex(0x5B5CF0)}, {1, Hex(0x7A3FD8)}}));
    // Soft sunburst from the centre.
    Path rays;
    const Vec2 c{640, 330};
    for (int i = 0; i < 16; ++i) {
        // Rays are about 8 degrees wide in slots of 22.5, thinner than their gaps. A length of
        // 1400 carries their ends well past the farthest screen corner, some 750 units away.
        float a0 = 2 * kPi * i / 16, a1 = a0 + kPi / 22;
        rays.Polygon({c, c + Vec2{std::cos(a0), std::sin(a0)} * 1400, c + Vec2{std::cos(a1), std::sin(a1)} * 1400});
    }
    s.cv.Fill(rays, Alpha(kWhite, 0.05f));
    s.Glow(c, 520, Hex(0xA8C8FF), 0.35f);
    // Bokeh along the edges only.
    Path bokeh;
    for (int i = 0; i < 14; ++i) {
        // Odd circles go to the left edge and even ones to the right, keeping their centres out of
        // the span from 260 to 1020.
        float x = i % 2 ? s.rng.Range(0, 260) : s.rng.Range(1020, kW);
        bokeh.Circle({x, s.rng.Range(40, 460)}, s.rng.Range(14, 60));
    }
    s.cv.Fill(bokeh, Alpha(kWhite, 0.08f));
    // The hills run to the screen's bottom because this scene has no Floor call; the default
    // bottom of 524 would lie above their base of 530.
    s.cv.Fill(s.Hills(530, 22, 4, kH), Alpha(Hex(0x3A2A9A), 0.35f));
    s.cv.Fill(RectPath(0, 440, kW, kH - 440), Paint::Linear({0, 440}, {0, kH}, Alpha(Hex(0x3B2C9C), 0), Alpha(Hex(0x2A1E78), 0.8f)));
}

using SceneFn = void (*)(Scene&);
// The position is the backdrop's identity: it sets the name bg_N and the random seed, and
// MakeBackdrop tests for 11, the menu. Add an entry in the middle and the later ones change name
// and shapes, and that test has to move.
const SceneFn kScenes[] = {SunsetCity, NightCity, Desert, SnowyMountains, Jungle,    Industrial,
                           Harbour,    Volcano,   Space,  Dojo,           Synthwave, Menu};
}  // namespace

Image MakeBackdrop(int i) {
    // An index outside the table gives an empty image instead of reading past its end.
    if (i < 0 || i >= static_cast<int>(std::size(kScenes))) return {};
    const int w = static_cast<int>(kW * kRenderScale), h = static_cast<int>(kH * kRenderScale);
    return Render(w, h, [&](Canvas& cv) {
        // Must precede the drawing: the scenes use 1280 x 720 coordinates on a 640 x 360 canvas.
        // The fixed seed per index repeats the same random layout on each run, and the vignette
        // goes last to darken the finished scene.
        cv.Scale(kRenderScale);
        Scene s{cv, Rng(static_cast<uint32_t>(1000 + i))};
        kScenes[i](s);
        s.Vignette(i == 11 ? 0.25f : 0.35f);
    });
}

void MakeBackdrops(std::vector<BackdropArt>& out) {
    for (int i = 0; i < static_cast<int>(std::size(kScenes)); ++i) out.push_back({"bg_" + std::to_string(i), MakeBackdrop(i)});
}

}  // namespace lb::art

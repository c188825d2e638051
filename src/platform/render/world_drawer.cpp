/*
 * Turns a scene into draw list commands: a backdrop scaled to cover the target, and blocks, lines,
 * sprites and particles merged into one back-to-front order. Projector maps world points to y-down
 * pixels, and each kind of item has a function that builds its polygons, quads or strokes from
 * them. The draw list paints in the order it is filled, so the sequence of calls decides what
 * covers what. DrawBackdrop has to run on an empty list for its picture to be marked as the
 * backdrop.
 */
#include "platform/render/world_drawer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/art/atlas.h"
#include "platform/render/assets.h"
#include "platform/render/backdrop.h"
#include "platform/render/components.h"
#include "platform/render/scenery.h"

namespace lb {

namespace {

// Holds the camera by reference, so it must not outlive the DrawWorld call that made it.
struct Projector {
    const Camera& cam;
    int w, h;
    /// Raster pixel (y down) and depth.
    Vec2 operator()(const Vec3& world, float* depth = nullptr) const {
        Vec3 s = cam.WorldToScreenPoint(world, w, h);
        if (depth) *depth = s.z;
        // The camera counts y from the bottom: with h = 720, y = 700 becomes 20.
        return {s.x, static_cast<float>(h) - s.y};
    }
    // Pixels per world unit at this depth, for turning widths and radii into pixels.
    float Ppu(float depth) const { return cam.PixelsPerUnit(depth, w, h); }
};

enum class Kind : uint8_t { Block, Sprite, Line, Particles };

// One entry of the sorted list. The kind decides which type c is cast back to, so the two must be
// set together.
struct Item {
    int layer, order;
    // Running number in collection order, which settles ties between equal layer and order.
    size_t seq;
    Kind kind;
    Component* c;
    // Set for lines only, where it tells which body a line belongs to.
    const GameObject* root;
};

// Climbs to the topmost ancestor, or returns g itself when it has no parent. g must not be null.
const GameObject* RootOf(const GameObject* g) {
    while (g->Parent()) g = g->Parent();
    return g;
}

/// Keeps the part of a convex polygon where dot(p, n) <= d.
std::vector<Vec2> ClipBelow(const std::vector<Vec2>& poly, Vec2 n, float d) {
    std::vector<Vec2> out;
    const size_t cnt = poly.size();
    for (size_t i = 0; i < cnt; ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % cnt];
        // Signed distances from the cutting line, scaled by the length of n; zero or less is kept.
        float da = Vec2::Dot(a, n) - d, db = Vec2::Dot(b, n) - d;
        if (da <= 0) out.push_back(a);
        // An edge that changes sides adds its crossing point. With da = -1 and db = 3 it lies at
        // -1 / -4 = 0.25 of the way from a to b. The tolerance avoids dividing by almost nothing.
        if ((da < 0) != (db < 0) && std::fabs(da - db) > 1e-9f) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

/// A rounded rectangle in face coordinates (u right, v up), clockwise on screen.
std::vector<Vec2> RoundedFace(float u0, float v0, float u1, float v1, float r) {
    // At most half the shorter side, so opposite arcs cannot overlap: a 2 x 1 face asked for 0.8
    // gets 0.5.
    r = std::clamp(r, 0.0f, 0.5f * std::min(u1 - u0, v1 - v0));
    std::vector<Vec2> pts;
    if (r <= 1e-4f) return {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    const int segs = 4;
    const Vec2 centres[4] = {{u1 - r, v1 - r}, {u1 - r, v0 + r}, {u0 + r, v0 + r}, {u0 + r, v1 - r}};
    // Start angles for the top right, bottom right, bottom left and top left corners. Each arc
    // turns a quarter clockwise and ends in the direction where the next begins, so the 4 x 5
    // points form one convex outline.
    const float starts[4] = {0.5f * kPi, 0.0f, -0.5f * kPi, -kPi};
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i <= segs; ++i) {
            float a = starts[q] - 0.5f * kPi * static_cast<float>(i) / segs;
            pts.push_back({centres[q].x + std::cos(a) * r, centres[q].y + std::sin(a) * r});
        }
    return pts;
}

// Paints one block from back to front: shadow, rim, body, seams, cap shade, cap and highlight.
// Shapes are built in face units and projected last, so they follow the block's transform.
void DrawBlock(const BlockRenderer& b, const Projector& proj, DrawList& out) {
    BlockRenderer::Style st = b.look;
    // A look whose top and rim are both fully transparent counts as not given, and the named style
    // is looked up instead.
    if (st.top.a == 0 && st.rim.a == 0) BlockRenderer::FindStyle(b.style, st);
    const Transform& t = b.transform();
    const Vec3 half = b.size * 0.5f;
    if (half.y <= 0 || half.z <= 0) return;
    // The face the camera sees: y up, -z to the right (the camera looks along +x).
    const float fx = b.center.x - half.x;
    // Face u is -z, so the local z is -u, and x stays on the near side.
    auto toScreen = [&](Vec2 f) { return proj(t.TransformPoint({fx, f.y, -f.x})); };
    float depth = 1;
    proj(t.TransformPoint(b.center), &depth);
    // The block's centre stands for all of it. A perspective camera cannot project what is behind
    // it; an orthographic one is exempt.
    if (depth <= 0 && !proj.cam.orthographic) return;
    // Includes the transform's vertical scale, so dividing pixels by it gives block units: 100
    // pixels per unit at scale 2 makes 200. The floor keeps that division away from zero.
    const float ppu = proj.Ppu(depth) * std::max(1e-4f, std::fabs(t.LossyScale().y));
    const float u0 = -b.center.z - half.z, u1 = -b.center.z + half.z;
    const float v0 = b.center.y - half.y, v1 = b.center.y + half.y;
    const float corner = st.corner;

    auto project = [&](const std::vector<Vec2>& face) {
        std::vector<Vec2> s;
        s.reserve(face.size());
        for (const Vec2& f : face) s.push_back(toScreen(f));
        return s;
    };

    const std::vector<Vec2> outer = RoundedFace(u0, v0, u1, v1, corner);
    // Soft shadow falling a little below the block.
    if (b.castShadow) {
        std::vector<Vec2> sh = project(RoundedFace(u0 + 0.05f, v0, u1 - 0.05f, v1 - 0.1f, corner));
        const float drop = std::max(3.0f, 0.14f * ppu);
        // Raster y grows downwards, so adding moves the shadow down.
        for (Vec2& p : sh) p.y += drop;
        out.ConvexPoly(sh, Color(0.05f, 0.04f, 0.12f, 0.28f), std::clamp(0.3f * ppu, 4.0f, 18.0f), true);
    }
    // Ink rim, then the lit body inset by the rim.
    const float rim = std::max(2.0f, 0.045f * ppu) / ppu;
    out.ConvexPoly(project(outer), st.rim, 1.0f);
    // The rim is in block units here. At 20 pixels per unit the 2 px minimum wins and gives 0.1;
    // at 100 it is 4.5 px, or 0.045.
    const float iu0 = u0 + rim, iu1 = u1 - rim, iv0 = v0 + rim, iv1 = v1 - rim;
    // A block no thicker than two rims stays plain rim colour, and the gradient below never
    // divides by zero.
    if (iu1 <= iu0 || iv1 <= iv0) return;
    // Reducing the radius by the rim keeps both arcs on the same centre, so the rim is equally
    // wide around corners.
    const std::vector<Vec2> inner = RoundedFace(iu0, iv0, iu1, iv1, std::max(0.0f, corner - rim));
    std::vector<Color> cols;
    cols.reserve(inner.size());
    // One colour per corner point: bottom at iv0, top at iv1, blended by height.
    for (const Vec2& f : inner) cols.push_back(Color::Lerp(st.bottom, st.top, (f.y - iv0) / (iv1 - iv0)));
    out.ConvexPoly(project(inner), cols, 1.0f);

    // Seams (planks, panels): faint vertical lines.
    if (st.stripes > 0.05f) {
        Color seam = st.rim.WithAlpha(0.22f);
        // The first seam is one stripe in from the left, and none falls within 0.1 of the right
        // edge. The check above also keeps the step large enough for the loop to advance.
        for (float u = iu0 + st.stripes; u < iu1 - 0.1f; u += st.stripes) {
            Vec2 a = toScreen({u, iv0 + 0.02f}), c = toScreen({u, iv1 - st.capHeight - 0.02f});
            out.Polyline({a, c}, 2.0f, 2.0f, seam, seam, 1.0f);
        }
    }
    // Bright cap on the top face with a thin highlight, and its shade on the body below.
    if (st.capHeight > 0) {
        // A cap taller than the body is cut to the body's height.
        float capBottom = std::max(iv0, iv1 - st.capHeight);
        std::vector<Vec2> cap = ClipBelow(inner, {0, -1}, -capBottom);  // keep v >= capBottom
        if (cap.size() >= 3) {
            // The strip just under the cap: first v <= capBottom, then no more than 0.08 or 40% of
            // the body height below it.
            std::vector<Vec2> shade = ClipBelow(ClipBelow(inner, {0, 1}, capBottom), {0, -1},
                                                -(capBottom - std::min(0.08f, 0.4f * (iv1 - iv0))));
            // Clipping can leave fewer than three points, which is no polygon.
            if (shade.size() >= 3) {
                std::vector<Color> sc;
                for (const Vec2& f : shade)
                    sc.push_back(Color(0, 0, 0, f.y >= capBottom - 1e-4f ? 0.22f : 0.0f));
                // The shade is darkest along the cap and fades to nothing at its lower edge. It
                // goes in before the cap, which then covers the seam between them.
                out.ConvexPoly(project(shade), sc, 0.0f);
            }
            out.ConvexPoly(project(cap), st.cap, 1.0f);
        }
        Color hi = Color::Lerp(st.cap, Color::White(), 0.55f).WithAlpha(0.85f);
        // At most 30% of the cap's height below the top, so the highlight stays on a thin cap too.
        float hv = iv1 - std::min(0.035f, 0.3f * st.capHeight);
        // Shortens the highlight at both ends to keep it off the rounded corners.
        float inset = std::max(0.0f, corner - rim) * 0.8f + 0.02f;
        Vec2 a = toScreen({iu0 + inset, hv}), c = toScreen({iu1 - inset, hv});
        out.Polyline({a, c}, std::max(1.5f, 0.03f * ppu), std::max(1.5f, 0.03f * ppu), hi, hi, 1.0f);
    } else {
        Color hi = Color::Lerp(st.top, Color::White(), 0.5f).WithAlpha(0.7f);
        Vec2 a = toScreen({iu0 + 0.04f, iv1 - 0.03f}), c = toScreen({iu1 - 0.04f, iv1 - 0.03f});
        out.Polyline({a, c}, 2.0f, 2.0f, hi, hi, 1.0f);
    }
}

void DrawSprite(const SpriteRenderer& s, const Projector& proj, DrawList& out) {
    const SpriteAtlas& atlas = Assets::Atlas();
    const Sprite* sp = Assets::FindSprite(s.sprite);
    // The height is checked because the aspect ratio below divides by it.
    if (!sp || sp->h <= 0) return;
    float h = s.size.y;
    // A width of zero or less follows the picture's shape: a 64 x 128 sprite 2 units high becomes
    // 1 unit wide.
    float w = s.size.x > 0 ? s.size.x : h * sp->w / static_cast<float>(sp->h);
    // Sprite space: x right, y up, the pivot at the origin.
    float left = -sp->pivot.x * w, right = (1.0f - sp->pivot.x) * w;
    // The pivot is a fraction from the left and from the top. With pivot.y = 1 the top is at h and
    // the bottom at 0, so the sprite stands on its origin.
    float top = sp->pivot.y * h, bottom = -(1.0f - sp->pivot.y) * h;
    // Negating both sides mirrors the quad about the pivot. The corners keep their texture
    // positions, so the picture flips with it.
    if (s.flipX) {
        left = -left;
        right = -right;
    }
    const Transform& t = s.transform();
    auto corner = [&](float x, float y) { return proj(t.TransformPoint({0, y, -x})); };
    // Top left, top right, bottom right, bottom left, the same order as the backdrop quad.
    Vec2 q[4] = {corner(left, top), corner(right, top), corner(right, bottom), corner(left, bottom)};
    const Image& page = atlas.Page(sp->page);
    out.SpriteQuad(*sp, page.w, page.h, q, s.color);
}

void DrawParticles(const ParticleEmitter& e, const Projector& proj, DrawList& out) {
    if (e.Particles().empty()) return;
    const Sprite* sp = Assets::FindSprite(e.sprite);
    const SpriteAtlas& atlas = Assets::Atlas();
    out.SetBlend(e.additive ? BlendKind::Additive : BlendKind::Normal);
    for (const auto& p : e.Particles()) {
        float depth = 1;
        Vec2 c = proj(e.ParticleWorldPosition(p), &depth);
        if (depth <= 0 && !proj.cam.orthographic) continue;
        // The size is a full width, so half of it is the radius: 0.2 units at 100 pixels per unit
        // gives 10 px.
        float r = 0.5f * e.ParticleSize(p) * proj.Ppu(depth);
        // Specks and nearly transparent particles are skipped before any geometry is added.
        if (r < 0.3f) continue;
        Color col = e.ParticleColor(p);
        if (col.a <= 0.004f) continue;
        if (sp) {
            float a = p.angle * kDeg2Rad;
            // ay is ax turned by a quarter, both of length r, so the quad is a square with sides
            // of 2r around c.
            Vec2 ax{std::cos(a) * r, std::sin(a) * r}, ay{-ax.y, ax.x};
            Vec2 q[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
            const Image& page = atlas.Page(sp->page);
            out.SpriteQuad(*sp, page.w, page.h, q, col);
        } else {
            out.Circle(c, r, col, 1.0f);
        }
    }
    // Blending is state of the list and would carry over to the next item. The early return above
    // comes before it is changed.
    out.SetBlend(BlendKind::Normal);
}

// A line in raster pixels: its points, start and end widths, and the outline's width on one side.
struct ProjectedLine {
    std::vector<Vec2> pts;
    float w0, w1, o;
};

ProjectedLine Project(const LineRenderer& l, const Projector& proj) {
    ProjectedLine pl;
    float depthSum = 0;
    pl.pts.reserve(l.points.size());
    for (const Vec3& p : l.points) {
        float d = 1;
        pl.pts.push_back(proj(p, &d));
        depthSum += d;
    }
    // The whole line is scaled at its mean depth: points at 4 and 6 use 5. An empty line uses 1 to
    // avoid dividing by zero.
    float ppu = proj.Ppu(l.points.empty() ? 1.0f : depthSum / l.points.size());
    pl.w0 = l.startWidth * ppu;
    pl.w1 = l.endWidth * ppu;
    pl.o = l.outlineWidth * ppu;
    return pl;
}

// Draws the outlines of the whole group before any colour. Where two lines meet, neither outline
// cuts across the other's fill and they read as one shape.
void DrawLineGroup(const std::vector<const LineRenderer*>& group, const Projector& proj, DrawList& out) {
    std::vector<ProjectedLine> lines;
    lines.reserve(group.size());
    for (const LineRenderer* l : group) lines.push_back(Project(*l, proj));
    for (size_t i = 0; i < group.size(); ++i) {
        const ProjectedLine& pl = lines[i];
        if (pl.o <= 0) continue;
        const Color& oc = group[i]->outlineColor;
        out.Polyline(pl.pts, pl.w0 + 2 * pl.o, pl.w1 + 2 * pl.o, oc, oc, 1.2f);
    }
    for (size_t i = 0; i < group.size(); ++i) {
        const ProjectedLine& pl = lines[i];
        out.Polyline(pl.pts, pl.w0, pl.w1, group[i]->startColor, group[i]->endColor, 1.2f);
    }
}

}  // namespace

void WorldDrawer::DrawBackdrop(Scene& scene, int w, int h, DrawList& out) {
    Backdrop* bd = scene.FindObjectOfType<Backdrop>();
    if (!bd || !bd->enabled()) return;
    // Must be read before the pictures below add anything to the list.
    const bool first = out.Empty();
    const SpriteAtlas& atlas = Assets::Atlas();
    auto cover = [&](const std::string& name, float alpha) {
        if (name.empty() || alpha <= 0) return;
        Color tint = bd->tint;
        tint.a *= alpha;
        int iw = 0, ih = 0;
        // Backdrop pictures are tried before sprites of the same name. A name found in neither
        // draws nothing.
        const Image* img = atlas.FindBackdrop(name);
        const Sprite* sp = img ? nullptr : Assets::FindSprite(name);
        if (img) {
            iw = img->w;
            ih = img->h;
        } else if (sp) {
            iw = sp->w;
            ih = sp->h;
        } else {
            return;
        }
        if (iw <= 0 || ih <= 0) return;
        // The larger ratio fills both directions and the excess hangs over evenly. An 800 x 600
        // picture on 1600 x 900 takes 2, becomes 1600 x 1200 and starts at y = -150.
        float s = std::max(static_cast<float>(w) / iw, static_cast<float>(h) / ih);
        float dw = iw * s, dh = ih * s;
        float x = (w - dw) * 0.5f, y = (h - dh) * 0.5f;
        Vec2 q[4] = {{x, y}, {x + dw, y}, {x + dw, y + dh}, {x, y + dh}};
        if (img) {
            out.TexturedQuad(out.BackdropTexture(name), q, {0, 0}, {1, 1}, tint);
        } else {
            const Image& page = atlas.Page(sp->page);
            out.SpriteQuad(*sp, page.w, page.h, q, tint);
        }
    };
    float k = bd->FadeProgress();
    // During a fade the previous picture stays at full strength beneath while the new one gains
    // alpha. Fading both would let the background show through halfway.
    if (k < 1.0f) cover(bd->PreviousPicture(), 1.0f);
    cover(bd->picture, k);
    // Only a backdrop that is the first thing drawn is the picture behind the frame.
    if (first && !out.Empty()) out.EndBackdrop();
}

WorldDrawStats WorldDrawer::DrawWorld(Scene& scene, const Camera* camera, int w, int h, DrawList& out) {
    WorldDrawStats stats;
    // Without a camera the scene's main one is used; if there is none either, nothing is drawn and
    // the counts stay zero.
    if (!camera) camera = Camera::Main(scene);
    if (!camera || w <= 0 || h <= 0) return stats;
    Projector proj{*camera, w, h};

    std::vector<Item> items;
    // Numbers follow the order of the loops below, so within one layer and order blocks come
    // first, then lines, sprites and particles.
    size_t seq = 0;
    for (BlockRenderer* b : scene.FindObjectsOfType<BlockRenderer>())
        if (b->enabled() && b->visible)
            items.push_back({SortingLayerIndex(b->sortingLayer), b->sortingOrder, seq++, Kind::Block, b, nullptr});
    // Within one slot lines come before sprites, so a head sits on its neck.
    for (LineRenderer* l : scene.FindObjectsOfType<LineRenderer>())
        if (l->enabled() && l->visible && !l->points.empty())
            items.push_back({SortingLayerIndex(l->sortingLayer), l->sortingOrder, seq++, Kind::Line, l,
                             RootOf(l->gameObject())});
    for (SpriteRenderer* s : scene.FindObjectsOfType<SpriteRenderer>())
        if (s->enabled() && s->visible && !s->sprite.empty() && s->color.a > 0)
            items.push_back({SortingLayerIndex(s->sortingLayer), s->sortingOrder, seq++, Kind::Sprite, s, nullptr});
    for (ParticleEmitter* e : scene.FindObjectsOfType<ParticleEmitter>())
        if (!e->Particles().empty())
            items.push_back({SortingLayerIndex(e->sortingLayer), e->sortingOrder, seq++, Kind::Particles, e, nullptr});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        // No two items compare equal, so the result depends only on the collection order.
        return a.seq < b.seq;
    });

    std::vector<const LineRenderer*> group;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        switch (it.kind) {
            case Kind::Block:
                DrawBlock(*static_cast<BlockRenderer*>(it.c), proj, out);
                // Counts the blocks handed over, including those DrawBlock leaves out.
                ++stats.blocks;
                break;
            case Kind::Sprite:
                DrawSprite(*static_cast<SpriteRenderer*>(it.c), proj, out);
                ++stats.sprites;
                break;
            case Kind::Particles:
                DrawParticles(*static_cast<ParticleEmitter*>(it.c), proj, out);
                stats.particles += static_cast<int>(static_cast<ParticleEmitter*>(it.c)->Particles().size());
                break;
            case Kind::Line: {
                // One body's lines in the same slot form a group: outlines first, then the colours.
                group.clear();
                // Only neighbours join: lines of bodies P, P, Q, P in one slot make three groups,
                // which keeps the sorted order intact.
                size_t j = i;
                while (j < items.size() && items[j].kind == Kind::Line && items[j].layer == it.layer &&
                       items[j].order == it.order && items[j].root == it.root) {
                    group.push_back(static_cast<LineRenderer*>(items[j].c));
                    ++j;
                }
                DrawLineGroup(group, proj, out);
                stats.lines += static_cast<int>(group.size());
                // The loop's own increment then lands on j, the first item outside the group.
                i = j - 1;
                break;
            }
        }
    }
    return stats;
}

}  // namespace lb

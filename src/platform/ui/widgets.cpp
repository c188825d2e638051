/*
 * Draws atlas sprites and full pictures for the UI, and handles their sizes, tints, hit rectangles
 * and button press feedback. A widget's local rectangle comes from its size and pivot; drawing and
 * hit testing both use it, one through the object's transform and the other through its inverse.
 * Colour reaches the draw list as own colour times state tint, with the alphas of the ancestors
 * multiplied in. Buttons take part by writing that state tint into the widgets below their target
 * and by animating the target's scale in Update. Load methods pass the current member as the
 * fallback value and report bad content through the reader.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/render/art/atlas.h"
#include "platform/render/assets.h"
#include "platform/render/draw_list.h"
#include "platform/ui/ui_load.h"
#include "platform/ui/ui_system.h"

namespace lb {

LB_REGISTER_COMPONENT(UIPanel);
LB_REGISTER_COMPONENT(UIRoot);
LB_REGISTER_COMPONENT(UISprite);
LB_REGISTER_COMPONENT(UIPicture);
LB_REGISTER_COMPONENT(UITouchArea);
LB_REGISTER_COMPONENT(UIButton);

// ---------------------------------------------------------------------------
// Base classes

float UIRect::FinalAlpha() const {
    // Walks up the parents at every call, so a changed alpha needs no notification. Ancestors
    // without a UIRect, such as a bare UIRoot, are skipped. A widget at 0.5 inside a panel at 0.8
    // gives 0.4.
    float a = alpha;
    for (const GameObject* g = gameObject()->Parent(); g; g = g->Parent())
        if (const UIRect* r = g->GetComponent<UIRect>()) a *= r->alpha;
    return a;
}

void UIRect::Load(const ContentReader& r) { alpha = r.Float("alpha", alpha); }

// An unknown name yields the centre with ok set to false, so the result is usable but the caller
// has to check ok to report the mistake.
Vec2 PivotFromName(const std::string& n, bool& ok) {
    ok = true;
    if (n == "Center") return {0.5f, 0.5f};
    if (n == "Left") return {0, 0.5f};
    if (n == "Right") return {1, 0.5f};
    if (n == "Top") return {0.5f, 1};
    if (n == "Bottom") return {0.5f, 0};
    if (n == "TopLeft") return {0, 1};
    if (n == "TopRight") return {1, 1};
    if (n == "BottomLeft") return {0, 0};
    if (n == "BottomRight") return {1, 0};
    ok = false;
    return {0.5f, 0.5f};
}

void UIWidget::LocalRect(Vec2& mn, Vec2& mx) const {
    // The pivot is the point of the rectangle that lies on the object's origin. Width 100, height
    // 40 and pivot (0, 1) give (0, -40) to (100, 0): the rectangle hangs down and to the right of
    // the origin.
    mn = {-pivot.x * width, -pivot.y * height};
    mx = {mn.x + width, mn.y + height};
}

std::array<Vec2, 4> UIWidget::UICorners() const {
    Vec2 mn, mx;
    LocalRect(mn, mx);
    const Transform& t = transform();
    // Each corner goes through the full transform, so the four points follow the object's rotation
    // and scale and need not form an upright rectangle.
    auto p = [&](float x, float y) {
        Vec3 w = t.TransformPoint({x, y, 0});
        return Vec2{w.x, w.y};
    };
    return {p(mn.x, mn.y), p(mn.x, mx.y), p(mx.x, mx.y), p(mx.x, mn.y)};
}

bool UIWidget::Contains(Vec2 ui) const {
    // The touch point is moved into the object's own space instead of testing transformed corners,
    // which keeps the test right for turned and scaled widgets. It borrows the object's z, since a
    // UI point has none. Points exactly on an edge count as inside.
    Vec3 l = transform().InverseTransformPoint({ui.x, ui.y, transform().Position().z});
    Vec2 mn, mx;
    LocalRect(mn, mx);
    return l.x >= mn.x && l.x <= mx.x && l.y >= mn.y && l.y <= mx.y;
}

Color UIWidget::FinalColor() const {
    Color c{color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a};
    // Only alpha is inherited; the red, green and blue of ancestors have no influence.
    c.a *= FinalAlpha();
    return c;
}

void UIWidget::Load(const ContentReader& r) {
    UIRect::Load(r);
    if (r.Has("size")) {
        Vec2 s = r.Vector2("size");
        width = s.x;
        height = s.y;
    }
    // Read after "size", so a single "width" or "height" overrides that half of it: size [200, 50]
    // with width 120 gives 120 x 50.
    width = r.Float("width", width);
    height = r.Float("height", height);
    if (r.Has("pivot")) {
        if (r.At("pivot").is_string()) {
            bool ok = false;
            pivot = PivotFromName(r.String("pivot"), ok);
            if (!ok) r.Fail("pivot", "expected Center, Left, Right, Top, Bottom, TopLeft, ... or [x, y]");
        } else {
            pivot = r.Vector2("pivot");
        }
    }
    color = r.ColorValue("color", color);
    depth = r.Int("depth", depth);
    // Checked once after all the size keys are read, so it covers each way of giving a size; the
    // error is reported under "width" even when the height is at fault.
    if (width < 0 || height < 0) r.Fail("width", "widget sizes cannot be negative");
}

bool UIPanel::ClipRect(Vec2& mn, Vec2& mx) const {
    // The outputs are left untouched here, so callers must not read them after a false result.
    if (!clipping) return false;
    Vec3 c = transform().TransformPoint({clipOffset.x, clipOffset.y, 0});
    Vec3 s = transform().LossyScale();
    // The absolute scale keeps mn below mx for mirrored panels: a clipSize of 200 x 100 under
    // scale (-2, 1) gives half extents 200 and 50. The result is upright in UI space; rotation
    // affects only where the centre lands.
    Vec2 half{clipSize.x * 0.5f * std::fabs(s.x), clipSize.y * 0.5f * std::fabs(s.y)};
    mn = {c.x - half.x, c.y - half.y};
    mx = {c.x + half.x, c.y + half.y};
    return true;
}

void UIPanel::Load(const ContentReader& r) {
    UIRect::Load(r);
    depth = r.Int("depth", depth);
    clipping = r.Bool("clipping", clipping);
    clipSize = r.Vector2("clipSize", clipSize);
    clipOffset = r.Vector2("clipOffset", clipOffset);
    if (clipping && (clipSize.x <= 0 || clipSize.y <= 0)) r.Fail("clipSize", "a clipping panel needs a positive size");
}

void UIRoot::Load(const ContentReader& r) {
    background = r.Bool("background", background);
    depth = r.Int("depth", depth);
}

// ---------------------------------------------------------------------------
// Sprites

namespace {
// Turns parts of one sprite into textured quads during a single Fill call. It holds references
// only, so it must not outlive that call, and page has to be the page sp lies on because texture
// coordinates are divided by its size.
struct QuadEmitter {
    UIDrawContext& ctx;
    const Transform& t;
    const Sprite& sp;
    const Image& page;
    Color color;
    bool flip;

    Vec2 R(float x, float y) const {
        Vec3 w = t.TransformPoint({x, y, 0});
        return ctx.ToRaster({w.x, w.y});
    }
    /// Local rectangle [l0, l1] showing the sprite fraction fx0..fx1 (from the left), fy0..fy1 (from the top).
    void Emit(Vec2 l0, Vec2 l1, float fx0, float fx1, float fyTop, float fyBottom) const {
        // Drops empty pieces, such as the border strips of a sprite that has no border on that
        // side or a middle squeezed to nothing.
        if (l1.x - l0.x <= 1e-4f || l1.y - l0.y <= 1e-4f) return;
        // Mirrors the texture fractions and leaves the corners where they are, so the first
        // fraction may end up greater than the second.
        if (flip) {
            fx0 = 1 - fx0;
            fx1 = 1 - fx1;
        }
        // Corners run top-left, top-right, bottom-right, bottom-left, matching uv0 as the top-left
        // and uv1 as the bottom-right of the texture part. Local y points up while texture y
        // points down.
        Vec2 q[4] = {R(l0.x, l1.y), R(l1.x, l1.y), R(l1.x, l0.y), R(l0.x, l0.y)};
        // Sprite fractions become page fractions: a sprite at x 64, 32 wide, on a page 256 wide
        // spans u from 0.25 to 0.375.
        Vec2 uv0{(sp.x + fx0 * sp.w) / page.w, (sp.y + fyTop * sp.h) / page.h};
        Vec2 uv1{(sp.x + fx1 * sp.w) / page.w, (sp.y + fyBottom * sp.h) / page.h};
        ctx.list.TexturedQuad({TextureRef::Kind::AtlasPage, sp.page}, q, uv0, uv1, color);
    }
    /// The whole sprite 9-sliced over [mn, mx].
    void Sliced(Vec2 mn, Vec2 mx) const {
        float l = static_cast<float>(sp.border[0]), tp = static_cast<float>(sp.border[1]);
        float r = static_cast<float>(sp.border[2]), b = static_cast<float>(sp.border[3]);
        float w = mx.x - mn.x, h = mx.y - mn.y;
        // When the rectangle is narrower than both borders together, they shrink in proportion
        // instead of overlapping. Borders of 20 and 20 in a width of 30 give 0.75, so each is 15
        // wide and the middle vanishes. The height works the same way.
        float kx = l + r > w && l + r > 0 ? w / (l + r) : 1.0f;
        float ky = tp + b > h && tp + b > 0 ? h / (tp + b) : 1.0f;
        float xs[4] = {mn.x, mn.x + l * kx, mx.x - r * kx, mx.x};
        float ys[4] = {mn.y, mn.y + b * ky, mx.y - tp * ky, mx.y};  // bottom to top
        float fx[4] = {0, l / sp.w, 1 - r / sp.w, 1};
        // Runs from 1 down to 0 because ys climbs from the bottom while sprite fractions count
        // from the top. That is also why the loop passes fy[j + 1] as the top and fy[j] as the
        // bottom.
        float fy[4] = {1, 1 - b / sp.h, tp / sp.h, 0};  // from the top, for ys
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                Emit({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, fx[i], fx[i + 1], fy[j + 1], fy[j]);
    }
};
}  // namespace

const Sprite* UISprite::GetSprite() const { return Assets::FindSprite(spriteName); }

Vec2 UISprite::NaturalSize() const {
    const Sprite* s = GetSprite();
    return s ? Vec2{static_cast<float>(s->w), static_cast<float>(s->h)} : Vec2{0, 0};
}

void UISprite::MakePixelPerfect() {
    Vec2 n = NaturalSize();
    // An unknown sprite has natural size zero; the widget then keeps the size it had.
    if (n.x > 0 && n.y > 0) SetSize(n.x, n.y);
}

void UISprite::Fill(UIDrawContext& ctx) {
    const Sprite* sp = GetSprite();
    if (!sp || sp->w <= 0 || sp->h <= 0) return;
    Color c = FinalColor();
    if (c.a <= 0.001f) return;
    const Image& page = Assets::Atlas().Page(sp->page);
    QuadEmitter q{ctx, transform(), *sp, page, c, flipX};
    Vec2 mn, mx;
    LocalRect(mn, mx);
    // A Simple sprite with borders is sliced as well, and so is a bar fill. A radial fill ignores
    // the borders, since its pie is cut from the whole stretched sprite.
    const bool sliced = type == Type::Sliced || (type == Type::Simple && sp->Sliced()) ||
                        (type == Type::Filled && sp->Sliced() && fillDirection != FillDirection::Radial360);
    if (type != Type::Filled) {
        if (sliced) q.Sliced(mn, mx);
        else q.Emit(mn, mx, 0, 1, 0, 1);
        return;
    }
    // Clamped again because fillAmount is a public field and can be set without SetFillAmount.
    const float f = mathf::Clamp01(fillAmount);
    if (f <= 0) return;
    switch (fillDirection) {
        case FillDirection::Horizontal:
        case FillDirection::Vertical: {
            const bool horiz = fillDirection == FillDirection::Horizontal;
            Vec2 a = mn, b = mx;
            if (horiz) {
                float w = (mx.x - mn.x) * f;
                if (invert) a.x = mx.x - w;
                else b.x = mn.x + w;
            } else {
                float h = (mx.y - mn.y) * f;
                if (invert) a.y = mx.y - h;
                else b.y = mn.y + h;
            }
            if (sliced) {
                // A bar with rounded ends keeps them: the slices shrink with the fill.
                q.Sliced(a, b);
            } else if (horiz) {
                // Without slices the texture is cropped along with the rectangle, so the picture
                // stays put while the bar grows. At f = 0.25 a normal fill shows fractions 0 to
                // 0.25 and an inverted one 0.75 to 1.
                q.Emit(a, b, invert ? 1 - f : 0, invert ? 1 : f, 0, 1);
            } else {
                // Fractions count from the top, so a fill rising from the bottom at f = 0.25 shows
                // 0.75 to 1, and an inverted one shows 0 to 0.25.
                q.Emit(a, b, 0, 1, invert ? 0 : 1 - f, invert ? f : 1);
            }
            break;
        }
        case FillDirection::Radial360: {
            // A pie from twelve o'clock, clockwise (counter-clockwise when inverted).
            Vec2 c0{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
            float hw = (mx.x - mn.x) * 0.5f, hh = (mx.y - mn.y) * 0.5f;
            // Finds where a ray from the centre meets the rectangle's border, with angle 0
            // pointing up. The nearer of the vertical and horizontal sides wins; 1e9 stands in for
            // a side the ray runs parallel to. With half extents 50 and 30, a 45 degree ray stops
            // at t of about 42.4, at (30, 30) from the centre.
            auto edge = [&](float ang) {
                Vec2 d{std::sin(ang) * (invert ? -1.0f : 1.0f), std::cos(ang)};
                float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e9f;
                float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e9f;
                float t = std::min(tx, ty);
                return Vec2{c0.x + d.x * t, c0.y + d.y * t};
            };
            const float end = f * 2 * kPi;
            std::vector<float> angles{0};
            // The angle from twelve o'clock to the top-right corner. Corners passed by the fill
            // become rim points of their own, otherwise a triangle would cut straight across them.
            // The list is ascending, which the fan needs.
            const float cornerA = std::atan2(hw, hh);
            for (float a : {cornerA, kPi - cornerA, kPi + cornerA, 2 * kPi - cornerA})
                if (a < end) angles.push_back(a);
            angles.push_back(end);
            auto uvOf = [&](Vec2 p) {
                float fx = (p.x - mn.x) / (mx.x - mn.x), fy = (mx.y - p.y) / (mx.y - mn.y);
                if (flipX) fx = 1 - fx;
                return Vec2{(sp->x + fx * sp->w) / page.w, (sp->y + fy * sp->h) / page.h};
            };
            auto vtx = [&](Vec2 p) {
                Vec2 uv = uvOf(p);
                Vec2 r = q.R(p.x, p.y);
                ctx.list.Vertex(r.x, r.y, c, uv.x, uv.y);
            };
            uint32_t base = ctx.list.Begin({TextureRef::Kind::AtlasPage, sp->page});
            vtx(c0);
            for (float a : angles) vtx(edge(a));
            // Vertex base is the centre and the rim points follow it, so n angles make n - 1
            // triangles. A square at f = 0.5 has the angles 0, 45, 135 and 180 degrees, hence
            // three triangles.
            for (uint32_t i = 1; i + 1 < angles.size() + 1; ++i) ctx.list.Triangle(base, base + i, base + i + 1);
            break;
        }
    }
}

void UISprite::Load(const ContentReader& r) {
    UIWidget::Load(r);
    spriteName = r.String("sprite", spriteName);
    type = ui::EnumValue(r, "spriteType", type, {"Simple", "Sliced", "Filled"});
    fillDirection = ui::EnumValue(r, "fillDirection", fillDirection, {"Horizontal", "Vertical", "Radial360"});
    fillAmount = mathf::Clamp01(r.Float("fillAmount", fillAmount));
    invert = r.Bool("invert", invert);
    flipX = r.Bool("flipX", flipX);
    if (!spriteName.empty() && !Assets::Sprites().Find(spriteName)) r.Fail("sprite", "no sprite named '" + spriteName + "'");
    // Comes after the sprite name and the size are read, so the natural size replaces a size given
    // in the content.
    if (r.Bool("pixelPerfect", false)) MakePixelPerfect();
}

// ---------------------------------------------------------------------------
// Pictures

Vec2 UIPicture::NaturalSize() const {
    // Backdrops are looked up before sprites, so a backdrop wins when both have the name; Fill
    // keeps the same order.
    if (const Image* img = Assets::Sprites().FindBackdrop(picture))
        return {static_cast<float>(img->w), static_cast<float>(img->h)};
    if (const Sprite* s = Assets::Sprites().Find(picture)) return {static_cast<float>(s->w), static_cast<float>(s->h)};
    return {0, 0};
}

void UIPicture::MakePixelPerfect() {
    Vec2 n = NaturalSize();
    if (n.x > 0 && n.y > 0) SetSize(n.x, n.y);
}

void UIPicture::Fill(UIDrawContext& ctx) {
    if (picture.empty()) return;
    Color c = FinalColor();
    if (c.a <= 0.001f) return;
    const SpriteAtlas& atlas = Assets::Atlas();
    const Image* img = atlas.FindBackdrop(picture);
    const Sprite* sp = img ? nullptr : Assets::FindSprite(picture);
    if (!img && !sp) return;
    Vec2 nat = img ? Vec2{static_cast<float>(img->w), static_cast<float>(img->h)}
                   : Vec2{static_cast<float>(sp->w), static_cast<float>(sp->h)};
    if (nat.x <= 0 || nat.y <= 0) return;
    Vec2 mn, mx;
    LocalRect(mn, mx);
    Vec2 f0{0, 0}, f1{1, 1};  // visible fraction of the picture (from the top-left)
    const float rw = mx.x - mn.x, rh = mx.y - mn.y;
    if (rw <= 0 || rh <= 0) return;
    const float ra = rw / rh, pa = nat.x / nat.y;
    // Cover keeps the widget's rectangle and crops the texture around its centre. A 1600 x 800
    // picture in a 400 x 400 widget has aspects 2 and 1, so keep is 0.5 and the fractions 0.25 to
    // 0.75 show across the width.
    if (fit == Fit::Cover) {
        if (pa > ra) {
            float keep = ra / pa;
            f0.x = 0.5f - keep * 0.5f;
            f1.x = 0.5f + keep * 0.5f;
        } else {
            float keep = pa / ra;
            f0.y = 0.5f - keep * 0.5f;
            f1.y = 0.5f + keep * 0.5f;
        }
    } else if (fit == Fit::Contain) {
        Vec2 cen{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
        // Contain keeps the whole texture and shrinks the quad instead: the same picture in 400 x
        // 400 is drawn 400 x 200, centred. The widget's own size does not change, so hit tests
        // still use the full rectangle.
        Vec2 half = pa > ra ? Vec2{rw * 0.5f, rw / pa * 0.5f} : Vec2{rh * pa * 0.5f, rh * 0.5f};
        mn = cen - half;
        mx = cen + half;
    }
    const Transform& t = transform();
    auto R = [&](float x, float y) {
        Vec3 w = t.TransformPoint({x, y, 0});
        return ctx.ToRaster({w.x, w.y});
    };
    Vec2 q[4] = {R(mn.x, mx.y), R(mx.x, mx.y), R(mx.x, mn.y), R(mn.x, mn.y)};
    if (img) {
        // A backdrop is a texture of its own, so the visible fractions serve directly as texture
        // coordinates; a sprite's must first be mapped into its atlas page.
        ctx.list.TexturedQuad(ctx.list.BackdropTexture(picture), q, f0, f1, c);
    } else {
        const Image& page = atlas.Page(sp->page);
        Vec2 uv0{(sp->x + f0.x * sp->w) / page.w, (sp->y + f0.y * sp->h) / page.h};
        Vec2 uv1{(sp->x + f1.x * sp->w) / page.w, (sp->y + f1.y * sp->h) / page.h};
        ctx.list.TexturedQuad({TextureRef::Kind::AtlasPage, sp->page}, q, uv0, uv1, c);
    }
}

void UIPicture::Load(const ContentReader& r) {
    UIWidget::Load(r);
    picture = r.String("picture", picture);
    fit = ui::EnumValue(r, "fit", fit, {"Stretch", "Cover", "Contain"});
    if (r.Bool("pixelPerfect", false)) MakePixelPerfect();
}

// ---------------------------------------------------------------------------
// Touch areas and buttons

bool UITouchArea::Contains(const UISystem& ui, Vec2 p) const {
    // Full screen takes precedence over size and ignores the object's transform; it follows the
    // visible area, which can exceed the reference screen.
    if (fullScreen) {
        Vec2 mn, mx;
        ui.VisibleRect(mn, mx);
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y;
    }
    // One non-positive side is enough to fall back to the widget's rectangle, and center is then
    // ignored. With no widget on the object either, nothing is hit.
    if (size.x <= 0 || size.y <= 0) {
        if (const UIWidget* w = gameObject()->GetComponent<UIWidget>()) return w->Contains(p);
        return false;
    }
    Vec3 l = transform().InverseTransformPoint({p.x, p.y, transform().Position().z});
    return std::fabs(l.x - center.x) <= size.x * 0.5f && std::fabs(l.y - center.y) <= size.y * 0.5f;
}

int UITouchArea::HitDepth() const {
    // The greater depth counts, so the area's own depth can raise it above its widget but not
    // lower it: area 0 on a widget of depth 3 gives 3.
    if (const UIWidget* w = gameObject()->GetComponent<UIWidget>()) return std::max(depth, w->depth);
    return depth;
}

void UITouchArea::Load(const ContentReader& r) {
    size = r.Vector2("size", size);
    center = r.Vector2("center", center);
    fullScreen = r.Bool("fullScreen", fullScreen);
    depth = r.Int("depth", depth);
}

namespace {
struct ClickSound {
    std::function<void(const std::string&)> hook;
};
// Returns a reference into an object owned by the scene, so each scene has its own hook and
// assigning through the result installs it.
std::function<void(const std::string&)>& ClickHook(Scene& scene) { return scene.Owned<ClickSound>().hook; }
}  // namespace

void UIButton::SetClickSoundHook(Scene& scene, std::function<void(const std::string&)> hook) {
    ClickHook(scene) = std::move(hook);
}

void UIButton::Load(const ContentReader& r) {
    tweenTarget = r.ObjectAt("tweenTarget");
    pressedScale = r.Float("pressedScale", pressedScale);
    pressedTint = r.ColorValue("pressedTint", pressedTint);
    disabledTint = r.ColorValue("disabledTint", disabledTint);
    clickSound = r.String("clickSound", clickSound);
    isEnabled_ = r.Bool("isEnabled", isEnabled_);
}

void UIButton::Start() {
    if (!tweenTarget) tweenTarget = gameObject();
    // A touch area added here has size zero and therefore takes the rectangle of the widget on
    // this object.
    if (!gameObject()->GetComponent<UITouchArea>()) gameObject()->AddComponent<UITouchArea>();
    ApplyTint();
}

void UIButton::SetEnabled(bool on) {
    isEnabled_ = on;
    // Clears the press at once, so Update eases the scale back even while the finger is still
    // down.
    if (!on) pressed_ = false;
    ApplyTint();
}

GameObject* UIButton::Target() const { return tweenTarget ? tweenTarget : gameObject(); }

void UIButton::ApplyTint() {
    // Disabled wins over pressed. The tint is assigned, not multiplied, so any other value placed
    // in stateTint on these widgets is lost at the next change.
    Color tint = !isEnabled_ ? disabledTint : pressed_ ? pressedTint : Color::White();
    for (UIWidget* w : Target()->GetComponentsInChildren<UIWidget>(true)) w->stateTint = tint;
}

void UIButton::OnPress(bool pressed) {
    // Only presses are refused while disabled; a release still passes, so pressed_ cannot stay
    // stuck.
    if (!isEnabled_ && pressed) return;
    // The resting scale is captured only when the animation is practically at rest. A second tap
    // during the return would otherwise store a shrunken scale as the base, and the button would
    // get smaller with every quick tap.
    if (pressed && !pressed_ && factor_ >= 0.999f) {
        baseScale_ = Target()->transform().LocalScale();
        baseKnown_ = true;
    }
    pressed_ = pressed;
    ApplyTint();
}

void UIButton::OnClick() {
    if (!isEnabled_) return;
    if (!clickSound.empty())
        if (const auto& hook = ClickHook(scene())) hook(clickSound);
    onClick.Invoke();
}

void UIButton::Update() {
    // With no captured base there is nothing to animate, and the target's scale is left to other
    // code.
    if (!baseKnown_) return;
    const float goal = pressed_ ? pressedScale : 1.0f;
    if (std::fabs(factor_ - goal) < 1e-4f && !pressed_) {
        if (factor_ != 1.0f) factor_ = 1.0f;
        return;
    }
    float dt = scene().time.unscaledDeltaTime;
    // Covers a share of the remaining distance that depends on elapsed time, so the speed does not
    // depend on the frame rate. At 1/60 s the share is about 0.31, taking the factor from 1 to
    // about 0.975 on the way to 0.92.
    factor_ += (goal - factor_) * (1.0f - std::exp(-22.0f * dt));
    // The easing alone would only approach the goal; snapping gives the exact 1 that the test
    // below compares with.
    if (std::fabs(factor_ - goal) < 2e-3f) factor_ = goal;
    Target()->transform().SetLocalScale(baseScale_ * factor_);
    // Done after the last scale is written, so the target is back at its base before that base is
    // given up.
    if (factor_ == 1.0f && !pressed_) baseKnown_ = false;
}

void UIButton::OnDisable() {
    pressed_ = false;
    // Restores the scale immediately, because an animation cut short here would leave the target
    // shrunken, and the next press would take that as its base.
    if (baseKnown_) {
        Target()->transform().SetLocalScale(baseScale_);
        baseKnown_ = false;
        factor_ = 1.0f;
    }
    ApplyTint();
}

}  // namespace lb

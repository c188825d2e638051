/*
 * Places UI objects in three ways: in a grid of cells, as scrolled contents that are dragged and
 * spring back, and at points of the visible rectangle. The grid lays out at Start and afterwards
 * on request. The scroll view gets presses and drags from UISystem, turns them into moves of its
 * content and a velocity, and lets Update coast and spring back once the press ends. UIAnchor has
 * no frame method of its own; UISystem applies it with the current screen size.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_load.h"
#include "platform/ui/ui_system.h"

namespace lb {

LB_REGISTER_COMPONENT(UIGrid);
LB_REGISTER_COMPONENT(UIScrollView);
LB_REGISTER_COMPONENT(UIAnchor);

// ---------------------------------------------------------------------------

void UIGrid::Reposition() {
    std::vector<GameObject*> items;
    for (GameObject* c : gameObject()->Children())
        if (!hideInactive || c->activeSelf()) items.push_back(c);
    // The sort is stable, so children of equal name keep their child order.
    if (sorted)
        std::stable_sort(items.begin(), items.end(), [](GameObject* a, GameObject* b) { return a->name < b->name; });
    const int n = static_cast<int>(items.size());
    if (n == 0) return;
    const int per = maxPerLine > 0 ? maxPerLine : n;
    // Rounds up so that a part-filled line counts: five items at three per row give 7 / 3 = 2
    // lines.
    const int lines = (n + per - 1) / per;
    int cols = arrangement == Arrangement::Horizontal ? std::min(n, per) : lines;
    int rows = arrangement == Arrangement::Horizontal ? lines : std::min(n, per);
    Vec2 origin{0, 0};
    // Centres the cell positions; y falls from row to row. With 3 columns, 2 rows and cells of 100
    // the origin is (-100, 50), so item 4 (column 1, row 1) lands at (0, -50). A short last line
    // is not centred on its own.
    if (centered) origin = {-(cols - 1) * cellWidth * 0.5f, (rows - 1) * cellHeight * 0.5f};
    for (int i = 0; i < n; ++i) {
        int col = arrangement == Arrangement::Horizontal ? i % per : i / per;
        int row = arrangement == Arrangement::Horizontal ? i / per : i % per;
        Vec3 p = items[static_cast<size_t>(i)]->transform().LocalPosition();
        items[static_cast<size_t>(i)]->transform().SetLocalPosition(
            {origin.x + col * cellWidth, origin.y - row * cellHeight, p.z});
    }
}

void UIGrid::Load(const ContentReader& r) {
    // The names must stand in the order of the enum's values, because EnumValue casts the index of
    // the matching name.
    arrangement = ui::EnumValue(r, "arrangement", arrangement, {"Horizontal", "Vertical"});
    cellWidth = r.Float("cellWidth", cellWidth);
    cellHeight = r.Float("cellHeight", cellHeight);
    maxPerLine = r.Int("maxPerLine", maxPerLine);
    hideInactive = r.Bool("hideInactive", hideInactive);
    sorted = r.Bool("sorted", sorted);
    centered = r.Bool("centered", centered);
    if (maxPerLine < 0) r.Fail("maxPerLine", "cannot be negative");
}

void UIGrid::Start() { Reposition(); }

void UIGrid::LateUpdate() {
    // The flag is a one-shot request: several requests before this point cost one layout.
    if (!repositionNow) return;
    repositionNow = false;
    Reposition();
}

// ---------------------------------------------------------------------------

void UIScrollView::Load(const ContentReader& r) {
    movement = ui::EnumValue(r, "movement", movement, {"Horizontal", "Vertical", "Free"});
    content = r.ObjectAt("content");
    momentumDamping = r.Float("momentumDamping", momentumDamping);
    springStrength = r.Float("springStrength", springStrength);
    restrictWithinPanel = r.Bool("restrictWithinPanel", restrictWithinPanel);
}

void UIScrollView::Start() {
    if (!content && !gameObject()->Children().empty()) content = gameObject()->Children().front();
    // The empty parts of the view take touches too.
    if (!gameObject()->GetComponent<UITouchArea>()) {
        auto* area = gameObject()->AddComponent<UITouchArea>();
        if (const UIPanel* p = gameObject()->GetComponent<UIPanel>()) {
            area->size = p->clipSize;
            area->center = p->clipOffset;
        }
        // HitTest asks areas from front to back, so this filler must sort behind the controls in
        // the view or it would take their touches.
        area->depth = -1000;
    }
}

bool UIScrollView::ViewBounds(Vec2& mn, Vec2& mx) const {
    const UIPanel* p = gameObject()->GetComponent<UIPanel>();
    // Without a clipping panel there is no view: Contains then fails, Overshoot is zero and
    // ResetPosition moves nothing.
    if (!p || !p->clipping) return false;
    mn = p->clipOffset - p->clipSize * 0.5f;
    mx = p->clipOffset + p->clipSize * 0.5f;
    return true;
}

bool UIScrollView::Contains(Vec2 ui) const {
    Vec2 mn, mx;
    if (!ViewBounds(mn, mx)) return false;
    // Compares in local space, so the test follows a view that is moved or scaled. Points on the
    // edge count as inside.
    Vec3 l = transform().InverseTransformPoint({ui.x, ui.y, transform().Position().z});
    return l.x >= mn.x && l.x <= mx.x && l.y >= mn.y && l.y <= mx.y;
}

bool UIScrollView::ContentBounds(Vec2& mn, Vec2& mx) const {
    if (!content) return false;
    bool any = false;
    for (UIWidget* w : content->GetComponentsInChildren<UIWidget>()) {
        for (Vec2 c : w->UICorners()) {
            Vec3 l = transform().InverseTransformPoint({c.x, c.y, 0});
            if (!any) {
                // The first corner seeds the box; starting from zero would wrongly pull the origin
                // into the bounds.
                mn = mx = {l.x, l.y};
                any = true;
            } else {
                mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
                mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
            }
        }
    }
    return any;
}

Vec2 UIScrollView::Restrict(Vec2 d) const {
    if (movement == Movement::Horizontal) d.y = 0;
    if (movement == Movement::Vertical) d.x = 0;
    return d;
}

// Returns how far the contents are out of place; moving them by the negated result puts them
// right. With a view from x -100 to 100 and contents from -50 to 250, the gap on the left gives
// o.x = 50.
Vec2 UIScrollView::Overshoot() const {
    Vec2 cmn, cmx, vmn, vmx;
    if (!ContentBounds(cmn, cmx) || !ViewBounds(vmn, vmx)) return {0, 0};
    Vec2 o{0, 0};
    // Contents smaller than the view rest at its top-left; larger ones may not leave a gap.
    if (cmx.x - cmn.x <= vmx.x - vmn.x) o.x = cmn.x - vmn.x;
    else if (cmn.x > vmn.x) o.x = cmn.x - vmn.x;
    else if (cmx.x < vmx.x) o.x = cmx.x - vmx.x;
    if (cmx.y - cmn.y <= vmx.y - vmn.y) o.y = cmx.y - vmx.y;
    else if (cmx.y < vmx.y) o.y = cmx.y - vmx.y;
    else if (cmn.y > vmn.y) o.y = cmn.y - vmn.y;
    // Drops the locked axis: MoveRelative cannot correct it, so an overshoot there would never
    // shrink and Update would keep springing.
    return Restrict(o);
}

void UIScrollView::MoveRelative(Vec2 delta) {
    if (!content) return;
    delta = Restrict(delta);
    // The delta is added in the space of the content's parent. That matches the space of the
    // bounds when the content is a direct child of the view.
    Vec3 p = content->transform().LocalPosition();
    content->transform().SetLocalPosition({p.x + delta.x, p.y + delta.y, p.z});
}

void UIScrollView::ResetPosition() {
    velocity_ = {0, 0};
    Vec2 cmn, cmx, vmn, vmx;
    if (!ContentBounds(cmn, cmx) || !ViewBounds(vmn, vmx)) return;
    MoveRelative({vmn.x - cmn.x, vmx.y - cmx.y});
}

void UIScrollView::OnPress(bool pressed) {
    dragging_ = pressed;
    // A new press catches contents that are still coasting. On release the velocity is kept, and
    // Update carries on with it.
    if (pressed) velocity_ = {0, 0};
}

void UIScrollView::OnDrag(Vec2 delta) {
    delta = Restrict(delta);
    if (restrictWithinPanel) {
        Vec2 o = Overshoot();
        // Past an end, the contents follow the finger at half speed.
        if (o.x * delta.x > 0) delta.x *= 0.5f;
        if (o.y * delta.y > 0) delta.y *= 0.5f;
    }
    MoveRelative(delta);
    // The floor of a millisecond keeps the division below finite when no time has passed.
    float dt = std::max(1e-3f, scene().time.unscaledDeltaTime);
    // Averages the old and new speed to smooth uneven steps: from rest, 10 units in 0.02 s is 500
    // per second and stores 250; a second such step stores 375.
    velocity_ = velocity_ * 0.5f + (delta / dt) * 0.5f;
}

void UIScrollView::Update() {
    if (dragging_) return;
    float dt = scene().time.unscaledDeltaTime;
    if (dt <= 0) return;
    if (velocity_.SqrMagnitude() > 1.0f) {
        MoveRelative(velocity_ * dt);
        // Exponential decay makes the slowdown independent of the frame rate: at damping 6, 0.1 s
        // leaves about 55% of the speed.
        velocity_ *= std::exp(-momentumDamping * dt);
    } else {
        velocity_ = {0, 0};
    }
    if (!restrictWithinPanel) return;
    // Measured after the coasting move, so a flick that ran past an end in this frame is already
    // seen here.
    Vec2 o = Overshoot();
    if (o.SqrMagnitude() > 0.01f) {
        if (o.x != 0) velocity_.x = 0;
        if (o.y != 0) velocity_.y = 0;
        // Closes a share of the gap per frame: at strength 14 and 0.016 s, about 20%. This never
        // quite reaches zero, so gaps of 0.1 units or less are closed in one move below.
        MoveRelative(-o * (1.0f - std::exp(-springStrength * dt)));
    } else if (o.SqrMagnitude() > 0) {
        MoveRelative(-o);
    }
}

// ---------------------------------------------------------------------------

void UIAnchor::Apply(const UISystem& ui) {
    Vec2 mn, mx;
    ui.VisibleRect(mn, mx);
    Vec2 c{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
    Vec2 p = c;
    switch (side) {
        case Side::Center: break;
        case Side::Left: p = {mn.x, c.y}; break;
        case Side::Right: p = {mx.x, c.y}; break;
        case Side::Top: p = {c.x, mx.y}; break;
        case Side::Bottom: p = {c.x, mn.y}; break;
        case Side::TopLeft: p = {mn.x, mx.y}; break;
        case Side::TopRight: p = {mx.x, mx.y}; break;
        case Side::BottomLeft: p = {mn.x, mn.y}; break;
        case Side::BottomRight: p = {mx.x, mn.y}; break;
    }
    Vec3 cur = transform().Position();
    Vec3 want{p.x + offset.x, p.y + offset.y, cur.z};
    // Skips differences up to 0.001 units, so an anchor already in place does not write its
    // transform on each call.
    if ((want - cur).SqrMagnitude() > 1e-6f) transform().SetPosition(want);
    if (stretch != Stretch::None) {
        if (UIWidget* w = gameObject()->GetComponent<UIWidget>()) {
            // Padding is added once to the whole size, not per side: a visible width of 1280 with
            // padding -40 gives 1240.
            if (stretch == Stretch::Horizontal || stretch == Stretch::Both) w->width = mx.x - mn.x + stretchPadding.x;
            if (stretch == Stretch::Vertical || stretch == Stretch::Both) w->height = mx.y - mn.y + stretchPadding.y;
        }
    }
}

void UIAnchor::Load(const ContentReader& r) {
    side = ui::EnumValue(r, "side", side,
                         {"Center", "Left", "Right", "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight"});
    offset = r.Vector2("offset", offset);
    stretch = ui::EnumValue(r, "stretch", stretch, {"None", "Horizontal", "Vertical", "Both"});
    stretchPadding = r.Vector2("stretchPadding", stretchPadding);
}

}  // namespace lb

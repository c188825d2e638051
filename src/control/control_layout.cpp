/*
 * Fits the touch overlay to a TouchLayout, always working from the template's own placement. Load
 * resolves the joystick, buttons and mirrored anchors from content, and Start then records the
 * template's anchor sides, offsets and touch area. Apply derives placement from those records
 * instead of from the current state, so repeated calls do not add up. OnEnable applies the stored
 * layout again, and LateUpdate keeps the floating touch area matched to the visible screen.
 */
#include "control/control_layout.h"

#include "control/ui_gamepad.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "platform/store/prefs.h"

namespace lb {

LB_REGISTER_COMPONENT(ControlLayout);

namespace {
// Swaps only the left and right part of a side. Sides without one come back unchanged, and
// mirroring twice gives the first side again.
UIAnchor::Side MirrorSide(UIAnchor::Side s) {
    using S = UIAnchor::Side;
    switch (s) {
        case S::Left: return S::Right;
        case S::Right: return S::Left;
        case S::TopLeft: return S::TopRight;
        case S::TopRight: return S::TopLeft;
        case S::BottomLeft: return S::BottomRight;
        case S::BottomRight: return S::BottomLeft;
        default: return s;
    }
}
}  // namespace

// A size outside the list counts as 1.0: with the default scales, 2 gives 1.25 and 3 gives 1.0.
float ControlLayout::ScaleOf(int size) const {
    if (size < 0 || size >= static_cast<int>(sizeScales.size())) return 1.0f;
    return sizeScales[static_cast<size_t>(size)];
}

void ControlLayout::ApplyStored() { Apply(TouchLayout::Load(Prefs::Of(scene()))); }

void ControlLayout::Apply(const TouchLayout& layout) {
    layout_ = layout;
    if (joystick_) {
        float s = ScaleOf(layout.joystickSize);
        joystick_->transform().SetLocalScale({s, s, 1});
    }
    for (GameObject* b : buttons_) {
        float s = ScaleOf(layout.buttonSize);
        b->transform().SetLocalScale({s, s, 1});
    }
    // Both branches start from the recorded values. An anchor at Left with offset (40, 10) becomes
    // Right with (-40, 10), and turning the mirror off restores the first pair exactly.
    for (const Mirrored& m : mirrored_) {
        auto side = static_cast<UIAnchor::Side>(m.side);
        m.anchor->side = layout.leftHanded ? MirrorSide(side) : side;
        m.anchor->offset = layout.leftHanded ? Vec2{-m.offset.x, m.offset.y} : m.offset;
    }
    for (UIWidget* w : gameObject()->GetComponentsInChildren<UIWidget>(true)) w->alpha = layout.opacity;
    if (pad_) {
        pad_->floating = layout.floatingJoystick;
        pad_->ResetBase();
    }
    // Undoes what PlaceFloatingArea wrote to the area while the joystick was floating.
    if (padArea_ && !layout.floatingJoystick) {
        padArea_->size = padAreaSize_;
        padArea_->center = padAreaCenter_;
    }
    // The layout must be updated first: PlaceFloatingArea reads the area's position and scale,
    // which the new scales and anchors affect.
    if (UISystem* ui = UISystem::Of(scene())) {
        ui->UpdateLayout();
        if (layout.floatingJoystick) PlaceFloatingArea();
    }
}

// Takes x = 0 as the middle of the screen and converts the half into the area's local units. For a
// visible rect of -960..960 by -540..540, right-handed with margin 150, the half is x -960..0 and
// y -540..390. At scale 1.25 the 960 by 930 units become a size of 768 by 744.
void ControlLayout::PlaceFloatingArea() {
    UISystem* ui = UISystem::Of(scene());
    if (!ui || !padArea_) return;
    Vec2 mn, mx;
    ui->VisibleRect(mn, mx);
    const float x0 = layout_.leftHanded ? 0.0f : mn.x;
    const float x1 = layout_.leftHanded ? mx.x : 0.0f;
    const float y0 = mn.y, y1 = mx.y - floatingTopMargin;
    const Transform& t = padArea_->transform();
    Vec3 c = t.InverseTransformPoint({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, t.Position().z});
    Vec3 s = t.LossyScale();
    padArea_->center = {c.x, c.y};
    padArea_->size = {(x1 - x0) / (s.x != 0 ? s.x : 1), (y1 - y0) / (s.y != 0 ? s.y : 1)};
}

void ControlLayout::LateUpdate() {
    // The window may change size: the half-screen area follows it.
    if (layout_.floatingJoystick) PlaceFloatingArea();
}

void ControlLayout::Start() {
    // The template's own places are the right-handed, fixed layout; every layout starts from them.
    if (padArea_) {
        padAreaSize_ = padArea_->size;
        padAreaCenter_ = padArea_->center;
    }
    // Until this loop has run, the records hold side 0 and no offset, and applying them would
    // overwrite the template's anchors. OnEnable therefore waits for started_.
    for (Mirrored& m : mirrored_) {
        m.side = static_cast<int>(m.anchor->side);
        m.offset = m.anchor->offset;
    }
    started_ = true;
    ApplyStored();
}

void ControlLayout::OnEnable() {
    // Shown again for a match: the layout may have changed in the options meanwhile.
    if (started_) ApplyStored();
}

void ControlLayout::Load(const ContentReader& r) {
    if (r.Has("sizeScales")) {
        sizeScales = r.Floats("sizeScales");
        if (sizeScales.size() != 3) r.Fail("sizeScales", "expected three scales: small, normal, large");
        // Written as a negation so that NaN is refused as well.
        for (float s : sizeScales)
            if (!(s > 0)) r.Fail("sizeScales", "scales must be positive");
    }
    floatingTopMargin = r.Float("floatingTopMargin", floatingTopMargin);
    if (!r.Has("joystick")) r.Fail("joystick", "missing: expected the path of the joystick group");
    joystick_ = r.ObjectAt("joystick");
    pad_ = joystick_->GetComponentInChildren<UIGamePad>(true);
    if (!pad_) r.Fail("joystick", "no UIGamePad below it");
    padArea_ = pad_->gameObject()->GetComponent<UITouchArea>();
    buttons_ = r.ObjectsAt("buttons");
    for (GameObject* g : r.ObjectsAt("mirrored")) {
        auto* a = g->GetComponent<UIAnchor>();
        if (!a) r.Fail("mirrored", "object '" + g->name + "' has no UIAnchor");
        mirrored_.push_back({a, 0, {}});
    }
}

}  // namespace lb

/*
 * Maps between screen and UI units, draws the widget trees and routes touches to controls. Collect
 * flattens the active roots into one back-to-front list; Draw walks it forwards and HitTest
 * backwards, so what is seen on top is touched first. BeginFrame places the anchors and then feeds
 * the input events to the touch handlers. A touch stays bound to the object it went down on until
 * its release, and touches_ holds its state in between.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/components.h"
#include "platform/render/draw_list.h"
#include "platform/ui/layout.h"
#include "platform/ui/toast.h"
#include "platform/ui/widgets.h"

namespace lb {

UISystem* UISystem::Of(Scene& scene) { return scene.GetSystem<UISystem>(); }

UISystem* UISystem::Install(Scene& scene) {
    if (auto* ui = scene.GetSystem<UISystem>()) return ui;
    if (!scene.GetSystem<InputSystem>()) scene.AddSystem(std::make_unique<InputSystem>());
    auto* ui = scene.AddSystem(std::make_unique<UISystem>(scene));
    // Sets size and scale now, so conversions work before the first frame.
    ui->RefreshScreen();
    return ui;
}

void UISystem::RefreshScreen() {
    const Display& d = Display::Of(scene_);
    // At least one pixel keeps scale_ above zero; the conversions divide by it.
    screenW_ = std::max(1, d.width);
    screenH_ = std::max(1, d.height);
    // The smaller ratio lets the whole reference area fit. A window twice as wide and 1.5 times as
    // high gets 1.5 and shows extra room at the sides.
    scale_ = std::min(screenW_ / kReferenceWidth, screenH_ / kReferenceHeight);
}

// Puts the origin at the screen centre. There is no y flip, so screen positions must run in the
// same y direction as UI units.
Vec2 UISystem::ScreenToUI(Vec2 s) const { return {(s.x - screenW_ * 0.5f) / scale_, (s.y - screenH_ * 0.5f) / scale_}; }

Vec2 UISystem::UIToScreen(Vec2 u) const { return {u.x * scale_ + screenW_ * 0.5f, u.y * scale_ + screenH_ * 0.5f}; }

void UISystem::VisibleRect(Vec2& mn, Vec2& mx) const {
    Vec2 half{screenW_ * 0.5f / scale_, screenH_ * 0.5f / scale_};
    mn = -half;
    mx = half;
}

// ---------------------------------------------------------------------------
// The UI trees in order

namespace {

struct Clip {
    bool on = false;
    Vec2 mn, mx;
};

Clip Narrow(const Clip& c, const UIPanel* p) {
    Vec2 mn, mx;
    if (!p || !p->ClipRect(mn, mx)) return c;
    if (!c.on) return {true, mn, mx};
    // Intersects nested clips. Disjoint ones leave a minimum above the maximum, as 0..100 with
    // 150..200 gives 150..100; Inside then rejects any point, and Draw clamps the size to zero.
    return {true, {std::max(c.mn.x, mn.x), std::max(c.mn.y, mn.y)}, {std::min(c.mx.x, mx.x), std::min(c.mx.y, mx.y)}};
}

bool Inside(const Clip& c, Vec2 p) { return !c.on || (p.x >= c.mn.x && p.x <= c.mx.x && p.y >= c.mn.y && p.y <= c.mx.y); }

struct Entry {
    int rootDepth;
    int panelDepth;
    size_t panelSeq;
    int depth;
    size_t seq;
    Component* c;
    Clip clip;
};

/// Widgets (or touch areas) of every active root in drawing order, back to front.
template <class T>
std::vector<Entry> Collect(Scene& scene, int onlyBackground /* -1 both, 0 overlay, 1 background */) {
    std::vector<UIRoot*> roots = scene.FindObjectsOfType<UIRoot>();
    std::vector<Entry> out;
    size_t seq = 0, panelSeq = 0;
    for (UIRoot* root : roots) {
        if (!root->enabled()) continue;
        if (onlyBackground >= 0 && root->background != (onlyBackground == 1)) continue;
        struct Frame {
            const GameObject* g;
            int panelDepth;
            size_t panelSeq;
            Clip clip;
        };
        // Widgets outside any panel form a group of their own per root, at panel depth 0.
        std::vector<Frame> stack{{root->gameObject(), 0, panelSeq++, {}}};
        while (!stack.empty()) {
            Frame f = stack.back();
            stack.pop_back();
            if (!f.g->activeInHierarchy()) continue;
            if (const UIPanel* p = f.g->template GetComponent<UIPanel>(); p && p->enabled()) {
                // A nested panel replaces the inherited depth rather than adding to it, so a lower
                // depth sorts it behind its parent panel. The clip, in contrast, accumulates.
                f.panelDepth = p->depth;
                f.panelSeq = panelSeq++;
                f.clip = Narrow(f.clip, p);
            }
            for (T* c : f.g->template GetComponents<T>()) {
                if (!c->enabled()) continue;
                int d = 0;
                if constexpr (std::is_same_v<T, UITouchArea>) d = c->HitDepth();
                else d = c->depth;
                out.push_back({root->depth, f.panelDepth, f.panelSeq, d, seq++, c, f.clip});
            }
            const auto& ch = f.g->Children();
            // Pushed in reverse so that the first child is popped first; seq then follows the
            // order of the hierarchy.
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back({*it, f.panelDepth, f.panelSeq, f.clip});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        if (a.rootDepth != b.rootDepth) return a.rootDepth < b.rootDepth;
        if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
        // Keeps panels of equal depth apart as whole groups: widget depths are compared just
        // within one panel.
        if (a.panelSeq != b.panelSeq) return a.panelSeq < b.panelSeq;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.seq < b.seq;
    });
    return out;
}

}  // namespace

UITouchArea* UISystem::HitTest(Vec2 ui) const {
    std::vector<Entry> areas = Collect<UITouchArea>(scene_, -1);
    // Background trees are under the world and everything else: test them last.
    std::stable_partition(areas.begin(), areas.end(), [](const Entry& e) {
        const UIRoot* r = e.c->gameObject()->GetComponentInParent<UIRoot>();
        return r && r->background;
    });
    for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
        auto* a = static_cast<UITouchArea*>(it->c);
        if (Inside(it->clip, ui) && a->Contains(*this, ui)) return a;
    }
    return nullptr;
}

void UISystem::Draw(DrawList& list, bool background) {
    RefreshScreen();
    UIDrawContext ctx{list, scale_, screenW_, screenH_};
    const std::vector<Entry> widgets = Collect<UIWidget>(scene_, background ? 1 : 0);
    for (const Entry& e : widgets) {
        if (e.clip.on) {
            // Raster y runs downwards, so the top-left corner pairs the smallest x with the
            // largest UI y.
            Vec2 a = ctx.ToRaster({e.clip.mn.x, e.clip.mx.y}), b = ctx.ToRaster({e.clip.mx.x, e.clip.mn.y});
            // Rounds outwards so that partly covered pixels stay visible: 10.4 to 20.2 becomes 10
            // to 21.
            int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
            int x1 = static_cast<int>(std::ceil(b.x)), y1 = static_cast<int>(std::ceil(b.y));
            list.PushClip({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0), true});
        }
        static_cast<UIWidget*>(e.c)->Fill(ctx);
        if (e.clip.on) list.PopClip();
    }
}

// ---------------------------------------------------------------------------
// Touches

UITouchInfo* UISystem::Find(int id) {
    for (UITouchInfo& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

bool UISystem::IsTouchOnUI(int id) const {
    for (const UITouchInfo& t : touches_)
        if (t.id == id) return static_cast<bool>(t.pressed);
    return false;
}

void UISystem::Send(GameObject* target, const std::function<void(UIEventReceiver&)>& fn) {
    if (!target) return;
    // Collects references first and resolves each just before its call, since a handler may add,
    // remove or destroy components. Parents get nothing from here.
    std::vector<Ref<Component>> list;
    for (const auto& c : target->Components())
        if (dynamic_cast<UIEventReceiver*>(c.get()) && c->enabled()) list.emplace_back(c.get());
    for (auto& r : list)
        if (Component* c = r.Get())
            if (auto* rec = dynamic_cast<UIEventReceiver*>(c)) fn(*rec);
}

namespace {
/// Scroll views around a touched control get its press and drags too.
std::vector<Ref<UIScrollView>> ScrollViewsAbove(GameObject* g) {
    std::vector<Ref<UIScrollView>> out;
    // Starts at the parent: a scroll view on the touched object itself is already reached through
    // Send and would otherwise get events twice.
    for (GameObject* p = g ? g->Parent() : nullptr; p; p = p->Parent())
        if (auto* sv = p->GetComponent<UIScrollView>(); sv && sv->enabled()) out.emplace_back(sv);
    return out;
}
}  // namespace

void UISystem::HandleDown(int id, Vec2 screen) {
    // A second press with an id still held first ends the old touch with a full release at its
    // last position, so its control does not stay pressed.
    if (UITouchInfo* old = Find(id)) HandleUp(old->id, old->position);
    UITouchInfo t;
    t.id = id;
    t.position = screen;
    t.uiPosition = ScreenToUI(screen);
    UITouchArea* area = HitTest(t.uiPosition);
    if (area) t.pressed = area->gameObject();
    // Recorded even when nothing was hit; HandleMove and HandleUp then find no target and send
    // nothing.
    touches_.push_back(t);
    current_ = &touches_.back();
    if (area) {
        Send(area->gameObject(), [](UIEventReceiver& r) { r.OnPress(true); });
        for (auto& sv : ScrollViewsAbove(area->gameObject()))
            if (sv) sv->OnPress(true);
    } else {
        onUnhandledPress.Invoke(*current_);
    }
    current_ = nullptr;
}

UITouchInfo* UISystem::Track(int id, Vec2 screen) {
    UITouchInfo* t = Find(id);
    if (!t) return nullptr;
    Vec2 ui = ScreenToUI(screen);
    // Steps are in UI units, so the drag threshold feels the same at any window size.
    t->delta = ui - t->uiPosition;
    t->totalDelta += t->delta;
    t->position = screen;
    t->uiPosition = ui;
    return t;
}

void UISystem::HandleMove(int id, Vec2 screen) {
    UITouchInfo* t = Track(id, screen);
    if (!t) return;
    GameObject* target = t->pressed.Get();
    if (!target) return;
    current_ = t;
    bool startedNow = false;
    // Once set, dragStarted stays set until release, even if the touch returns to where it began.
    if (!t->dragStarted && t->totalDelta.Magnitude() > kDragThreshold) {
        t->dragStarted = true;
        startedNow = true;
        Send(target, [](UIEventReceiver& r) { r.OnDragStart(); });
    }
    const Vec2 d = t->delta;
    // Receivers on the pressed object get each step, including those below the threshold.
    Send(target, [d](UIEventReceiver& r) { r.OnDrag(d); });
    if (t->dragStarted) {
        // Scroll views move once the touch is clearly a drag; the first step catches up.
        Vec2 sd = startedNow ? t->totalDelta : d;
        for (auto& sv : ScrollViewsAbove(target))
            if (sv) sv->OnDrag(sd);
    }
    current_ = nullptr;
}

void UISystem::HandleUp(int id, Vec2 screen) {
    UITouchInfo* t = Track(id, screen);
    if (!t) return;
    GameObject* target = t->pressed.Get();
    if (target) {
        current_ = t;
        // The release goes out even to a control hidden meanwhile, so nothing stays held.
        Send(target, [](UIEventReceiver& r) { r.OnPress(false); });
        for (auto& sv : ScrollViewsAbove(target))
            if (sv) sv->OnPress(false);
        // totalDelta is the net distance, not the path: 30 units out and 28 back leaves 2. Such a
        // touch can give both a click and a drag end.
        bool click = t->clickNotification == ClickNotification::Always ||
                     (t->clickNotification == ClickNotification::BasedOnDelta &&
                      t->totalDelta.Magnitude() <= kDragThreshold);
        if (click && target->activeInHierarchy()) {
            // Tests again at the release point: sliding off the control, or onto another one that
            // covers it, cancels the click.
            UITouchArea* over = HitTest(t->uiPosition);
            if (over && over->gameObject() == target) Send(target, [](UIEventReceiver& r) { r.OnClick(); });
        }
        if (t->dragStarted) Send(target, [](UIEventReceiver& r) { r.OnDragEnd(); });
        current_ = nullptr;
    }
    // Handlers may have touched the list; find the entry again.
    std::erase_if(touches_, [id](const UITouchInfo& x) { return x.id == id; });
}

void UISystem::UpdateLayout() {
    RefreshScreen();
    for (UIAnchor* a : scene_.FindObjectsOfType<UIAnchor>())
        if (a->enabled()) a->Apply(*this);
}

void UISystem::BeginFrame(Scene& scene) {
    // Runs before the touches, so that they are tested against controls placed for the current
    // window.
    UpdateLayout();
    InputSystem* in = InputSystem::Of(scene);
    // Input of one frame number is handled once, so a repeated call does not replay its presses.
    if (!in || in->FrameNumber() == lastInputFrame_) return;
    lastInputFrame_ = in->FrameNumber();
    // A pad plugged in mid-game says hello, so the player knows it was seen.
    for (int pad : in->PadsAddedThisFrame()) Toast::Of(scene).Show("Gamepad connected: " + in->PadName(pad));
    // A separate copy keeps the loop independent of what handlers do to the input system.
    const std::vector<TouchEvent> events = in->TouchEvents();
    for (const TouchEvent& e : events) {
        switch (e.type) {
            case TouchEvent::Type::Down: HandleDown(e.id, e.position); break;
            case TouchEvent::Type::Move: HandleMove(e.id, e.position); break;
            case TouchEvent::Type::Up: HandleUp(e.id, e.position); break;
        }
    }
}

// The second pass catches anchors that were added or changed during the frame.
void UISystem::LateFrame(Scene&) { UpdateLayout(); }

}  // namespace lb

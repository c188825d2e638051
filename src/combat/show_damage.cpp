/*
 * Turns a hit in the world into a number drifting on the screen. OnTakeDamage projects the point
 * into pixels counted from the screen centre, Place moves it inside the allowed area and away from
 * numbers still showing, and Show converts it to UI units, fills in a copy of the sample label and
 * starts its tweens. The memory between hits is recent_, which holds pixel positions and start
 * times and is pruned whenever a new number is placed.
 */
#include "combat/show_damage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/render/components.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace lb {

LB_REGISTER_COMPONENT(ShowDamage);

void ShowDamage::Load(const ContentReader& r) {
    sampleLabel = r.TemplateRef("sampleLabel");
    if (!sampleLabel) r.Fail("sampleLabel", "missing: expected the template of the damage label");
    moveAmount = r.Vector2("moveAmount", moveAmount);
    duration = r.Float("duration", duration);
    if (duration <= 0) r.Fail("duration", "must be positive");
    gameMainCamera = r.Has("gameMainCamera") ? r.ComponentAt<Camera>("gameMainCamera") : nullptr;
    topClear = r.Float("topClear", topClear);
    bottomClear = r.Float("bottomClear", bottomClear);
    sideClear = r.Float("sideClear", sideClear);
    spacing = r.Vector2("spacing", spacing);
    if (!(topClear >= 0 && bottomClear >= 0 && topClear + bottomClear < 1)) r.Fail("topClear", "top and bottom shares must leave room");
    // The share is taken off both sides, so one half would leave no width.
    if (!(sideClear >= 0 && sideClear < 0.5f)) r.Fail("sideClear", "must be between 0 and 0.5");
}

Vec2 ShowDamage::Place(Vec2 p, int width, int height) {
    const double now = scene().time.time;
    std::erase_if(recent_, [&](const Recent& r) { return now - r.time >= duration; });
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float px = h / 720.0f;  // the spacing is given for a 720 px tall screen
    const UISystem* ui = UISystem::Of(scene());
    // moveAmount is in UI units, since Show adds it to the label's local position, while Place
    // works in pixels.
    const float toPixels = ui && ui->Scale() > 0 ? ui->Scale() : 1.0f;
    // The whole drift, up and sideways, stays inside the play.
    const float rise = moveAmount.y * toPixels, sway = moveAmount.x * toPixels;
    // On a 1280 px wide screen with sideClear 0.1 and a sway of 30 px, x is kept within -640 + 128
    // + 30 = -482 and 482. The rise is taken off the top alone, because the drift goes upwards.
    const float left = -0.5f * w + sideClear * w + sway, right = 0.5f * w - sideClear * w - sway;
    const float bottom = -0.5f * h + bottomClear * h, top = 0.5f * h - topClear * h - rise;
    auto clamp = [&](Vec2 v) {
        // std::clamp requires its low bound not to exceed the high one. If margins and drift leave
        // no room, the range shrinks to the left or bottom edge.
        return Vec2{std::clamp(v.x, left, std::max(left, right)), std::clamp(v.y, bottom, std::max(bottom, top))};
    };
    p = clamp(p);
    // Step aside from numbers still showing: the nearest free spot of a small grid above and
    // beside the hit; when all are taken, the hit's own spot.
    const float dx = spacing.x * px, dy = spacing.y * px;
    auto clear = [&](Vec2 v) {
        // Two numbers clash when they are closer than the spacing on both axes; being far enough
        // apart on one is sufficient.
        for (const Recent& r : recent_)
            if (std::fabs(r.at.x - v.x) < dx && std::fabs(r.at.y - v.y) < dy) return false;
        return true;
    };
    if (!clear(p)) {
        // Steps across and up, in units of the spacing, in order of preference: the first free one
        // wins, so directly above is tried first.
        static constexpr int kSteps[][2] = {{0, 1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {0, 2}, {1, 2}, {-1, 2},
                                            {2, 0}, {-2, 0}, {2, 1}, {-2, 1}, {0, -1}, {1, -1}, {-1, -1}, {2, 2},
                                            {-2, 2}, {0, 3}, {2, -1}, {-2, -1}};
        for (const auto& st : kSteps) {
            // Clamped before the test, since a step past the edge is pulled back and may land on a
            // taken spot.
            Vec2 v = clamp({p.x + static_cast<float>(st[0]) * dx, p.y + static_cast<float>(st[1]) * dy});
            if (clear(v)) {
                p = v;
                break;
            }
        }
    }
    recent_.push_back({p, now});
    return p;
}

void ShowDamage::OnTakeDamage(float damage, bool isHeadshot, const Vec3& worldPosition) {
    Camera* cam = gameMainCamera;
    // A camera named in the template takes precedence. Otherwise the main camera is kept between
    // hits and looked up again once it is gone or disabled.
    if (!cam) {
        if (!mainCamera_ || !mainCamera_->enabled()) mainCamera_ = Camera::Main(scene());
        cam = mainCamera_.Get();
    }
    if (!cam) return;
    const Display& d = Display::Of(scene());
    Vec3 s = cam->WorldToScreenPoint(worldPosition, d.width, d.height);
    // Moves the origin to the screen centre: on a 1280 x 720 display, the point (960, 540) becomes
    // (320, 180).
    Vec2 position{s.x - static_cast<float>(d.width / 2), s.y - static_cast<float>(d.height / 2)};
    position = Place(position, d.width, d.height);
    Show(mathf::RoundToInt(damage), isHeadshot, position);
}

GameObject* ShowDamage::Show(int damage, bool isCritical, Vec2 position) {
    if (!sampleLabel) return nullptr;
    GameObject* g = scene().Instantiate(*sampleLabel, {}, {}, gameObject());
    // Screen pixels to the UI units the labels live in.
    const UISystem* ui = UISystem::Of(scene());
    const float scale = ui && ui->Scale() > 0 ? ui->Scale() : 1.0f;
    // At a UI scale of 1.5, 300 pixels become 200 units.
    Vec3 p{position.x / scale, position.y / scale, 0};
    g->transform().SetLocalPosition(p);
    if (UILabel* label = g->GetComponent<UILabel>()) {
        label->fontSize = isCritical ? kCriticalSize : kNormalSize;
        // Appended, so text in the sample label stays in front of the number.
        label->text = label->text + std::to_string(damage);
        label->color = isCritical ? kCriticalColor : Color::White();
    }
    const float r = scene().random.Range(-moveAmount.x, moveAmount.x);
    if (auto* tp = g->GetComponent<TweenPosition>()) {
        // The end points and duration are set before the tween is reset and played, so that it
        // starts from this label's spot and not from the template's values.
        tp->from = p;
        tp->to = {p.x + r, p.y + moveAmount.y, 0};
        tp->duration = kDriftShare * duration;
        tp->ResetToBeginning();
        tp->PlayForward();
    }
    if (auto* ta = g->GetComponent<TweenAlpha>()) {
        ta->duration = duration;
        ta->ResetToBeginning();
        ta->PlayForward();
    }
    // Tied to duration like the tweens, so a longer setting also keeps the label alive longer.
    scene().Destroy(g, kLifeShare * duration);
    return g;
}

}  // namespace lb

#include "control/ui_gamepad.h"

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_system.h"

namespace lb {

LB_REGISTER_COMPONENT(UIGamePad);

Vec2 UIGamePad::Value() const {
    if (!joystickNum || joystickRadius <= 0) return {0, 0};
    Vec3 p = joystickNum->transform().LocalPosition();
    return {p.x / joystickRadius, p.y / joystickRadius};
}

void UIGamePad::ResetJoyStick() {
    if (joystickNum) joystickNum->transform().SetLocalPosition({});
}

void UIGamePad::ResetBase() {
    if (moved_ && center) center->transform().SetLocalPosition(restLocal_);
    moved_ = false;
    ResetJoyStick();
}

void UIGamePad::OnPress(bool pressed) {
    if (pressed) {
        if (mPressed) return;  // another touch owns the joystick
        UISystem* ui = UISystem::Of(scene());
        UITouchInfo* touch = ui ? ui->CurrentTouch() : nullptr;
        if (!touch) return;
        mPressed = true;
        mTouchID = touch->id;
        if (floating && center) {
            if (!moved_) restLocal_ = center->transform().LocalPosition();
            moved_ = true;
            Vec2 p = ui->ScreenToUI(touch->position);
            center->transform().SetPosition({p.x, p.y, center->transform().Position().z});
        }
        UpdatePosition();
    } else {
        // Any release recentres, whichever finger it was.
        mPressed = false;
        ResetBase();
    }
}

void UIGamePad::OnDrag(Vec2 /*delta*/) {
    if (!mPressed) return;
    UISystem* ui = UISystem::Of(scene());
    UITouchInfo* touch = ui ? ui->CurrentTouch() : nullptr;
    if (touch && touch->id == mTouchID) UpdatePosition();
}

void UIGamePad::UpdatePosition() {
    UISystem* ui = UISystem::Of(scene());
    UITouchInfo* touch = ui ? ui->CurrentTouch() : nullptr;
    if (!touch || !center || !joystickNum) return;
    // Steering is not tapping: a touch dragged past the threshold makes no click.
    touch->clickNotification = ClickNotification::BasedOnDelta;
    Vec2 p = ui->ScreenToUI(touch->position);
    // The base's place on the reference screen (its local position when it hangs off the root).
    Vec3 base = center->transform().Position();
    // A scaled joystick keeps the knob under the finger: offsets are taken back into the base's units.
    Vec3 scale = center->transform().LossyScale();
    const float s = scale.x > 0 ? scale.x : 1.0f;
    Vec2 offset{(p.x - base.x) / s, (p.y - base.y) / s};
    float len = offset.Magnitude();
    if (len > joystickRadius && len > 0) offset = offset * (joystickRadius / len);
    joystickNum->transform().SetLocalPosition({offset.x, offset.y, -base.z});
}

void UIGamePad::OnDisable() {
    mPressed = false;
    ResetBase();
}

void UIGamePad::Load(const ContentReader& r) {
    if (!r.Has("center")) r.Fail("center", "missing: expected the path of the joystick base");
    if (!r.Has("joystickNum")) r.Fail("joystickNum", "missing: expected the path of the knob");
    center = r.ObjectAt("center");
    joystickNum = r.ObjectAt("joystickNum");
    joystickRadius = r.Float("joystickRadius", joystickRadius);
    if (joystickRadius <= 0) r.Fail("joystickRadius", "must be positive");
}

}  // namespace lb

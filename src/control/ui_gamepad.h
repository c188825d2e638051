// The on-screen joystick: a base and a knob. The first touch that goes down on its
// touch area owns it until a release; the knob follows that touch, held within
// joystickRadius of the base centre.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/widgets.h"

namespace lb {

class UIGamePad : public Component, public UIEventReceiver {
public:
    LB_COMPONENT(UIGamePad)
    int mTouchID = 0;
    bool mPressed = false;
    GameObject* center = nullptr;       ///< the base; positioned in UI units from the screen centre
    GameObject* joystickNum = nullptr;  ///< the knob, a child of the base
    float joystickRadius = 80;          ///< UI units at scale 1
    /// The base jumps to where a touch lands and returns to its rest place on release.
    bool floating = false;

    /// Knob position over the radius: each axis in -1..1, length at most 1.
    Vec2 Value() const;
    void ResetJoyStick();
    /// Base back at its rest place, knob centred.
    void ResetBase();

    void OnPress(bool pressed) override;
    void OnDrag(Vec2 delta) override;
    void Load(const ContentReader& r) override;
    void OnDisable() override;

private:
    void UpdatePosition();

    Vec3 restLocal_;
    bool moved_ = false;  ///< the base stands where the last touch landed
};

}  // namespace lb

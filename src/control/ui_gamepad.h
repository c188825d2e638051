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
    float joystickRadius = 80;          ///< UI units

    /// Knob position over the radius: each axis in -1..1, length at most 1.
    Vec2 Value() const;
    void ResetJoyStick();

    void OnPress(bool pressed) override;
    void OnDrag(Vec2 delta) override;
    void Load(const ContentReader& r) override;
    void OnDisable() override;

private:
    void UpdatePosition();
};

}  // namespace lb

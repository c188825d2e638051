// Applies the player's touch layout (TouchLayout) to the control overlay: scales the
// joystick and the buttons, mirrors them for the left hand, sets the opacity and
// switches the joystick between fixed and floating. While floating, the joystick's
// touch area covers its whole half of the screen below the top row of buttons.
#pragma once

#include <string>
#include <vector>

#include "control/touch_layout.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class UIAnchor;
class UIGamePad;
class UITouchArea;

class ControlLayout : public Component {
public:
    LB_COMPONENT(ControlLayout)

    /// Joystick and button scale for Small, Normal, Large (content).
    std::vector<float> sizeScales{0.8f, 1.0f, 1.25f};
    /// UI units at the top of the screen the floating joystick leaves to other controls.
    float floatingTopMargin = 150;

    /// Applies a layout now (the Controls page calls it on every change).
    void Apply(const TouchLayout& layout);
    /// Reads the stored layout and applies it.
    void ApplyStored();
    const TouchLayout& Current() const { return layout_; }

    void Load(const ContentReader& r) override;
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Mirrored {
        UIAnchor* anchor = nullptr;
        int side = 0;
        Vec2 offset;
    };
    float ScaleOf(int size) const;
    void PlaceFloatingArea();

    TouchLayout layout_;
    GameObject* joystick_ = nullptr;
    UIGamePad* pad_ = nullptr;
    UITouchArea* padArea_ = nullptr;
    Vec2 padAreaSize_, padAreaCenter_;
    std::vector<GameObject*> buttons_;
    std::vector<Mirrored> mirrored_;
    bool started_ = false;
};

}  // namespace lb

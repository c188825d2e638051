// The Controls page of the options: the key and gamepad button of every action (tap
// one, then press the new key or button; a key another action has is refused with a
// message naming it), "reset to defaults", and the touch layout (joystick size, fixed
// or floating joystick, button size, left-handed, opacity), stored and applied to the
// control overlay at once.
//
// Template: "rows" (one row per action, in ControlAction order, each with children
// Name, Key/Label, Pad/Label), "lbMessage", "joystickSizeButton",
// "joystickModeButton", "buttonSizeButton", "leftHandedButton", "leftHandedKnob",
// "opacityButton" (value buttons with a Label child), "opacitySteps", "resetButton",
// "backButton", "tweener".
#pragma once

#include <functional>
#include <vector>

#include "control/control_bindings.h"
#include "control/touch_layout.h"
#include "screens/game_ui.h"

namespace lb {

class TweenScale;
class UILabel;

class ControlsUI : public GameUI {
public:
    LB_COMPONENT(ControlsUI)

    std::vector<float> opacitySteps{1.0f, 0.8f, 0.6f, 0.4f};

    /// Shows the page; `onClose` runs when Back closes it.
    void Open(std::function<void()> onClose);
    void BackButton();
    /// The next key (or gamepad button) pressed becomes the action's; tapping again cancels.
    void ListenForKey(ControlAction a);
    void ListenForPad(ControlAction a);
    void ResetButton();
    void NextJoystickSize();
    void NextJoystickMode();
    void NextButtonSize();
    void LeftHandedButton();
    void NextOpacity();

    const ControlBindings& Bindings() const { return bindings_; }
    /// The message line as shown (refused bindings, resets).
    const std::string& MessageKey() const { return messageKey_; }

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Update() override;

private:
    struct Row {
        UILabel* key = nullptr;
        UILabel* pad = nullptr;
        GameObject* keyButton = nullptr;
        GameObject* padButton = nullptr;
    };
    enum class Listen { None, Key, Pad };

    void DrawAll();
    void DrawLayout();
    void Message(const std::string& key, std::vector<std::string> args = {});
    void Finish(const BindResult& r, ControlAction a, const std::string& what);
    void Changed(const TouchLayout& t);
    void BindingsChanged();

    std::vector<Row> rows_;
    UILabel* lbMessage_ = nullptr;
    GameObject* joystickSize_ = nullptr;
    GameObject* joystickMode_ = nullptr;
    GameObject* buttonSize_ = nullptr;
    GameObject* leftHanded_ = nullptr;
    GameObject* leftHandedKnob_ = nullptr;
    GameObject* opacity_ = nullptr;
    GameObject* resetButton_ = nullptr;
    GameObject* backButton_ = nullptr;
    TweenScale* tweener_ = nullptr;

    ControlBindings bindings_;
    TouchLayout layout_;
    Listen listen_ = Listen::None;
    ControlAction listening_ = ControlAction::Count;
    long listenFrame_ = -1;  ///< the frame of the tap: its own input does not count
    std::string messageKey_;
    std::function<void()> onClose_;
};

}  // namespace lb

/*
 * Edits two working copies, bindings_ and layout_, saves each accepted change at once and passes
 * it on to the scene's Controller and ControlLayout objects. A tap on a row sets listen_ and
 * listening_, Update waits for the next press, and Finish stores or refuses it. The layout buttons
 * build a changed copy and hand it to Changed. Open reloads both copies from the preferences, and
 * the Draw methods rebuild the labels from them.
 */
#include "screens/controls_ui.h"

#include <cmath>
#include <string>

#include "control/control_layout.h"
#include "control/controller.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/input/key_names.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "platform/store/prefs.h"
#include "screens/options_ui.h"
#include "screens/screen_buttons.h"
#include "screens/text_table.h"
#include "screens/ui_localize.h"

namespace lb {

LB_REGISTER_COMPONENT(ControlsUI);

namespace {
std::string ActionText(Scene& scene, ControlAction a) { return Tr(scene, "controls.action." + std::string(ControlActionName(a))); }

// An action can have several keys, shown as "A / B"; one with no keys gives an empty text.
std::string KeysText(const ActionBinding& b) {
    std::string s;
    for (Key k : b.keys) {
        if (!s.empty()) s += " / ";
        s += KeyLabel(k);
    }
    return s;
}

// Gives null when the button, its Label child or the UILabel is absent, which Load uses to detect
// an incomplete row.
UILabel* ValueLabel(GameObject* button) {
    GameObject* g = button ? button->Find("Label") : nullptr;
    return g ? g->GetComponent<UILabel>() : nullptr;
}
}  // namespace

void ControlsUI::Load(const ContentReader& r) {
    GameUI::Load(r);
    std::vector<GameObject*> rows = r.ObjectsAt("rows");
    // A row's position is its action's enum value. Awake, DrawAll and the listen methods index
    // rows_ by that value, so the count has to match exactly.
    if (rows.size() != kControlActions) r.Fail("rows", "expected one row per action (" + std::to_string(kControlActions) + ")");
    for (GameObject* g : rows) {
        Row row;
        row.keyButton = g->Find("Key");
        row.padButton = g->Find("Pad");
        row.key = ValueLabel(row.keyButton);
        row.pad = ValueLabel(row.padButton);
        if (!row.key || !row.pad) r.Fail("rows", "row '" + g->name + "' needs Key/Label and Pad/Label");
        rows_.push_back(row);
    }
    lbMessage_ = r.ComponentAt<UILabel>("lbMessage");
    joystickSize_ = r.ObjectAt("joystickSizeButton");
    joystickMode_ = r.ObjectAt("joystickModeButton");
    buttonSize_ = r.ObjectAt("buttonSizeButton");
    leftHanded_ = r.ObjectAt("leftHandedButton");
    leftHandedKnob_ = r.ObjectAt("leftHandedKnob");
    opacity_ = r.ObjectAt("opacityButton");
    resetButton_ = r.ObjectAt("resetButton");
    backButton_ = r.ObjectAt("backButton");
    tweener_ = r.Has("tweener") ? r.ComponentAt<TweenScale>("tweener") : nullptr;
    if (r.Has("opacitySteps")) {
        opacitySteps = r.Floats("opacitySteps");
        // NextOpacity takes a remainder by the number of steps, so an empty list would divide by
        // zero.
        if (opacitySteps.empty()) r.Fail("opacitySteps", "expected at least one opacity");
        for (float o : opacitySteps)
            if (o < TouchLayout::kMinOpacity || o > 1) r.Fail("opacitySteps", "opacities lie between 0.2 and 1");
    }
}

void ControlsUI::Awake() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        const auto a = static_cast<ControlAction>(i);
        // The action is captured by value because the handler runs long after the loop variable is
        // gone.
        BindButton(this, rows_[i].keyButton, [this, a] { ListenForKey(a); });
        BindButton(this, rows_[i].padButton, [this, a] { ListenForPad(a); });
    }
    BindButton(this, joystickSize_, [this] { NextJoystickSize(); });
    BindButton(this, joystickMode_, [this] { NextJoystickMode(); });
    BindButton(this, buttonSize_, [this] { NextButtonSize(); });
    BindButton(this, leftHanded_, [this] { LeftHandedButton(); });
    BindButton(this, opacity_, [this] { NextOpacity(); });
    BindButton(this, resetButton_, [this] { ResetButton(); });
    BindButton(this, backButton_, [this] { BackButton(); });
    bindings_ = ControlBindings::Load(Prefs::Of(scene()));
    layout_ = TouchLayout::Load(Prefs::Of(scene()));
    DrawAll();
    GameUI::Awake();
}

void ControlsUI::Open(std::function<void()> onClose) {
    onClose_ = std::move(onClose);
    bindings_ = ControlBindings::Load(Prefs::Of(scene()));
    layout_ = TouchLayout::Load(Prefs::Of(scene()));
    // Drops a wait or message left from an earlier visit before the page is drawn.
    listen_ = Listen::None;
    Message("");
    DrawAll();
    Show();
    if (tweener_) {
        tweener_->ResetToBeginning();
        tweener_->PlayForward();
    }
}

void ControlsUI::BackButton() {
    listen_ = Listen::None;
    Hide();
    // The callback runs from a local, so it may call Open again and set a new onClose_ without
    // replacing the function being executed. An empty callback is skipped.
    if (auto done = std::move(onClose_)) done();
}

void ControlsUI::ListenForKey(ControlAction a) {
    if (listen_ == Listen::Key && listening_ == a) {  // a second tap cancels
        listen_ = Listen::None;
        DrawAll();
        return;
    }
    listen_ = Listen::Key;
    listening_ = a;
    listenFrame_ = scene().time.frameCount;
    // DrawAll has to come before the prompt. It restores the label of a row that was still
    // waiting, and would wipe the new prompt if it ran afterwards.
    DrawAll();
    rows_[static_cast<size_t>(a)].key->SetText(Tr(scene(), "controls.press_key"));
}

// The gamepad counterpart of ListenForKey. listen_ holds one value, so asking for a button ends a
// wait for a key, and the other way round.
void ControlsUI::ListenForPad(ControlAction a) {
    if (listen_ == Listen::Pad && listening_ == a) {
        listen_ = Listen::None;
        DrawAll();
        return;
    }
    listen_ = Listen::Pad;
    listening_ = a;
    listenFrame_ = scene().time.frameCount;
    DrawAll();
    rows_[static_cast<size_t>(a)].pad->SetText(Tr(scene(), "controls.press_button"));
}

void ControlsUI::Update() {
    // Without the frame test, a key or button that activated the row could be bound to it straight
    // away. A hidden page captures nothing.
    if (listen_ == Listen::None || !IsShown() || scene().time.frameCount == listenFrame_) return;
    const InputSystem* in = InputSystem::Of(scene());
    if (!in) return;
    if (listen_ == Listen::Key) {
        // The scan starts at 1, so the key with value 0 can't be bound. If several keys go down in
        // one frame, the lowest enum value wins.
        for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
            const Key key = static_cast<Key>(k);
            if (!in->GetKeyDown(key)) continue;
            Finish(bindings_.BindKey(listening_, key), listening_, KeyLabel(key));
            return;
        }
    } else {
        // Unlike the keys, gamepad buttons are scanned from 0.
        for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
            const PadButton button = static_cast<PadButton>(b);
            if (!in->GetPadButtonDown(button)) continue;
            Finish(bindings_.BindPad(listening_, button), listening_, std::string(PadButtonName(button)));
            return;
        }
    }
}

// Each outcome ends the wait, so after a refusal the row must be tapped again. Only Bound saves
// anything; InUse names r.holder, the action that has the key, rather than a. The closing DrawAll
// replaces the prompt with the binding in force.
void ControlsUI::Finish(const BindResult& r, ControlAction a, const std::string& what) {
    listen_ = Listen::None;
    switch (r.status) {
        case BindResult::Status::Bound:
            // Save comes before BindingsChanged because the controllers are handed no bindings,
            // only told to reload.
            bindings_.Save(Prefs::Of(scene()));
            BindingsChanged();
            Message("controls.bound", {what, ActionText(scene(), a)});
            break;
        case BindResult::Status::InUse: Message("controls.in_use", {what, ActionText(scene(), r.holder)}); break;
        case BindResult::Status::Reserved: Message("controls.reserved", {what}); break;
    }
    DrawAll();
}

void ControlsUI::ResetButton() {
    listen_ = Listen::None;
    // The stored bindings are reset before the Load below, so that the working copy picks up the
    // result.
    ControlBindings::ResetStored(Prefs::Of(scene()));
    bindings_ = ControlBindings::Load(Prefs::Of(scene()));
    BindingsChanged();
    // A default-constructed layout holds the default settings; Changed saves and applies it like
    // any other edit.
    Changed(TouchLayout{});
    Message("controls.reset_done");
    DrawAll();
}

void ControlsUI::NextJoystickSize() {
    TouchLayout t = layout_;
    // Cycles through 0, 1 and 2: from 2, (2 + 1) % 3 gives 0. The number also ends the text key,
    // as in "controls.size.2", so a further size needs its own text.
    t.joystickSize = (t.joystickSize + 1) % 3;
    Changed(t);
}

void ControlsUI::NextJoystickMode() {
    TouchLayout t = layout_;
    t.floatingJoystick = !t.floatingJoystick;
    Changed(t);
}

void ControlsUI::NextButtonSize() {
    TouchLayout t = layout_;
    t.buttonSize = (t.buttonSize + 1) % 3;
    Changed(t);
}

void ControlsUI::LeftHandedButton() {
    TouchLayout t = layout_;
    t.leftHanded = !t.leftHanded;
    Changed(t);
}

void ControlsUI::NextOpacity() {
    TouchLayout t = layout_;
    // The step after the one nearest to the current opacity, wrapping round.
    size_t nearest = 0;
    // The current opacity need not be one of the steps. With 1, 0.8, 0.6 and 0.4, an opacity of
    // 0.75 is nearest to 0.8 at index 1, so the next is 0.6; from 0.4 it returns to 1.
    for (size_t i = 1; i < opacitySteps.size(); ++i)
        if (std::fabs(opacitySteps[i] - t.opacity) < std::fabs(opacitySteps[nearest] - t.opacity)) nearest = i;
    // With a single step the index is (0 + 1) % 1 = 0, so that step is chosen again.
    t.opacity = opacitySteps[(nearest + 1) % opacitySteps.size()];
    Changed(t);
}

// Layout edits and the reset all end here, which keeps the working copy, the store, the overlays
// and the labels in step.
void ControlsUI::Changed(const TouchLayout& t) {
    layout_ = t;
    layout_.Save(Prefs::Of(scene()));
    // The overlay takes the layout at once, so the next match (or a preview) shows it.
    for (ControlLayout* l : scene().FindObjectsOfType<ControlLayout>(true)) l->Apply(layout_);
    DrawLayout();
}

void ControlsUI::BindingsChanged() {
    // Inactive controllers are included, so one enabled later does not keep the old bindings.
    for (Controller* c : scene().FindObjectsOfType<Controller>(true)) c->ReloadBindings();
}

// Rewrites both labels of each row, which also removes a "press a key" prompt.
void ControlsUI::DrawAll() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        const ActionBinding& b = bindings_.Of(static_cast<ControlAction>(i));
        rows_[i].key->SetText(KeysText(b));
        rows_[i].pad->SetText(std::string(PadButtonName(b.pad)));
    }
    DrawLayout();
}

void ControlsUI::DrawLayout() {
    SetLocalized(ValueLabel(joystickSize_), "controls.size." + std::to_string(layout_.joystickSize));
    SetLocalized(ValueLabel(joystickMode_), layout_.floatingJoystick ? "controls.floating" : "controls.fixed");
    SetLocalized(ValueLabel(buttonSize_), "controls.size." + std::to_string(layout_.buttonSize));
    DrawOnOffSwitch(leftHandedKnob_, layout_.leftHanded);
    // Rounded rather than cut, so a float slightly below 0.8 still reads "80 %".
    if (UILabel* l = ValueLabel(opacity_)) l->SetText(std::to_string(static_cast<int>(std::lround(layout_.opacity * 100))) + " %");
}

void ControlsUI::Message(const std::string& key, std::vector<std::string> args) {
    messageKey_ = key;
    if (!lbMessage_) return;
    if (key.empty()) {
        // The key is cleared along with the text, so a language change can't bring the old message
        // back.
        if (auto* loc = lbMessage_->gameObject()->GetComponent<UILocalize>()) loc->key.clear();
        lbMessage_->SetText("");
        return;
    }
    SetLocalized(lbMessage_, key, std::move(args));
}

}  // namespace lb

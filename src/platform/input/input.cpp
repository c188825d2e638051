/*
 * Queues input events and, once per frame, turns them into state the game can poll. Submit and the
 * Inject helpers only append to pending_; nothing shows until BeginFrame clears the one-frame
 * flags and plays the queue through Apply in order. Held keys, buttons, axes and touches carry
 * over between frames, while the down and up flags and touch events last for one. Code that reads
 * input therefore has to run after BeginFrame.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"

namespace lb {

InputSystem* InputSystem::Of(Scene& scene) { return scene.GetSystem<InputSystem>(); }

void InputSystem::Submit(const InputEvent& e) { pending_.push_back(e); }

// A zero or negative size keeps the previous one, because ToScreen needs a real height to flip y.
void InputSystem::SetScreenSize(int w, int h) {
    if (w > 0 && h > 0) {
        screenW_ = w;
        screenH_ = h;
    }
}

float InputSystem::GetPadAxis(PadAxis a) const {
    const size_t i = static_cast<size_t>(a);
    if (i >= kPadAxes || blocked_) return 0;
    // Compares magnitudes but keeps the sign, so -0.8 on one pad wins over 0.5 on another. Shaping
    // comes after the choice.
    float best = 0;
    for (int p = 0; p < kMaxPads; ++p)
        if (std::fabs(axes_[p][i]) > std::fabs(best)) best = axes_[p][i];
    return ShapeAxis(a, best);
}

float InputSystem::GetPadAxis(PadAxis a, int pad) const {
    const size_t i = static_cast<size_t>(a);
    if (i >= kPadAxes || !ValidPad(pad) || blocked_) return 0;
    return ShapeAxis(a, axes_[pad][i]);
}

const std::string& InputSystem::PadName(int pad) const {
    // The function returns a reference, so the empty answer must outlive the call. A removed pad's
    // name stays stored but is hidden by the padConnected_ check.
    static const std::string none;
    return ValidPad(pad) && padConnected_[pad] ? padNames_[pad] : none;
}

// Rescales what lies beyond the dead zone so that the output starts at 0 instead of jumping: a raw
// 0.625 gives (0.625 - 0.25) / 0.75 = 0.5, and on a y axis -0.5. Triggers have no dead zone.
float InputSystem::ShapeAxis(PadAxis a, float best) {
    if (a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger) return mathf::Clamp01(best);
    float m = std::fabs(best);
    float v = m < kStickDeadZone ? 0.0f : mathf::Sign(best) * (m - kStickDeadZone) / (1.0f - kStickDeadZone);
    v = mathf::Clamp(v, -1, 1);
    // Devices report y growing downwards; the game's up is positive.
    return (a == PadAxis::LeftY || a == PadAxis::RightY) ? -v : v;
}

// A touch that ended this frame is still found. The pointer refers into touches_, so it must not
// be kept past the next BeginFrame.
const Touch* InputSystem::FindTouch(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

int InputSystem::IdForFinger(int64_t finger, bool create) {
    for (auto& [f, id] : fingers_)
        if (f == finger) return id;
    // -2 means an unknown finger; -1 is already the mouse's touch id.
    if (!create) return -2;
    // Lowest free id, so the first finger is 0 and a lifted finger's id is reused.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](auto& p) { return p.second == id; })) ++id;
    fingers_.push_back({finger, id});
    return id;
}

void InputSystem::TouchDown(int id, Vec2 p, bool mouse) {
    Touch fresh;
    fresh.id = id;
    fresh.position = fresh.startPosition = p;
    fresh.phase = TouchPhase::Began;
    fresh.isMouse = mouse;
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    if (it == touches_.end()) {
        touches_.push_back(fresh);
    } else if (it->phase != TouchPhase::Ended) {
        // A second press without a lift counts as movement: no second Down event is recorded and
        // startPosition stays.
        TouchMove(id, p);
        return;
    } else {
        *it = fresh;  // lifted and pressed again within one frame: a fresh touch
    }
    touchEvents_.push_back({TouchEvent::Type::Down, id, p});
}

void InputSystem::TouchMove(int id, Vec2 p) {
    for (Touch& t : touches_) {
        if (t.id != id || t.phase == TouchPhase::Ended) continue;
        // Several moves in one frame add up: x going 10, 14, 20 gives a delta of 4 + 6 = 10.
        t.delta += p - t.position;
        t.position = p;
        // Began outlasts movement in the same frame, so code polling phases still sees the touch
        // start.
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        touchEvents_.push_back({TouchEvent::Type::Move, id, p});
        return;
    }
}

void InputSystem::TouchUp(int id, Vec2 p) {
    for (Touch& t : touches_) {
        if (t.id != id || t.phase == TouchPhase::Ended) continue;
        t.delta += p - t.position;
        t.position = p;
        // The touch stays in the list as Ended, so readers can see the lift; the next BeginFrame
        // removes it.
        t.phase = TouchPhase::Ended;
        touchEvents_.push_back({TouchEvent::Type::Up, id, p});
        return;
    }
}

void InputSystem::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown: {
            size_t k = Index(e.key);
            // Slot 0 is Key::None, where Index also sends out-of-range values. A repeat for a key
            // not held here still counts as a press.
            if (k == 0 || (e.repeat && held_[k])) break;
            if (!held_[k]) down_[k] = true;
            held_[k] = true;
            break;
        }
        case T::KeyUp: {
            size_t k = Index(e.key);
            if (k == 0) break;
            // A press and release in one batch leave held_ false but both down_ and up_ true, so a
            // quick tap is not lost.
            if (held_[k]) up_[k] = true;
            held_[k] = false;
            break;
        }
        case T::TouchDown: TouchDown(IdForFinger(e.finger, true), ToScreen(e.x, e.y), false); break;
        case T::TouchMove: {
            int id = IdForFinger(e.finger, false);
            if (id >= 0) TouchMove(id, ToScreen(e.x, e.y));
            break;
        }
        case T::TouchUp: {
            int id = IdForFinger(e.finger, false);
            if (id < 0) break;
            TouchUp(id, ToScreen(e.x, e.y));
            // Frees the id at once. A new finger later in the same batch may get it, and TouchDown
            // then overwrites the Ended touch.
            std::erase_if(fingers_, [&](auto& p) { return p.first == e.finger; });
            break;
        }
        case T::MouseDown: TouchDown(-1, ToScreen(e.x, e.y), true); break;
        case T::MouseMove: TouchMove(-1, ToScreen(e.x, e.y)); break;
        case T::MouseUp: TouchUp(-1, ToScreen(e.x, e.y)); break;
        case T::PadButtonDown:
        case T::PadButtonUp: {
            if (e.pad < 0 || e.pad >= kMaxPads) break;
            size_t b = PadIndex(e.button);
            if (e.type == T::PadButtonDown && !padHeldBy_[e.pad][b]) padDownBy_[e.pad][b] = true;
            padHeldBy_[e.pad][b] = e.type == T::PadButtonDown;
            // The combined state goes down with the first pad that presses a button and up with
            // the last that lets go. If pads 0 and 1 both hold A, releasing it on pad 0 alone does
            // not set padUp_.
            bool any = false;
            for (int p = 0; p < kMaxPads; ++p) any = any || padHeldBy_[p][b];
            if (any && !padHeld_[b]) padDown_[b] = true;
            if (!any && padHeld_[b]) padUp_[b] = true;
            padHeld_[b] = any;
            break;
        }
        case T::PadAxisMotion:
            if (e.pad >= 0 && e.pad < kMaxPads && static_cast<size_t>(e.axis) < kPadAxes)
                axes_[e.pad][static_cast<size_t>(e.axis)] = mathf::Clamp(e.value, -1, 1);
            break;
        case T::PadAdded:
            ++padCount_;
            if (ValidPad(e.pad)) {
                padConnected_[e.pad] = true;
                padNames_[e.pad] = e.name.empty() ? "Gamepad" : e.name;
                padsAdded_.push_back(e.pad);
            }
            break;
        case T::PadRemoved:
            padCount_ = std::max(0, padCount_ - 1);
            if (e.pad >= 0 && e.pad < kMaxPads) {
                padConnected_[e.pad] = false;
                for (size_t b = 0; b < kPadButtons; ++b) {
                    if (!padHeldBy_[e.pad][b]) continue;
                    // Buttons still held are released through the normal path, so the combined
                    // flags stay right even when another pad holds the same button.
                    InputEvent up;
                    up.type = T::PadButtonUp;
                    up.button = static_cast<PadButton>(b);
                    up.pad = e.pad;
                    Apply(up);
                }
                // Without this, a stick pushed at the moment of removal would keep steering
                // GetPadAxis.
                axes_[e.pad].fill(0);
            }
            break;
        case T::Resize: SetScreenSize(static_cast<int>(e.x), static_cast<int>(e.y)); break;
        case T::Quit: quit_ = true; break;
        case T::FocusLost: focusChanges_.push_back(true); break;
        case T::FocusGained: focusChanges_.push_back(false); break;
    }
}

void InputSystem::BeginFrame(Scene& scene) {
    ++frame_;
    down_.fill(false);
    up_.fill(false);
    padDown_.fill(false);
    padUp_.fill(false);
    for (auto& d : padDownBy_) d.fill(false);
    padsAdded_.clear();
    // Must come before the loop below, which would turn Ended touches into Stationary ones and
    // keep them for good.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    touchEvents_.clear();
    auto events = std::move(pending_);
    // A moved-from vector has unspecified contents, hence the explicit clear.
    pending_.clear();
    for (const InputEvent& e : events) Apply(e);
    // Losing and regaining the window is the desktop's trip to the background and back.
    auto focus = std::move(focusChanges_);
    focusChanges_.clear();
    // Changes are replayed one by one, so losing and regaining focus within one frame still pauses
    // and then resumes the scene.
    for (bool background : focus) {
        if (background == inBackground_) continue;  // the first focus of a new window is no return
        inBackground_ = background;
        scene.SetApplicationPaused(background);
    }
}

void InputSystem::InjectKey(Key k, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = k;
    Submit(e);
}

// The finger is a device id, not a touch id; IdForFinger maps it when the event is applied.
void InputSystem::InjectTouch(TouchEvent::Type type, int64_t finger, Vec2 px) {
    InputEvent e;
    e.type = type == TouchEvent::Type::Down ? InputEvent::Type::TouchDown
             : type == TouchEvent::Type::Move ? InputEvent::Type::TouchMove
                                              : InputEvent::Type::TouchUp;
    e.finger = finger;
    e.x = px.x;
    e.y = px.y;
    Submit(e);
}

void InputSystem::InjectMouse(TouchEvent::Type type, Vec2 px) {
    InputEvent e;
    e.type = type == TouchEvent::Type::Down ? InputEvent::Type::MouseDown
             : type == TouchEvent::Type::Move ? InputEvent::Type::MouseMove
                                              : InputEvent::Type::MouseUp;
    e.x = px.x;
    e.y = px.y;
    Submit(e);
}

void InputSystem::InjectPadButton(PadButton b, bool down, int pad) {
    InputEvent e;
    e.type = down ? InputEvent::Type::PadButtonDown : InputEvent::Type::PadButtonUp;
    e.button = b;
    e.pad = pad;
    Submit(e);
}

void InputSystem::InjectPadAdded(int pad, std::string name) {
    InputEvent e;
    e.type = InputEvent::Type::PadAdded;
    e.pad = pad;
    e.name = std::move(name);
    Submit(e);
}

// The value is a raw reading: 1 on LeftY means down and reads back as -1.
void InputSystem::InjectPadAxis(PadAxis a, float value, int pad) {
    InputEvent e;
    e.type = InputEvent::Type::PadAxisMotion;
    e.axis = a;
    e.value = value;
    e.pad = pad;
    Submit(e);
}

}  // namespace lb

// Keyboard, touches (each finger its own id; the left mouse button is touch -1)
// and gamepads, as one scene system the game reads each frame.
//
// Every event enters through Submit(): the SDL pump (sdl_input.h) translates SDL's
// events into InputEvents and submits them, and tests submit the same events, so
// injected input takes exactly the path of real input. Submitted events are applied
// at the next BeginFrame, in order; GetKeyDown/GetKeyUp hold for that one frame.
//
// Positions: events carry raster pixels (origin top-left, y down, as windows report
// them). Touches expose screen points: origin bottom-left, y up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene_system.h"

namespace lb {

class Scene;

enum class Key : uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Left, Right, Up, Down,
    Space, Return, Escape, Tab, Backspace, Delete,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash,
    Count
};

enum class PadButton : uint8_t {
    A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

enum class PadAxis : uint8_t { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

struct InputEvent {
    enum class Type : uint8_t {
        KeyDown, KeyUp,
        TouchDown, TouchMove, TouchUp,  ///< `finger` is the device's finger id
        MouseDown, MouseMove, MouseUp,  ///< left button only; the mouse is touch -1
        PadButtonDown, PadButtonUp, PadAxisMotion, PadAdded, PadRemoved,
        Resize,  ///< new raster size in x, y
        Quit,
        FocusLost, FocusGained,  ///< the window went to the background / came back
    };
    Type type = Type::KeyDown;
    Key key = Key::None;
    bool repeat = false;       ///< key auto-repeat (ignored for GetKeyDown)
    int64_t finger = 0;
    float x = 0, y = 0;        ///< raster pixels (Resize: width, height)
    PadButton button = PadButton::A;
    PadAxis axis = PadAxis::LeftX;
    float value = 0;           ///< axis position: sticks -1..1 (y down positive), triggers 0..1
    int pad = 0;               ///< which gamepad
    std::string name;          ///< PadAdded: the pad's product name
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;            ///< 0, 1, 2... for fingers (lowest free id first); -1 for the mouse
    Vec2 position;         ///< screen point, y up
    Vec2 delta;            ///< movement during this frame
    Vec2 startPosition;
    TouchPhase phase = TouchPhase::Began;
    bool isMouse = false;
};

/// One touch change of the frame, in the order it happened.
struct TouchEvent {
    enum class Type : uint8_t { Down, Move, Up };
    Type type;
    int id;
    Vec2 position;  ///< screen point, y up
};

class InputSystem : public SceneSystem {
public:
    static constexpr float kStickDeadZone = 0.25f;

    /// The scene's input system, or null when it has none.
    static InputSystem* Of(Scene& scene);

    // The one entry point of events.
    void Submit(const InputEvent& e);

    // Keyboard.
    bool GetKey(Key k) const { return !blocked_ && held_[Index(k)]; }
    bool GetKeyDown(Key k) const { return !blocked_ && down_[Index(k)]; }
    bool GetKeyUp(Key k) const { return !blocked_ && up_[Index(k)]; }

    // Gamepads (all connected pads together).
    bool HasGamepad() const { return padCount_ > 0; }
    bool GetPadButton(PadButton b) const { return !blocked_ && padHeld_[PadIndex(b)]; }
    bool GetPadButtonDown(PadButton b) const { return !blocked_ && padDown_[PadIndex(b)]; }
    bool GetPadButtonUp(PadButton b) const { return !blocked_ && padUp_[PadIndex(b)]; }

    /// While something covers the whole game (a full-screen ad), keys and pads read as
    /// released. Touches still flow: the cover's own touch area is topmost in the UI.
    void SetKeysBlocked(bool blocked) { blocked_ = blocked; }
    bool KeysBlocked() const { return blocked_; }
    /// Sticks -1..1 with the dead zone removed, y up positive; triggers 0..1.
    float GetPadAxis(PadAxis a) const;
    // One gamepad (0..3), for games where each pad is its own player.
    bool GetPadButton(PadButton b, int pad) const { return !blocked_ && ValidPad(pad) && padHeldBy_[pad][PadIndex(b)]; }
    bool GetPadButtonDown(PadButton b, int pad) const { return !blocked_ && ValidPad(pad) && padDownBy_[pad][PadIndex(b)]; }
    float GetPadAxis(PadAxis a, int pad) const;
    bool PadConnected(int pad) const { return ValidPad(pad) && padConnected_[pad]; }
    /// The product name of a connected pad ("" when none).
    const std::string& PadName(int pad) const;
    /// Pads plugged in during this frame, in order.
    const std::vector<int>& PadsAddedThisFrame() const { return padsAdded_; }

    // Touches.
    const std::vector<Touch>& Touches() const { return touches_; }
    const Touch* FindTouch(int id) const;
    const std::vector<TouchEvent>& TouchEvents() const { return touchEvents_; }

    // Screen.
    void SetScreenSize(int w, int h);
    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }
    bool QuitRequested() const { return quit_; }
    /// Counts BeginFrame calls: tells readers whether this frame's events were applied yet.
    long FrameNumber() const { return frame_; }
    void ClearQuit() { quit_ = false; }

    // Conveniences that build events and Submit() them (tests, tools). Positions in raster pixels.
    void InjectKey(Key k, bool down);
    void InjectTouch(TouchEvent::Type type, int64_t finger, Vec2 rasterPixel);
    void InjectMouse(TouchEvent::Type type, Vec2 rasterPixel);
    void InjectPadButton(PadButton b, bool down, int pad = 0);
    void InjectPadAdded(int pad, std::string name);
    void InjectPadAxis(PadAxis a, float value, int pad = 0);

    void BeginFrame(Scene& scene) override;

private:
    static size_t Index(Key k) { return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0; }
    static size_t PadIndex(PadButton b) { return static_cast<size_t>(b) < kPadButtons ? static_cast<size_t>(b) : 0; }
    static bool ValidPad(int pad) { return pad >= 0 && pad < kMaxPads; }
    static float ShapeAxis(PadAxis a, float raw);
    void Apply(const InputEvent& e);
    void TouchDown(int id, Vec2 p, bool mouse);
    void TouchMove(int id, Vec2 p);
    void TouchUp(int id, Vec2 p);
    int IdForFinger(int64_t finger, bool create);
    Vec2 ToScreen(float x, float y) const { return {x, static_cast<float>(screenH_) - y}; }

    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);
    static constexpr size_t kPadAxes = static_cast<size_t>(PadAxis::Count);
    static constexpr int kMaxPads = 4;

    std::vector<InputEvent> pending_;
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::array<bool, kPadButtons> padHeld_{}, padDown_{}, padUp_{};
    std::array<std::array<bool, kPadButtons>, kMaxPads> padHeldBy_{}, padDownBy_{};
    std::array<bool, kMaxPads> padConnected_{};
    std::array<std::string, kMaxPads> padNames_{};
    std::vector<int> padsAdded_;
    std::array<std::array<float, kPadAxes>, kMaxPads> axes_{};
    int padCount_ = 0;
    std::vector<Touch> touches_;
    std::vector<TouchEvent> touchEvents_;
    std::vector<std::pair<int64_t, int>> fingers_;  ///< device finger -> touch id
    int screenW_ = 1280, screenH_ = 720;
    bool quit_ = false;
    bool blocked_ = false;
    std::vector<bool> focusChanges_;
    bool inBackground_ = false;  ///< applied this frame: true = went to the background
    long frame_ = 0;
};

}  // namespace lb

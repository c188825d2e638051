/*
 * Connects SDL's event queue to InputSystem. Pump drains the queue and submits one InputEvent for
 * each SDL event the game can use; Translate handles those that need no memory of earlier ones,
 * while gamepad events are handled in Pump because they depend on the slots in pads_. PushToSdl
 * goes the other way, turning an InputEvent into an SDL event that a later Pump reads like real
 * input. SDL's event subsystem must be running, which Create sees to.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace lb {

namespace {
// Has to agree with InputSystem's own limit of four pads, since slot numbers are passed on as pad
// numbers.
constexpr int kPads = 4;

// Maps by scancode, which is the key's physical position, so the result does not change with the
// keyboard layout. Keys without a match give Key::None, which Translate drops.
Key FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    // SDL orders the digit row 1 to 9 and then 0, while Key starts at Num0. The run therefore
    // starts at 1, and 0 is handled in the switch.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_KP_1: return Key::Num1;
        case SDL_SCANCODE_KP_2: return Key::Num2;
        case SDL_SCANCODE_KP_3: return Key::Num3;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_SPACE: return Key::Space;
        // Several scancodes may share one Key, so the mapping cannot be fully reversed: ToScancode
        // turns Return into the main key, not the keypad one.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_AC_BACK: return Key::Escape;  // Android's back button
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        default: return Key::None;
    }
}

// The reverse of FromScancode for PushToSdl. Each range relies on both enums being consecutive
// there: Key::C is two past Key::A and becomes SDL_SCANCODE_A + 2. Key::None becomes
// SDL_SCANCODE_UNKNOWN.
SDL_Scancode ToScancode(Key k) {
    int v = static_cast<int>(k);
    if (k >= Key::A && k <= Key::Z) return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (v - static_cast<int>(Key::A)));
    if (k >= Key::Num1 && k <= Key::Num9)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (v - static_cast<int>(Key::Num1)));
    if (k >= Key::F1 && k <= Key::F12) return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (v - static_cast<int>(Key::F1)));
    switch (k) {
        case Key::Num0: return SDL_SCANCODE_0;
        case Key::Left: return SDL_SCANCODE_LEFT;
        case Key::Right: return SDL_SCANCODE_RIGHT;
        case Key::Up: return SDL_SCANCODE_UP;
        case Key::Down: return SDL_SCANCODE_DOWN;
        case Key::Space: return SDL_SCANCODE_SPACE;
        case Key::Return: return SDL_SCANCODE_RETURN;
        case Key::Escape: return SDL_SCANCODE_ESCAPE;
        case Key::Tab: return SDL_SCANCODE_TAB;
        case Key::Backspace: return SDL_SCANCODE_BACKSPACE;
        case Key::Delete: return SDL_SCANCODE_DELETE;
        case Key::LeftShift: return SDL_SCANCODE_LSHIFT;
        case Key::RightShift: return SDL_SCANCODE_RSHIFT;
        case Key::LeftCtrl: return SDL_SCANCODE_LCTRL;
        case Key::RightCtrl: return SDL_SCANCODE_RCTRL;
        case Key::LeftAlt: return SDL_SCANCODE_LALT;
        case Key::RightAlt: return SDL_SCANCODE_RALT;
        case Key::Minus: return SDL_SCANCODE_MINUS;
        case Key::Equals: return SDL_SCANCODE_EQUALS;
        case Key::Comma: return SDL_SCANCODE_COMMA;
        case Key::Period: return SDL_SCANCODE_PERIOD;
        case Key::Slash: return SDL_SCANCODE_SLASH;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

// Buttons that PadButton does not list return false and leave out unchanged, so the caller must
// check the result before submitting.
bool FromPadButton(Uint8 b, PadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_GUIDE: out = PadButton::Guide; return true;
        case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = PadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = PadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
        default: return false;
    }
}

bool FromPadAxis(Uint8 a, PadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = PadAxis::LeftX; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: out = PadAxis::LeftY; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = PadAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = PadAxis::RightY; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = PadAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = PadAxis::RightTrigger; return true;
        default: return false;
    }
}
}  // namespace

// One gamepad slot. A null controller marks it free; id is SDL's instance id, which later events
// use to name their pad.
struct SdlInput::Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
};

std::unique_ptr<SdlInput> SdlInput::Create() {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        // Gamepads are optional: if the joint start fails, events alone are tried, and only their
        // failure makes Create return null.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            Log::Error(Log::Cat("input: SDL events failed to start: ", SDL_GetError()));
            return nullptr;
        }
        Log::Warn(Log::Cat("input: no game controller support: ", SDL_GetError()));
    }
    // Fingers are touches and the mouse is touch -1: SDL must not mirror one into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    std::unique_ptr<SdlInput> in(new SdlInput());
    // Value-initialised, so every slot starts out free.
    in->pads_ = std::make_unique<Pad[]>(kPads);
    return in;
}

SdlInput::~SdlInput() {
    // Controllers must be closed before the subsystem that owns them shuts down. The pads_ test
    // covers an object destroyed before its slots were allocated.
    for (int i = 0; i < kPads && pads_; ++i)
        if (pads_[i].controller) SDL_GameControllerClose(pads_[i].controller);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// Uses no object state: the result depends only on the event and the window size. raw must point
// to an SDL_Event. Use out only when the result is true, since it is reset first and may be partly
// filled on false.
bool SdlInput::Translate(const void* raw, int windowW, int windowH, InputEvent& out) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(raw);
    using T = InputEvent::Type;
    out = InputEvent{};
    switch (ev.type) {
        case SDL_QUIT: out.type = T::Quit; return true;
        case SDL_WINDOWEVENT:
            // SDL can send both events for one resize; the second just stores the same size again.
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) {
                out.type = T::Resize;
                out.x = static_cast<float>(ev.window.data1);
                out.y = static_cast<float>(ev.window.data2);
                return true;
            }
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.type = ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ? T::FocusLost : T::FocusGained;
                return true;
            }
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = ev.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            out.key = FromScancode(ev.key.keysym.scancode);
            out.repeat = ev.key.repeat != 0;
            // An unmapped key is dropped here and never reaches the queue.
            return out.key != Key::None;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out.type = ev.type == SDL_FINGERDOWN ? T::TouchDown : ev.type == SDL_FINGERUP ? T::TouchUp : T::TouchMove;
            out.finger = static_cast<int64_t>(ev.tfinger.fingerId);
            // SDL reports fingers as fractions of the window, so 0.25 across a 1280 wide window
            // becomes 320. Mouse events below already come in window coordinates and are not
            // scaled.
            out.x = ev.tfinger.x * static_cast<float>(windowW);
            out.y = ev.tfinger.y * static_cast<float>(windowH);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes up from touches are dropped here too, so a finger cannot
            // also act as touch -1.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
            out.type = ev.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
            out.x = static_cast<float>(ev.button.x);
            out.y = static_cast<float>(ev.button.y);
            return true;
        case SDL_MOUSEMOTION:
            // Motion counts only while the left button is held, as touch -1 exists only between
            // press and release.
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !(ev.motion.state & SDL_BUTTON_LMASK)) return false;
            out.type = T::MouseMove;
            out.x = static_cast<float>(ev.motion.x);
            out.y = static_cast<float>(ev.motion.y);
            return true;
        default: return false;
    }
}

// Call it before InputSystem::BeginFrame to have the events count in that frame, because Submit
// only queues them. The window size is needed to scale finger positions.
void SdlInput::Pump(InputSystem& input, int windowW, int windowH) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // A new event each time round, so no pad, name or value carries over from the one before.
        InputEvent out;
        switch (ev.type) {
            case SDL_CONTROLLERDEVICEADDED: {
                int slot = -1;
                // Takes the lowest free slot, so a pad plugged in after another was removed can
                // take over its number.
                for (int i = 0; i < kPads; ++i)
                    if (!pads_[i].controller) {
                        slot = i;
                        break;
                    }
                // With all four slots in use, a further pad is not opened and the game never hears
                // of it.
                if (slot < 0) break;
                // Here which is a device index, valid only for opening; in the removal, button and
                // axis events it is the instance id. That is why the id is fetched and stored
                // below.
                SDL_GameController* gc = SDL_GameControllerOpen(ev.cdevice.which);
                if (!gc) break;
                pads_[slot].controller = gc;
                pads_[slot].id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
                Log::Info(Log::Cat("input: gamepad '", SDL_GameControllerName(gc), "' connected"));
                out.type = InputEvent::Type::PadAdded;
                out.pad = slot;
                // SDL may have no name for the pad; it then stays empty and InputSystem shows
                // "Gamepad" instead.
                if (const char* name = SDL_GameControllerName(gc)) out.name = name;
                input.Submit(out);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED:
                for (int i = 0; i < kPads; ++i) {
                    if (pads_[i].controller && pads_[i].id == ev.cdevice.which) {
                        SDL_GameControllerClose(pads_[i].controller);
                        // Frees the slot for the next pad. InputSystem releases the buttons still
                        // held when it applies PadRemoved.
                        pads_[i] = {};
                        out.type = InputEvent::Type::PadRemoved;
                        out.pad = i;
                        input.Submit(out);
                    }
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                for (int i = 0; i < kPads; ++i) {
                    // Matches the instance id to a slot; events from a pad without one are
                    // ignored.
                    if (!pads_[i].controller || pads_[i].id != ev.cbutton.which) continue;
                    // This break only leaves the slot loop, so an unlisted button submits nothing.
                    if (!FromPadButton(ev.cbutton.button, out.button)) break;
                    out.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::PadButtonDown
                                                                    : InputEvent::Type::PadButtonUp;
                    out.pad = i;
                    input.Submit(out);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                for (int i = 0; i < kPads; ++i) {
                    if (!pads_[i].controller || pads_[i].id != ev.caxis.which) continue;
                    if (!FromPadAxis(ev.caxis.axis, out.axis)) break;
                    out.type = InputEvent::Type::PadAxisMotion;
                    // The raw range is -32768 to 32767, so the lowest value lands just below -1;
                    // InputSystem clamps it when the event is applied.
                    out.value = static_cast<float>(ev.caxis.value) / 32767.0f;
                    out.pad = i;
                    input.Submit(out);
                }
                break;
            default:
                if (Translate(&ev, windowW, windowH, out)) input.Submit(out);
                break;
        }
    }
}

// Empties SDL's queue of every event type, quit and window events included. Events already
// submitted to InputSystem are not affected.
void SdlInput::DiscardPending() { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

// Builds the SDL event that Translate would turn back into e. False means the type is not
// supported or SDL did not queue the event.
bool SdlInput::PushToSdl(const InputEvent& e, int windowW, int windowH) {
    SDL_Event ev{};
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp:
            ev.type = e.type == T::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            ev.key.state = e.type == T::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            ev.key.repeat = e.repeat ? 1 : 0;
            // A key with no scancode is still pushed, as unknown, and Translate then drops it.
            ev.key.keysym.scancode = ToScancode(e.key);
            ev.key.keysym.sym = SDL_GetKeyFromScancode(ev.key.keysym.scancode);
            break;
        case T::TouchDown:
        case T::TouchMove:
        case T::TouchUp:
            ev.type = e.type == T::TouchDown ? SDL_FINGERDOWN : e.type == T::TouchUp ? SDL_FINGERUP : SDL_FINGERMOTION;
            ev.tfinger.touchId = 1;
            ev.tfinger.fingerId = e.finger;
            // Undoes the scaling in Translate: 320 in a 1280 wide window becomes 0.25. The check
            // avoids dividing by zero when there is no window size.
            ev.tfinger.x = windowW > 0 ? e.x / windowW : 0;
            ev.tfinger.y = windowH > 0 ? e.y / windowH : 0;
            ev.tfinger.pressure = 1;
            break;
        case T::MouseDown:
        case T::MouseUp:
            ev.type = e.type == T::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            // which stays 0 from the initialisation, so Translate does not take this for a mouse
            // event made from a touch.
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = e.type == T::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            // SDL's mouse positions are whole numbers, so the fraction is cut off: 10.7 arrives as
            // 10.
            ev.button.x = static_cast<Sint32>(e.x);
            ev.button.y = static_cast<Sint32>(e.y);
            break;
        case T::MouseMove:
            ev.type = SDL_MOUSEMOTION;
            // Without the left button in the state, Translate would ignore the motion.
            ev.motion.state = SDL_BUTTON_LMASK;
            ev.motion.x = static_cast<Sint32>(e.x);
            ev.motion.y = static_cast<Sint32>(e.y);
            break;
        case T::Quit: ev.type = SDL_QUIT; break;
        // Resize and focus events end up here as well and are refused.
        default: return false;  // gamepads cannot be faked through SDL's queue
    }
    // SDL_PushEvent returns 1 when queued, 0 when an event filter dropped the event and a negative
    // number on error, so a plain truth test would count errors as success.
    return SDL_PushEvent(&ev) == 1;
}

}  // namespace lb

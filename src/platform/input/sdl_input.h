// SDL's events as InputEvents: keys by scancode (WASD stays in place on any layout),
// fingers, the left mouse button, game controllers, window resizes and quit.
#pragma once

#include <memory>

#include "platform/input/input.h"

namespace lb {

class SdlInput {
public:
    /// Starts SDL's event and game-controller subsystems; null when SDL cannot start them.
    static std::unique_ptr<SdlInput> Create();
    ~SdlInput();

    /// Drains SDL's queue into `input`. `windowW`/`windowH` scale finger coordinates
    /// (SDL reports them as fractions of the window).
    void Pump(InputSystem& input, int windowW, int windowH);

    /// Drops whatever waits in SDL's queue.
    static void DiscardPending();

    /// Puts an event into SDL's own queue, as the platform would (tests of the translation).
    static bool PushToSdl(const InputEvent& e, int windowW, int windowH);

    /// The InputEvent for an SDL event; false for events the game ignores.
    /// `sdlEvent` is an SDL_Event; kept opaque so this header needs no SDL.
    static bool Translate(const void* sdlEvent, int windowW, int windowH, InputEvent& out);

private:
    SdlInput() = default;
    struct Pad;
    std::unique_ptr<Pad[]> pads_;
};

}  // namespace lb

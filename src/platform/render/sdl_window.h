// The game's SDL window as both window backends open it (size, title, fullscreen,
// resizable, hidden). For the SDL backends only.
#pragma once

#include "platform/render/backend.h"

struct SDL_Window;

namespace lb {

/// Null (logged) when SDL cannot open it; `extraFlags` are further SDL window flags.
SDL_Window* OpenWindow(const WindowOptions& options, unsigned extraFlags);

}  // namespace lb

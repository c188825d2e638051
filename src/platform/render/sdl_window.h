// The game's SDL window as both window backends open it (size, title, fullscreen,
// resizable, hidden), and what SDL's renderer is called. For SDL code only.
#pragma once

#include <string>

#include "platform/render/backend.h"

struct SDL_Window;
struct SDL_Renderer;

namespace lb {

/// Null (logged) when SDL cannot open it; `extraFlags` are further SDL window flags.
SDL_Window* OpenWindow(const WindowOptions& options, unsigned extraFlags);

/// SDL's name for the renderer, with the GL driver's when it draws through OpenGL:
/// "opengl (llvmpipe ...)".
std::string SdlRendererName(SDL_Renderer* renderer);

}  // namespace lb

// Where a frame's draw list goes: an SDL window, or nowhere (headless). The SDL
// details stay in sdl_backend.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/art/image.h"
#include "platform/render/draw_list.h"

namespace lb {

class SpriteAtlas;
struct FrameRecord;

/// Who draws the window: the graphics card through SDL's renderer, or our own rasteriser.
enum class RendererChoice : unsigned char { Auto, Gpu, Cpu };

struct WindowOptions {
    std::string title = "Line Brawl";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;
    RendererChoice renderer = RendererChoice::Auto;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Whether textured vertices must carry premultiplied colours (DrawList::premultiplied).
    virtual bool Premultiplied() const = 0;
    /// Drawable size in pixels.
    virtual void OutputSize(int& w, int& h) const = 0;
    virtual void Clear(const Color& c) = 0;
    virtual void Draw(const DrawList& list) = 0;
    virtual void Present() = 0;
    /// Reads back what has been drawn since Clear (straight-alpha pixels become an Image).
    virtual bool ReadPixels(Image& out) = 0;
    /// Draw calls issued since Clear.
    virtual int DrawCalls() const = 0;
    /// The renderer that draws, with the GL driver when there is one: "opengl (llvmpipe ...)".
    virtual std::string RendererName() const { return "none"; }
    /// From the next Clear on, appends each frame's draw calls to `record`; null stops and
    /// reads back the textures those calls sampled. False when the backend cannot.
    virtual bool Record(FrameRecord* /*record*/) { return false; }
    /// The SDL window id for event routing; 0 headless.
    virtual unsigned WindowId() const { return 0; }
    /// The window's title and fullscreen switch; nothing headless.
    virtual void SetFullscreen(bool /*on*/) {}
};

/// Discards everything; the output size is fixed.
std::unique_ptr<RenderBackend> CreateNullBackend(int width, int height);

/// Draws into memory with SDL's software renderer: no window and no display needed
/// (what the SDL backend draws, for tests). Null when SDL cannot make it.
std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height, const SpriteAtlas& atlas);

/// Draws into memory with the game's own rasteriser (headless screenshots): the same
/// pixels a window without a graphics card shows.
std::unique_ptr<RenderBackend> CreateCpuOffscreenBackend(int width, int height, const SpriteAtlas& atlas);

/// Opens the window with an accelerated renderer when one exists, else the software one
/// (SDL_RENDER_DRIVER picks one by name). Null when no window can be opened.
std::unique_ptr<RenderBackend> CreateSdlBackend(const WindowOptions& options, const SpriteAtlas& atlas);

/// Opens the window drawn by the game's own rasteriser, with no OpenGL loaded. Null when
/// no window can be opened or its surface is not one the rasteriser draws into.
std::unique_ptr<RenderBackend> CreateCpuWindowBackend(const WindowOptions& options, const SpriteAtlas& atlas);

/// The window as options.renderer asks. Auto draws on the graphics card when the machine
/// has one (a render node under /dev/dri) or SDL_RENDER_DRIVER names a renderer, and on the
/// processor otherwise, where a GL driver would be a software rasteriser too, and a far
/// heavier one. Either way falls back to the other when it cannot open.
std::unique_ptr<RenderBackend> CreateWindowBackend(const WindowOptions& options, const SpriteAtlas& atlas);

/// What Auto picks on this machine.
RendererChoice AutoRenderer();

}  // namespace lb

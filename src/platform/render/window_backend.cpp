/*
 * Picks a renderer for the window, as requested or by looking at the machine, and tries the other
 * kind when the first yields no backend.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/render/backend.h"

namespace lb {

RendererChoice AutoRenderer() {
    if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver && *driver) return RendererChoice::Gpu;
    std::error_code ec;
    // With an error code, a missing /dev/dri gives an empty loop instead of an exception. A node
    // such as renderD128 selects the GPU.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return RendererChoice::Gpu;
    return RendererChoice::Cpu;
}

std::unique_ptr<RenderBackend> CreateWindowBackend(const WindowOptions& options, const SpriteAtlas& atlas) {
    const RendererChoice choice = options.renderer == RendererChoice::Auto ? AutoRenderer() : options.renderer;
    if (choice == RendererChoice::Cpu) {
        if (auto b = CreateCpuWindowBackend(options, atlas)) return b;
        Log::Warn("render: the cpu renderer cannot draw this window; trying SDL's");
        return CreateSdlBackend(options, atlas);
    }
    if (auto b = CreateSdlBackend(options, atlas)) return b;
    // A null from this last attempt goes to the caller.
    return CreateCpuWindowBackend(options, atlas);
}

}  // namespace lb

// The draw calls a backend handed to SDL, frame by frame, with the textures they sampled:
// what a bare SDL program must replay to put the same triangles on the screen. Only the
// frame benchmark records; nothing is kept otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"

namespace lb {

struct FrameRecord {
    /// A texture's texels exactly as uploaded (premultiplied or straight, as the backend keeps them).
    struct Texture {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        bool linear = false;  ///< sampled with linear filtering
    };
    /// One SDL call into the window.
    struct Call {
        enum class Kind : uint8_t {
            Clear,     ///< SDL_RenderClear with `clearRgb`
            Copy,      ///< the whole texture over the whole output (SDL_RenderCopy)
            Geometry,  ///< SDL_RenderGeometry
        };
        Kind kind = Kind::Geometry;
        int texture = -1;        ///< into `textures`; -1 untextured
        uint32_t blendMode = 0;  ///< the SDL_BlendMode value
        ClipRect clip;
        uint8_t clearRgb[3] = {0, 0, 0};
        std::vector<DrawVertex> vertices;  ///< same layout as SDL_Vertex
        std::vector<int> indices;
    };

    std::string renderer;  ///< SDL's name for the renderer that drew
    std::vector<Texture> textures;
    std::vector<std::vector<Call>> frames;
};

}  // namespace lb

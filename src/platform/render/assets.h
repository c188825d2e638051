// The process's sprite atlas, drawn on first use. Headless code asks it for sprite
// sizes (pixel-perfect widgets); the front end uploads its pages.
#pragma once

#include "platform/render/art/atlas.h"

namespace lb {

class Assets {
public:
    /// Builds the atlas the first time (tens of milliseconds), then returns the same one.
    static const SpriteAtlas& Atlas();
    /// A sprite by name, or null (logged once per unknown name).
    static const Sprite* FindSprite(std::string_view name);
};

}  // namespace lb

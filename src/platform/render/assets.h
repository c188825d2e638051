// The process's sprite atlas, drawn on first use. Headless code asks it for sprite
// sizes (pixel-perfect widgets) and names; the front end uploads its pages.
// A run that never draws gets the sprite table alone, without the pages' pixels.
#pragma once

#include <thread>

#include "platform/render/art/atlas.h"

namespace lb {

class Assets {
public:
    /// Reads the atlas from the cache on disk or draws it (tens of milliseconds) the
    /// first time, then returns the same one.
    static const SpriteAtlas& Atlas();
    /// What layout and checks need (names, rects, pivots, nine-slice insets, page
    /// sizes): the atlas itself once anything has asked for it (or PaintAhead has),
    /// else the cached table alone, its pixels not loaded.
    static const SpriteAtlas& Sprites();
    /// A sprite by name from Sprites(), or null (logged once per unknown name).
    static const Sprite* FindSprite(std::string_view name);
    /// Draws what the first frame on a screen shows (the atlas, then the menu's
    /// backdrop) on a thread of its own, so the drawing overlaps the content checks
    /// and the opening of the window. Whoever asks for a picture first waits for it;
    /// the thread joins when the returned handle goes.
    static std::jthread PaintAhead();
};

}  // namespace lb

// Turns the drawable components of a scene into a draw list: the backdrop first,
// then scenery blocks, sprites, lines and particles sorted by sorting layer and
// order (creation order breaks ties), all seen through the game camera.
#pragma once

#include "platform/render/draw_list.h"

namespace lb {

class Scene;
class Camera;

struct WorldDrawStats {
    int lines = 0, sprites = 0, particles = 0, blocks = 0;
};

class WorldDrawer {
public:
    /// Appends the backdrop that fills the w x h viewport (nothing when the scene has none).
    static void DrawBackdrop(Scene& scene, int w, int h, DrawList& out);
    /// Appends everything in the world seen by `camera` (the main camera when null).
    static WorldDrawStats DrawWorld(Scene& scene, const Camera* camera, int w, int h, DrawList& out);
};

}  // namespace lb

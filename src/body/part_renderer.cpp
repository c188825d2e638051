/*
 * Copies joint positions into a LineRenderer each frame, flattened to x = 0; Start finds the line
 * and fills it once, so it has real points before the first regular update.
 */
#include "body/part_renderer.h"

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/render/components.h"

namespace lb {

LB_REGISTER_COMPONENT(PartRenderer);

void PartRenderer::Load(const ContentReader& r) {
    if (!r.Has("transforms")) r.Fail("transforms", "missing: expected the joint paths of the line");
    transforms = r.ObjectsAt("transforms");
}

void PartRenderer::Start() {
    drawn_ = Display::Of(scene()).drawn;
    line = gameObject()->GetComponent<LineRenderer>();
    if (line) line->points.assign(transforms.size(), Vec3{});
    Update();
}

void PartRenderer::Update() {
    if (!line || !drawn_) return;
    line->points.resize(transforms.size());
    for (size_t i = 0; i < transforms.size(); ++i) {
        // A null joint yields the origin instead of being skipped, so the point count and order
        // still match transforms.
        Vec3 p = transforms[i] ? transforms[i]->transform().Position() : Vec3{};
        line->points[i] = {0, p.y, p.z};
    }
    line->visible = true;
}

}  // namespace lb

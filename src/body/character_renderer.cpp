/*
 * Paints the body lines and head in one colour and fades a hit flash back to the base colour. A
 * hit starts a countdown that Update runs down, and both recolour without touching the base
 * colour.
 */
#include "body/character_renderer.h"

#include "body/template_refs.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/render/components.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterRenderer);

void CharacterRenderer::Load(const ContentReader& r) {
    lines = r.ComponentsAt<LineRenderer>("lines");
    headRend = body::RequireComponent<SpriteRenderer>(r, "headRend");
    hitColor = r.ColorValue("hitColor", hitColor);
    hitTime = r.Float("hitTime", hitTime);
    hitColorReduce = r.Float("hitColorReduce", hitColorReduce);
}

void CharacterRenderer::SetColor(const Color& c, bool init) {
    if (init) baseColor = c;
    for (LineRenderer* line : lines) {
        if (!line) continue;
        line->SetColor(c);
        line->sortingLayer = kSortingLayer;
        line->sortingOrder = kSortingOrder;
    }
    if (headRend) {
        headRend->sortingLayer = kSortingLayer;
        headRend->sortingOrder = kSortingOrder;
        headRend->color = c;
    }
}

void CharacterRenderer::FlashColorOnHit() {
    // Set, not added, so a second hit restarts the flash instead of lengthening it.
    lerping = hitTime;
    SetColor(hitColor, false);
}

void CharacterRenderer::Update() {
    if (lerping <= 0) return;
    lerping -= scene().time.DeltaTime();
    // With 0.1 s left and a hitColorReduce of 0.5, k is 0.2, a fifth of the way to the hit colour.
    // A reduce time of zero gives k = 0 instead of a division by zero.
    float k = hitColorReduce > 0 ? lerping / hitColorReduce : 0.0f;
    SetColor(Color::Lerp(baseColor, hitColor, k), false);
}

}  // namespace lb

// The stickman's colour: body lines and head take the base colour, and a hit
// flashes them to the hit colour and fades back.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class LineRenderer;
class SpriteRenderer;

class CharacterRenderer : public Component {
public:
    LB_COMPONENT(CharacterRenderer)

    static constexpr const char* kSortingLayer = "Default";
    static constexpr int kSortingOrder = 1;

    Color baseColor{0, 0, 0, 0};
    std::vector<LineRenderer*> lines;
    SpriteRenderer* headRend = nullptr;
    float lerping = 0;  ///< time left of the hit flash
    Color hitColor = Color::White();
    float hitTime = 0.5f;
    float hitColorReduce = 0.5f;

    /// Colours the lines and the head; with `init` the colour also becomes the base colour.
    void SetColor(const Color& c, bool init);
    void FlashColorOnHit();

    void Load(const ContentReader& r) override;
    void Update() override;
};

}  // namespace lb

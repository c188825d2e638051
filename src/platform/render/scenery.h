// Arena scenery: the static blocks and platforms of a map, drawn as flat-vector
// slabs (lit body, bright top cap, ink rim, soft shadow below).
#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

/// Draws the face of a box that the camera sees (its y-z rectangle) in a named style.
/// Put it next to the BoxCollider of a map block. Without "size" in the template the
/// block takes the box of its object from the box source (the collider).
class BlockRenderer : public Component {
public:
    LB_COMPONENT(BlockRenderer)

    struct Style {
        Color top;        ///< body colour at the top edge
        Color bottom;     ///< body colour at the bottom edge
        Color cap;        ///< the bright band along the top face (grass, snow, paint)
        Color rim;        ///< outline
        float capHeight;  ///< world units; 0 for none
        float corner;     ///< corner radius, world units
        float stripes;    ///< spacing of faint vertical seams (bricks, planks), 0 for none
    };
    /// Named looks: "stone", "grass", "wood", "metal", "ice", "sand", "neon", "dark".
    static bool FindStyle(const std::string& name, Style& out);

    Vec3 center;           ///< local offset of the box
    Vec3 size{0, 0, 0};    ///< local size; zero until given or taken from the box source
    std::string style = "stone";
    Style look{};
    bool castShadow = true;
    std::string sortingLayer = "Default";
    int sortingOrder = -100;
    bool visible = true;

    /// Where the scene's blocks without their own size find their box (the physics layer's
    /// BoxCollider, wired by the application). Returns false when the object has no box.
    using BoxSource = std::function<bool(const GameObject&, Vec3& center, Vec3& size)>;
    static void SetBoxSource(Scene& scene, BoxSource source);

    void Load(const ContentReader& r) override;
    void Start() override;

private:
    bool sized_ = false;
};

}  // namespace lb

// Keeps an object in the play plane x = 0: pinned after each frame (its position, its
// rotation looking along the parent's forward flattened onto the plane, or both), or, for
// "plane", held there by the physics itself: its body moves only in y and z and turns only
// about x, so nothing ever needs pinning. That is much cheaper for a ragdoll, whose joints
// then solve only their in-plane rows, but such a body cannot yaw: it turns round by a flip.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace lb {

class Rigidbody;

class CharacterStayInDimension : public Component {
public:
    LB_COMPONENT(CharacterStayInDimension)

    enum class Type { position = 0, rotation = 1, positionAndRotation = 2, plane = 3 };

    /// Template key "pin" ("type" already names the component): "position", "rotation",
    /// "positionAndRotation" or "plane".
    Type type = Type::position;

    void Load(const ContentReader& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Ref<Rigidbody> planar_;  ///< the body held in the plane, while enabled
};

}  // namespace lb

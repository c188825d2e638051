// Pins an object to the play plane x = 0 after each frame: its position, its
// rotation (looking along the parent's forward flattened onto the plane), or both.
#pragma once

#include "platform/core/component.h"

namespace lb {

class CharacterStayInDimension : public Component {
public:
    LB_COMPONENT(CharacterStayInDimension)

    enum class Type { position = 0, rotation = 1, positionAndRotation = 2 };

    /// Template key "pin" ("type" already names the component): "position", "rotation" or "positionAndRotation".
    Type type = Type::position;

    void Load(const ContentReader& r) override;
    void LateUpdate() override;
};

}  // namespace lb

// Keeps an object on another object's world position (its own rotation untouched).
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace lb {

class FollowTransform : public Component {
public:
    LB_COMPONENT(FollowTransform)

    Ref<GameObject> transformToFollow;

    void Load(const ContentReader& r) override;
    void Update() override;
};

}  // namespace lb

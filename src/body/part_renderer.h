// Draws one limb line through its joints, projected onto the play plane.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace lb {

class LineRenderer;

class PartRenderer : public Component {
public:
    LB_COMPONENT(PartRenderer)

    std::vector<GameObject*> transforms;  ///< the joints the line passes through, in order
    LineRenderer* line = nullptr;

    void Load(const ContentReader& r) override;
    void Start() override;
    void Update() override;

private:
    bool drawn_ = true;  ///< false in a scene nothing draws: the line is then left alone
};

}  // namespace lb

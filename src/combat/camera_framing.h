// Keeps the fight framed close: the game camera's rest point (the one its shake
// springs back to) follows the living stickmen along the arena, within
// `panLimit` of its start, and rises only as far as it must to keep the highest
// head in view. The camera sits close enough that a stickman stands tall on a
// phone; the pan makes up for the arena ends that no longer fit.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class CameraShakeController;

class CameraFraming : public Component {
public:
    LB_COMPONENT(CameraFraming)

    float panLimit = 2.8f;     ///< how far along z the view may leave its start
    float riseLimit = 2.0f;    ///< how far up it may go
    float headRoom = 1.0f;     ///< world units kept above the highest head
    float followRate = 3.0f;   ///< per second: how quickly the view catches up

    /// Where the camera would rest now for these head and body positions (tests, the frame).
    Vec3 Target(const std::vector<Vec3>& heads, float halfHeight) const;

    void Load(const ContentReader& r) override;
    void Start() override;
    void LateUpdate() override;

private:
    CameraShakeController* shake_ = nullptr;
    Vec3 home_;
    Vec3 current_;
};

}  // namespace lb

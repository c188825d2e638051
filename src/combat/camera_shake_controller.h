// The game camera's physical kick. The camera rides its own rigid body: a shake is an
// instant change of that body's velocity in the play plane, a spring pulls the camera
// back to where it rests, and a strong torque keeps it looking along +x.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class MenuVisualEffectController;
class Rigidbody;

class CameraShakeController : public Component {
public:
    LB_COMPONENT(CameraShakeController)
    static constexpr float kDirectionScale = 0.01f * 5.0f;
    static constexpr float kKick = 100.0f;
    static constexpr float kTurnBack = 100000.0f;
    static constexpr float kSlowMotionDamping = 0.95f;
    static constexpr float kMaxAngularVelocity = 10000.0f;

    /// The scene's single instance; null when none.
    static CameraShakeController* Instance(Scene& scene);

    MenuVisualEffectController* menuVisualEffect = nullptr;
    Rigidbody* rig = nullptr;
    /// The pull back to the rest position (acceleration per unit of distance) and its damping
    /// (per unit of speed): stiff and a little under-damped, so a kick wobbles once and settles.
    float positionSpring = 220.0f;
    float positionDamping = 18.0f;

    void AddShake(const Vec3& direction);
    /// Where the spring pulls the camera; captured at start-up.
    Vec3 RestPosition() const { return rest_; }
    void SetRestPosition(const Vec3& p) { rest_ = p; }

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    Vec3 rest_;
};

}  // namespace lb

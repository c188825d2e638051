// A simple timed jitter of an object's local position, shared by every instance of a scene,
// and the component that starts one when it starts (put on projectile templates).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class CameraShake : public Component {
public:
    LB_COMPONENT(CameraShake)
    static constexpr float kInitialAmount = 0.7f;
    /// The jitter every CameraShake of one scene plays.
    struct Shared {
        float shakeDuration = 0;  ///< time the jitter still runs
        float shakeAmount = kInitialAmount;  ///< jitter radius
    };
    static Shared& Of(Scene& scene);

    GameObject* camTransform = nullptr;  ///< what is jittered; the own object by default
    float decreaseFactor = 1.0f;
    Vec3 originalPos;

    void Load(const ContentReader& r) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

class CameraShakeCaller : public Component {
public:
    LB_COMPONENT(CameraShakeCaller)
    float ProjectileShakeDuration = 0.08f;
    float ProjectileShakeAmount = 0.1f;

    void Load(const ContentReader& r) override;
    void Start() override;
};

}  // namespace lb

// A simple timed jitter of an object's local position, shared by every instance,
// and the component that starts one when it starts (put on projectile templates).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class CameraShake : public Component {
public:
    LB_COMPONENT(CameraShake)
    /// Time the jitter still runs, shared by all instances.
    static float shakeDuration;
    /// Jitter radius, shared by all instances.
    static float shakeAmount;
    static constexpr float kInitialAmount = 0.7f;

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

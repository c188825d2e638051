/*
 * Jitters a local position by random offsets whose remaining time and radius are shared across the
 * scene. CameraShakeCaller writes both values when it starts; CameraShake::Update reads them,
 * applies an offset and counts both down. Offsets are taken from the position captured in
 * OnEnable, so they do not add up.
 */
#include "combat/camera_shake.h"

#include <cmath>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace lb {

LB_REGISTER_COMPONENT(CameraShake);
LB_REGISTER_COMPONENT(CameraShakeCaller);

CameraShake::Shared& CameraShake::Of(Scene& scene) { return scene.Owned<Shared>(); }

namespace {
Vec3 InsideUnitSphere(Random& rng) {
    // Draws from the enclosing cube and retries until the point lies in the sphere: (0.9, 0.9, 0)
    // has squared length 1.62 and is rejected. This keeps the spread even.
    for (;;) {
        Vec3 p{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}
}  // namespace

void CameraShake::Load(const ContentReader& r) {
    camTransform = r.ObjectAt("camTransform");
    decreaseFactor = r.Float("decreaseFactor", decreaseFactor);
}

void CameraShake::Awake() {
    if (!camTransform) camTransform = gameObject();
}

void CameraShake::OnEnable() {
    if (camTransform) originalPos = camTransform->transform().LocalPosition();
}

void CameraShake::Update() {
    if (!camTransform) return;
    const float dt = scene().time.DeltaTime();
    // These are references, so the countdown below changes the shared state itself.
    auto& [shakeDuration, shakeAmount] = Of(scene());
    if (shakeDuration > 0) {
        camTransform->transform().SetLocalPosition(originalPos + InsideUnitSphere(scene().random) * shakeAmount);
        shakeDuration -= dt * decreaseFactor;
    }
    // The object returns to its place when the radius runs out, not the duration. From 0.08 and
    // 0.1 at factor 1, jitter lasts about 0.08 s and the last offset holds for about 0.02 s more.
    if (shakeAmount > 0) {
        shakeAmount -= dt * decreaseFactor;
    } else {
        shakeAmount = 0;
        shakeDuration = 0;
        camTransform->transform().SetLocalPosition(originalPos);
    }
}

void CameraShakeCaller::Load(const ContentReader& r) {
    ProjectileShakeDuration = r.Float("ProjectileShakeDuration", ProjectileShakeDuration);
    ProjectileShakeAmount = r.Float("ProjectileShakeAmount", ProjectileShakeAmount);
}

void CameraShakeCaller::Start() {
    CameraShake::Shared& shake = CameraShake::Of(scene());
    // Replaces the current values instead of adding to them, so the newest caller sets the
    // strength.
    shake.shakeDuration = ProjectileShakeDuration;
    shake.shakeAmount = ProjectileShakeAmount;
}

}  // namespace lb

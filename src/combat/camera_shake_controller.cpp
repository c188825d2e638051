/*
 * Moves the camera through its Rigidbody, using kicks, a spring and a turning torque. AddShake
 * changes the velocity at once; FixedUpdate then pulls the body back to rest_ and turns it towards
 * +x. Start finds the body and captures rest_, which SetRestPosition may move later. Without a
 * Rigidbody, both do nothing. Awake keeps one instance per scene.
 */
#include "combat/camera_shake_controller.h"

#include <vector>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "screens/placeholders.h"

namespace lb {

LB_REGISTER_COMPONENT(CameraShakeController);

namespace {
/// True while the menu's demonstration shows (its visualObject is up).
template <class M>
bool DemonstrationVisible(const M* menu) {
    if (!menu) return false;
    // Decided at compile time: a menu type without a visualObject member still compiles and is
    // judged by its own active state.
    if constexpr (requires(const M* m) { m->visualObject; }) {
        return menu->visualObject && menu->visualObject->activeInHierarchy();
    } else {
        return menu->isActiveAndEnabled();
    }
}
}  // namespace

CameraShakeController* CameraShakeController::Instance(Scene& scene) {
    return scene.LiveSingleInstanceOf<CameraShakeController>();
}

void CameraShakeController::Load(const ContentReader& r) {
    menuVisualEffect = r.Has("menuVisualEffect") ? r.ComponentAt<MenuVisualEffectController>("menuVisualEffect") : nullptr;
    positionSpring = r.Float("positionSpring", positionSpring);
    positionDamping = r.Float("positionDamping", positionDamping);
    if (positionSpring < 0 || positionDamping < 0) r.Fail("positionSpring", "spring and damping cannot be negative");
}

void CameraShakeController::Awake() {
    // The first live instance wins and a later one destroys its whole object. One already being
    // destroyed does not count, so its replacement can take over.
    if (CameraShakeController* other = Instance(scene()); other && other != this && !other->IsDestroying()) {
        scene().Destroy(gameObject());
        return;
    }
    scene().SetSingleInstanceOf<CameraShakeController>(this);
}

void CameraShakeController::OnDestroy() {
    scene().ForgetSingleInstanceOf<CameraShakeController>(this);
}

void CameraShakeController::Start() {
    rig = gameObject()->GetComponent<Rigidbody>();
    if (rig) rig->SetMaxAngularVelocity(kMaxAngularVelocity);
    rest_ = transform().Position();
}

void CameraShakeController::AddShake(const Vec3& direction) {
    if (!rig || DemonstrationVisible(menuVisualEffect)) return;
    Vec3 v = direction * kDirectionScale;
    // The length is taken before x is dropped. A direction of (3, 4, 0) scales to (0.15, 0.2, 0)
    // with length 0.25, and the kick becomes (0, 0.25, 0).
    const float len = v.Magnitude();
    // Only the part in the play plane moves the camera, with the length of the whole.
    Vec3 inPlane{0, v.y, v.z};
    // A kick purely along x has no direction in the plane to normalise.
    if (inPlane.SqrMagnitude() < 1e-12f) return;
    v = inPlane.Normalized() * len;
    const float s = rig->Velocity().Magnitude();
    // Kicks weaken while the camera already moves, so rapid shakes do not pile up: up to speed 0.1
    // the factor is 1, at 0.5 it is 0.2.
    const float factor = s * 10.0f <= 1.0f ? 1.0f : 1.0f / (s * 10.0f);
    rig->AddForce(v * factor * kKick, ForceMode::VelocityChange);
}

void CameraShakeController::FixedUpdate() {
    if (!rig) return;
    const float dt = scene().time.fixedDeltaTime;
    // In slow motion each physics step removes 5 % of the speed, which leaves about 60 % after ten
    // steps.
    if (scene().time.timeScale < 1.0f) {
        rig->SetVelocity(rig->Velocity() * kSlowMotionDamping);
        rig->SetAngularVelocity(rig->AngularVelocity() * kSlowMotionDamping);
    }
    const Vec3 forward = transform().Forward();
    const float angle = Vec3::Angle(forward, Vec3::Right());
    // Below a hundredth of a degree it already looks straight; leaves float noise alone.
    if (angle > 0.01f) {
        // The cross product is the axis that turns forward towards +x, so the torque shrinks as
        // the two line up.
        Vec3 axis = Vec3::Cross(forward, Vec3::Right());
        rig->AddTorque(axis * angle * kTurnBack * dt, ForceMode::Acceleration);
    }
    // At the defaults, 0.1 away from rest pulls with 22, and a speed of 1 is braked with 18.
    // Critical damping for a spring of 220 would be about 29.7, so raising positionDamping to that
    // removes the wobble.
    const Vec3 pull = (rest_ - rig->Position()) * positionSpring - rig->Velocity() * positionDamping;
    rig->AddForce(pull, ForceMode::Acceleration);
}

}  // namespace lb

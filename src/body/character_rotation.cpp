#include "body/character_rotation.h"

#include <cmath>

#include "body/template_refs.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterRotation);

void CharacterRotation::Load(const ContentReader& r) {
    rotationForce = r.RequireFloat("rotationForce");
    hip = body::RequireComponent<Rigidbody>(r, "hip");
    headSlot = body::RequireObject(r, "headSlot");
}

void CharacterRotation::Update() {
    if (headSlot) headSlot->transform().SetLocalScale(lookingRight ? Vec3{1, 1, 1} : Vec3{-1, 1, 1});
    if (!hip) return;
    const Transform& t = hip->transform();
    targetPosition = t.Position() + Vec3::Forward() * (lookingRight ? kTargetDistance : -kTargetDistance);
    Vec3 p = t.InverseTransformPoint(targetPosition);
    // The torque vanishes with the target straight ahead, which is also where a body kept exactly
    // in the plane sits when it is told to face the other way; nothing would ever start the turn.
    // Nudge it so the turn goes through facing the camera (world -x).
    if (p.z > 0 && std::fabs(p.x) < 1e-3f * kTargetDistance) {
        float fz = t.Forward().z;
        p.x = (fz >= 0 ? 1.0f : -1.0f) * 1e-2f * kTargetDistance;
    }
    const float dt = scene().time.DeltaTime();
    hip->AddTorque(Vec3::Up() * (-p.x * dt * rotationForce), ForceMode::Acceleration);
}

}  // namespace lb

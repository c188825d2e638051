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
    // The torque vanishes with the target straight ahead, which is exactly where a body kept in the
    // plane sits when told to face the other way: nothing would ever start the turn. Near dead ahead
    // push as if the target were a little off to the side, turning through facing the camera (-x).
    const float kick = kDeadAheadKick * kTargetDistance;
    if (p.z > 0 && std::fabs(p.x) < kick) p.x = t.Forward().z >= 0 ? kick : -kick;
    const float dt = scene().time.DeltaTime();
    hip->AddTorque(Vec3::Up() * (-p.x * dt * rotationForce), ForceMode::Acceleration);
}

}  // namespace lb

/*
 * Nudges a stickman sideways through one knee, according to how its legs lean. Update acts only
 * while isFallen is above zero and isGrounded is set; StayBalanced then sums the lean of both legs
 * and pushes the knee on the more upright side.
 */
#include "body/character_balance.h"

#include "body/character_information.h"
#include "body/template_refs.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterBalance);

void CharacterBalance::Load(const ContentReader& r) {
    info = body::ComponentOrRoot<CharacterInformation>(r, "info");
    leftKnee = body::RequireComponent<Rigidbody>(r, "leftKnee");
    rightKnee = body::RequireComponent<Rigidbody>(r, "rightKnee");
    leftLeg = body::OptionalComponent<Rigidbody>(r, "leftLeg");
    rightLeg = body::OptionalComponent<Rigidbody>(r, "rightLeg");
    balanceForce = r.Float("balanceForce", balanceForce);
}

void CharacterBalance::Update() {
    if (info && info->isFallen > 0 && info->isGrounded) StayBalanced();
}

void CharacterBalance::StayBalanced() {
    if (!leftLeg && !rightLeg) return;
    // A missing leg counts as standing straight up.
    Vec3 l = leftLeg ? leftLeg->transform().Up() : Vec3::Up();
    Vec3 r = rightLeg ? rightLeg->transform().Up() : Vec3::Up();
    // On a tie the right knee is taken.
    Rigidbody* knee = Vec3::Angle(l, Vec3::Up()) < Vec3::Angle(r, Vec3::Up()) ? leftKnee : rightKnee;
    if (!knee) return;
    const float dt = scene().time.DeltaTime();
    // Leans add up and opposite ones cancel: l.x = 0.3 with r.x = -0.3 gives no push along x. The
    // y part stays 0, so the knee is never lifted.
    Vec3 push{(l.x + r.x) * kBalancePush, 0, (l.z + r.z) * kBalancePush};
    knee->AddForce(push * (balanceForce * dt), ForceMode::Acceleration);
}

}  // namespace lb

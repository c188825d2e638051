/*
 * Applies the vertical forces that keep a ragdoll upright, once per physics step. Start collects
 * the bodies, then FixedUpdate sets the knee forces, advances the airborne timer in gravity, and
 * calls ApplyGravity and, on the ground, Stand. The timer must be updated before ApplyGravity,
 * which scales its pull by it. Flags and distances come from the shared CharacterInformation.
 */
#include "body/character_standing.h"

#include "body/character_information.h"
#include "body/template_refs.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterStanding);

void CharacterStanding::Load(const ContentReader& r) {
    rigToLift = body::RequireComponent<Rigidbody>(r, "rigToLift");
    if (!r.Has("standForceCurve")) r.Fail("standForceCurve", "missing: expected [[distance, lift], ...]");
    standForceCurve = r.Curve("standForceCurve");
    standForceMultiplier = r.Float("standForceMultiplier", standForceMultiplier);
    gravityForceMultiplayer = r.Float("gravityForceMultiplayer", gravityForceMultiplayer);
    // Falls back to the gravityForceMultiplayer just read, so this line must come after it;
    // without the key, jumps and falls get the same pull.
    jumpGravityForceMultiplier = r.Float("jumpGravityForceMultiplier", gravityForceMultiplayer);
    useGravity = r.Bool("useGravity", useGravity);
    leftKneeForce = body::OptionalComponent<ConstantForce>(r, "leftKneeForce");
    rightKneeForce = body::OptionalComponent<ConstantForce>(r, "rightKneeForce");
    info = body::ComponentOrRoot<CharacterInformation>(r, "info");
}

void CharacterStanding::Start() { rigs = gameObject()->GetComponentsInChildren<Rigidbody>(true); }

void CharacterStanding::FixedUpdate() {
    if (!info || info->freeze) return;
    if (scene().time.timeScale < kPausedTimeScale) return;
    if (leftKneeForce && rightKneeForce) {
        bool on = info->sinceGrounded < kKneeForceGrace && info->isFallen > 0;
        leftKneeForce->SetEnabled(on);
        rightKneeForce->SetEnabled(on);
    }
    // Grounded or with useGravity off, the timer is zero, and so is the pull computed from it.
    if (!info->isGrounded && useGravity) gravity += scene().time.fixedDeltaTime;
    else gravity = 0;
    // Ground contact alone does not end a jump: the lock time must also have passed, or a contact
    // lingering from take-off would clear the flag at once.
    if (info->isGrounded && info->sinceJumped > CharacterInformation::kGroundLockAfterJump) inJump = false;
    if (info->isFallen > 0) {
        ApplyGravity();
        if (info->isGrounded) Stand();
    }
}

void CharacterStanding::ApplyGravity() {
    const float step = scene().time.fixedDeltaTime;
    // With a step of 0.02, 0.5 s in the air and a multiplier of 100, the added acceleration is
    // 0.02 * 0.5 * 100 = 1 downwards.
    const Vec3 pull = Vec3::Down() * (step * gravity * (inJump ? jumpGravityForceMultiplier : gravityForceMultiplayer));
    for (Rigidbody* rb : rigs) {
        GameObject* parent = rb->gameObject()->Parent();
        // The tag is looked for on the parent, not on the body itself.
        if (parent && parent->CompareTag(kIgnoreTag)) continue;
        rb->AddForce(pull, ForceMode::Acceleration);
    }
}

void CharacterStanding::Stand() {
    if (!rigToLift || !info) return;
    const float step = scene().time.fixedDeltaTime;
    // A curve value of 2 with multiplier 50 gives 100; a speed of 0.5 adds 50, so 150 before the
    // step is applied.
    float lift = standForceCurve.Evaluate(info->shortestDistanceFromHeadToGround) * standForceMultiplier +
                 kSpeedLift * rigToLift->Velocity().Magnitude();
    rigToLift->AddForce({0, lift * step, 0}, ForceMode::Acceleration);
}

}  // namespace lb

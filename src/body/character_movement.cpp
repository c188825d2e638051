/*
 * Turns run, jump and sit requests into accelerations and velocity changes on the stickman's
 * rigidbodies. Start collects the bodies that Move and Jump loop over, so before it those loops do
 * nothing. A jump also informs the standing component and uses up the wall normal held in the
 * shared character state, which decides whether the jump leaves a wall or goes straight up.
 */
#include "body/character_movement.h"

#include "body/body_links.h"
#include "body/character_information.h"
#include "body/character_particles.h"
#include "body/character_rotation.h"
#include "body/character_standing.h"
#include "body/template_refs.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterMovement);

void CharacterMovement::Load(const ContentReader& r) {
    rigsToMove = body::RequireComponent<Rigidbody>(r, "rigsToMove");
    rigsToDown = r.ComponentsAt<Rigidbody>("rigsToDown");
    forceMultiplier = r.RequireFloat("forceMultiplier");
    jumpForceMultiplier = r.RequireFloat("jumpForceMultiplier");
    jumpTime = r.Float("jumpTime", jumpTime);
    standing = body::ComponentOrRoot<CharacterStanding>(r, "standing");
    info = body::ComponentOrRoot<CharacterInformation>(r, "info");
}

void CharacterMovement::Start() {
    GameObject* root = info ? info->gameObject() : gameObject()->Root();
    rigidbodies = root->GetComponentsInChildren<Rigidbody>(true);
    rotation = gameObject()->GetComponent<CharacterRotation>();
}

void CharacterMovement::Move(float direction) {
    if (!info) return;
    if (body::SincePunch(*info) < kPunchLock) return;
    // Running towards -z counts as looking right. The punch lock returns before this, so a locked
    // stickman does not change sides either.
    if (rotation) rotation->lookingRight = direction < 0;
    // Zero counts as positive, so a call with no direction still runs towards +z.
    const float s = direction >= 0 ? 1.0f : -1.0f;
    const float t = scene().time.DeltaTime();
    const float outfit = info->activeOutfit ? static_cast<float>(info->activeOutfit->speedModifier) : 0.0f;
    // The outfit's speed modifier is a percentage: 20 multiplies the push by 1.2 and -20 by 0.8.
    const Vec3 run = Vec3::Forward() * (s * forceMultiplier * t * (1 + outfit / 100.0f));
    for (Rigidbody* rb : rigidbodies) rb->AddForce(run, ForceMode::Acceleration);
    if (rigsToMove) rigsToMove->AddForce(Vec3::Forward() * (s * kExtraPush * t), ForceMode::Acceleration);
}

void CharacterMovement::Jump(bool force, bool forceWallJump) {
    if (!info) return;
    const float j = jumpForceMultiplier;
    const Vec3 n = info->wallNormal;
    info->PlayJump();
    if (standing) {
        standing->gravity = jumpTime * 0.5f;
        standing->inJump = true;
    }
    if (info->characterParticles && info->mainRig) info->characterParticles->PlayJumpEffect(info->mainRig->Position());

    // With a jumpForceMultiplier of 10, a plain jump rises at 10, and off a wall it gets 3.5 along
    // the normal and 8.5 up. Forced jumps get 0.3 of that: 3 up, or 1.05 and 2.55 with
    // forceWallJump, which has no effect unless force is set.
    Vec3 change;
    if (!force) change = n != Vec3::Zero() ? n * (j * kWallJumpAway) + Vec3::Up() * (j * kWallJumpUp) : Vec3::Up() * j;
    else if (forceWallJump) change = n * (kForcedJump * j * kWallJumpAway) + Vec3::Up() * (kForcedJump * j * kWallJumpUp);
    else change = Vec3::Up() * (kForcedJump * j);
    // Every part leaves with the same velocity change, whatever vertical speed it had.
    for (Rigidbody* rb : rigidbodies) {
        Vec3 v = rb->Velocity();
        v.y = 0;
        rb->SetVelocity(v + change);
    }
    // The wall is spent, so the next unforced jump goes straight up unless a new normal has been
    // set.
    info->wallNormal = Vec3::Zero();
    body::ShakeCamera(scene(), Vec3::Down());
}

void CharacterMovement::Sit() {
    // Adds to the current velocity on each call, so repeated calls build up: a multiplier of 10
    // gives 8.5 downwards each time.
    for (Rigidbody* rb : rigsToDown) rb->AddForce(Vec3::Down() * (jumpForceMultiplier * kSitDown), ForceMode::VelocityChange);
}

}  // namespace lb

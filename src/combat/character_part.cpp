/*
 * Passes hits on one limb to the stickman's shared CharacterHealth, adding whether the limb is the
 * head, and applies the push to the limb's own body. Start must have run first, since it finds the
 * shared components in the parents. Collisions take one of two paths: a border hurts, and a free
 * weapon is picked up.
 */
#include "combat/character_part.h"

#include "body/character_information.h"
#include "body/character_particles.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/weapon.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterPart);

void CharacterPart::Load(const ContentReader& r) { isHead = r.Bool("isHead", false); }

void CharacterPart::Start() {
    fighting = gameObject()->GetComponentInParent<CharacterFighting>();
    health = gameObject()->GetComponentInParent<CharacterHealth>();
    rig = gameObject()->GetComponent<Rigidbody>();
    if (rig) rig->SetMaxAngularVelocity(kMaxAngularVelocity);
}

void CharacterPart::TakeDamage(float damage, CharacterInformation* attacker, const Vec3& force) {
    // Health goes first, so on a lethal hit the ragdoll is already limp when the push arrives.
    if (health) health->TakeDamage(damage, attacker, isHead);
    // The push does not depend on whether the damage counted; forces of length 1 or less are
    // ignored.
    if (force.Magnitude() > 1) {
        if (rig) rig->AddForce(force, ForceMode::Impulse);
        if (health && health->info && health->info->characterParticles)
            health->info->characterParticles->PlayTakeDamageEffect(transform().Position(), force);
    }
}

void CharacterPart::OnCollisionEnter(const Collision& c) {
    if (!health || !c.gameObject) return;
    CharacterInformation* hub = health->info;
    if (!hub || !hub->isAlive) return;
    if (c.gameObject->CompareTag("KillOnTouch")) {
        // The null attacker leaves the kill to the last enemy who hit within the credit window.
        health->TakeDamage(kBorderDamage, nullptr, false);
        const std::string& n = c.gameObject->name;
        float angle = 0;
        // The border's object name picks the effect's angle: "Top" gives 90. Another name still
        // hurts but shows no effect.
        if (n == "Left") angle = 180;
        else if (n == "Right") angle = 0;
        else if (n == "Top") angle = 90;
        else if (n == "Bottom") angle = -90;
        else return;
        if (hub->characterParticles && !c.contacts.empty())
            hub->characterParticles->PlayFalloutEffect(c.contacts[0].point, Quat::Euler(angle, 0, 0));
        return;
    }
    Rigidbody* otherBody = c.rigidbody;
    Weapon* weapon = otherBody ? otherBody->gameObject()->GetComponent<Weapon>() : nullptr;
    if (weapon && fighting && !fighting->hasWeapon() && !weapon->owner) fighting->PickupWeapon(weapon, false);
}

}  // namespace lb

/*
 * Turns a limb's collisions during a swing into damage, or into an early end of the swing.
 * CharacterFighting opens the swing through isSetPunch, and this component writes stopHit and
 * sincePunch back to it.
 */
#include "combat/character_punch.h"

#include "body/character_information.h"
#include "combat/character_fighting.h"
#include "combat/character_part.h"
#include "combat/combat_links.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterPunch);

void CharacterPunch::Load(const ContentReader& r) {
    forceMultiplier = r.Float("forceMultiplier", forceMultiplier);
    aimHelper = combat::ReadAimHelper(r);
}

void CharacterPunch::Awake() {
    fighting = gameObject()->GetComponentInParent<CharacterFighting>();
    info = gameObject()->GetComponentInParent<CharacterInformation>();
}

void CharacterPunch::OnCollisionEnter(const Collision& c) {
    if (c.relativeVelocity.Magnitude() < kMinImpactSpeed) return;
    if (!fighting || !info) return;
    // Short swings strike only early in their run; swings longer than a second only while swinging.
    const float punchTime = fighting->punchTime;
    // With punchTime 0.3 the blow counts up to 0.2 s after the swing began; with 1.5 it needs
    // isSwinging instead. At exactly 1 both tests pass and isSetPunch alone decides.
    bool live = isSetPunch && (fighting->sincePunch <= kEarlyWindow || punchTime >= kLongSwing) &&
                (punchTime <= kLongSwing || fighting->isSwinging);
    if (!live) return;
    if (!c.rigidbody) {
        // Scenery stops the swing and restarts the punch interval from the impact.
        fighting->stopHit = true;
        fighting->sincePunch = 0;
        return;
    }
    if (!info->isAlive) return;
    if (auto* part = c.rigidbody->gameObject()->GetComponent<CharacterPart>()) {
        // The limb's own helper takes precedence over the stickman's.
        const AimHelper* aim = aimHelper ? aimHelper : fighting->aimHelper;
        Vec3 dir = combat::ReadAim(aim, info).direction;
        // With a multiplier of 1 the push is 15 * 75 = 1125 along the aim, whatever the impact
        // speed.
        part->TakeDamage(kDamage, info, dir * (forceMultiplier * kPush));
    }
}

}  // namespace lb

/*
 * Moves the stickman's emitters to where something happened, turns those that have a direction,
 * and starts them. Each effect is a single emitter that is reused, so playing it again moves the
 * same one. Every play method does nothing when its emitter is null. The immortality effect
 * differs: it is played where it already is and runs until it is stopped explicitly.
 */
#include "body/character_particles.h"

#include "body/template_refs.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/render/components.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterParticles);

void CharacterParticles::Load(const ContentReader& r) {
    fallOutEffect = body::RequireComponent<ParticleEmitter>(r, "fallOutEffect");
    jumpEffect = body::RequireComponent<ParticleEmitter>(r, "jumpEffect");
    punchEffect = body::RequireComponent<ParticleEmitter>(r, "punchEffect");
    takeDamageEffect = body::RequireComponent<ParticleEmitter>(r, "takeDamageEffect");
    healEffect = body::RequireComponent<ParticleEmitter>(r, "healEffect");
    immoEffect = body::RequireComponent<ParticleEmitter>(r, "immoEffect");
    freezeEffect = body::RequireComponent<ParticleEmitter>(r, "freezeEffect");
}

namespace {
void PlayAt(ParticleEmitter* e, const Vec3& position) {
    if (!e) return;
    // Placed before playing, so emission begins at the new spot and not at the previous one. The
    // rotation is left as it was.
    e->transform().SetPosition(position);
    e->Play();
}
}  // namespace

// Recolours just these two emitters; the others keep their own start colours.
void CharacterParticles::SetParticleColors(const Color& c) {
    if (fallOutEffect) fallOutEffect->startColor = c;
    if (takeDamageEffect) takeDamageEffect->startColor = c;
}

void CharacterParticles::PlayHealthEffect(const Vec3& position) { PlayAt(healEffect, position); }
void CharacterParticles::PlayJumpEffect(const Vec3& position) { PlayAt(jumpEffect, position); }
void CharacterParticles::PlayFreezeEffect(const Vec3& position) { PlayAt(freezeEffect, position); }

void CharacterParticles::PlayFalloutEffect(const Vec3& position, const Vec3& euler) {
    // Converted to a quaternion so that both overloads share one path, including its null check.
    PlayFalloutEffect(position, Quat::Euler(euler));
}

void CharacterParticles::PlayFalloutEffect(const Vec3& position, const Quat& rotation) {
    if (!fallOutEffect) return;
    fallOutEffect->transform().SetPosition(position);
    fallOutEffect->transform().SetRotation(rotation);
    fallOutEffect->Play();
}

// The direction may have any length, since it is normalised first: from the origin, (0, 0, 2)
// makes the effect look at (0, 0, 5).
void CharacterParticles::PlayTakeDamageEffect(const Vec3& position, const Vec3& direction) {
    if (!takeDamageEffect) return;
    Transform& t = takeDamageEffect->transform();
    t.SetPosition(position);
    // A zero direction leaves the effect looking where it looked.
    t.LookAt(position + direction.Normalized() * kLookDistance);
    takeDamageEffect->Play();
}

void CharacterParticles::PlayPunchEffect(const Vec3& position, const Vec3& target) {
    if (!punchEffect) return;
    Transform& t = punchEffect->transform();
    // Has to come before LookAt, which turns the emitter from where it stands. Here the target is
    // a point in the world, not a direction as in the hit effect.
    t.SetPosition(position);
    t.LookAt(target);
    punchEffect->Play();
}

void CharacterParticles::PlayImmoEffect() {
    if (immoEffect) immoEffect->Play();
}

void CharacterParticles::StopImmoEffect() {
    if (immoEffect) immoEffect->Stop();
}

}  // namespace lb

/*
 * Gathers one stickman's bodies and sibling components, then keeps the shared state that other
 * body components read. Each frame Update advances the timers and rebuilds the grounded flag,
 * landing point and head distance from the checkers collected in Start. Colour, hit, heal and
 * immortality requests are handed on to the renderer, particles and health, and each of these is
 * skipped when absent. Freezing walks the body list that Awake fills, so it reaches no body before
 * Awake has run.
 */
#include "body/character_information.h"

#include "body/body_links.h"
#include "body/character_movement.h"
#include "body/character_particles.h"
#include "body/character_renderer.h"
#include "body/part_check_collision.h"
#include "body/template_refs.h"
#include "combat/character_health.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/ui/tween.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterInformation);

void CharacterInformation::Load(const ContentReader& r) {
    headTransform = body::RequireObject(r, "headTransform");
    mainRig = body::RequireComponent<Rigidbody>(r, "mainRig");
    holderRig = body::RequireComponent<Rigidbody>(r, "holderRig");
    characterRenderer = body::ComponentOrRoot<CharacterRenderer>(r, "characterRenderer");
    characterHealth = body::ComponentOrRoot<CharacterHealth>(r, "characterHealth");
    characterParticles = body::ComponentOrRoot<CharacterParticles>(r, "characterParticles");
    characterMovement = body::OptionalComponent<CharacterMovement>(r, "characterMovement");
    // Without an explicit reference the component on this same object is used, and the pointer can
    // still end up null.
    if (!characterMovement) characterMovement = gameObject()->GetComponent<CharacterMovement>();
    tweener = body::OptionalComponent<TweenPosition>(r, "tweener");
    isDemo = r.Bool("isDemo", false);
    startFrozen = r.Bool("startFrozen", false);
    gethit = r.String("gethit");
    jump = r.String("jump");
    pickup = r.String("pickup");
    swing = r.String("swing");
    die = r.String("die");
    OutfitSet = r.ObjectsAt("OutfitSet");
}

void CharacterInformation::Awake() {
    source = body::AddSoundSource(*gameObject());
    // Cleared first, so a repeated Awake would not list a body twice.
    rigidbodies.clear();
    for (Rigidbody* rb : gameObject()->GetComponentsInChildren<Rigidbody>(true)) rigidbodies.emplace_back(rb);
    aimHelper = body::FindAimHelper(*gameObject());
    // Has to follow the collection above: on an empty list Freeze would set the flag and hold
    // nothing still.
    if (startFrozen) Freeze(true);
}

void CharacterInformation::Start() {
    groundCheckers = gameObject()->GetComponentsInChildren<PartCheckCollision>(true);
    for (auto& rb : rigidbodies)
        if (rb) rb->SetMaxAngularVelocity(kMaxAngularVelocity);
}

void CharacterInformation::Update() {
    float dt = scene().time.DeltaTime();
    // Pinned again on every dead frame before dt is added, so after a 0.02 s frame the timer reads
    // -9.98 and does not creep up towards zero.
    if (!isAlive) isFallen = kDeadFallen;
    // Runs before sinceJumped grows, so the lock after a jump is judged on the time reached in the
    // previous frame.
    CheckIfGrounded();
    isFallen += dt;
    sinceJumped += dt;
    sinceWall += dt;
    if (isGrounded) sinceGrounded = 0;
    else sinceGrounded += dt;
    // Reported every frame, alive or not, scaled by the frame's length so the mission does not
    // depend on the frame rate (at 60 fps one frame adds speed / 250).
    if (mainRig)
        body::ReportRunProgress(scene(), *this, mainRig->Velocity().Magnitude() / kRunMissionSpeed * dt * kRunMissionFrameRate);
}

// Starts from ungrounded each time. When no checker touches ground, the distance and landPosition
// keep their last values, so they describe the latest contact and not necessarily a current one.
void CharacterInformation::CheckIfGrounded() {
    isGrounded = false;
    if (!headTransform) return;
    const Vec3 head = headTransform->transform().Position();
    for (PartCheckCollision* checker : groundCheckers) {
        if (!checker || !checker->isGrounded) continue;
        // Distances of 1.8, 1.2 and 1.5 in list order end at 1.2 once the lock is over, but at 1.5
        // within it.
        float d = Vec3::Distance(head, checker->collisionPosition);
        // Within the lock after a jump the hub stays ungrounded, so every grounded checker overwrites
        // the distance and the last one wins; afterwards the nearest (first on ties) is kept.
        if (d < shortestDistanceFromHeadToGround || !isGrounded) {
            shortestDistanceFromHeadToGround = d;
            landPosition = checker->collisionPosition;
        }
        // Set after the comparison, so the first grounded checker of a frame replaces the distance
        // left from earlier frames even when its own is larger.
        if (sinceJumped > kGroundLockAfterJump) isGrounded = true;
    }
}

void CharacterInformation::PlayClip(const std::string& clip) {
    if (menuVisual && !body::MenuLetsPlay(menuVisual.Get())) return;
    if (!body::SoundOptionOn(scene())) return;
    body::PlayOnSource(source, clip, 1.0f);
}

void CharacterInformation::SetColor(const Color& c) {
    // Passing true makes this the base colour, the one a hit flash fades back to.
    if (characterRenderer) characterRenderer->SetColor(c, true);
    if (characterParticles) characterParticles->SetParticleColors(c);
}

void CharacterInformation::SetOutFit(const OutfitData& od) {
    // Stored whatever the id, because Move reads its speed modifier. An id outside OutfitSet
    // switches every outfit object off.
    activeOutfit = od;
    for (size_t i = 0; i < OutfitSet.size(); ++i)
        if (OutfitSet[i]) OutfitSet[i]->SetActive(static_cast<int>(i) == od.id);
}

void CharacterInformation::ShowHit() {
    if (characterRenderer) characterRenderer->FlashColorOnHit();
}

// The effect needs both particles and a main body to place it, while the healing itself goes ahead
// without them.
void CharacterInformation::Heal() {
    if (characterParticles && mainRig) characterParticles->PlayHealthEffect(mainRig->Position());
    if (characterHealth) characterHealth->HealStickman();
}

void CharacterInformation::Immortal(float duration) {
    // The earlier routine must be stopped, or it would end the new immortality early: with 5 s
    // granted at 0 s and again at 3 s, damage would return at 5 s instead of 8 s.
    cImmo.Stop();
    cImmo = StartRoutine(coroImmortal(duration));
}

Routine CharacterInformation::coroImmortal(float duration) {
    if (characterParticles) characterParticles->PlayImmoEffect();
    if (characterHealth) characterHealth->CanTakeDamage = false;
    co_await WaitSeconds(duration);
    if (characterParticles) characterParticles->StopImmoEffect();
    if (characterHealth) characterHealth->CanTakeDamage = true;
}

namespace {
void SetShapesEnabled(Rigidbody& rb, bool on) {
    for (Collider* c : rb.gameObject()->GetComponents<Collider>()) c->SetEnabled(on);
}
}  // namespace

// The flag matters beyond this class: the ragdoll applies its stand pose only while it is set.
// Passing false also switches off the colliders on each body's own object.
void CharacterInformation::Freeze(bool enableCollider) {
    freeze = true;
    for (auto& ref : rigidbodies) {
        Rigidbody* rb = ref.Get();
        if (!rb) continue;
        rb->SetKinematic(true);
        SetShapesEnabled(*rb, enableCollider);
    }
}

void CharacterInformation::DeFreeze() {
    freeze = false;
    for (auto& ref : rigidbodies) {
        Rigidbody* rb = ref.Get();
        if (!rb) continue;
        rb->SetKinematic(false);
        // Colliders come back on whatever was passed to Freeze, so any that were disabled before
        // the freeze are enabled too.
        SetShapesEnabled(*rb, true);
    }
}

}  // namespace lb

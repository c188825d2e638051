/*
 * Applies a one-time blast to whatever a physics sphere query finds, and runs the crates that set
 * such a blast off. Explode reads damager, damage and radius during the call, so they must be set
 * before it. A crate caught in the sweep blows at once and calls Explode on its own child, so a
 * chain runs as nested calls within the first blast; the crate's blown_ and the explosion's
 * exploded_ flags bring it to an end.
 */
#include "combat/explosion.h"

#include <vector>

#include "body/character_information.h"
#include "combat/character_part.h"
#include "combat/combat_links.h"
#include "platform/audio/audio_source.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"

namespace lb {

LB_REGISTER_COMPONENT(Explosion);
LB_REGISTER_COMPONENT(BombCrate);

namespace {
/// A component on the shape's own object, else on the object of the body it moves with.
template <class T>
T* OnShape(Collider* c) {
    if (T* t = c->gameObject()->GetComponent<T>()) return t;
    Rigidbody* rb = c->AttachedRigidbody();
    return rb ? rb->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

// --- Explosion -------------------------------------------------------------

void Explosion::Load(const ContentReader& r) {
    radius = r.Float("radius", radius);
    // Negated so that NaN is refused as well; the falloff in Explode divides by this value.
    if (!(radius > 0)) r.Fail("radius", "must be greater than 0");
    force = r.Float("force", force);
    damage = r.Float("damage", damage);
    particle = r.Has("particle") ? r.ComponentAt<ParticleEmitter>("particle")
                                 : gameObject()->GetComponent<ParticleEmitter>();
    source = r.Has("source") ? r.ComponentAt<AudioSource>("source") : gameObject()->GetComponent<AudioSource>();
}

void Explosion::Awake() {
    // Fallback for an explosion that has no source yet. The clip is set on the new source alone,
    // so one named in the template keeps its own.
    if (!source) {
        source = gameObject()->AddComponent<AudioSource>();
        source->clip = "explosion";
    }
}

Explosion* Explosion::Below(const GameObject* g) {
    for (GameObject* ch : g->Children())
        if (Explosion* e = ch->GetComponentInChildren<Explosion>(true)) return e;
    return nullptr;
}

void Explosion::SetDamager(CharacterInformation* info, float dmg) {
    damager = info;
    damage = dmg;
}

void Explosion::Explode() {
    if (exploded_) return;
    exploded_ = true;
    if (combat::SoundOn(scene()) && source) source->Play();
    // Cut loose so that sound and particles outlive the crate or grenade, which is destroyed right
    // after its blast.
    gameObject()->SetParent(nullptr, true);
    scene().Destroy(gameObject(), kLifetime);
    if (particle) particle->Play();

    const Vec3 centre = transform().Position();
    if (PhysicsWorld* world = PhysicsWorld::Of(scene())) {
        std::vector<Collider*> found = world->OverlapSphere(centre, radius);
        for (Collider* col : found) {
            if (!col) continue;
            if (Rigidbody* rb = col->AttachedRigidbody()) {
                // With force 1000, a mass of 100 gives 100 / 500 = 0.2 and a push of 200; a mass
                // of 2 gives 0.004, raised to 0.01, so 10; from 500 up the push is the full 1000.
                float strength = mathf::Clamp(rb->Mass() / kMassScale, kMinMassFactor, 1.0f) * force;
                rb->AddExplosionForce(strength, centre, radius, kUpwardsModifier, ForceMode::Impulse);
            }
            if (damage > 0) {
                if (CharacterPart* part = OnShape<CharacterPart>(col)) {
                    // Linear falloff; a part beyond the radius gets a negative amount, which is ignored.
                    float d = Vec3::Distance(centre, part->transform().Position());
                    // Distance runs to the part's position, not to its nearest surface. For a
                    // crate's blast (75 damage, radius 6), a part 2 units away takes 75 * 4 / 6 =
                    // 50.
                    part->TakeDamage(damage * (radius - d) / radius, damager.Get(), Vec3::Zero());
                    OnPartHit.Invoke(part);
                }
            }
            // Stands outside the damage test, so a blast that only pushes still sets crates off.
            if (BombCrate* crate = OnShape<BombCrate>(col)) crate->Blow(damager.Get());
        }
    }
    combat::AddCameraShake(scene(), Vec3::Up() * kShake);
}

// --- BombCrate -------------------------------------------------------------

void BombCrate::Load(const ContentReader& r) {
    autoExplode = r.Bool("auto", false);
    explodeAfter = r.Float("explodeAfter", 0);
    if (autoExplode && explodeAfter < 0) r.Fail("explodeAfter", "must not be negative");
}

// Called from both Start and Blow, because a crate can be blown before its Start has run. The flag
// keeps the later call from overwriting values changed in between.
void BombCrate::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    damage = kDamage;
    explode = Explosion::Below(gameObject());
    if (explode) {
        explode->radius = kRadius;
        explode->damage = kDamage;
    }
}

void BombCrate::Start() { SetUp(); }

void BombCrate::Update() {
    if (!autoExplode || blown_) return;
    explodeAfter -= scene().time.DeltaTime();
    if (explodeAfter <= 0) Blow(nullptr);
}

void BombCrate::Blow(CharacterInformation* shooter) {
    // A crate may sit in the overlap list of a blast it has already joined: once only.
    if (blown_) return;
    // Set before the blast: a neighbouring crate's explosion can call Blow on this one again while
    // Explode below is still running.
    blown_ = true;
    SetUp();
    for (Collider* c : gameObject()->GetComponents<Collider>()) c->SetEnabled(false);
    if (Explosion* e = explode) {
        e->SetDamager(shooter, damage);
        e->gameObject()->SetParent(nullptr, true);
        e->Explode();
        scene().Destroy(e->gameObject(), kExplosionLifetime);
    }
    scene().Destroy(gameObject());
}

}  // namespace lb

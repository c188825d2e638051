/*
 * Flies armed projectiles and decides what each contact does. SetBullet has to follow creation, as
 * it supplies shooter, damage and first velocity. From then on a plain bullet renews its velocity
 * every physics step, a bouncing one has its speed restored each frame, and a grenade is left to
 * the physics. Contacts enter through Bullet::OnCollisionEnter, which drops them once the
 * projectile is spent and otherwise hands them to the class's own OnContact; Spend is the common
 * end.
 */
#include "combat/projectiles.h"

#include "body/character_information.h"
#include "combat/character_part.h"
#include "combat/explosion.h"
#include "combat/weapon.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"

namespace lb {

LB_REGISTER_COMPONENT(Bullet);
LB_REGISTER_COMPONENT(BounceBullet);
LB_REGISTER_COMPONENT(Grenade);

namespace {

// The default is also the lowest value accepted: with 1, the first contact already uses up the
// count.
int BounceCount(const ContentReader& r) {
    int n = r.Int("bounceCount", 1);
    if (n < 1) r.Fail("bounceCount", "must be at least 1");
    return n;
}
}  // namespace

// --- Bullet ----------------------------------------------------------------

void Bullet::Load(const ContentReader& r) {
    speed = r.Float("speed", speed);
    if (speed < 0) r.Fail("speed", "must not be negative");
    hitpar = r.Has("hitpar") ? r.ComponentAt<ParticleEmitter>("hitpar") : nullptr;
}

Rigidbody* Bullet::body() const { return gameObject()->GetComponent<Rigidbody>(); }

void Bullet::SetBullet(float dmg, CharacterInformation* by) {
    // On the shooter's own layer it passes through the shooter and whatever it holds.
    if (by && by->mainRig) gameObject()->SetLayerInTree(by->mainRig->gameObject()->layer());
    shooter = by;
    Transform& t = transform();
    Vec3 p = t.Position();
    p.x = 0;
    t.SetPosition(p);
    Vec3 f = t.Forward();
    // The play plane is x = 0. A target with x = 0 takes the sideways part out of the direction
    // without costing speed: forward (0.6, 0, 0.8) becomes (0, 0, 1), and the velocity below is
    // still the full speed.
    t.LookAt({0, p.y + kLookAhead * f.y, p.z + kLookAhead * f.z}, Vec3::Up());
    damage = dmg;
    moveDirection = t.Forward();
    if (Rigidbody* rb = body()) rb->SetVelocity(moveDirection * speed);
}

void Bullet::StepFlight() {
    // Straight and gravity-free, following any turn applied after arming (a fan shot).
    if (Rigidbody* rb = body()) rb->SetVelocity(transform().Forward() * speed);
}

void Bullet::OnCollisionEnter(const Collision& c) {
    if (spent_) return;
    OnContact(c);
}

void Bullet::Spend() {
    if (spent_) return;
    spent_ = true;
    scene().Destroy(gameObject());
}

// Goes through Spend and not Boom, so grenades vanish without exploding.
void Bullet::DestroyAll(Scene& scene) {
    for (Bullet* b : scene.FindObjectsOfType<Bullet>(true)) b->Spend();
}

void Bullet::OnContact(const Collision& c) {
    // Tested ahead of everything else: such an object swallows the bullet with no damage and no
    // hit effect.
    if (c.gameObject && c.gameObject->CompareTag("KillOnTouch")) {
        Spend();
        return;
    }
    if (c.rigidbody) {
        GameObject* other = c.rigidbody->gameObject();
        // Weapons, lying or held, never stop a bullet.
        if (other->GetComponent<Weapon>()) return;
        if (auto* part = other->GetComponent<CharacterPart>()) {
            part->TakeDamage(damage, shooter.Get(), moveDirection * kHitPush);
            OnPartHit.Invoke(part);
            Spend();
            return;
        }
        if (auto* crate = other->GetComponent<BombCrate>()) {
            crate->Blow(shooter.Get());
            Spend();
            return;
        }
    }
    // Body parts and crates have returned above, so the effect is for other obstacles. It is
    // detached first, or it would be destroyed together with the bullet; clearing the pointer
    // gives up the hold on it.
    if (hitpar) {
        GameObject* fx = hitpar->gameObject();
        fx->SetParent(nullptr, true);
        hitpar->Play();
        scene().Destroy(fx, kHitEffectLifetime);
        hitpar = nullptr;
    }
    Spend();
}

// --- BounceBullet ----------------------------------------------------------

void BounceBullet::Load(const ContentReader& r) {
    Bullet::Load(r);
    bounceCount = BounceCount(r);
}

void BounceBullet::LateUpdate() {
    // The physics picks the direction; the speed stays the same.
    if (Rigidbody* rb = body()) {
        Vec3 v = rb->Velocity();
        // Keeps the direction and resets the length: at speed 100, a velocity of (0, 30, 40)
        // becomes (0, 60, 80). A velocity near zero has no usable direction and is left alone.
        if (v.SqrMagnitude() > kEpsilon) rb->SetVelocity(v.Normalized() * speed);
    }
}

void BounceBullet::OnContact(const Collision& c) {
    // Counted before looking at what was hit. With a bounceCount of 3, the first two contacts can
    // do damage and the third just ends the flight, even on a stickman.
    bounceCount -= 1;
    // The contact that uses up the last bounce ends it, harmlessly.
    if (bounceCount <= 0) {
        Spend();
        return;
    }
    if (!c.rigidbody) return;
    GameObject* other = c.rigidbody->gameObject();
    if (auto* part = other->GetComponent<CharacterPart>()) {
        part->TakeDamage(damage, shooter.Get(), transform().Forward() * kHitPush);
        OnPartHit.Invoke(part);
        Spend();
        return;
    }
    // Unlike a plain bullet, this one is not spent on a crate and flies on.
    if (auto* crate = other->GetComponent<BombCrate>()) crate->Blow(shooter.Get());
}

// --- Grenade ---------------------------------------------------------------

void Grenade::Load(const ContentReader& r) {
    Bullet::Load(r);
    bounceCount = BounceCount(r);
    explode = r.Has("explode") ? r.ComponentAt<Explosion>("explode") : Explosion::Below(gameObject());
    if (!explode) r.Fail("explode", "missing: a grenade needs an Explosion below it");
}

void Grenade::OnContact(const Collision& c) {
    if (c.gameObject && c.gameObject->CompareTag("KillOnTouch")) {
        Spend();
        return;
    }
    bounceCount -= 1;
    if (c.rigidbody) {
        // Loose bodies use up bounces but never set it off; a stickman does at once.
        GameObject* other = c.rigidbody->gameObject();
        if (other->GetComponent<CharacterPart>()) Boom();
        else if (auto* crate = other->GetComponent<BombCrate>()) crate->Blow(shooter.Get());
        return;
    }
    // Contacts with loose bodies return above, so the count can pass zero unnoticed. Starting from
    // 2, two such contacts leave 0, and the next fixed obstacle makes it -1 and sets the grenade
    // off.
    if (bounceCount <= 0) Boom();
}

void Grenade::Boom() {
    if (Spent()) return;
    if (Explosion* e = explode) {
        // Cleared before the blast, because Spent() stays false until the end: a Boom called again
        // from inside Explode finds nothing left to explode.
        explode = nullptr;
        e->SetDamager(shooter.Get(), damage);
        e->gameObject()->SetParent(nullptr, true);
        // Passes the blast's hits on as the grenade's own, so listeners need only the projectile.
        // Explode raises them during the call, hence subscribing before it; the explosion outlives
        // the grenade, so the handler holding this must be removed right after.
        e->OnPartHit.Subscribe(this, [this](CharacterPart* p) { OnPartHit.Invoke(p); });
        e->Explode();
        e->OnPartHit.Unsubscribe(this);
        scene().Destroy(e->gameObject(), kExplosionLifetime);
    }
    Spend();
}

}  // namespace lb

// What weapons fire. A Bullet flies straight at constant speed and ends on the
// first body part, crate or obstacle it touches; a BounceBullet keeps its speed
// and bounces a set number of times; a Grenade flies under gravity, bounces and
// explodes. Every hit on a stickman goes through CharacterPart::TakeDamage with
// the shooter as attacker.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace lb {

class CharacterInformation;
class CharacterPart;
class Explosion;
class ParticleEmitter;
class Rigidbody;
class Scene;

class Bullet : public Component {
public:
    LB_COMPONENT(Bullet)
    /// A hit pushes the part along the flight by this impulse per unit of direction.
    static constexpr float kHitPush = 15.0f * 100.0f;
    static constexpr float kHitEffectLifetime = 1.1f;
    /// Arming turns the projectile to look at a point this far along its flattened forward axis.
    static constexpr float kLookAhead = 5.0f;

    float speed = 100;
    Vec3 moveDirection;
    float damage = 0;
    Ref<CharacterInformation> shooter;
    ParticleEmitter* hitpar = nullptr;

    /// Raised with every body part this projectile (or its blast) damages.
    Event<CharacterPart*> OnPartHit;

    /// Arms a fresh projectile: the shooter's layer, flattened into the play plane, its speed.
    void SetBullet(float damage, CharacterInformation* shooter);
    Rigidbody* body() const;
    /// Whether a contact has already ended this projectile (it goes at the end of the frame).
    bool Spent() const { return spent_; }
    /// Removes every projectile still flying in the scene (bullets, bouncing bullets, grenades);
    /// the match clears them between waves and at the end of a match.
    static void DestroyAll(Scene& scene);

    void Load(const ContentReader& r) override;
    void FixedUpdate() final { StepFlight(); }
    void OnCollisionEnter(const Collision& c) final;

protected:
    /// Run each physics step.
    virtual void StepFlight();
    /// Run on each new contact until the projectile is spent.
    virtual void OnContact(const Collision& c);
    /// Destroys the projectile once; later contacts of the same step are ignored.
    void Spend();

private:
    bool spent_ = false;
};

class BounceBullet : public Bullet {
public:
    LB_COMPONENT(BounceBullet)
    int bounceCount = 1;

    void Load(const ContentReader& r) override;
    void LateUpdate() override;

protected:
    void StepFlight() override {}
    void OnContact(const Collision& c) override;
};

class Grenade : public Bullet {
public:
    LB_COMPONENT(Grenade)
    static constexpr float kExplosionLifetime = 4.0f;

    int bounceCount = 1;
    Explosion* explode = nullptr;

    void Boom();
    void Load(const ContentReader& r) override;

protected:
    void StepFlight() override {}
    void OnContact(const Collision& c) override;
};

}  // namespace lb

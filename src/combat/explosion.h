// Blasts and the exploding crate. An Explosion pushes every body in its radius,
// damages stickmen with a linear falloff, sets off crates and shakes the camera.
// A BombCrate explodes when shot, when caught in another blast, or on its own
// timer; crates in each other's reach go off in one chain within the frame.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace lb {

class AudioSource;
class CharacterInformation;
class CharacterPart;
class ParticleEmitter;

class Explosion : public Component {
public:
    LB_COMPONENT(Explosion)
    static constexpr float kLifetime = 5.0f;
    /// The push scales with the body's mass / kMassScale, kept within [kMinMassFactor, 1].
    static constexpr float kMassScale = 500.0f;
    static constexpr float kMinMassFactor = 0.01f;
    static constexpr float kUpwardsModifier = 1.0f;
    static constexpr float kShake = 4.0f;

    Ref<CharacterInformation> damager;
    ParticleEmitter* particle = nullptr;
    AudioSource* source = nullptr;
    float radius = 5;
    float force = 1000;
    float damage = 0;

    /// Raised with every body part the blast damages.
    Event<CharacterPart*> OnPartHit;

    void SetDamager(CharacterInformation* info, float dmg);
    /// Sets the explosion off; a second call does nothing.
    void Explode();
    bool Exploded() const { return exploded_; }
    /// The first Explosion in the trees of an object's children (not on the object itself).
    static Explosion* Below(const GameObject* g);

    void Load(const ContentReader& r) override;
    void Awake() override;

private:
    bool exploded_ = false;
};

class BombCrate : public Component {
public:
    LB_COMPONENT(BombCrate)
    // Whatever the template says, a crate's blast has these.
    static constexpr float kDamage = 75.0f;
    static constexpr float kRadius = 6.0f;
    static constexpr float kExplosionLifetime = 4.0f;

    Explosion* explode = nullptr;
    float damage = kDamage;
    /// Template key "auto": the crate counts explodeAfter down and goes off by itself.
    bool autoExplode = false;
    float explodeAfter = 0;

    /// Explodes the crate once, crediting shooter (none for a crate that went off by itself).
    void Blow(CharacterInformation* shooter);
    bool Blown() const { return blown_; }

    void Load(const ContentReader& r) override;
    void Start() override;
    void Update() override;

private:
    void SetUp();
    bool blown_ = false;
    bool setUp_ = false;
};

}  // namespace lb

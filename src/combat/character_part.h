// One body part of a stickman: the single door through which weapons and
// hazards hurt it, and the touch that picks weapons up and kills at the borders.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class CharacterHealth;
class CharacterFighting;
class CharacterInformation;
class Rigidbody;

class CharacterPart : public Component {
public:
    LB_COMPONENT(CharacterPart)
    static constexpr float kBorderDamage = 1000.0f;
    static constexpr float kMaxAngularVelocity = 30.0f;

    bool isHead = false;
    CharacterHealth* health = nullptr;
    CharacterFighting* fighting = nullptr;
    Rigidbody* rig = nullptr;

    void TakeDamage(float damage, CharacterInformation* attacker, const Vec3& force);

    void Load(const ContentReader& r) override;
    void Start() override;
    void OnCollisionEnter(const Collision& c) override;
};

}  // namespace lb

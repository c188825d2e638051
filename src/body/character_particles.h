// The stickman's particle effects: fall-out, jump, punch, hit, heal,
// immortality and freeze. Each is placed (and turned) where it happens, then played.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class ParticleEmitter;

class CharacterParticles : public Component {
public:
    LB_COMPONENT(CharacterParticles)

    /// The hit effect looks at a point this far along the hit direction.
    static constexpr float kLookDistance = 5.0f;

    ParticleEmitter* fallOutEffect = nullptr;
    ParticleEmitter* jumpEffect = nullptr;
    ParticleEmitter* punchEffect = nullptr;
    ParticleEmitter* takeDamageEffect = nullptr;
    ParticleEmitter* healEffect = nullptr;
    ParticleEmitter* immoEffect = nullptr;
    ParticleEmitter* freezeEffect = nullptr;

    /// Fall-out and hit particles start in the stickman's colour.
    void SetParticleColors(const Color& c);
    void PlayHealthEffect(const Vec3& position);
    void PlayJumpEffect(const Vec3& position);
    void PlayFreezeEffect(const Vec3& position);
    /// `euler` in degrees.
    void PlayFalloutEffect(const Vec3& position, const Vec3& euler);
    void PlayFalloutEffect(const Vec3& position, const Quat& rotation);
    void PlayTakeDamageEffect(const Vec3& position, const Vec3& direction);
    void PlayPunchEffect(const Vec3& position, const Vec3& target);
    void PlayImmoEffect();
    void StopImmoEffect();

    void Load(const ContentReader& r) override;
};

}  // namespace lb

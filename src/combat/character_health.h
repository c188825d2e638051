// A stickman's health: decides whether a hit counts, applies the head and
// reduction factors, keeps the attacker's statistics, shows the bar above the
// stickman and the damage number, and kills with kill credit.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace lb {

class CharacterInformation;
class CharacterFighting;
class SpriteRenderer;

class CharacterHealth : public Component {
public:
    LB_COMPONENT(CharacterHealth)

    // Damage rules the design fixes.
    static constexpr float kSpawnGrace = 0.5f;
    static constexpr float kMinDamage = 1.0f;
    static constexpr float kDamageInterval = 0.1f;
    static constexpr float kIntervalBypass = 500.0f;
    static constexpr float kKillCreditWindow = 5.0f;
    static constexpr float kBarWidth = 1.9f;
    static constexpr float kBarHeight = 0.3f;

    float currentHealth = 0;
    float maxHealth = 100;
    float sinceSpawn = 0;
    float sinceDamage = 0;
    CharacterInformation* info = nullptr;
    CharacterFighting* fighting = nullptr;
    bool CanTakeDamage = true;
    bool EndingGame = false;
    float headshotMultiplier = 1.8f;
    float damageReduceMultiplier = 1.0f;
    float sinceLastEnemyAttack = 0;
    Ref<CharacterInformation> lastEnemyAttack;
    GameObject* hpGroup = nullptr;
    GameObject* hpBar = nullptr;

    Event<CharacterInformation*, float> OnStickmanTakeDamage;
    Event<CharacterInformation*, CharacterInformation*> OnStickmanDie;

    void TakeDamage(float damage, CharacterInformation* attacker, bool isHeadShot);
    void Die(CharacterInformation* attacker);
    void Respawn(float newHealth);
    void SetHealthBar(float scale, const Color& color);
    void SetMaxHealth(float value);
    void HealStickman();
    void ShowHealthBar();

    void Load(const ContentReader& r) override;
    void Update() override;
};

}  // namespace lb

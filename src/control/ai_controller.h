// A computer opponent's brain. The match controller registers the stickmen it
// fights and resets its target and start delay; the decisions of each frame
// arrive with the computer-opponent work.
#pragma once

#include <vector>

#include "combat/damage_infomation.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace lb {

class CharacterInformation;
class CharacterHealth;

class AIController : public Component {
public:
    LB_COMPONENT(AIController)
    static constexpr float kStartDelay = 2.0f;

    CharacterInformation* info = nullptr;
    CharacterHealth* health = nullptr;
    std::vector<Ref<CharacterInformation>> listEnemy;
    float punchRange = 1.2f;
    float gunRange = 6.0f;
    float rangeDelta = 0;
    float startDelay = kStartDelay;
    float delayCheck = 3.0f;
    bool canAttack = false;
    std::vector<DamageInfomation> damageInfos;
    Ref<CharacterInformation> targetEnemy;

    void RegisterEnemies(const std::vector<CharacterInformation*>& inputList);
    void ResetTarget();
    void ResetDelay() { startDelay = kStartDelay; }
    void OnStickmanTakeDamage(CharacterInformation* attacker, float damage);
    CharacterInformation* GetNearestTargetEnemy();
    CharacterInformation* GetMostDamageEnemy();

    void Load(const ContentReader& r) override;
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace lb

#include "control/ai_controller.h"

#include "body/character_information.h"
#include "combat/character_health.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace lb {

LB_REGISTER_COMPONENT(AIController);

void AIController::Load(const ContentReader& r) {
    punchRange = r.Float("punchRange", punchRange);
    gunRange = r.Float("gunRange", gunRange);
}

void AIController::Awake() {
    info = gameObject()->GetComponent<CharacterInformation>();
    health = gameObject()->GetComponent<CharacterHealth>();
    if (health)
        health->OnStickmanTakeDamage.Subscribe(this, [this](CharacterInformation* a, float d) { OnStickmanTakeDamage(a, d); });
}

void AIController::OnDestroy() {
    if (health) health->OnStickmanTakeDamage.Unsubscribe(this);
}

void AIController::RegisterEnemies(const std::vector<CharacterInformation*>& inputList) {
    listEnemy.clear();
    damageInfos.clear();
    for (auto* c : inputList) {
        listEnemy.emplace_back(c);
        damageInfos.emplace_back(c);
    }
    rangeDelta = scene().random.Range(0.2f, 0.5f);
}

void AIController::ResetTarget() {
    targetEnemy.Reset();
    for (auto& d : damageInfos) d.Reset();
}

void AIController::OnStickmanTakeDamage(CharacterInformation* attacker, float damage) {
    if (!attacker) return;
    for (auto& d : damageInfos) {
        if (d.attacker.Get() == attacker) {
            d.totalDamage += damage;
            return;
        }
    }
}

CharacterInformation* AIController::GetNearestTargetEnemy() {
    std::vector<CharacterInformation*> alive;
    for (auto& e : listEnemy)
        if (e && e.Get() != info && e->isAlive) alive.push_back(e.Get());
    if (alive.empty()) return nullptr;
    return alive[scene().random.Range(0, static_cast<int>(alive.size()))];
}

CharacterInformation* AIController::GetMostDamageEnemy() {
    CharacterInformation* best = nullptr;
    float most = 0;
    for (auto& d : damageInfos) {
        if (d.attacker.Get() == info) continue;
        if (d.totalDamage > most) {
            best = d.attacker.Get();
            most = d.totalDamage;
        }
        d.Reset();
    }
    return best;
}

}  // namespace lb

/*
 * Runs a hit through a chain of gates, then through the damage factors, and ends the life when
 * health reaches zero. The timers advanced in Update drive the spawn grace, the interval between
 * hits and the kill credit, and Respawn restarts them for a new life. Health starts at 0, so
 * Respawn or HealStickman must fill it before the first counted hit, which would otherwise kill.
 */
#include "combat/character_health.h"

#include "body/character_information.h"
#include "body/character_ragdoll.h"
#include "combat/character_fighting.h"
#include "combat/combat_links.h"
#include "combat/show_damage.h"
#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/render/components.h"
#include "progress/daily_mission_controller.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterHealth);

void CharacterHealth::Load(const ContentReader& r) {
    maxHealth = r.Float("maxHealth", maxHealth);
    headshotMultiplier = r.Float("headshotMultiplier", headshotMultiplier);
    damageReduceMultiplier = r.Float("damageReduceMultiplier", damageReduceMultiplier);
    CanTakeDamage = r.Bool("CanTakeDamage", CanTakeDamage);
    EndingGame = r.Bool("EndingGame", EndingGame);
    info = r.Has("info") ? r.ComponentAt<CharacterInformation>("info") : gameObject()->GetComponent<CharacterInformation>();
    fighting = r.Has("fighting") ? r.ComponentAt<CharacterFighting>("fighting") : gameObject()->GetComponent<CharacterFighting>();
    hpGroup = r.ObjectAt("hpGroup");
    hpBar = r.ObjectAt("hpBar");
}

void CharacterHealth::Update() {
    float t = scene().time.DeltaTime();
    sinceSpawn += t;
    sinceDamage += t;
    sinceLastEnemyAttack += t;
}

void CharacterHealth::TakeDamage(float damage, CharacterInformation* attacker, bool isHeadShot) {
    if (sinceSpawn < kSpawnGrace) return;
    if (damage < kMinDamage) return;
    if (!info || !info->isAlive) return;
    // Hits less than 500 strong are dropped within 0.1 s of the last counted one, so one blow
    // touching several body parts counts once. The border's 1000 passes this gate, but not the
    // spawn grace above.
    if (damage < kIntervalBypass && sinceDamage <= kDamageInterval) return;
    if (EndingGame) return;
    // Played before the CanTakeDamage test, so an invulnerable stickman still reacts to being hit.
    info->PlayGetHit();
    if (!CanTakeDamage) return;

    if (combat::IsPlayer(scene(), attacker)) {
        combat::ReportMission(scene(), MissionType::DealDamage, damage);
        if (isHeadShot) combat::ReportMission(scene(), MissionType::Headshot, 1);
    }
    // Statistics and mission progress take the damage before the head factor: a head hit of 15
    // adds 15 here, although it costs the victim more.
    if (attacker) attacker->damage += damage;
    info->ShowHit();
    sinceDamage = 0;
    if (attacker) {
        // Remembered for Die, which may have to credit a later death that has no attacker of its
        // own.
        lastEnemyAttack = Ref<CharacterInformation>(attacker);
        sinceLastEnemyAttack = 0;
    }
    if (isHeadShot) {
        damage *= headshotMultiplier;
        if (attacker) attacker->headShots += 1;
    }
    if (!info->isDemo) {
        // With the default factors a head hit of 15 becomes 15 * 1.8 = 27, and a reduction of 0.5
        // would apply 13.5. A demo stickman skips this block and keeps its health.
        float applied = damage * damageReduceMultiplier;
        currentHealth -= applied;
        if (Game* game = Game::instance(scene()); game && game->damageDisplay && info->headTransform)
            game->damageDisplay->OnTakeDamage(applied, isHeadShot, info->headTransform->transform().Position());
    }
    ShowHealthBar();
    if (currentHealth <= 0) Die(attacker);
    // Listeners get the damage with the head factor but without the reduction. On a lethal hit
    // this event follows OnStickmanDie.
    OnStickmanTakeDamage.Invoke(attacker, damage);
}

// Needs a non-null info, which TakeDamage has checked before calling.
void CharacterHealth::Die(CharacterInformation* attacker) {
    info->PlayDie();
    // Clearing this also ends a running swing, whose loop in CharacterFighting tests isAlive.
    info->isAlive = false;
    if (auto* ragdoll = gameObject()->GetComponent<CharacterRagdoll>()) ragdoll->GoLimp();
    if (fighting) fighting->DropWeapon();
    CharacterInformation* killer = nullptr;
    if (attacker) {
        killer = attacker;
    } else if (lastEnemyAttack && sinceLastEnemyAttack < kKillCreditWindow) {
        // A death without an attacker, such as at a border, goes to whoever hit last: 3 seconds
        // ago earns the kill, 6 seconds ago does not.
        killer = lastEnemyAttack.Get();
    }
    if (killer) killer->kills += 1;
    if (!killer) Log::Info(Log::Cat(info->gameObject()->name, " died"));
    else if (killer == info) Log::Info(Log::Cat(info->gameObject()->name, " killed itself"));
    else Log::Info(Log::Cat(killer->gameObject()->name, " killed ", info->gameObject()->name));
    OnStickmanDie.Invoke(info, killer);
}

void CharacterHealth::Respawn(float newHealth) {
    lastEnemyAttack.Reset();
    sinceLastEnemyAttack = 0;
    if (info) info->isAlive = true;
    if (auto* ragdoll = gameObject()->GetComponent<CharacterRagdoll>(); ragdoll && ragdoll->Limp()) ragdoll->RestoreLife();
    // A positive value replaces the maximum as well; zero or less refills to the present maximum,
    // including a bonus from SetMaxHealth.
    if (newHealth > 0) {
        maxHealth = newHealth;
        currentHealth = newHealth;
    } else {
        currentHealth = maxHealth;
    }
    sinceSpawn = 0;
    sinceDamage = 0;
    // A new life: hits count again after the match flow held them at a decided wave.
    EndingGame = false;
    if (info) info->isFallen = 0;
    ShowHealthBar();
}

void CharacterHealth::SetHealthBar(float scale, const Color& color) {
    if (hpGroup) hpGroup->transform().SetLocalScale({scale, scale, scale});
    if (hpBar) {
        if (auto* sr = hpBar->GetComponent<SpriteRenderer>()) sr->color = color;
        // Draws the bar full whatever the current health is; the next ShowHealthBar sets the real
        // width.
        hpBar->transform().SetLocalScale({kBarWidth, kBarHeight, 1});
    }
}

void CharacterHealth::SetMaxHealth(float value) {
    // The outfit's modifier is a percentage: a value of 100 with a modifier of 25 gives 125.
    // Current health stays as it was until a heal or respawn.
    float bonus = info && info->activeOutfit ? static_cast<float>(info->activeOutfit->hpModifier) : 0.0f;
    maxHealth = value * (1 + bonus / 100.0f);
}

void CharacterHealth::HealStickman() {
    currentHealth = maxHealth;
    ShowHealthBar();
}

void CharacterHealth::ShowHealthBar() {
    if (hpGroup) hpGroup->SetActive(currentHealth > 0);
    if (hpBar && maxHealth > 0) {
        // Half health gives 0.95 of the 1.9 width. The clamp keeps the bar within its frame when
        // health is negative or above the maximum, and the test above avoids dividing by zero.
        float w = mathf::Clamp(currentHealth * kBarWidth / maxHealth, 0, kBarWidth);
        hpBar->transform().SetLocalScale({w, kBarHeight, 1});
    }
}

}  // namespace lb

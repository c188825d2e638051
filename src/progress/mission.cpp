/*
 * Creates, reloads and prices the mission of one slot, whose values sit in a key-value store under
 * a prefix plus the slot number. A constant table gives each kind its draw range, step and reward
 * factor. Create turns a draw into a stored target, and Reward multiplies that target by the
 * factor. The store must outlive the mission, which keeps only a pointer to it.
 */
#include "progress/mission.h"

#include <charconv>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/store/prefs.h"

namespace lb {

namespace {
// Rows must stay in MissionType order, because the enum's value is the index. A Shoot draw of 5
// gives the target 5 x 100 = 500 and pays 500 x 1.5 = 750 coins.
constexpr MissionKind kKinds[kMissionKindCount] = {
    {MissionType::Kill, "Kill", "missions.kill", 18, 29, 1, 50.0f},
    {MissionType::Shoot, "Shoot", "missions.shoot", 4, 6, 100, 1.5f},
    {MissionType::Win, "Win", "missions.win", 5, 11, 1, 150.0f},
    {MissionType::DealDamage, "DealDamage", "missions.deal_damage", 6, 9, 1000, 0.12f},
    {MissionType::Run, "Run", "missions.run", 18, 29, 100, 0.5f},
    {MissionType::PickUpWeapon, "PickUpWeapon", "missions.pick_up_weapon", 15, 30, 1, 30.0f},
    {MissionType::Headshot, "Headshot", "missions.headshot", 30, 59, 1, 25.0f},
};
}  // namespace

const MissionKind* FindMissionKind(int type) {
    return type >= 0 && type < kMissionKindCount ? &kKinds[type] : nullptr;
}

Mission Mission::Load(KeyValueStore& store, int slot) {
    Mission m;
    m.store = &store;
    m.missionOrder = slot;
    // A value outside the table is kept as it is; Reward then gives 0.
    m.type = static_cast<MissionType>(m.IntType());
    return m;
}

Mission Mission::Create(KeyValueStore& store, int slot, MissionType kind, Random& random) {
    Mission m;
    m.store = &store;
    m.missionOrder = slot;
    m.type = kind;
    m.SetCurrentProgress(0);
    m.SetIntType(static_cast<int>(kind));
    const MissionKind& k = kKinds[static_cast<int>(kind)];
    // Range leaves out its upper bound, so the + 1 makes maxDraw reachable.
    m.SetAmount(static_cast<float>(k.step * random.Range(k.minDraw, k.maxDraw + 1)));
    m.SetCollected(false);
    return m;
}

int Mission::IntType() const { return store->GetInt(Key(kTypeKey), 0); }
void Mission::SetIntType(int v) const { store->SetInt(Key(kTypeKey), v); }
float Mission::Amount() const { return store->GetFloat(Key(kAmountKey), 0); }
void Mission::SetAmount(float v) const { store->SetFloat(Key(kAmountKey), v); }
float Mission::CurrentProgress() const { return store->GetFloat(Key(kProgressKey), 0); }
void Mission::SetCurrentProgress(float v) const { store->SetFloat(Key(kProgressKey), v); }
void Mission::HoldCurrentProgress(float v) const { store->HoldFloat(Key(kProgressKey), v); }
bool Mission::Collected() const { return store->GetInt(Key(kCollectKey), 0) == 1; }
void Mission::SetCollected(bool on) const {
    // Clearing skips the IsDone test, so Create can reset the flag left by the slot's previous
    // mission while progress is 0.
    if (!on) store->SetInt(Key(kCollectKey), 0);
    else if (IsDone()) store->SetInt(Key(kCollectKey), 1);
}

int Mission::Reward() const {
    const MissionKind* k = FindMissionKind(static_cast<int>(type));
    if (!k) return 0;
    float product = Amount() * k->rewardFactor;
    return mathf::RoundToInt(product);
}

std::string Mission::AmountText() const {
    if (type == MissionType::Run) return std::to_string(mathf::RoundToInt(Amount()));
    char buf[64];
    // to_chars writes no terminating zero, so the string is built from the range it filled.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Amount(), std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace lb

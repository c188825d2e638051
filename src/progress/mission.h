// One daily mission slot. Everything but the kind lives in the store under the
// slot's keys and is read or written on every access. Progress made in play is
// held by the store until the controller saves it.
#pragma once

#include <string>

namespace lb {

class KeyValueStore;
class Random;

enum class MissionType { Kill = 0, Shoot = 1, Win = 2, DealDamage = 3, Run = 4, PickUpWeapon = 5, Headshot = 6 };

/// What a kind asks for and pays: the target is `step` x an integer drawn from
/// minDraw to maxDraw (both included); the reward is target x rewardFactor.
struct MissionKind {
    MissionType type;
    const char* name;     ///< as in reports ("Kill")
    const char* textKey;  ///< the description in the text tables, "{0}" the target
    int minDraw, maxDraw, step;
    float rewardFactor;
};

inline constexpr int kMissionKindCount = 7;
/// The kind of a stored type value; null outside 0..6.
const MissionKind* FindMissionKind(int type);

class Mission {
public:
    static constexpr const char* kTypeKey = "DailyMissionType";
    static constexpr const char* kAmountKey = "DailyMissionAmount";
    static constexpr const char* kProgressKey = "DailyMissionProgress";
    static constexpr const char* kCollectKey = "DailyMissionCollect";

    int missionOrder = 0;
    MissionType type = MissionType::Kill;
    /// The store the mission's values live in (the scene's); set by Load and Create.
    KeyValueStore* store = nullptr;

    /// The stored mission of a slot.
    static Mission Load(KeyValueStore& store, int slot);
    /// A new mission of `kind` in a slot: stores progress 0, the type, a drawn target and
    /// collected 0.
    static Mission Create(KeyValueStore& store, int slot, MissionType kind, Random& random);

    int IntType() const;
    void SetIntType(int v) const;
    float Amount() const;
    void SetAmount(float v) const;
    float CurrentProgress() const;
    void SetCurrentProgress(float v) const;
    /// Like SetCurrentProgress, but the value waits in memory for the store's CommitHeld.
    void HoldCurrentProgress(float v) const;
    bool Collected() const;
    /// true is stored only for a done mission; false always.
    void SetCollected(bool on) const;

    bool IsDone() const { return CurrentProgress() >= Amount(); }
    /// Target x the kind's factor, rounded half to even; 0 for an unknown kind.
    int Reward() const;
    /// The target as the description shows it: Run rounded to an integer, the others in
    /// their shortest decimal form.
    std::string AmountText() const;

private:
    std::string Key(const char* prefix) const { return prefix + std::to_string(missionOrder); }
};

}  // namespace lb

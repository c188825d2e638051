/*
 * Reads and writes the player's settings, coins, power-up counts and equipment in the scene's
 * store, passing a default for a missing key. The setters for music, language and coins store
 * first and invoke the scene's change event second, so a listener that reads back finds the new
 * value. The date and progress of the daily reward share one string, written whole by
 * SaveRewardProgress and parsed separately by two getters.
 */
#include "progress/persisten_data.h"

#include <charconv>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "progress/stored_dates.h"

namespace lb {

namespace {
// Reached through the scene's Owned, so listeners belong to one scene and not to the whole
// process.
struct ChangeEvents {
    Event<int> coin;
    Event<int> language;
    Event<bool> music;
};

KeyValueStore& Store(Scene& scene) { return Prefs::Of(scene); }
int GetI(Scene& scene, const char* key, int def) { return Store(scene).GetInt(key, def); }
void SetI(Scene& scene, const char* key, int v) { Store(scene).SetInt(key, v); }

constexpr const char* kRewardKey = "DailyRewardDay";

}  // namespace

Event<int>& PersistenData::OnCoinChange(Scene& scene) { return scene.Owned<ChangeEvents>().coin; }
Event<int>& PersistenData::OnLanguageChange(Scene& scene) { return scene.Owned<ChangeEvents>().language; }
Event<bool>& PersistenData::OnMusicChange(Scene& scene) { return scene.Owned<ChangeEvents>().music; }

// Only a stored 1 reads as on; the default of 1 makes sound on until the player changes it.
bool PersistenData::Sound(Scene& scene) { return GetI(scene, "Sound", 1) == 1; }
void PersistenData::SetSound(Scene& scene, bool on) { SetI(scene, "Sound", on ? 1 : 0); }

bool PersistenData::Music(Scene& scene) { return GetI(scene, "Music", 1) == 1; }
void PersistenData::SetMusic(Scene& scene, bool on) {
    SetI(scene, "Music", on ? 1 : 0);
    OnMusicChange(scene).Invoke(on);
}

int PersistenData::Language(Scene& scene) { return GetI(scene, "Language", 0); }
void PersistenData::SetLanguage(Scene& scene, int index) {
    SetI(scene, "Language", index);
    OnLanguageChange(scene).Invoke(index);
}

int PersistenData::Coin(Scene& scene) { return GetI(scene, "UserCoin", 0); }
void PersistenData::SetCoin(Scene& scene, int coins) {
    SetI(scene, "UserCoin", coins);
    // The old value is not compared, so listeners are invoked even when the balance stays the
    // same.
    OnCoinChange(scene).Invoke(coins);
}

int PersistenData::HealPowerUps(Scene& scene) { return GetI(scene, "HealPowerUps", 3); }
void PersistenData::SetHealPowerUps(Scene& scene, int n) { SetI(scene, "HealPowerUps", n); }
int PersistenData::ImmoPowerUps(Scene& scene) { return GetI(scene, "ImmoPowerUps", 3); }
void PersistenData::SetImmoPowerUps(Scene& scene, int n) { SetI(scene, "ImmoPowerUps", n); }
int PersistenData::FreezePowerUps(Scene& scene) { return GetI(scene, "FreezePowerUps", 3); }
void PersistenData::SetFreezePowerUps(Scene& scene, int n) { SetI(scene, "FreezePowerUps", n); }

int PersistenData::UsingOutfit(Scene& scene) { return GetI(scene, "UsingOutfit", 0); }
void PersistenData::SetUsingOutfit(Scene& scene, int id) { SetI(scene, "UsingOutfit", id); }
// -1 means that no weapon is chosen, whereas outfits fall back to id 0.
int PersistenData::UsingWeapon(Scene& scene) { return GetI(scene, "UsingWeapon", -1); }
void PersistenData::SetUsingWeapon(Scene& scene, int id) { SetI(scene, "UsingWeapon", id); }

LocalDate PersistenData::DailyRewardDay(Scene& scene) {
    // A value the game never writes reads as absent.
    const auto v = ParseRewardRecord(Store(scene).GetString(kRewardKey, "1990:1:1:0"));
    // The early date makes the daily reward due, so an unreadable record acts like a player who
    // never collected.
    if (!v) return {1990, 1, 1};
    return {(*v)[0], (*v)[1], (*v)[2]};
}

int PersistenData::DailyRewardProgress(Scene& scene) {
    // The default ends in -1 here because OfferedDay adds 1: with nothing stored it offers index
    // 0, the first tile, and a stored 2 offers index 3.
    const auto v = ParseRewardRecord(Store(scene).GetString(kRewardKey, "1990:1:1:-1"));
    return v ? (*v)[3] : -1;
}

void PersistenData::SaveRewardProgress(Scene& scene, int saveProg) {
    LocalDate d = Device::Today(scene);
    // The order is year first, unlike MissionDay, and must match the positions that both getters
    // read: 1 January 1990 with progress 2 is stored as 1990:1:1:2.
    std::string s = Log::Cat(d.year, ':', d.month, ':', d.day, ':', saveProg);
    Store(scene).SetString(kRewardKey, s);
    Log::Debug(s);
}

// The id is part of the key, so weapon 3 is kept under Weapon3. -1 means not owned, while level 0
// already counts as owned.
int PersistenData::GetWeaponLevel(Scene& scene, int id) { return Store(scene).GetInt("Weapon" + std::to_string(id), -1); }
void PersistenData::SetWeaponLevel(Scene& scene, int id, int level) { Store(scene).SetInt("Weapon" + std::to_string(id), level); }
int PersistenData::GetOutfitLevel(Scene& scene, int id) { return Store(scene).GetInt("Outfit" + std::to_string(id), -1); }
void PersistenData::SetOutfitLevel(Scene& scene, int id, int level) { Store(scene).SetInt("Outfit" + std::to_string(id), level); }

void PersistenData::UseWeapon(Scene& scene, int weaponID) {
    // Handled before the ownership test, which would otherwise look up a level for id -1 and
    // normally turn the request down.
    if (weaponID == -1) {
        SetUsingWeapon(scene, -1);
        return;
    }
    if (GetWeaponLevel(scene, weaponID) < 0) return;
    SetUsingWeapon(scene, weaponID);
}

}  // namespace lb

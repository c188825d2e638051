#include "progress/persisten_data.h"

#include <charconv>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "progress/stored_dates.h"

namespace lb {

Event<int> PersistenData::OnCoinChange;
Event<int> PersistenData::OnLanguageChange;
Event<bool> PersistenData::OnMusicChange;

namespace {
KeyValueStore& Store() { return Prefs::Current(); }
int GetI(const char* key, int def) { return Store().GetInt(key, def); }
void SetI(const char* key, int v) { Store().SetInt(key, v); }

constexpr const char* kRewardKey = "DailyRewardDay";

}  // namespace

bool PersistenData::Sound() { return GetI("Sound", 1) == 1; }
void PersistenData::SetSound(bool on) { SetI("Sound", on ? 1 : 0); }

bool PersistenData::Music() { return GetI("Music", 1) == 1; }
void PersistenData::SetMusic(bool on) {
    SetI("Music", on ? 1 : 0);
    OnMusicChange.Invoke(on);
}

int PersistenData::Language() { return GetI("Language", 0); }
void PersistenData::SetLanguage(int index) {
    SetI("Language", index);
    OnLanguageChange.Invoke(index);
}

int PersistenData::Coin() { return GetI("UserCoin", 0); }
void PersistenData::SetCoin(int coins) {
    SetI("UserCoin", coins);
    OnCoinChange.Invoke(coins);
}

int PersistenData::HealPowerUps() { return GetI("HealPowerUps", 3); }
void PersistenData::SetHealPowerUps(int n) { SetI("HealPowerUps", n); }
int PersistenData::ImmoPowerUps() { return GetI("ImmoPowerUps", 3); }
void PersistenData::SetImmoPowerUps(int n) { SetI("ImmoPowerUps", n); }
int PersistenData::FreezePowerUps() { return GetI("FreezePowerUps", 3); }
void PersistenData::SetFreezePowerUps(int n) { SetI("FreezePowerUps", n); }

int PersistenData::UsingOutfit() { return GetI("UsingOutfit", 0); }
void PersistenData::SetUsingOutfit(int id) { SetI("UsingOutfit", id); }
int PersistenData::UsingWeapon() { return GetI("UsingWeapon", -1); }
void PersistenData::SetUsingWeapon(int id) { SetI("UsingWeapon", id); }

LocalDate PersistenData::DailyRewardDay() {
    // A value the game never writes reads as absent.
    const auto v = ParseRewardRecord(Store().GetString(kRewardKey, "1990:1:1:0"));
    if (!v) return {1990, 1, 1};
    return {(*v)[0], (*v)[1], (*v)[2]};
}

int PersistenData::DailyRewardProgress() {
    const auto v = ParseRewardRecord(Store().GetString(kRewardKey, "1990:1:1:-1"));
    return v ? (*v)[3] : -1;
}

void PersistenData::SaveRewardProgress(int saveProg) {
    LocalDate d = Device::Today();
    std::string s = Log::Cat(d.year, ':', d.month, ':', d.day, ':', saveProg);
    Store().SetString(kRewardKey, s);
    Log::Debug(s);
}

int PersistenData::GetWeaponLevel(int id) { return Store().GetInt("Weapon" + std::to_string(id), -1); }
void PersistenData::SetWeaponLevel(int id, int level) { Store().SetInt("Weapon" + std::to_string(id), level); }
int PersistenData::GetOutfitLevel(int id) { return Store().GetInt("Outfit" + std::to_string(id), -1); }
void PersistenData::SetOutfitLevel(int id, int level) { Store().SetInt("Outfit" + std::to_string(id), level); }

void PersistenData::UseWeapon(int weaponID) {
    if (weaponID == -1) {
        SetUsingWeapon(-1);
        return;
    }
    if (GetWeaponLevel(weaponID) < 0) return;
    SetUsingWeapon(weaponID);
}

}  // namespace lb

#include "progress/persisted_keys.h"

namespace lb {
namespace {
// A new persisted key is one row here: its name (or prefix, .Numbered() for
// "prefix + decimal id"), its type and the default its reader passes.
constexpr PrefsKey kKeys[] = {
    PrefsKey::Int("Sound", 1),
    PrefsKey::Int("Music", 1),
    PrefsKey::Int("Language", 0),
    PrefsKey::Int("UserCoin", 0),
    PrefsKey::Int("HealPowerUps", 3),
    PrefsKey::Int("ImmoPowerUps", 3),
    PrefsKey::Int("FreezePowerUps", 3),
    PrefsKey::Int("PowerUpHeal", 0),
    PrefsKey::Int("PowerUpImmortal", 0),
    PrefsKey::Int("PowerUpFreeze", 0),
    // Read as "1990:1:1:0" for the day; the progress part reads -1 when absent.
    PrefsKey::String("DailyRewardDay", "1990:1:1:0"),
    PrefsKey::Int("UsingOutfit", 0),
    PrefsKey::Int("UsingWeapon", -1),
    PrefsKey::Int("Weapon", -1).Numbered(),
    PrefsKey::Int("Outfit", -1).Numbered(),
    PrefsKey::Int("QuickPlayLevel", 0),
    PrefsKey::Int("LastPlayedGroup", -1),
    PrefsKey::Int("DailyMissionType", 0).Numbered(),
    PrefsKey::Float("DailyMissionAmount", 0).Numbered(),
    PrefsKey::Float("DailyMissionProgress", 0).Numbered(),
    PrefsKey::Int("DailyMissionCollect", 0).Numbered(),
    PrefsKey::String("MissionDay", "1:1:1970"),
    PrefsKey::Int("PlayerRate", 0),
    PrefsKey::Float("TimeShowAd", 60),
};
}  // namespace

std::span<const PrefsKey> PersistedKeys() { return kKeys; }

}  // namespace lb

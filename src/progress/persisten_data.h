// Typed access to the player's saved progress and settings, in the scene's store.
// No caching: every read is one store lookup and every write goes straight to the
// store, which commits it before returning. The change events are the scene's too.
#pragma once

#include <string>

#include "platform/core/event.h"
#include "platform/device/local_date.h"

namespace lb {

class Scene;

class PersistenData {
public:
    PersistenData() = delete;

    static Event<int>& OnCoinChange(Scene& scene);
    static Event<int>& OnLanguageChange(Scene& scene);
    static Event<bool>& OnMusicChange(Scene& scene);

    static bool Sound(Scene& scene);
    static void SetSound(Scene& scene, bool on);
    static bool Music(Scene& scene);
    static void SetMusic(Scene& scene, bool on);
    static int Language(Scene& scene);
    static void SetLanguage(Scene& scene, int index);
    static int Coin(Scene& scene);
    static void SetCoin(Scene& scene, int coins);
    static int HealPowerUps(Scene& scene);
    static void SetHealPowerUps(Scene& scene, int n);
    static int ImmoPowerUps(Scene& scene);
    static void SetImmoPowerUps(Scene& scene, int n);
    static int FreezePowerUps(Scene& scene);
    static void SetFreezePowerUps(Scene& scene, int n);
    static int UsingOutfit(Scene& scene);
    static void SetUsingOutfit(Scene& scene, int id);
    static int UsingWeapon(Scene& scene);
    static void SetUsingWeapon(Scene& scene, int id);

    /// Day of the last daily-reward collection (1 January 1990 when never collected).
    static LocalDate DailyRewardDay(Scene& scene);
    /// Progress stored with the last collection (-1 when never collected).
    static int DailyRewardProgress(Scene& scene);
    /// Stores today's date and saveProg as "year:month:day:progress".
    static void SaveRewardProgress(Scene& scene, int saveProg);

    static int GetWeaponLevel(Scene& scene, int id);
    static void SetWeaponLevel(Scene& scene, int id, int level);
    static int GetOutfitLevel(Scene& scene, int id);
    static void SetOutfitLevel(Scene& scene, int id, int level);

    /// Chooses the weapon to start matches with: -1 clears it, an owned weapon is taken,
    /// a weapon that is not owned changes nothing.
    static void UseWeapon(Scene& scene, int weaponID);
};

}  // namespace lb

// Typed access to the player's saved progress and settings. No caching: every
// read is one store lookup and every write goes straight to the store, which
// commits it before returning.
#pragma once

#include <string>

#include "platform/core/event.h"
#include "platform/device/local_date.h"

namespace lb {

class PersistenData {
public:
    PersistenData() = delete;

    static Event<int> OnCoinChange;
    static Event<int> OnLanguageChange;
    static Event<bool> OnMusicChange;

    static bool Sound();
    static void SetSound(bool on);
    static bool Music();
    static void SetMusic(bool on);
    static int Language();
    static void SetLanguage(int index);
    static int Coin();
    static void SetCoin(int coins);
    static int HealPowerUps();
    static void SetHealPowerUps(int n);
    static int ImmoPowerUps();
    static void SetImmoPowerUps(int n);
    static int FreezePowerUps();
    static void SetFreezePowerUps(int n);
    static int UsingOutfit();
    static void SetUsingOutfit(int id);
    static int UsingWeapon();
    static void SetUsingWeapon(int id);

    /// Day of the last daily-reward collection (1 January 1990 when never collected).
    static LocalDate DailyRewardDay();
    /// Progress stored with the last collection (-1 when never collected).
    static int DailyRewardProgress();
    /// Stores today's date and saveProg as "year:month:day:progress".
    static void SaveRewardProgress(int saveProg);

    static int GetWeaponLevel(int id);
    static void SetWeaponLevel(int id, int level);
    static int GetOutfitLevel(int id);
    static void SetOutfitLevel(int id, int level);

    /// Chooses the weapon to start matches with: -1 clears it, an owned weapon is taken,
    /// a weapon that is not owned changes nothing.
    static void UseWeapon(int weaponID);
};

}  // namespace lb

// The player data store: defaults of a fresh install, types, events and the
// small ownership rules the shop and the match rely on.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/local_date.h"
#include "platform/store/prefs.h"
#include "progress/persisted_keys.h"
#include "progress/persisten_data.h"
#include "progress/power_up.h"

using namespace lb;

namespace {
struct FreshStore : ::testing::Test {
    void SetUp() override { Prefs::SetCurrent(KeyValueStore::OpenInMemory()); }
    void TearDown() override {
        PersistenData::OnCoinChange.Clear();
        PersistenData::OnMusicChange.Clear();
        PersistenData::OnLanguageChange.Clear();
        Device::SetTodayOverride(std::nullopt);
    }
};
}  // namespace

TEST_F(FreshStore, FreshInstallReadsTheDefaults) {
    EXPECT_TRUE(PersistenData::Sound());
    EXPECT_TRUE(PersistenData::Music());
    EXPECT_EQ(PersistenData::Language(), 0);
    EXPECT_EQ(PersistenData::Coin(), 0);
    EXPECT_EQ(PersistenData::HealPowerUps(), 3);
    EXPECT_EQ(PersistenData::ImmoPowerUps(), 3);
    EXPECT_EQ(PersistenData::FreezePowerUps(), 3);
    EXPECT_EQ(PersistenData::UsingOutfit(), 0);
    EXPECT_EQ(PersistenData::UsingWeapon(), -1);
    for (int id : {0, 5, 12}) EXPECT_EQ(PersistenData::GetWeaponLevel(id), -1);
    EXPECT_EQ(PersistenData::GetOutfitLevel(3), -1);
    EXPECT_EQ(PersistenData::DailyRewardDay(), (LocalDate{1990, 1, 1}));
    EXPECT_EQ(PersistenData::DailyRewardProgress(), -1);
    // Reading writes nothing.
    EXPECT_TRUE(Prefs::Current().All().empty());
}

TEST_F(FreshStore, FlagsAreOnOnlyForExactlyOne) {
    for (auto [stored, expect] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
        Prefs::Current().SetInt("Sound", stored);
        Prefs::Current().SetInt("Music", stored);
        EXPECT_EQ(PersistenData::Sound(), expect) << stored;
        EXPECT_EQ(PersistenData::Music(), expect) << stored;
    }
    // A value of the wrong type reads as absent.
    Prefs::Current().SetString("UserCoin", "lots");
    EXPECT_EQ(PersistenData::Coin(), 0);
}

TEST_F(FreshStore, EventsFireOnEveryWriteWithTheWrittenValue) {
    std::vector<int> coins;
    std::vector<bool> music;
    std::vector<int> lang;
    PersistenData::OnCoinChange.Subscribe(this, [&](int c) {
        EXPECT_EQ(PersistenData::Coin(), c);  // raised after the write
        coins.push_back(c);
    });
    PersistenData::OnMusicChange.Subscribe(this, [&](bool m) { music.push_back(m); });
    PersistenData::OnLanguageChange.Subscribe(this, [&](int l) { lang.push_back(l); });
    PersistenData::SetCoin(10);
    PersistenData::SetCoin(10);  // unchanged still raises
    PersistenData::SetMusic(false);
    PersistenData::SetLanguage(2);
    PersistenData::SetSound(false);  // no event
    EXPECT_EQ(coins, (std::vector<int>{10, 10}));
    EXPECT_EQ(music, (std::vector<bool>{false}));
    EXPECT_EQ(lang, (std::vector<int>{2}));
    EXPECT_EQ(Prefs::Current().GetInt("Sound", 1), 0);
}

TEST_F(FreshStore, UseWeaponTakesOnlyOwnedWeapons) {
    PersistenData::UseWeapon(4);  // not owned
    EXPECT_EQ(PersistenData::UsingWeapon(), -1);
    PersistenData::SetWeaponLevel(4, 0);
    PersistenData::UseWeapon(4);
    EXPECT_EQ(PersistenData::UsingWeapon(), 4);
    PersistenData::UseWeapon(7);  // not owned: unchanged
    EXPECT_EQ(PersistenData::UsingWeapon(), 4);
    PersistenData::UseWeapon(-1);
    EXPECT_EQ(PersistenData::UsingWeapon(), -1);
    EXPECT_EQ(Prefs::Current().GetInt("Weapon4", -5), 0);
}

TEST_F(FreshStore, DailyRewardRecordRoundTrips) {
    Device::SetTodayOverride(LocalDate{2025, 1, 5});
    PersistenData::SaveRewardProgress(0);
    EXPECT_EQ(Prefs::Current().GetString("DailyRewardDay", ""), "2025:1:5:0");
    EXPECT_EQ(PersistenData::DailyRewardDay(), (LocalDate{2025, 1, 5}));
    EXPECT_EQ(PersistenData::DailyRewardProgress(), 0);
    Device::SetTodayOverride(LocalDate{2024, 3, 7});
    PersistenData::SaveRewardProgress(3);
    EXPECT_EQ(Prefs::Current().GetString("DailyRewardDay", ""), "2024:3:7:3");
}

TEST_F(FreshStore, UnparsableRewardRecordReadsAsNeverCollected) {
    for (const char* bad : {"2024:3:7", "x:1:1:0", "2024:3:7:3:9", "", "2024::7:1"}) {
        Prefs::Current().SetString("DailyRewardDay", bad);
        EXPECT_EQ(PersistenData::DailyRewardDay(), (LocalDate{1990, 1, 1})) << bad;
        EXPECT_EQ(PersistenData::DailyRewardProgress(), -1) << bad;
    }
}

TEST_F(FreshStore, PowerUpKeysAndAmounts) {
    PowerUp heal{PowerUpType::Heal}, immo{PowerUpType::Immortal}, freeze{PowerUpType::Freeze};
    EXPECT_EQ(heal.PrefKey(), "PowerUpHeal");
    EXPECT_EQ(immo.PrefKey(), "PowerUpImmortal");
    EXPECT_EQ(freeze.PrefKey(), "PowerUpFreeze");
    EXPECT_EQ(freeze.Amount(), 0);
    freeze.SetAmount(2);
    EXPECT_EQ(Prefs::Current().GetInt("PowerUpFreeze", 0), 2);
}

// `linebrawl prefs` shows defaults from the key table: they must be what the
// game's readers return on a fresh install, under the keys the readers use.
TEST_F(FreshStore, KeyTableDefaultsAreWhatTheGameReads) {
    struct Reader {
        const char* key;
        int (*read)();
    };
    const Reader readers[] = {
        {"Sound", [] { return int(PersistenData::Sound()); }},
        {"Music", [] { return int(PersistenData::Music()); }},
        {"Language", [] { return PersistenData::Language(); }},
        {"UserCoin", [] { return PersistenData::Coin(); }},
        {"HealPowerUps", [] { return PersistenData::HealPowerUps(); }},
        {"ImmoPowerUps", [] { return PersistenData::ImmoPowerUps(); }},
        {"FreezePowerUps", [] { return PersistenData::FreezePowerUps(); }},
        {"UsingOutfit", [] { return PersistenData::UsingOutfit(); }},
        {"UsingWeapon", [] { return PersistenData::UsingWeapon(); }},
        {"Weapon7", [] { return PersistenData::GetWeaponLevel(7); }},
        {"Outfit2", [] { return PersistenData::GetOutfitLevel(2); }},
    };
    for (const Reader& r : readers) {
        const PrefsKey* k = FindPrefsKey(PersistedKeys(), r.key);
        ASSERT_NE(k, nullptr) << r.key;
        EXPECT_EQ(k->type, KeyValueStore::Entry::Type::Int) << r.key;
        EXPECT_EQ(k->number, r.read()) << r.key;
        Prefs::Current().SetInt(r.key, 1 - static_cast<int>(k->number));  // the reader sees this very key
        EXPECT_NE(k->number, r.read()) << r.key;
    }
    const PrefsKey* day = FindPrefsKey(PersistedKeys(), "DailyRewardDay");
    ASSERT_NE(day, nullptr);
    Prefs::SetCurrent(KeyValueStore::OpenInMemory());
    Prefs::Current().SetString("DailyRewardDay", std::string(day->text));
    EXPECT_EQ(PersistenData::DailyRewardDay(), (LocalDate{1990, 1, 1}));
}

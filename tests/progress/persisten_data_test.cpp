// The player data store: defaults of a fresh install, types, events and the
// small ownership rules the shop and the match rely on.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/scene.h"
#include "platform/device/local_date.h"
#include "platform/store/prefs.h"
#include "progress/persisted_keys.h"
#include "progress/persisten_data.h"
#include "progress/power_up.h"

using namespace lb;

namespace {
// Each test gets a fresh world, and with it a fresh store, events and day.
struct FreshStore : ::testing::Test {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    // Runs before each test body, so every read and write in a test goes to an empty store held in
    // memory.
    void SetUp() override { Prefs::Use(*scene, KeyValueStore::OpenInMemory()); }
};
}  // namespace

TEST_F(FreshStore, FreshInstallReadsTheDefaults) {
    EXPECT_TRUE(PersistenData::Sound(*scene));
    EXPECT_TRUE(PersistenData::Music(*scene));
    EXPECT_EQ(PersistenData::Language(*scene), 0);
    EXPECT_EQ(PersistenData::Coin(*scene), 0);
    EXPECT_EQ(PersistenData::HealPowerUps(*scene), 3);
    EXPECT_EQ(PersistenData::ImmoPowerUps(*scene), 3);
    EXPECT_EQ(PersistenData::FreezePowerUps(*scene), 3);
    EXPECT_EQ(PersistenData::UsingOutfit(*scene), 0);
    // -1 means no weapon is in use, whereas the outfit default of 0 is a real choice.
    EXPECT_EQ(PersistenData::UsingWeapon(*scene), -1);
    // A level of -1 means not owned. Level 0 already counts as owned, which UseWeapon depends on.
    for (int id : {0, 5, 12}) EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, id), -1);
    EXPECT_EQ(PersistenData::GetOutfitLevel(*scene, 3), -1);
    EXPECT_EQ(PersistenData::DailyRewardDay(*scene), (LocalDate{1990, 1, 1}));
    EXPECT_EQ(PersistenData::DailyRewardProgress(*scene), -1);
    // Reading writes nothing.
    EXPECT_TRUE(Prefs::Of(*scene).All().empty());
}

TEST_F(FreshStore, FlagsAreOnOnlyForExactlyOne) {
    // The values 2 and -1 would pass a plain non-zero test, so they pin the rule that a flag is on
    // only when the stored number equals 1.
    for (auto [stored, expect] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
        // Writes by raw key, because the setters take a bool and could not store 2 or -1. This
        // also fixes the key names the readers use.
        Prefs::Of(*scene).SetInt("Sound", stored);
        Prefs::Of(*scene).SetInt("Music", stored);
        EXPECT_EQ(PersistenData::Sound(*scene), expect) << stored;
        EXPECT_EQ(PersistenData::Music(*scene), expect) << stored;
    }
    // A value of the wrong type reads as absent.
    Prefs::Of(*scene).SetString("UserCoin", "lots");
    EXPECT_EQ(PersistenData::Coin(*scene), 0);
}

TEST_F(FreshStore, EventsFireOnEveryWriteWithTheWrittenValue) {
    std::vector<int> coins;
    std::vector<bool> music;
    std::vector<int> lang;
    // The handlers capture this test's local vectors by reference, so none of these events may be
    // raised after the body returns.
    PersistenData::OnCoinChange(*scene).Subscribe(this, [&](int c) {
        EXPECT_EQ(PersistenData::Coin(*scene), c);  // raised after the write
        coins.push_back(c);
    });
    PersistenData::OnMusicChange(*scene).Subscribe(this, [&](bool m) { music.push_back(m); });
    PersistenData::OnLanguageChange(*scene).Subscribe(this, [&](int l) { lang.push_back(l); });
    PersistenData::SetCoin(*scene, 10);
    PersistenData::SetCoin(*scene, 10);  // unchanged still raises
    PersistenData::SetMusic(*scene, false);
    PersistenData::SetLanguage(*scene, 2);
    PersistenData::SetSound(*scene, false);  // no event
    EXPECT_EQ(coins, (std::vector<int>{10, 10}));
    EXPECT_EQ(music, (std::vector<bool>{false}));
    EXPECT_EQ(lang, (std::vector<int>{2}));
    // The fallback of 1 is the opposite of what was written, so a missing key would fail here and
    // not pass as off.
    EXPECT_EQ(Prefs::Of(*scene).GetInt("Sound", 1), 0);
}

TEST_F(FreshStore, UseWeaponTakesOnlyOwnedWeapons) {
    PersistenData::UseWeapon(*scene, 4);  // not owned
    EXPECT_EQ(PersistenData::UsingWeapon(*scene), -1);
    // Level 0 is enough to own the weapon, so the same UseWeapon call that was ignored above now
    // takes effect.
    PersistenData::SetWeaponLevel(*scene, 4, 0);
    PersistenData::UseWeapon(*scene, 4);
    EXPECT_EQ(PersistenData::UsingWeapon(*scene), 4);
    PersistenData::UseWeapon(*scene, 7);  // not owned: unchanged
    EXPECT_EQ(PersistenData::UsingWeapon(*scene), 4);
    // -1 is accepted although it is no owned weapon: it clears the selection.
    PersistenData::UseWeapon(*scene, -1);
    EXPECT_EQ(PersistenData::UsingWeapon(*scene), -1);
    // The fallback -5 is neither a level nor the not-owned mark, so a missing key cannot be
    // mistaken for the stored 0.
    EXPECT_EQ(Prefs::Of(*scene).GetInt("Weapon4", -5), 0);
}

TEST_F(FreshStore, DailyRewardRecordRoundTrips) {
    // SaveRewardProgress is given only the progress and takes the date from the device's day, so
    // the day is fixed first to make the record predictable.
    Device::SetTodayOverride(*scene, LocalDate{2025, 1, 5});
    PersistenData::SaveRewardProgress(*scene, 0);
    // The record is year:month:day:progress without zero padding, so 5 January 2025 with progress
    // 0 becomes 2025:1:5:0.
    EXPECT_EQ(Prefs::Of(*scene).GetString("DailyRewardDay", ""), "2025:1:5:0");
    EXPECT_EQ(PersistenData::DailyRewardDay(*scene), (LocalDate{2025, 1, 5}));
    EXPECT_EQ(PersistenData::DailyRewardProgress(*scene), 0);
    // This day is earlier than the one already saved; the new record still replaces the old.
    Device::SetTodayOverride(*scene, LocalDate{2024, 3, 7});
    PersistenData::SaveRewardProgress(*scene, 3);
    EXPECT_EQ(Prefs::Of(*scene).GetString("DailyRewardDay", ""), "2024:3:7:3");
}

TEST_F(FreshStore, UnparsableRewardRecordReadsAsNeverCollected) {
    // A record needs exactly four numeric fields. These include one with three fields, one with a
    // letter for the year, one with five fields and one with a blank month. A bad record is
    // rejected whole: 2024:3:7 holds a readable date, yet the day still reads as 1990.
    for (const char* bad : {"2024:3:7", "x:1:1:0", "2024:3:7:3:9", "", "2024::7:1"}) {
        Prefs::Of(*scene).SetString("DailyRewardDay", bad);
        EXPECT_EQ(PersistenData::DailyRewardDay(*scene), (LocalDate{1990, 1, 1})) << bad;
        EXPECT_EQ(PersistenData::DailyRewardProgress(*scene), -1) << bad;
    }
}

TEST_F(FreshStore, PowerUpKeysAndAmounts) {
    PowerUp heal{PowerUpType::Heal}, immo{PowerUpType::Immortal}, freeze{PowerUpType::Freeze};
    EXPECT_EQ(heal.PrefKey(), "PowerUpHeal");
    EXPECT_EQ(immo.PrefKey(), "PowerUpImmortal");
    EXPECT_EQ(freeze.PrefKey(), "PowerUpFreeze");
    // PowerUp keeps its own count under PowerUpFreeze, which starts at 0. It is separate from
    // PersistenData::FreezePowerUps, which reads the key FreezePowerUps and starts at 3.
    EXPECT_EQ(freeze.Amount(*scene), 0);
    freeze.SetAmount(*scene, 2);
    EXPECT_EQ(Prefs::Of(*scene).GetInt("PowerUpFreeze", 0), 2);
}

// `linebrawl prefs` shows defaults from the key table: they must be what the
// game's readers return on a fresh install, under the keys the readers use.
TEST_F(FreshStore, KeyTableDefaultsAreWhatTheGameReads) {
    // Pairs a key with the reader that should use it. The lambdas capture nothing, so they convert
    // to plain function pointers, and the two flags are widened to int to fit the same table.
    struct Reader {
        const char* key;
        int (*read)(Scene&);
    };
    const Reader readers[] = {
        {"Sound", [](Scene& s) { return int(PersistenData::Sound(s)); }},
        {"Music", [](Scene& s) { return int(PersistenData::Music(s)); }},
        {"Language", [](Scene& s) { return PersistenData::Language(s); }},
        {"UserCoin", [](Scene& s) { return PersistenData::Coin(s); }},
        {"HealPowerUps", [](Scene& s) { return PersistenData::HealPowerUps(s); }},
        {"ImmoPowerUps", [](Scene& s) { return PersistenData::ImmoPowerUps(s); }},
        {"FreezePowerUps", [](Scene& s) { return PersistenData::FreezePowerUps(s); }},
        {"UsingOutfit", [](Scene& s) { return PersistenData::UsingOutfit(s); }},
        {"UsingWeapon", [](Scene& s) { return PersistenData::UsingWeapon(s); }},
        {"Weapon7", [](Scene& s) { return PersistenData::GetWeaponLevel(s, 7); }},
        {"Outfit2", [](Scene& s) { return PersistenData::GetOutfitLevel(s, 2); }},
    };
    for (const Reader& r : readers) {
        const PrefsKey* k = FindPrefsKey(PersistedKeys(), r.key);
        ASSERT_NE(k, nullptr) << r.key;
        EXPECT_EQ(k->type, KeyValueStore::Entry::Type::Int) << r.key;
        // Must come before the write below, while the store has no value for this key and the
        // reader still returns its own default.
        EXPECT_EQ(k->number, r.read(*scene)) << r.key;
        // One minus the default differs from it for every integer: 3 becomes -2, 0 becomes 1, -1
        // becomes 2. If the reader used another key, it would still return the default and the
        // next check would fail.
        Prefs::Of(*scene).SetInt(r.key, 1 - static_cast<int>(k->number));  // the reader sees this very key
        EXPECT_NE(k->number, r.read(*scene)) << r.key;
    }
    const PrefsKey* day = FindPrefsKey(PersistedKeys(), "DailyRewardDay");
    ASSERT_NE(day, nullptr);
    // The date's default is text, so it cannot join the integer loop. It is put into a new, empty
    // store and read back through the record parser.
    Prefs::Use(*scene, KeyValueStore::OpenInMemory());
    Prefs::Of(*scene).SetString("DailyRewardDay", std::string(day->text));
    EXPECT_EQ(PersistenData::DailyRewardDay(*scene), (LocalDate{1990, 1, 1}));
}

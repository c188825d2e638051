// The backpack in a real match: each owned weapon once per wave, into the player's
// hands at its stored level, nothing while the player is frozen, and the group
// hidden once it is empty.
#include <gtest/gtest.h>

#include <algorithm>

#include "body/character_information.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/weapon.h"
#include "match/game.h"
#include "match/game_scene_fixture.h"
#include "match/quickplay_mode.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "progress/persisten_data.h"
#include "screens/backpack_ui.h"

using namespace lb;

namespace {
struct Backpack : test::GameSceneTest {
    Backpack() : GameSceneTest(5) {}
    BackpackUI* bp = nullptr;

    void Configure() override {
        game->AllowComputer = false;
        bp = scene->FindObjectOfType<BackpackUI>(true);
        if (!bp) {
            bp = scene->Instantiate(Content::GetTemplate("ui/backpack"))->GetComponent<BackpackUI>();
            game->backpackUI = bp;
        }
        PersistenData::SetWeaponLevel(*scene, 3, 5);
        PersistenData::SetWeaponLevel(*scene, 8, 0);
    }
    void StartMatch() {
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
        scene->RunFrames(2);
        game->TouchToStartGame();
    }
    CharacterInformation* Player() const { return game->Player(); }
    Weapon* Held() const {
        auto* f = Player()->gameObject()->GetComponent<CharacterFighting>();
        return f ? f->weapon.Get() : nullptr;
    }
    bool ButtonShown(int id) const {
        for (BackPackItemPrefab* item : bp->listItems)
            if (item->id == id) return item->gameObject()->activeSelf();
        return false;
    }
};
}  // namespace

TEST_F(Backpack, HoldsTheOwnedWeaponsOncePerWave) {
    StartMatch();
    EXPECT_EQ(bp->backPackWeapons, (std::vector<int>{3, 8}));
    EXPECT_TRUE(ButtonShown(3));
    EXPECT_TRUE(ButtonShown(8));
    EXPECT_FALSE(ButtonShown(0));

    // Frozen in the countdown: nothing is taken and the weapon stays.
    bp->ClickBackPack();
    bp->EquipWeapon(3);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(ButtonShown(3));
    EXPECT_EQ(Count("equip_weapon"), 0u);

    scene->RunSeconds(3.0f);
    ASSERT_EQ(Count("fight"), 1u);
    ASSERT_TRUE(bp->show);
    bp->EquipWeapon(3);
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->id, 3);
    EXPECT_EQ(Held()->Level, 5);
    EXPECT_FALSE(ButtonShown(3));
    EXPECT_FALSE(bp->show);  // taking a weapon closes the backpack
    EXPECT_TRUE(bp->backPackGroup->activeSelf());
    auto eq = EventsNamed("equip_weapon");
    ASSERT_EQ(eq.size(), 1u);
    EXPECT_EQ(eq[0]["id"], 3);
    EXPECT_EQ(eq[0]["level"], 5);
    EXPECT_EQ(eq[0]["source"], "backpack");

    // A closed backpack's buttons do not answer.
    for (BackPackItemPrefab* item : bp->listItems)
        if (item->id == 8) item->ClickThisItem();
    EXPECT_TRUE(ButtonShown(8));

    // The last weapon hides the whole group.
    bp->ClickBackPack();
    bp->EquipWeapon(8);
    EXPECT_FALSE(bp->backPackGroup->activeSelf());

    // The next wave brings both back.
    game->backpackUI->InitBackPack({3, 8});
    EXPECT_TRUE(bp->backPackGroup->activeSelf());
    EXPECT_TRUE(ButtonShown(3));
}

TEST_F(Backpack, ANewWaveRefillsIt) {
    QuickplayMode::SetLevel(*scene, 30);  // a target above one cleared wave (300 points)
    StartMatch();
    scene->RunSeconds(3.0f);
    bp->ClickBackPack();
    bp->EquipWeapon(8);
    EXPECT_FALSE(ButtonShown(8));
    // Clear the wave: the opponents die, the next wave starts and refills the backpack.
    for (int i = 1; i < Game::kSlots; ++i) game->players[i]->characterHealth->Die(Player());
    scene->RunSeconds(8.0f);
    ASSERT_GE(Count("wave_cleared"), 1u);
    ASSERT_EQ(Count("match_end"), 0u);
    EXPECT_TRUE(ButtonShown(8));
    EXPECT_TRUE(ButtonShown(3));
}

TEST_F(Backpack, ShowsOnlyWhileTheMatchIsFought) {
    GameObject* content = bp->gameObject()->Find("Content");
    ASSERT_NE(content, nullptr);
    scene->RunFrames(1);
    EXPECT_FALSE(content->activeSelf());  // menu
    game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    // Without a weapon choice on the pre-game panel, play starts in the next frame.
    EXPECT_FALSE(content->activeSelf());  // pre-game
    game->TouchToStartGame();
    scene->RunFrames(2);
    EXPECT_TRUE(content->activeSelf());
}

TEST_F(Backpack, EmptyWithNoOwnedWeapon) {
    PersistenData::SetWeaponLevel(*scene, 3, -1);
    PersistenData::SetWeaponLevel(*scene, 8, -1);
    StartMatch();
    EXPECT_TRUE(bp->backPackWeapons.empty());
    EXPECT_FALSE(bp->backPackGroup->activeSelf());
}

// The pre-game weapon choice and the free trial on the real scene.
#include <gtest/gtest.h>

#include "body/character_information.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "match/game.h"
#include "match/game_scene_fixture.h"
#include "platform/core/scene.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "screens/ingame_weapon_choice.h"
#include "screens/select_weapon_prefab.h"

using namespace lb;

namespace {
// Takes the pre-game weapon panel from stored levels to the weapon held at the fight. Play loads a
// quick match and runs two frames, after which the panel either waits with its list or, with
// nothing owned, has let the match start. Levels and the weapon in use are therefore stored before
// Play; tests then tap tiles, call StartPlayGame and run three seconds to get past the countdown.
struct Choice : test::GameSceneTest {
    Choice() : GameSceneTest(9) {}
    IngameWeaponChoice* choice = nullptr;

    void Configure() override {
        game->AllowComputer = false;
        choice = scene->FindObjectOfType<IngameWeaponChoice>(true);
    }
    void Play() {
        ASSERT_NE(choice, nullptr);
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
        scene->RunFrames(2);
    }
    // Null means either no fighting component or empty hands, so tests of a held weapon assert it
    // is not null first.
    Weapon* Held() const {
        auto* f = game->Player()->gameObject()->GetComponent<CharacterFighting>();
        return f ? f->weapon.Get() : nullptr;
    }
    // The index is not checked, so the list must already hold that tile; it is empty again once
    // the match has started.
    std::string Frame(size_t i) const { return choice->currentListing[i]->sprNen->spriteName; }
};
}  // namespace

TEST_F(Choice, WithNoOwnedWeaponPlayStartsAtOnce) {
    Play();
    EXPECT_FALSE(choice->panelSelectWeapon->activeSelf());
    EXPECT_TRUE(choice->currentListing.empty());
    EXPECT_FALSE(game->WaitingForTouch());
    // The countdown has begun without any tap or StartPlayGame call.
    EXPECT_EQ(Count("countdown"), 1u);
}

TEST_F(Choice, ListsNoWeaponFirstThenOwnedWeaponsInPoolOrder) {
    // Weapon 8 is stored before 3 so that the expected order, 3 then 8, can't come from the order
    // of writing.
    PersistenData::SetWeaponLevel(*scene, 8, 2);
    PersistenData::SetWeaponLevel(*scene, 3, 5);
    Play();
    EXPECT_TRUE(choice->panelSelectWeapon->activeInHierarchy());
    EXPECT_TRUE(game->WaitingForTouch());
    ASSERT_EQ(choice->currentListing.size(), 3u);
    const auto& c = choice->currentListing;
    EXPECT_EQ(c[0]->connectWeaponID, -1);
    EXPECT_EQ(c[0]->lbName->GetText(), "No Weapon");
    EXPECT_EQ(c[0]->sprIcon->spriteName, "no_weapon_sprite");
    // The label's parent is hidden, not just its text, because the entry for no weapon has no
    // level to show.
    EXPECT_FALSE(c[0]->lbLevel->gameObject()->Parent()->activeSelf());
    EXPECT_EQ(c[1]->connectWeaponID, 3);
    EXPECT_EQ(c[1]->lbName->GetText(), "Rifle");
    // Stored level 5 is shown as 6, the same shift by one as in the shop.
    EXPECT_EQ(c[1]->lbLevel->GetText(), "Level 6");
    EXPECT_EQ(c[2]->connectWeaponID, 8);
    EXPECT_EQ(c[2]->lbLevel->GetText(), "Level 3");
    EXPECT_EQ(Frame(0), "khung_nho_chon");  // nothing chosen yet
    EXPECT_EQ(Frame(1), "khung_nho");
}

TEST_F(Choice, TheChosenWeaponIsInTheHandsAtFight) {
    PersistenData::SetWeaponLevel(*scene, 3, 5);
    Play();
    choice->currentListing[1]->ClickItem();
    // The tap itself stores the choice, before the match is started.
    EXPECT_EQ(PersistenData::UsingWeapon(*scene), 3);
    EXPECT_EQ(Frame(0), "khung_nho");
    EXPECT_EQ(Frame(1), "khung_nho_chon");
    choice->StartPlayGame();
    choice->StartPlayGame();  // a second tap starts nothing more
    EXPECT_EQ(Count("countdown"), 1u);
    // Tiles are cleared by the next frame, so both the list and the grid's children are checked
    // after it.
    scene->RunFrames(1);
    EXPECT_TRUE(choice->currentListing.empty());
    EXPECT_EQ(choice->grid->gameObject()->Children().size(), 0u);
    scene->RunSeconds(3.0f);
    ASSERT_EQ(Count("fight"), 1u);
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->id, 3);
    EXPECT_EQ(Held()->Level, 5);
    auto eq = EventsNamed("equip_weapon");
    // One event from source "choice" shows the weapon was handed over once, despite the double
    // start.
    ASSERT_EQ(eq.size(), 1u);
    EXPECT_EQ(eq[0]["source"], "choice");
    EXPECT_EQ(eq[0]["level"], 5);
}

TEST_F(Choice, NoWeaponClearsTheChoice) {
    // Level 0 already counts as owned, so the rifle gets tile 1.
    PersistenData::SetWeaponLevel(*scene, 3, 0);
    PersistenData::SetUsingWeapon(*scene, 3);
    Play();
    EXPECT_EQ(Frame(1), "khung_nho_chon");
    choice->currentListing[0]->ClickItem();
    // The choice is cleared by storing -1, the id carried by the first tile.
    EXPECT_EQ(PersistenData::UsingWeapon(*scene), -1);
    choice->StartPlayGame();
    scene->RunSeconds(3.0f);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(Count("equip_weapon"), 0u);
}

TEST_F(Choice, TheFreeTrialWithoutAVideoChangesNothing) {
    PersistenData::SetWeaponLevel(*scene, 3, 0);
    Play();
    ASSERT_NE(choice->showingFreeWeapon, nullptr);
    EXPECT_EQ(choice->sprWeapon->spriteName, choice->showingFreeWeapon->sprName);
    choice->TryFreeWeaponAndStart();
    scene->RunFrames(3);
    EXPECT_TRUE(game->WaitingForTouch());
    EXPECT_EQ(game->FreePlayingWeaponID, -1);
    // Two tiles are the entry for no weapon and the rifle: the panel's list survives the failed
    // trial.
    EXPECT_EQ(choice->currentListing.size(), 2u);
    EXPECT_TRUE(choice->panelSelectWeapon->activeInHierarchy());
}

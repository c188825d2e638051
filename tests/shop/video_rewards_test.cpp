// What the shop's and the pre-game's reward videos pay when they are watched, and
// that a skipped one pays nothing, with the desktop game's simulated ad networks.
#include <gtest/gtest.h>

#include "body/character_information.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "match/game.h"
#include "progress/persisten_data.h"
#include "screens/ingame_weapon_choice.h"
#include "shop/shop_fixture.h"

using namespace lb;
using test::AdsScene;

namespace {
struct Trial : AdsScene {
    IngameWeaponChoice* choice = nullptr;
    void PreGame() {
        PersistenData::SetWeaponLevel(*scene, 3, 1);  // something to choose, so the panel waits
        choice = scene->FindObjectOfType<IngameWeaponChoice>(true);
        ASSERT_NE(choice, nullptr);
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
        scene->RunFrames(2);
        ASSERT_TRUE(game->WaitingForTouch());
        ASSERT_NE(choice->showingFreeWeapon, nullptr);
    }
    Weapon* Held() const {
        auto* f = game->Player()->gameObject()->GetComponent<CharacterFighting>();
        return f ? f->weapon.Get() : nullptr;
    }
};
}  // namespace

TEST_F(Trial, AWatchedVideoStartsTheMatchWithTheOfferedWeaponAtLevelTen) {
    PreGame();
    const int offered = choice->showingFreeWeapon->id;
    Viewer(AdViewer::Watch);
    choice->TryFreeWeaponAndStart();
    SitThroughAVideo();
    EXPECT_FALSE(game->WaitingForTouch());
    scene->RunSeconds(3.0f);
    ASSERT_EQ(Count("fight"), 1u);
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->id, offered);
    EXPECT_EQ(Held()->Level, 10);
    EXPECT_EQ(game->FreePlayingWeaponID, -1);
    size_t trials = 0;
    for (auto& e : report->Events())
        if (e["event"] == "equip_weapon") {
            EXPECT_EQ(e["source"], "trial");
            EXPECT_EQ(e["id"], offered);
            EXPECT_EQ(e["level"], 10);
            ++trials;
        }
    EXPECT_EQ(trials, 1u);
    // The trial does not stay: the stored level of the owned weapon is untouched.
    EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, 3), 1);
}

TEST_F(Trial, ASkippedVideoLeavesThePanelAsItWas) {
    PreGame();
    Viewer(AdViewer::Skip);
    choice->TryFreeWeaponAndStart();
    SitThroughAVideo();
    EXPECT_TRUE(game->WaitingForTouch());
    EXPECT_EQ(game->FreePlayingWeaponID, -1);
    EXPECT_TRUE(choice->panelSelectWeapon->activeInHierarchy());
    EXPECT_EQ(choice->currentListing.size(), 2u);
    EXPECT_EQ(Count("countdown"), 0u);
}

TEST_F(AdsScene, WatchedFreeCoinsPayTwoHundredFifty) {
    auto* shop = scene->FindObjectOfType<ShopItemUI>(true);
    ASSERT_NE(shop, nullptr);
    PersistenData::SetCoin(*scene, 40);
    shop->ShowShop();
    Viewer(AdViewer::Watch);
    shop->WatchVideoGet250Coins();
    SitThroughAVideo();
    EXPECT_EQ(PersistenData::Coin(*scene), 290);
    Viewer(AdViewer::Skip);
    shop->WatchVideoGet250Coins();
    SitThroughAVideo();
    EXPECT_EQ(PersistenData::Coin(*scene), 290);
}

TEST_F(AdsScene, AMilestoneVideoUpgradesOnceWithoutCoins) {
    auto* shop = scene->FindObjectOfType<ShopItemUI>(true);
    ASSERT_NE(shop, nullptr);
    PersistenData::SetWeaponLevel(*scene, 3, 9);
    PersistenData::SetCoin(*scene, 0);  // a video alone pays for a milestone, even with no coins at all
    shop->ShowShop();
    shop->currentListing[3]->ClickItem();
    Viewer(AdViewer::Watch);
    shop->UpgradeWeapon();
    shop->UpgradeWeapon();  // a second tap while the first video plays buys nothing more
    SitThroughAVideo();
    SitThroughAVideo();
    EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, 3), 10);
    EXPECT_EQ(PersistenData::Coin(*scene), 0);
    EXPECT_EQ(shop->lbLevel->GetText(), "11");
    EXPECT_TRUE(shop->btnUpgrade->Children()[0]->activeSelf());  // back to coins at level 10
}

// The shop on the real scene: what the detail view shows for each stored state,
// and what buying, upgrading and equipping store and report.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/weapon.h"
#include "progress/power_up.h"
#include "progress/storage.h"
#include "shop/shop_fixture.h"

using namespace lb;
using test::ShopScene;

namespace {
// Drives the shop screen against stored state: a test writes levels and coins through
// PersistenData, has Open list a tab and tap a tile, then calls the button handlers directly and
// reads back labels, bars, stored values and reported events. Store writes come before Open or a
// tap, because that is when the detail view takes them up. Levels are stored from 0 while the
// labels count from 1, and -1 stands for a weapon not owned. The rifle's constant serves both as
// tile index and as stored id, so it holds only while the two agree.
constexpr int kRifle = 3;  // catalogue index and id
}

TEST_F(ShopScene, UpgradeButtonFollowsTheStoredLevel) {
    // The label is the stored level plus one. A video is asked for when that label is a multiple
    // of five (stored 4, 9, 14), except at 19, where the cap hides the button altogether.
    struct Case {
        int level;
        bool upgradeShown;
        bool video;
        const char* label;
    };
    const std::vector<Case> cases{
        {0, true, false, "1"},   {3, true, false, "4"},   {4, true, true, "5"},  {5, true, false, "6"},
        {9, true, true, "10"},   {14, true, true, "15"},  {18, true, false, "19"}, {19, false, false, "20"},
    };
    for (const Case& c : cases) {
        PersistenData::SetWeaponLevel(*scene, kRifle, c.level);
        // Reopening after each store write makes the same shop object show the new level, so the
        // cases need no fresh scene.
        Open(ShopItemType::Weapon, kRifle);
        SCOPED_TRACE(c.level);
        EXPECT_TRUE(Shown(shop->groupUnlocked));
        EXPECT_FALSE(Shown(shop->groupNotUnlocked));
        EXPECT_EQ(Shown(shop->btnUpgrade), c.upgradeShown);
        if (c.upgradeShown) {
            // The upgrade button has two faces as children, 0 for coins and 1 for the video, and
            // exactly one may show. Reordering them in the template breaks this check.
            EXPECT_EQ(Shown(shop->btnUpgrade->Children()[0]), !c.video);
            EXPECT_EQ(Shown(shop->btnUpgrade->Children()[1]), c.video);
        }
        EXPECT_EQ(Text(shop->lbLevel), c.label);
        EXPECT_FALSE(Shown(shop->btnUse));
    }
}

TEST_F(ShopScene, CoinUpgradesUpToAMilestoneThenOnlyAVideoMovesOn) {
    PersistenData::SetWeaponLevel(*scene, kRifle, 3);
    PersistenData::SetCoin(*scene, 5000);
    Open(ShopItemType::Weapon, kRifle);
    // Read before the upgrade, since the price depends on the level and the old one is needed for
    // the coin sums below.
    const int price = shop->showingWeapon->PriceUpgrade();
    EXPECT_EQ(price, 1367);  // 700 x 1.25^3
    EXPECT_EQ(Text(shop->lbUpgradePrice), "1367");
    shop->UpgradeWeapon();
    EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, kRifle), 4);
    EXPECT_EQ(PersistenData::Coin(*scene), 5000 - 1367);
    EXPECT_EQ(Text(shop->lbLevel), "5");
    EXPECT_TRUE(Shown(shop->btnUpgrade->Children()[1]));

    // At the milestone the button asks for a video; with none to show nothing happens and no coins go.
    shop->UpgradeWeapon();
    // Gives a late video result two frames to arrive before the level and coins are checked.
    scene->RunFrames(2);
    EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, kRifle), 4);
    EXPECT_EQ(PersistenData::Coin(*scene), 5000 - 1367);
    auto ups = EventsNamed("shop");
    // The refused second tap adds no event, and the reported level is the one reached (4), not the
    // one left (3).
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0]["action"], "upgrade");
    EXPECT_EQ(ups[0]["level"], 4);
    EXPECT_EQ(ups[0]["price"], 1367);
}

TEST_F(ShopScene, UpgradeWithoutEnoughCoinsDoesNothing) {
    PersistenData::SetWeaponLevel(*scene, kRifle, 2);
    // 700 x 1.25^2 is 1093.75, which rounds to 1094. With a price cut down to 1093 these coins
    // would be enough and the test would fail.
    PersistenData::SetCoin(*scene, 1093);  // the next upgrade costs 1094
    Open(ShopItemType::Weapon, kRifle);
    shop->UpgradeWeapon();
    EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, kRifle), 2);
    EXPECT_EQ(PersistenData::Coin(*scene), 1093);
    EXPECT_EQ(Count("shop"), 0u);
}

TEST_F(ShopScene, TheLastUpgradeHidesTheButton) {
    PersistenData::SetWeaponLevel(*scene, kRifle, 18);
    // Far above the price at level 18 (700 x 1.25^18, about 38,900), so coins are never what stops
    // the second call.
    PersistenData::SetCoin(*scene, 1000000);
    Open(ShopItemType::Weapon, kRifle);
    shop->UpgradeWeapon();
    EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, kRifle), 19);
    EXPECT_FALSE(Shown(shop->btnUpgrade));
    EXPECT_EQ(Text(shop->lbLevel), "20");
    shop->UpgradeWeapon();  // a stray call past the cap changes nothing
    EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, kRifle), 19);
}

TEST_F(ShopScene, AWeaponNotOwnedShowsTheBuyPartAndBarsBelowItsBase) {
    // No level is stored first: a weapon without an entry reads as -1, which is the state under
    // test.
    Open(ShopItemType::Weapon, kRifle);
    EXPECT_EQ(Text(shop->lbLevel), "Not Unlocked");
    EXPECT_TRUE(Shown(shop->groupNotUnlocked));
    EXPECT_FALSE(Shown(shop->groupUnlocked));
    EXPECT_TRUE(Shown(shop->buttonCoin));
    EXPECT_EQ(Text(shop->lbCoin), "700");
    // Level -1: damage 20 / 1.03, cooldown 0.5 / 0.97.
    EXPECT_NEAR(shop->sprDamage->fillAmount, 0.20f, 1e-5f);
    // The level formula runs one step below the base, so this bar ends at about 0.194, just short
    // of the 0.20 base bar.
    EXPECT_NEAR(shop->sprDamageUpgr->fillAmount, 20 / 1.03f / 100, 1e-5f);
    // The rate bar is one minus the cooldown, about 0.485 here, so a shorter cooldown gives a
    // longer bar.
    EXPECT_NEAR(shop->sprROFUpg->fillAmount, 1 - 0.5f / 0.97f, 1e-5f);
    EXPECT_EQ(Text(shop->lbAmmoCount), "[FFFFFFFF]10[-]");
    // The tile of a weapon not owned is a dark silhouette.
    EXPECT_LT(shop->currentListing[kRifle]->sprIcon->color.a, 1.0f);
}

TEST_F(ShopScene, BuyingAWeaponStoresLevelZeroAndShowsTheUpgrade) {
    PersistenData::SetCoin(*scene, 800);
    Open(ShopItemType::Weapon, kRifle);
    shop->BuyWithCoin();
    EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, kRifle), 0);
    EXPECT_EQ(PersistenData::Coin(*scene), 100);
    EXPECT_TRUE(Shown(shop->groupUnlocked));
    EXPECT_EQ(Text(shop->lbLevel), "1");
    // The tile brightens without the tab being reopened, so buying has to refresh the listing as
    // well as the detail view.
    EXPECT_EQ(shop->currentListing[kRifle]->sprIcon->color.a, 1.0f);
    auto buys = EventsNamed("shop");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0]["action"], "buy");
    EXPECT_EQ(buys[0]["kind"], "weapon");
    EXPECT_EQ(buys[0]["id"], kRifle);
    // Level 0 is the first owned level. Together with -1 for not owned, this is why ownership
    // can't be tested as a level above zero.
    EXPECT_EQ(buys[0]["level"], 0);
    EXPECT_EQ(buys[0]["price"], 700);
}

TEST_F(ShopScene, AmmunitionShowsTheUpgradeBonusInYellow) {
    PersistenData::SetWeaponLevel(*scene, 7, 4);  // SMG: 24 rounds, 3 more per level
    Open(ShopItemType::Weapon, 7);
    // Four levels at 3 rounds each give the +12. The bonus stays apart from the base 24 and drops
    // out entirely when it is zero, as the rifle's plain label shows.
    EXPECT_EQ(Text(shop->lbAmmoCount), "[FFFFFFFF]24[-] [FFEA00FF]+12[-]");
}

TEST_F(ShopScene, NotEnoughCoinsBuysNothing) {
    // One coin below the rifle's price of 700, the closest amount that must still be refused.
    PersistenData::SetCoin(*scene, 699);
    Open(ShopItemType::Weapon, kRifle);
    shop->BuyWithCoin();
    EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, kRifle), -1);
    EXPECT_EQ(PersistenData::Coin(*scene), 699);
    EXPECT_EQ(Count("shop"), 0u);
}

TEST_F(ShopScene, AGoodThatCostsNothingHasNoCoinButton) {
    Open(ShopItemType::Outfit, 0);  // the default outfit, price 0
    EXPECT_FALSE(Shown(shop->buttonCoin));
    Open(ShopItemType::Outfit, 1);
    // Open has already tapped this tile; a repeated tap must leave the price on show.
    shop->currentListing[1]->ClickItem();
    EXPECT_TRUE(Shown(shop->buttonCoin));
    EXPECT_EQ(Text(shop->lbCoin), "500");
}

TEST_F(ShopScene, APowerUpBoughtTwiceCountsTwoAndStaysOnSale) {
    PersistenData::SetCoin(*scene, 1000);
    Open(ShopItemType::PowerUp, 0);
    ASSERT_EQ(shop->showingPowerUp->type, PowerUpType::Heal);
    EXPECT_EQ(Text(shop->lbAmount), "x0");
    shop->BuyWithCoin();
    // Unlike weapons and outfits, a power-up has no owned state that ends the sale: each purchase
    // adds one to a stock, at 300 coins (1000 - 2 x 300 = 400).
    shop->BuyWithCoin();
    EXPECT_EQ(Text(shop->lbAmount), "x2");
    EXPECT_TRUE(Shown(shop->groupNotUnlocked));
    EXPECT_TRUE(Shown(shop->buttonCoin));
    EXPECT_EQ(Prefs::Of(*scene).GetInt("PowerUpHeal", 0), 2);
    EXPECT_EQ(PersistenData::Coin(*scene), 400);
    auto buys = EventsNamed("shop");
    ASSERT_EQ(buys.size(), 2u);
    EXPECT_EQ(buys[1]["kind"], "powerup");
    // For power-ups the event's level field carries the stock after the purchase.
    EXPECT_EQ(buys[1]["level"], 2);
}

TEST_F(ShopScene, BuyingAnOutfitPutsItOnAndMarksItsName) {
    // Exactly the outfit's price, so a balance equal to the price must be accepted and end at 0.
    PersistenData::SetCoin(*scene, 900);
    Open(ShopItemType::Outfit, 2);
    EXPECT_TRUE(Shown(shop->groupNotUnlocked));
    shop->BuyWithCoin();
    EXPECT_EQ(PersistenData::GetOutfitLevel(*scene, 2), 0);
    // No equip call was made: buying alone puts the outfit on.
    EXPECT_EQ(PersistenData::UsingOutfit(*scene), 2);
    EXPECT_EQ(PersistenData::Coin(*scene), 0);
    EXPECT_TRUE(Shown(shop->groupUnlocked));
    EXPECT_EQ(Text(shop->lbEquip), "Equiping");
    const Color yellow(1, 234.0f / 255.0f, 0, 1);
    EXPECT_EQ(shop->currentListing[2]->lbName->color, yellow);
    // The default outfit was worn until now, so its name must lose the yellow when the mark moves.
    EXPECT_EQ(shop->currentListing[0]->lbName->color, Color::White());
    // Health 10 %, speed 0 %: the bars start a quarter full.
    EXPECT_NEAR(shop->sprHealth->fillAmount, 10 / 250.0f + 0.25f, 1e-6f);
    EXPECT_NEAR(shop->sprSpeed->fillAmount, 0.25f, 1e-6f);
}

TEST_F(ShopScene, EquipOnTheOutfitInUseGoesBackToTheDefault) {
    // Ownership is stored first because equipping an outfit that is not owned is refused.
    PersistenData::SetOutfitLevel(*scene, 3, 0);
    PersistenData::SetUsingOutfit(*scene, 3);
    Open(ShopItemType::Outfit, 3);
    // The button is a toggle: 3 is taken off to 0, then put on again. Only the default has nothing
    // to fall back to.
    shop->EquipOutfit();
    EXPECT_EQ(PersistenData::UsingOutfit(*scene), 0);
    EXPECT_EQ(Text(shop->lbEquip), "Equip");
    shop->EquipOutfit();
    EXPECT_EQ(PersistenData::UsingOutfit(*scene), 3);
    // On the default outfit while it is worn, it stays on.
    PersistenData::SetUsingOutfit(*scene, 0);
    // The store was changed behind the view's back, so a tap is needed to make the default outfit
    // the one shown.
    shop->currentListing[0]->ClickItem();
    shop->EquipOutfit();
    EXPECT_EQ(PersistenData::UsingOutfit(*scene), 0);
    EXPECT_EQ(Text(shop->lbEquip), "Equiping");
}

TEST_F(ShopScene, AnOutfitNotOwnedCannotBePutOn) {
    Open(ShopItemType::Outfit, 4);
    shop->EquipOutfit();
    EXPECT_EQ(PersistenData::UsingOutfit(*scene), 0);
}

TEST_F(ShopScene, TheOutfitTabOpensOnTheSecondTileWhileAnyOutfitIsWorn) {
    PersistenData::SetOutfitLevel(*scene, 3, 0);
    PersistenData::SetUsingOutfit(*scene, 3);
    shop->ShowShop();
    shop->ShowOutfit();
    ASSERT_GE(shop->currentListing.size(), 4u);
    // Outfit 3 is worn but tile 1 is selected, which shows that the worn id does not pick the
    // tile.
    EXPECT_EQ(shop->showingItemPrefab.Get(), shop->currentListing[1]);
    EXPECT_EQ(shop->showingOutfit->id, 1);
    EXPECT_EQ(shop->currentListing[1]->sprNen->spriteName, "click_gun");
    EXPECT_EQ(shop->currentListing[3]->sprNen->spriteName, "bg_nomal");
}

TEST_F(ShopScene, TabsListTheirCatalogueAndLightTheOpenTab) {
    Storage* storage = Storage::instance(*scene);
    shop->ShowShop();
    EXPECT_EQ(shop->currentListing.size(), shop->Weapons().size());
    // The sprite names read the other way round: the open tab carries imgDefault and the closed
    // ones imgSelect.
    EXPECT_EQ(shop->sprButtonWeapons->spriteName, shop->imgDefault);
    EXPECT_EQ(shop->sprButtonOutfit->spriteName, shop->imgSelect);
    EXPECT_EQ(shop->currentListing[0]->sprNen->spriteName, "click_gun");
    shop->ShowPowerUps();
    // The grid's children are counted only after a frame, so that weapon tiles removed late are
    // not counted with the new ones.
    scene->RunFrames(1);
    EXPECT_EQ(shop->currentListing.size(), storage->powerUps.size());
    EXPECT_EQ(shop->grid->gameObject()->Children().size(), storage->powerUps.size());
    EXPECT_EQ(shop->sprButtonPowerUps->spriteName, shop->imgDefault);
    EXPECT_EQ(shop->sprButtonWeapons->spriteName, shop->imgSelect);
    EXPECT_TRUE(Shown(shop->groupPowerUp));
    EXPECT_FALSE(Shown(shop->groupWeapon));
    // Reopening keeps the tab that was last listed... until the shop opens on weapons again.
    shop->ShowShop();
    // ShowShop goes back to weapons, so a caller that wants another tab must choose it afterwards,
    // as Open does.
    EXPECT_EQ(shop->currentListing.size(), shop->Weapons().size());
}

TEST_F(ShopScene, FreeCoinsWithoutAVideoPayNothing) {
    PersistenData::SetCoin(*scene, 10);
    shop->ShowShop();
    shop->WatchVideoGet250Coins();
    scene->RunFrames(2);
    // The 250 coins depend on a watched video, not on the tap.
    EXPECT_EQ(PersistenData::Coin(*scene), 10);
}

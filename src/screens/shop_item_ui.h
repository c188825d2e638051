// The shop: three tabs (weapons, outfits, power-ups) of tiles over the item
// catalogue, a detail view of the chosen good with the actions that fit it (buy
// with coins, upgrade a weapon, equip an outfit), and 250 coins for a reward video.
//
// Upgrades: every level but the milestones 4, 9 and 14 costs coins (the price of the
// next level); a milestone costs one watched reward video and no coins. The last
// upgrade reaches level 19 (shown as 20), after which the upgrade button is gone.
//
// Every action is reported as the `shop` event (`action`: buy, upgrade, equip,
// free_coins; `kind`; `id`; `level`; `price`: coins paid).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "screens/game_ui.h"
#include "screens/shop_item_type.h"

namespace lb {

class ShopItemPrefab;
class Template;
class Tweener;
class UIGrid;
class UILabel;
class UIScrollView;
class UISprite;
class Weapon;
struct OutfitData;
struct PowerUp;

class ShopItemUI : public GameUI {
public:
    LB_COMPONENT(ShopItemUI)
    static constexpr int kMaxWeaponLevel = 19;
    static constexpr int kFreeCoins = 250;
    static constexpr float kOutfitDetailScale = 0.9f;
    static constexpr float kResetDelay = 0.02f;
    /// Stat bar scales: a full bar is this much damage, cooldown, recoil, health or speed bonus.
    static constexpr float kDamageScale = 100, kRecoilScale = 500, kHealthScale = 250, kSpeedScale = 25;
    static constexpr float kBonusBarFloor = 0.25f;
    static constexpr int kRecoilTop = 13, kRecoilBottom = 12;

    /// Levels 4, 9 and 14: the next upgrade costs a reward video instead of coins.
    static bool IsMilestoneLevel(int level);
    /// The level label: the level counted from 1, or "Not Unlocked" for a weapon not owned.
    std::string LevelText(int level);
    /// Base ammunition in white, and from level 1 the upgrade bonus in yellow.
    static std::string AmmoText(int baseAmmo, int upgradeAmmo, int level);

    // Scene references.
    UIGrid* grid = nullptr;
    UIScrollView* scrollView = nullptr;
    const Template* shopItemPrefab = nullptr;
    std::vector<ShopItemPrefab*> currentListing;
    UISprite* sprShowing = nullptr;
    UISprite* sprButtonOutfit = nullptr;
    UISprite* sprButtonWeapons = nullptr;
    UISprite* sprButtonPowerUps = nullptr;
    std::string imgSelect, imgDefault;
    UILabel* lbName = nullptr;
    GameObject* buttonCoin = nullptr;
    UILabel* lbCoin = nullptr;
    UIGrid* gridBuy = nullptr;
    GameObject* groupWeapon = nullptr;
    GameObject* groupPowerUp = nullptr;
    GameObject* groupOutfit = nullptr;
    GameObject* groupNotUnlocked = nullptr;
    GameObject* groupUnlocked = nullptr;
    GameObject* btnUpgrade = nullptr;  ///< child 0: the coin look, child 1: the video look
    GameObject* btnUse = nullptr;
    UILabel* lbEquip = nullptr;
    UISprite* weaponspricon = nullptr;
    UISprite* boosterspricon = nullptr;
    UISprite* outfitspricon = nullptr;
    UISprite* sprDamage = nullptr;
    UISprite* sprDamageUpgr = nullptr;
    UISprite* sprROF = nullptr;
    UISprite* sprROFUpg = nullptr;
    UISprite* sprRecoil = nullptr;
    UISprite* sprRecoilUpg = nullptr;
    UILabel* lbAmmoCount = nullptr;
    UILabel* lbUpgradePrice = nullptr;
    UILabel* lbLevel = nullptr;
    UILabel* lbAmount = nullptr;
    UILabel* lbDesc = nullptr;
    UISprite* sprHealth = nullptr;
    UISprite* sprSpeed = nullptr;
    std::vector<Tweener*> tweeners;

    // State.
    ShopItemType showType = ShopItemType::Outfit;
    Weapon* showingWeapon = nullptr;
    const PowerUp* showingPowerUp = nullptr;
    const OutfitData* showingOutfit = nullptr;
    Ref<ShopItemPrefab> showingItemPrefab;

    // Operations.
    /// The menu's Shop button.
    void OpenFromMenu() override { ShowShop(); }
    void ShowShop();
    void HideShop();
    void ShowWeapons();
    void ShowOutfit();
    void ShowPowerUps();
    void Show(ShopItemType type);
    void ShowItemData(Weapon* weapon);
    void ShowItemData(const PowerUp* powerUp);
    void ShowItemData(const OutfitData* outfit);
    void BuyWithCoin();
    void UpgradeWeapon();
    void EquipOutfit();
    void WatchVideoGet250Coins();

    void CheckShowItemUnlocked(bool unlocked);
    void CheckOutfit();
    void ShowNumberPowerUp();
    void UnlockProcess();
    /// Stores the next level of `weapon`, paying `price` coins (0 for a milestone's video).
    void ProccessUpgradeWeapon(Weapon* weapon, int price);
    void clearGrid();
    void resetPosition();

    /// The shop's weapon records, in catalogue order.
    const std::vector<std::unique_ptr<Weapon>>& Weapons() const { return weapons_; }
    Weapon* FindWeapon(int id) const;

    using GameUI::Show;
    void Load(const ContentReader& r) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowCoinPrice(int price);
    void ShowParts(ShopItemType type);
    void Report(const char* action, ShopItemType kind, int id, int level, int price);
    std::vector<std::unique_ptr<Weapon>> weapons_;
};

}  // namespace lb

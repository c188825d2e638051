// One tile of the shop's grid: a good's picture and name on a back that lights up
// while the tile is the one shown in the detail view.
#pragma once

#include "platform/core/component.h"
#include "screens/shop_item_type.h"

namespace lb {

class ShopItemUI;
class UILabel;
class UISprite;
class Weapon;
struct OutfitData;
struct PowerUp;

class ShopItemPrefab : public Component {
public:
    LB_COMPONENT(ShopItemPrefab)
    static constexpr float kWeaponIconScale = 0.7f;
    static constexpr float kPowerUpIconScale = 0.5f;
    static constexpr float kOutfitIconScale = 0.65f;
    static constexpr const char* kHighlightSprite = "click_gun";
    static constexpr const char* kNormalSprite = "bg_nomal";

    UISprite* sprIcon = nullptr;
    UISprite* sprNen = nullptr;
    UILabel* lbName = nullptr;

    ShopItemUI* shopItemUI = nullptr;
    ShopItemType showType = ShopItemType::Weapon;
    Weapon* weaponData = nullptr;
    const PowerUp* powerUpData = nullptr;
    const OutfitData* outfitData = nullptr;

    void SetItem(ShopItemUI* ui, Weapon* weapon);
    void SetItem(ShopItemUI* ui, const PowerUp* powerUp);
    void SetItem(ShopItemUI* ui, const OutfitData* outfit);
    /// Recolours the tile from the stored ownership.
    void UpdateShowItem();
    /// Shows the tile's good and highlights the tile.
    void ClickItem();
    /// Highlight on or off.
    void Show(bool flag);

    void Load(const ContentReader& r) override;
    void Awake() override;

private:
    void SetPicture(const std::string& sprite, float scale);
};

}  // namespace lb

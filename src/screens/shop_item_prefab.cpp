/*
 * Draws one shop tile for a weapon, a power-up or an outfit and forwards its click to the shop's
 * detail view. Each SetItem overload stores the kind and the matching data pointer, and later
 * calls pick the pointer by that kind. The tile holds plain pointers to the shop and the good, so
 * both must outlive it. Ownership is read from PersistenData at every recolouring, so
 * UpdateShowItem must run again after a purchase or a change of outfit.
 */
#include "screens/shop_item_prefab.h"

#include "body/outfit_data.h"
#include "combat/weapon.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "progress/power_up.h"
#include "screens/shop_item_ui.h"
#include "screens/screen_buttons.h"
#include "screens/shop_support.h"
#include "screens/text_table.h"

namespace lb {

LB_REGISTER_COMPONENT(ShopItemPrefab);

namespace {
constexpr Color kUsingName = Color(1, 234.0f / 255.0f, 0, 1);
constexpr Color kNotOwned = Color(0, 0, 0, 120.0f / 255.0f);
}  // namespace

void ShopItemPrefab::Load(const ContentReader& r) {
    sprIcon = r.ComponentAt<UISprite>("sprIcon");
    sprNen = r.ComponentAt<UISprite>("sprNen");
    lbName = r.ComponentAt<UILabel>("lbName");
    if (!sprIcon || !sprNen || !lbName) r.Fail("sprIcon", "a shop tile needs sprIcon, sprNen and lbName");
}

void ShopItemPrefab::Awake() { BindButton(this, gameObject(), [this] { ClickItem(); }); }

void ShopItemPrefab::SetPicture(const std::string& sprite, float scale) {
    sprIcon->SetSprite(sprite);
    // The new sprite is set first so that the pixel-perfect size is taken from it, and the scale
    // then shrinks the result.
    sprIcon->MakePixelPerfect();
    sprIcon->transform().SetLocalScale({scale, scale, 1});
}

void ShopItemPrefab::SetItem(ShopItemUI* ui, Weapon* weapon) {
    shopItemUI = ui;
    showType = ShopItemType::Weapon;
    weaponData = weapon;
    gameObject()->name = "Weapon" + std::to_string(weapon->id);  // scripts tap goods by name
    lbName->SetText(weapon->itemName);
    SetPicture(weapon->sprName, kWeaponIconScale);
    // Needs showType and weaponData set above, since UpdateShowItem chooses its colours from them.
    UpdateShowItem();
    transform().SetLocalScale({1, 1, 1});
}

void ShopItemPrefab::SetItem(ShopItemUI* ui, const PowerUp* powerUp) {
    shopItemUI = ui;
    showType = ShopItemType::PowerUp;
    powerUpData = powerUp;
    gameObject()->name = powerUp->PrefKey();
    lbName->SetText(TrCatalogue(scene(), powerUp->itemName));
    SetPicture(powerUp->sprName, kPowerUpIconScale);
    UpdateShowItem();
    transform().SetLocalScale({1, 1, 1});
}

void ShopItemPrefab::SetItem(ShopItemUI* ui, const OutfitData* outfit) {
    shopItemUI = ui;
    showType = ShopItemType::Outfit;
    outfitData = outfit;
    gameObject()->name = "Outfit" + std::to_string(outfit->id);
    lbName->SetText(outfit->name);
    SetPicture(outfit->spriteName, kOutfitIconScale);
    UpdateShowItem();
    transform().SetLocalScale({1, 1, 1});
}

void ShopItemPrefab::UpdateShowItem() {
    switch (showType) {
        case ShopItemType::Weapon:
            lbName->color = Color::White();
            // A stored level of 0 already means owned; a negative one means not owned and turns
            // the icon into a dark, half-transparent shape.
            sprIcon->color = weaponData && PersistenData::GetWeaponLevel(scene(), weaponData->id) >= 0 ? Color::White() : kNotOwned;
            break;
        case ShopItemType::PowerUp:
            // Power-ups are counted rather than unlocked, so their tiles are not dimmed even at an
            // amount of 0.
            lbName->color = Color::White();
            sprIcon->color = Color::White();
            break;
        case ShopItemType::Outfit:
            if (!outfitData) return;
            lbName->color = outfitData->id == PersistenData::UsingOutfit(scene()) ? kUsingName : Color::White();
            sprIcon->color = PersistenData::GetOutfitLevel(scene(), outfitData->id) >= 0 ? Color::White() : kNotOwned;
            break;
    }
}

void ShopItemPrefab::ClickItem() {
    if (!shopItemUI) return;
    switch (showType) {
        case ShopItemType::Weapon: shopItemUI->ShowItemData(weaponData); break;
        case ShopItemType::PowerUp: shopItemUI->ShowItemData(powerUpData); break;
        case ShopItemType::Outfit: shopItemUI->ShowItemData(outfitData); break;
    }
    // The previous tile loses its highlight before this one is recorded. A second click on the
    // same tile skips that step and just lights it again.
    if (ShopItemPrefab* old = shopItemUI->showingItemPrefab.Get(); old && old != this) old->Show(false);
    shopItemUI->showingItemPrefab = Ref<ShopItemPrefab>(this);
    Show(true);
}

void ShopItemPrefab::Show(bool flag) { sprNen->SetSprite(flag ? kHighlightSprite : kNormalSprite); }

}  // namespace lb

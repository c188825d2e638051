/*
 * Runs the shop screen: fills the grid for the chosen tab, shows the picked good in the detail
 * view, and buys, upgrades or equips it. Show builds the tiles and clicks one; the tile calls the
 * matching ShowItemData, which sets showType and the pointer to the shown good. The actions read
 * those two, write the result to PersistenData, and then redraw from the stored values. Weapons
 * come from weapons_, filled in Awake, while outfit and power-up tiles point straight into the
 * lists of Storage.
 */
#include "screens/shop_item_ui.h"

#include "combat/weapon.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/layout.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "screens/shop_item_prefab.h"
#include "progress/coin_wallet.h"
#include "screens/screen_buttons.h"
#include "screens/shop_support.h"
#include "screens/text_table.h"
#include "screens/weapon_records.h"
#include "services/game_untils.h"

namespace lb {

LB_REGISTER_COMPONENT(ShopItemUI);

namespace {
constexpr Color kUsingOutfitCaption = Color::Bytes(171, 255, 69, 255);

// These helpers skip a null target, so the detail view's code can set widget after widget without
// a check for each.
void SetShown(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
void SetFill(UISprite* s, float f) {
    if (s) s->SetFillAmount(f);
}
void SetText(UILabel* l, const std::string& t) {
    if (l) l->SetText(t);
}
void SetPicture(UISprite* s, const std::string& sprite, float scale) {
    if (!s) return;
    s->SetSprite(sprite);
    s->MakePixelPerfect();
    s->transform().SetLocalScale({scale, scale, 1});
}
}  // namespace

const char* ShopItemKindName(ShopItemType type) {
    switch (type) {
        case ShopItemType::Outfit: return "outfit";
        case ShopItemType::Weapon: return "weapon";
        case ShopItemType::PowerUp: return "powerup";
    }
    return "weapon";
}

// Levels count from 0, so these are the levels shown as 5, 10 and 15. Upgrading from one of them
// is paid with a video instead of coins.
bool ShopItemUI::IsMilestoneLevel(int level) { return level == 4 || level == 9 || level == 14; }

std::string ShopItemUI::LevelText(int level) {
    // A negative level means not owned; level 0 is shown as 1.
    return level >= 0 ? std::to_string(level + 1) : Tr(scene(), "shop.not_unlocked");
}

std::string ShopItemUI::AmmoText(int baseAmmo, int upgradeAmmo, int level) {
    // The base amount is white and the upgrade bonus yellow. With a base of 30, 5 per upgrade and
    // level 3 the text reads 30 +15; at level 0 or below the bonus is left out.
    std::string s = "[FFFFFFFF]" + std::to_string(baseAmmo) + "[-]";
    if (level >= 1) s += " [FFEA00FF]+" + std::to_string(upgradeAmmo * level) + "[-]";
    return s;
}

void ShopItemUI::Load(const ContentReader& r) {
    GameUI::Load(r);
    grid = r.ComponentAt<UIGrid>("grid");
    scrollView = r.ComponentAt<UIScrollView>("scrollView");
    shopItemPrefab = r.TemplateRef("shopItemPrefab");
    if (!grid) r.Fail("grid", "missing: the tile grid");
    if (!shopItemPrefab) r.Fail("shopItemPrefab", "missing: the tile template");
    // Optional: it only names the tab button lit at the start, and Show replaces it on the first
    // tab it builds.
    sprShowing = r.Has("sprShowing") ? r.ComponentAt<UISprite>("sprShowing") : nullptr;
    sprButtonOutfit = r.ComponentAt<UISprite>("sprButtonOutfit");
    sprButtonWeapons = r.ComponentAt<UISprite>("sprButtonWeapons");
    sprButtonPowerUps = r.ComponentAt<UISprite>("sprButtonPowerUps");
    imgSelect = r.RequireString("imgSelect");
    imgDefault = r.RequireString("imgDefault");
    lbName = r.ComponentAt<UILabel>("lbName");
    buttonCoin = r.ObjectAt("buttonCoin");
    lbCoin = r.ComponentAt<UILabel>("lbCoin");
    gridBuy = r.ComponentAt<UIGrid>("gridBuy");
    groupWeapon = r.ObjectAt("groupWeapon");
    groupPowerUp = r.ObjectAt("groupPowerUp");
    groupOutfit = r.ObjectAt("groupOutfit");
    groupNotUnlocked = r.ObjectAt("groupNotUnlocked");
    groupUnlocked = r.ObjectAt("groupUnlocked");
    btnUpgrade = r.ObjectAt("btnUpgrade");
    // ShowItemData indexes children 0 and 1 directly, so a template with fewer must be refused
    // here.
    if (btnUpgrade && btnUpgrade->Children().size() < 2)
        r.Fail("btnUpgrade", "needs two children: the coin look first, then the video look");
    btnUse = r.ObjectAt("btnUse");
    lbEquip = r.ComponentAt<UILabel>("lbEquip");
    weaponspricon = r.ComponentAt<UISprite>("weaponspricon");
    boosterspricon = r.ComponentAt<UISprite>("boosterspricon");
    outfitspricon = r.ComponentAt<UISprite>("outfitspricon");
    sprDamage = r.ComponentAt<UISprite>("sprDamage");
    sprDamageUpgr = r.ComponentAt<UISprite>("sprDamageUpgr");
    sprROF = r.ComponentAt<UISprite>("sprROF");
    sprROFUpg = r.ComponentAt<UISprite>("sprROFUpg");
    sprRecoil = r.ComponentAt<UISprite>("sprRecoil");
    sprRecoilUpg = r.ComponentAt<UISprite>("sprRecoilUpg");
    lbAmmoCount = r.ComponentAt<UILabel>("lbAmmoCount");
    lbUpgradePrice = r.ComponentAt<UILabel>("lbUpgradePrice");
    lbLevel = r.ComponentAt<UILabel>("lbLevel");
    lbAmount = r.ComponentAt<UILabel>("lbAmount");
    lbDesc = r.ComponentAt<UILabel>("lbDesc");
    sprHealth = r.ComponentAt<UISprite>("sprHealth");
    sprSpeed = r.ComponentAt<UISprite>("sprSpeed");
    for (GameObject* g : r.ObjectsAt("tweeners"))
        for (Tweener* t : g->GetComponents<Tweener>()) tweeners.push_back(t);

    BindButton(this, r.ObjectAt("closeButton"), [this] { HideShop(); });
    // The check comes before the call because gameObject() cannot be called on a null sprite;
    // BindButton itself accepts the null button that results.
    BindButton(this, sprButtonWeapons ? sprButtonWeapons->gameObject() : nullptr, [this] { ShowWeapons(); });
    BindButton(this, sprButtonOutfit ? sprButtonOutfit->gameObject() : nullptr, [this] { ShowOutfit(); });
    BindButton(this, sprButtonPowerUps ? sprButtonPowerUps->gameObject() : nullptr, [this] { ShowPowerUps(); });
    BindButton(this, buttonCoin, [this] { BuyWithCoin(); });
    BindButton(this, btnUpgrade, [this] { UpgradeWeapon(); });
    BindButton(this, btnUse, [this] { EquipOutfit(); });
    BindButton(this, r.ObjectAt("freeCoinsButton"), [this] { WatchVideoGet250Coins(); });
}

void ShopItemUI::Awake() {
    GameUI::Awake();
    // Tiles and showingWeapon point at the objects held in weapons_, so the list must not be
    // refilled while tiles exist. Without a Storage it stays empty and the weapon tab lists
    // nothing.
    if (Storage* storage = Storage::instance(scene())) weapons_ = WeaponRecords(storage->weapons);
}

void ShopItemUI::OnDestroy() { currentListing.clear(); }

Weapon* ShopItemUI::FindWeapon(int id) const {
    // A linear search by id that gives null for an unknown one. The video reward uses it to find
    // its weapon again instead of keeping a pointer.
    for (auto& w : weapons_)
        if (w->id == id) return w.get();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Opening, closing, tabs

void ShopItemUI::ShowShop() {
    GameUI::Show();
    // If the weapon tab is still filled from the last visit, this returns early and the old
    // selection stays; after another tab the grid is rebuilt.
    Show(ShopItemType::Weapon);
    for (Tweener* t : tweeners) {
        t->ResetToBeginning();
        t->PlayForward();
    }
}

void ShopItemUI::HideShop() {
    GameUI::Hide();
    if (Game::instance(scene())) Game::instance(scene())->LoadMenu(false);
}

void ShopItemUI::ShowWeapons() { Show(ShopItemType::Weapon); }
void ShopItemUI::ShowOutfit() { Show(ShopItemType::Outfit); }
void ShopItemUI::ShowPowerUps() { Show(ShopItemType::PowerUp); }

void ShopItemUI::Show(ShopItemType type) {
    // Clicking the open tab again keeps its tiles and selection. The check for an empty listing
    // lets the first build through even when showType already has the requested value.
    if (type == showType && !currentListing.empty()) return;
    // The tab being left gets imgSelect, and this must happen before sprShowing moves to the new
    // button, which gets imgDefault further down.
    if (sprShowing) sprShowing->SetSprite(imgSelect);
    showType = type;
    switch (type) {
        case ShopItemType::Outfit: sprShowing = sprButtonOutfit; break;
        case ShopItemType::Weapon: sprShowing = sprButtonWeapons; break;
        case ShopItemType::PowerUp: sprShowing = sprButtonPowerUps; break;
    }
    clearGrid();
    Storage* storage = Storage::instance(scene());
    // The lambda is generic so that the pointer type of each good picks the matching SetItem
    // overload of the tile.
    auto addTile = [&](auto* good) {
        GameObject* g = scene().Instantiate(*shopItemPrefab, Vec3::Zero(), Quat::Identity(), grid->gameObject());
        g->transform().SetLocalPosition(Vec3::Zero());
        auto* tile = g->GetComponent<ShopItemPrefab>();
        // An instance without the tile component is destroyed at once, so currentListing never
        // holds a null entry.
        if (!tile) {
            scene().Destroy(g);
            return;
        }
        tile->SetItem(this, good);
        currentListing.push_back(tile);
    };
    if (type == ShopItemType::Weapon) {
        for (auto& w : weapons_) addTile(w.get());
    } else if (storage && type == ShopItemType::Outfit) {
        // The loop must bind by reference because the tile keeps the address; a copy would be gone
        // after the iteration.
        for (const OutfitData& o : storage->outfits) addTile(&o);
    } else if (storage) {
        for (const PowerUp& p : storage->powerUps) addTile(&p);
    }
    if (sprShowing) sprShowing->SetSprite(imgDefault);
    if (!currentListing.empty()) {
        // The outfit tab opens on the second tile when any outfit other than the default is worn.
        size_t pick = type == ShopItemType::Outfit && PersistenData::UsingOutfit(scene()) != 0 && currentListing.size() > 1 ? 1 : 0;
        // A simulated click fills the detail view and lights the tile in one go, exactly as a tap
        // by the player would.
        currentListing[pick]->ClickItem();
    }
    grid->Reposition();
    // The first layout happens at once; a second one follows after kResetDelay and also moves the
    // scroll view back.
    Invoke([this] { resetPosition(); }, kResetDelay);
}

void ShopItemUI::clearGrid() {
    const auto& kids = grid->gameObject()->Children();
    // Walks from the end because kids refers to the live child list: if destroying an object
    // removes it from there, the entries still to be visited keep their places.
    for (size_t i = kids.size(); i-- > 0;) {
        kids[i]->SetActive(false);  // out of the layout before it is gone
        scene().Destroy(kids[i]);
    }
    // Both must be dropped with the tiles: CheckShowItemUnlocked loops over currentListing, and
    // the next click would otherwise try to dim a tile that is on its way out.
    currentListing.clear();
    showingItemPrefab.Reset();
}

void ShopItemUI::resetPosition() {
    grid->Reposition();
    if (scrollView) scrollView->ResetPosition();
}

// ---------------------------------------------------------------------------
// Detail view

void ShopItemUI::ShowParts(ShopItemType type) {
    // BuyWithCoin and UnlockProcess choose the good by showType, so every ShowItemData overload
    // calls this and also sets its own pointer to the shown good.
    showType = type;
    SetShown(groupWeapon, type == ShopItemType::Weapon);
    SetShown(groupPowerUp, type == ShopItemType::PowerUp);
    SetShown(groupOutfit, type == ShopItemType::Outfit);
}

void ShopItemUI::ShowCoinPrice(int price) {
    // A good with a price of 0 or less cannot be bought with coins, so its button is hidden, and
    // gridBuy is laid out again afterwards to take that into account.
    SetShown(buttonCoin, price > 0);
    SetText(lbCoin, std::to_string(price));
    if (gridBuy) gridBuy->Reposition();
}

void ShopItemUI::ShowItemData(Weapon* weapon) {
    if (!weapon) return;
    const int level = PersistenData::GetWeaponLevel(scene(), weapon->id);
    ShowParts(ShopItemType::Weapon);
    // The level must be set before the upgraded damage, cooldown, recoil and price are read below,
    // since those calls take no level themselves.
    weapon->SetLevel(level);
    showingWeapon = weapon;
    SetText(lbName, weapon->itemName);
    SetPicture(weaponspricon, weapon->sprName, 1);

    SetFill(sprDamage, weapon->damage / kDamageScale);
    SetFill(sprDamageUpgr, weapon->WeaponDamage() / kDamageScale);
    // A shorter cooldown makes a fuller bar: 0.3 fills 0.7 of it, and 1 gives an empty bar.
    SetFill(sprROF, 1 - weapon->shootCooldown);
    SetFill(sprROFUpg, 1 - weapon->WeaponShootCooldown());
    SetFill(sprRecoil, weapon->recoilForce / kRecoilScale);
    SetFill(sprRecoilUpg, weapon->WeaponRecoilForce() / kRecoilScale);
    // The shorter bar goes on top: at level 0 the two are equal and the base bar shows.
    if (sprRecoil && sprRecoilUpg) {
        sprRecoil->depth = level == 0 ? kRecoilTop : kRecoilBottom;
        sprRecoilUpg->depth = level == 0 ? kRecoilBottom : kRecoilTop;
    }
    SetText(lbAmmoCount, AmmoText(weapon->baseAmmo, weapon->upgradeAmmo, level));
    SetText(lbUpgradePrice, std::to_string(weapon->PriceUpgrade()));
    ShowCoinPrice(weapon->priceCoin);

    SetShown(btnUse, false);
    // The button disappears at kMaxWeaponLevel; UpgradeWeapon checks the same limit again before
    // it charges.
    SetShown(btnUpgrade, level < kMaxWeaponLevel);
    if (btnUpgrade) {
        // UpgradeWeapon makes the same test, so the look shown here matches how the click will be
        // paid.
        const bool video = IsMilestoneLevel(level);
        btnUpgrade->Children()[0]->SetActive(!video);
        btnUpgrade->Children()[1]->SetActive(video);
    }
    SetText(lbLevel, LevelText(level));
    CheckShowItemUnlocked(level >= 0);
}

void ShopItemUI::ShowItemData(const PowerUp* powerUp) {
    if (!powerUp) return;
    ShowParts(ShopItemType::PowerUp);
    showingPowerUp = powerUp;
    SetText(lbName, TrCatalogue(scene(), powerUp->itemName));
    SetPicture(boosterspricon, powerUp->sprName, 1);
    SetText(lbDesc, TrCatalogue(scene(), powerUp->desc));
    ShowNumberPowerUp();
    ShowCoinPrice(powerUp->price);
}

void ShopItemUI::ShowItemData(const OutfitData* outfit) {
    if (!outfit) return;
    ShowParts(ShopItemType::Outfit);
    showingOutfit = outfit;
    SetText(lbName, outfit->name);
    SetPicture(outfitspricon, outfit->spriteName, kOutfitDetailScale);
    // The floor is added after scaling, so an outfit with a modifier of 0 still shows a bar of
    // kBonusBarFloor.
    SetFill(sprHealth, outfit->hpModifier / kHealthScale + kBonusBarFloor);
    SetFill(sprSpeed, outfit->speedModifier / kSpeedScale + kBonusBarFloor);
    ShowCoinPrice(outfit->price);
    SetShown(btnUse, true);
    SetShown(btnUpgrade, false);
    CheckShowItemUnlocked(PersistenData::GetOutfitLevel(scene(), outfit->id) >= 0);
    CheckOutfit();
}

void ShopItemUI::CheckShowItemUnlocked(bool unlocked) {
    // All tiles are recoloured, not just the shown one, because changing the outfit affects two of
    // them: the one taken off and the one put on.
    for (ShopItemPrefab* tile : currentListing) tile->UpdateShowItem();
    SetShown(groupNotUnlocked, !unlocked);
    SetShown(groupUnlocked, unlocked);
}

void ShopItemUI::CheckOutfit() {
    if (!lbEquip || !showingOutfit) return;
    if (showingOutfit->id == PersistenData::UsingOutfit(scene())) {
        lbEquip->SetText(Tr(scene(), "shop.equipping"));
        lbEquip->color = kUsingOutfitCaption;
    } else {
        lbEquip->SetText(Tr(scene(), "shop.equip"));
        lbEquip->color = Color::White();
    }
}

void ShopItemUI::ShowNumberPowerUp() {
    // Power-ups can be bought again and again, so the group for goods not yet unlocked stays up
    // whatever the amount.
    SetShown(groupNotUnlocked, true);
    SetShown(groupUnlocked, false);
    if (showingPowerUp) SetText(lbAmount, "x" + std::to_string(showingPowerUp->Amount(scene())));
}

// ---------------------------------------------------------------------------
// Actions

void ShopItemUI::BuyWithCoin() {
    // This first switch finds the price and leaves if nothing is selected, so no coins are taken
    // before the good is known to exist and the code below can use the pointers freely.
    int price = 0;
    switch (showType) {
        case ShopItemType::Weapon:
            if (!showingWeapon) return;
            price = showingWeapon->priceCoin;
            break;
        case ShopItemType::PowerUp:
            if (!showingPowerUp) return;
            price = showingPowerUp->price;
            break;
        case ShopItemType::Outfit:
            if (!showingOutfit) return;
            price = showingOutfit->price;
            break;
    }
    // A balance equal to the price is enough: 500 coins buy a good at 500 and leave 0.
    if (PersistenData::Coin(scene()) < price) return;
    AddCoins(scene(), -price, CoinReason::Shop);
    // Reported before the unlock's own steps (a bought outfit is put on, which reports too).
    switch (showType) {
        case ShopItemType::Weapon: Report("buy", showType, showingWeapon->id, 0, price); break;
        case ShopItemType::PowerUp:
            // The amount has not been raised yet, so one is added to report the count after the
            // purchase: owning 2 reports 3.
            Report("buy", showType, static_cast<int>(showingPowerUp->type), showingPowerUp->Amount(scene()) + 1, price);
            break;
        case ShopItemType::Outfit: Report("buy", showType, showingOutfit->id, 0, price); break;
    }
    UnlockProcess();
}

void ShopItemUI::UnlockProcess() {
    // Expects the price to be paid and the pointer for showType to be set, as BuyWithCoin ensures.
    // The stored value is written first in each case because the redraw reads it back.
    switch (showType) {
        case ShopItemType::Weapon:
            PersistenData::SetWeaponLevel(scene(), showingWeapon->id, 0);
            CheckShowItemUnlocked(true);
            ShowItemData(showingWeapon);
            break;
        case ShopItemType::PowerUp:
            showingPowerUp->SetAmount(scene(), showingPowerUp->Amount(scene()) + 1);
            ShowNumberPowerUp();
            break;
        case ShopItemType::Outfit:
            PersistenData::SetOutfitLevel(scene(), showingOutfit->id, 0);
            CheckShowItemUnlocked(true);
            ShowItemData(showingOutfit);
            // EquipOutfit refuses an outfit whose stored level is negative, so the unlock above
            // has to come first. As it toggles, it puts on an outfit that is not being worn yet.
            EquipOutfit();
            break;
    }
}

void ShopItemUI::UpgradeWeapon() {
    Weapon* weapon = showingWeapon;
    // showingWeapon keeps the last weapon after a change of tab, so showType is checked too;
    // otherwise a weapon no longer on display could be upgraded.
    if (!weapon || showType != ShopItemType::Weapon) return;
    const int level = PersistenData::GetWeaponLevel(scene(), weapon->id);
    // A weapon not owned has a negative level and cannot be upgraded, nor can one at the top
    // level.
    if (level < 0 || level >= kMaxWeaponLevel) return;
    if (!IsMilestoneLevel(level)) {
        weapon->SetLevel(level);
        const int price = weapon->PriceUpgrade();
        if (PersistenData::Coin(scene()) >= price) ProccessUpgradeWeapon(weapon, price);
        return;
    }
    // A milestone costs the video alone. The reward pays for this weapon at this level, even
    // when the player has moved on in the shop by the time it arrives.
    Ref<ShopItemUI> self(this);
    const int id = weapon->id;
    auto* untils = GameUntils::Instance(scene());
    untils->ShowVideo(
        [self, id, level] {
            ShopItemUI* ui = self.Get();
            Weapon* w = ui ? ui->FindWeapon(id) : nullptr;
            // The level must still be the one the video was started for. If two rewards for level
            // 4 arrive, the first raises it to 5 and the second no longer matches and does
            // nothing.
            if (w && PersistenData::GetWeaponLevel(ui->scene(), id) == level) ui->ProccessUpgradeWeapon(w, 0);
        },
        nullptr, nullptr);
}

void ShopItemUI::ProccessUpgradeWeapon(Weapon* weapon, int price) {
    const int next = PersistenData::GetWeaponLevel(scene(), weapon->id) + 1;
    // A milestone arrives with price 0 and so causes no coin change at all.
    if (price > 0) AddCoins(scene(), -price, CoinReason::Shop);
    PersistenData::SetWeaponLevel(scene(), weapon->id, next);
    Report("upgrade", ShopItemType::Weapon, weapon->id, next, price);
    // If the weapon is still on display, ShowItemData redraws it and sets its level as well;
    // otherwise only the level is brought up to date, and the good the player is looking at stays
    // on screen.
    if (showingWeapon == weapon && showType == ShopItemType::Weapon) ShowItemData(weapon);
    else weapon->SetLevel(next);
}

void ShopItemUI::EquipOutfit() {
    if (!showingOutfit || PersistenData::GetOutfitLevel(scene(), showingOutfit->id) < 0) return;
    // Works as a switch: choosing the outfit already worn goes back to outfit 0, the default.
    // Wearing 3 and clicking it again stores 0.
    const int now = showingOutfit->id == PersistenData::UsingOutfit(scene()) ? 0 : showingOutfit->id;
    PersistenData::SetUsingOutfit(scene(), now);
    CheckOutfit();
    CheckShowItemUnlocked(true);
    // Reports the outfit now worn, which after taking one off is the default and not the one on
    // display.
    Report("equip", ShopItemType::Outfit, now, PersistenData::GetOutfitLevel(scene(), now), 0);
}

void ShopItemUI::WatchVideoGet250Coins() {
    Ref<ShopItemUI> self(this);
    GameUntils::Instance(scene())->ShowVideo(
        [self] {
            // The reference gives null if the shop is gone when the video ends, and the callback
            // then stops before it uses the scene.
            ShopItemUI* ui = self.Get();
            if (!ui) return;
            AddCoins(ui->scene(), kFreeCoins, CoinReason::FreeCoins);
            // No good is involved, so id and level are null. The price is negative because coins
            // come in, the opposite sign to a purchase.
            MatchReport::Send(ui->scene(), "shop",
                              {{"action", "free_coins"}, {"kind", "coins"}, {"id", nullptr}, {"level", nullptr},
                               {"price", -kFreeCoins}});
        },
        nullptr, nullptr);
}

void ShopItemUI::Report(const char* action, ShopItemType kind, int id, int level, int price) {
    MatchReport::Send(scene(), "shop",
                      {{"action", action}, {"kind", ShopItemKindName(kind)}, {"id", id}, {"level", level}, {"price", price}});
}

}  // namespace lb

/*
 * Fills one entry of the weapon choice and passes its click to the IngameWeaponChoice that owns
 * it. Load finds the widgets and fails on a template that lacks one, so SetItem can use them
 * without null checks. SetItem keeps the owner and the weapon id, with -1 for no weapon, and
 * ClickItem hands that id to UseWeapon. The frame is not updated by the click itself: ShowUsing
 * has to run again once the stored choice has changed.
 */
#include "screens/select_weapon_prefab.h"

#include "combat/weapon.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "screens/ingame_weapon_choice.h"
#include "screens/screen_buttons.h"
#include "screens/shop_support.h"
#include "screens/text_table.h"

namespace lb {

LB_REGISTER_COMPONENT(SelectWeaponPrefab);

void SelectWeaponPrefab::Load(const ContentReader& r) {
    sprIcon = r.ComponentAt<UISprite>("sprIcon");
    sprNen = r.ComponentAt<UISprite>("sprNen");
    lbName = r.ComponentAt<UILabel>("lbName");
    lbLevel = r.ComponentAt<UILabel>("lbLevel");
    if (!sprIcon || !sprNen || !lbName || !lbLevel) r.Fail("sprIcon", "a weapon choice needs sprIcon, sprNen, lbName and lbLevel");
}

void SelectWeaponPrefab::Awake() { BindButton(this, gameObject(), [this] { ClickItem(); }); }

void SelectWeaponPrefab::SetItem(const Weapon* weaponData, IngameWeaponChoice* owner) {
    ingameUI = owner;
    GameObject* badge = lbLevel->gameObject()->Parent();
    if (weaponData) {
        connectWeaponID = weaponData->id;
        gameObject()->name = "Weapon" + std::to_string(connectWeaponID);  // scripts tap choices by name
        lbName->SetText(weaponData->itemName);
        sprIcon->SetSprite(weaponData->sprName);
        sprIcon->MakePixelPerfect();
        sprIcon->transform().SetLocalScale({kIconScale, kIconScale, 1});
        if (badge) badge->SetActive(true);
        // Stored levels count from 0 while the badge counts from 1, so a stored level of 4 reads
        // as 5.
        lbLevel->SetText(Tr(scene(), "choice.level", {std::to_string(PersistenData::GetWeaponLevel(scene(), connectWeaponID) + 1)}));
    } else {
        connectWeaponID = -1;
        gameObject()->name = "NoWeapon";
        lbName->SetText(Tr(scene(), "choice.no_weapon"));
        sprIcon->SetSprite(kNoWeaponSprite);
        if (badge) badge->SetActive(false);
    }
    transform().SetLocalScale({1, 1, 1});
    ShowUsing();
}

void SelectWeaponPrefab::ShowUsing() {
    // The no-weapon entry is lit exactly when UsingWeapon returns -1, the id SetItem gives it.
    sprNen->SetSprite(connectWeaponID == PersistenData::UsingWeapon(scene()) ? kChosenFrame : kFrame);
}

void SelectWeaponPrefab::ClickItem() {
    if (ingameUI) ingameUI->UseWeapon(connectWeaponID);
}

}  // namespace lb

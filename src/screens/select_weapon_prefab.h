// One entry of the pre-game weapon choice: an owned weapon with its level badge,
// or the choice to start without a weapon. The chosen entry's frame is lit.
#pragma once

#include "platform/core/component.h"

namespace lb {

class IngameWeaponChoice;
class UILabel;
class UISprite;
class Weapon;

class SelectWeaponPrefab : public Component {
public:
    LB_COMPONENT(SelectWeaponPrefab)
    static constexpr float kIconScale = 0.65f;
    static constexpr const char* kNoWeaponSprite = "no_weapon_sprite";
    static constexpr const char* kFrame = "khung_nho";
    static constexpr const char* kChosenFrame = "khung_nho_chon";

    int connectWeaponID = -1;
    UISprite* sprIcon = nullptr;
    UISprite* sprNen = nullptr;
    UILabel* lbName = nullptr;
    UILabel* lbLevel = nullptr;  ///< inside its badge, the label's parent object
    IngameWeaponChoice* ingameUI = nullptr;

    /// Fills the entry with an owned weapon, or with no weapon when `weaponData` is null.
    void SetItem(const Weapon* weaponData, IngameWeaponChoice* owner);
    /// Lights the frame when this entry is the weapon the player starts with.
    void ShowUsing();
    void ClickItem();

    void Load(const ContentReader& r) override;
    void Awake() override;
};

}  // namespace lb

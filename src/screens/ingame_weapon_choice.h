// The weapon choice of the pre-game panel: "No Weapon" first, then every owned
// weapon in the order of the weapon pool with its level; the chosen one is lit and
// the start button begins the countdown. Beside it, the free trial offers one weapon
// drawn from the pool: a watched reward video starts the match with it at level 10,
// no video or a skipped one leaves the panel as it was.
//
// With no owned weapon there is nothing to choose: the panel stays hidden and the
// in-game screen starts play at once.
#pragma once

#include <memory>
#include <vector>

#include "screens/pregame_weapon_choice.h"

namespace lb {

class Game;
class SelectWeaponPrefab;
class Template;
class TweenScale;
class UIGrid;
class UIScrollView;
class UISprite;
class Weapon;

class IngameWeaponChoice : public PregameWeaponChoice {
public:
    LB_COMPONENT(IngameWeaponChoice)
    static constexpr float kResetDelay = 0.05f;

    Game* game = nullptr;
    GameObject* panelSelectWeapon = nullptr;
    UIScrollView* scrView = nullptr;
    UIGrid* grid = nullptr;
    const Template* selectWeaponPrefab = nullptr;
    TweenScale* selectWeaponTweener = nullptr;
    std::vector<SelectWeaponPrefab*> currentListing;
    UISprite* sprWeapon = nullptr;
    const Weapon* showingFreeWeapon = nullptr;

    bool ShowSelectWeapon(const std::vector<int>& ownedWeaponIds) override;
    /// Builds the choices; false when the player owns no weapon.
    bool LoadOwnedWeaponList();
    void ResetPositionList();
    void ClearList();
    /// The start button: the countdown begins, the choices go.
    void StartPlayGame();
    /// A choice was tapped: -1 for no weapon, else an owned weapon's id.
    void UseWeapon(int weaponID);
    void ShowTryFreeWeapon();
    /// Asks for a reward video; its reward starts the match with the offered weapon.
    void TryFreeWeaponAndStart();

    /// The weapon pool's records, in pool order.
    const std::vector<std::unique_ptr<Weapon>>& Records();

    void Load(const ContentReader& r) override;
    void Start() override;

private:
    Game* TheGame();
    std::vector<std::unique_ptr<Weapon>> records_;
    bool recordsRead_ = false;
};

}  // namespace lb

// The backpack during play: a button that opens a row of the player's owned
// weapons. Each can be taken once per wave, straight into the player's hands
// (not while the player is frozen). The controller refills it with every owned
// weapon at the start of each match and wave; with nothing left in it the whole
// group hides. It shows only while a match is being fought.
#pragma once

#include <vector>

#include "screens/game_ui.h"

namespace lb {

class BackPackItemPrefab;
class Game;
class TweenAlpha;
class UIGrid;
class UILabel;

class BackpackUI : public GameUI {
public:
    LB_COMPONENT(BackpackUI)

    TweenAlpha* backpackTweener = nullptr;
    UIGrid* backpackGrid = nullptr;
    GameObject* backPackGroup = nullptr;
    UILabel* lbGuide = nullptr;
    std::vector<BackPackItemPrefab*> listItems;
    Game* game = nullptr;
    bool show = false;
    std::vector<int> backPackWeapons;

    /// The owned weapons of this wave, in the order of the weapon pool.
    virtual void InitBackPack(const std::vector<int>& weapons);
    void ClickBackPack();
    void ShowBackPack();
    void HideBackPack();
    void SetBackPackButtons();
    /// Puts weapon `id` into the player's hands and takes it out of the backpack for this wave.
    void EquipWeapon(int id);

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    /// Whether the match is being fought (the backpack is hidden in the menu, the pre-game and the results).
    bool InPlay() const;
    GameObject* content_ = nullptr;
};

/// One backpack button: weapon `id`, set in the scene.
class BackPackItemPrefab : public Component {
public:
    LB_COMPONENT(BackPackItemPrefab)
    int id = -1;
    BackpackUI* backpack = nullptr;

    void ClickThisItem();
    void Load(const ContentReader& r) override;
};

}  // namespace lb

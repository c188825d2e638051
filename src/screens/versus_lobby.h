// The versus lobby: four slots. A person joins by pressing their attack key (F for the
// left keys, K for the right keys, X on a gamepad) and leaves by pressing it again; a tap
// on a slot puts the computer in it or takes it out. Fight! starts the match once two
// slots are taken. A person cycles their colour with the left and right keys of their
// half (A/D, the arrows, the d-pad) and their outfit, among those they own in quick play,
// with up and down; the store is only read. Template: "cards" (four, each with Swatch,
// Title, Device, Hint, Look, Pick), "colors" (the palette, at least four),
// "lbHint", "fightButton", "backButton". MenuVersusButton opens it from the menu.
#pragma once

#include <vector>

#include "match/versus_rules.h"
#include "screens/game_ui.h"

namespace lb {

class UILabel;
class UISprite;

class VersusLobby : public GameUI {
public:
    LB_COMPONENT(VersusLobby)

    VersusSlots slots;
    VersusLooks looks;
    std::vector<Color> palette;
    /// Outfit ids the store says are owned, in catalogue order.
    std::vector<int> OwnedOutfits() const;

    void Open();
    /// A tap on a slot: the computer in an empty one, out of a taken one.
    void TapSlot(int slot);
    void FightButton();
    void BackButton();

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Update() override;

private:
    struct Card {
        UISprite* swatch = nullptr;
        UILabel* title = nullptr;
        UILabel* device = nullptr;
        UILabel* hint = nullptr;
        UILabel* look = nullptr;
        UILabel* pick = nullptr;
        GameObject* root = nullptr;
    };
    void Draw();
    /// A person's keys: colour left/right, outfit up/down.
    bool Pick(int slot, bool left, bool right, bool up, bool down);
    std::vector<Card> cards_;
    GameObject* fight_ = nullptr;
    GameObject* back_ = nullptr;
};

/// The menu's Versus button. Template: "button".
class MenuVersusButton : public Component {
public:
    LB_COMPONENT(MenuVersusButton)
    void Load(const ContentReader& r) override;
    void Awake() override;

private:
    GameObject* button_ = nullptr;
};

}  // namespace lb

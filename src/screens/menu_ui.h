// The main menu: title, level, and the Play, Shop, Missions and Options buttons.
//
// Sub-screens. The menu opens a sub-screen by its screen name: the Shop button opens
// the scene's GameUI whose "screen" is "shop", the Missions button the one named
// "missions". A button whose screen is not in the scene stays hidden, so a new
// screen only has to be added to the scene template (with that "screen" name) to
// appear. The menu calls the screen's OpenFromMenu() after hiding its own button
// group; the screen returns with Game::LoadMenu(false) and hides itself, which
// brings the button group back.
//
// Template: "outmenu" (the group hidden while a sub-screen is open; default the
// root), "lbLevel", and the buttons "playButton", "shopButton", "missionsButton",
// "optionsButton"; "options" names the options screen.
#pragma once

#include "screens/game_ui.h"

namespace lb {

class Game;
class OptionsUI;
class UILabel;

class MenuUI : public GameUI {
public:
    LB_COMPONENT(MenuUI)
    static constexpr const char* kShopScreen = "shop";
    static constexpr const char* kMissionsScreen = "missions";

    Game* game = nullptr;
    GameUI* shopItem = nullptr;      ///< found by screen name at start; null: no shop yet
    OptionsUI* options = nullptr;
    GameUI* achievements = nullptr;  ///< the daily missions; found like the shop
    GameObject* outmenu = nullptr;
    UILabel* lbLevel = nullptr;

    void PlayGame();
    void OpenShop();
    void ShowOptions();
    void ShowDailyMission();
    /// "Level N" (N counted from 1).
    void ShowLevel(int levelNumber);
    void Show() override;

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;

private:
    void OpenSubScreen(GameUI* screen);
    GameObject* playButton_ = nullptr;
    GameObject* shopButton_ = nullptr;
    GameObject* missionsButton_ = nullptr;
    GameObject* optionsButton_ = nullptr;
};

}  // namespace lb

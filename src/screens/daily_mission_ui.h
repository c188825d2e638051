// The missions screen, opened from the menu's Missions button: one row per daily
// mission with its progress and collect button.
// Template: the GameUI fields, "items" (the rows, at least one per daily slot),
// "tweener" (the opening scale tween), "closeButton"; "controller" names the
// scene's DailyMissionController (the game controller's when absent).
#pragma once

#include <vector>

#include "screens/game_ui.h"

namespace lb {

class DailyMissionController;
class DailyMissionPrefab;
class TweenScale;

class DailyMissionUI : public GameUI {
public:
    LB_COMPONENT(DailyMissionUI)
    DailyMissionController* controller = nullptr;
    std::vector<DailyMissionPrefab*> items;
    TweenScale* tweener = nullptr;

    /// Shows the screen with every slot's mission filled in.
    void ShowPanel();
    /// Closes the screen and returns to the menu.
    void HidePanel();
    void OpenFromMenu() override { ShowPanel(); }

    void Load(const ContentReader& r) override;
    void Awake() override;

private:
    GameObject* closeButton_ = nullptr;
};

}  // namespace lb

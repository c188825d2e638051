/*
 * Fills a fixed set of mission rows from the controller's list for today and plays the opening
 * tween. Load gathers the widgets and Awake wires the close button. ShowPanel finds the controller
 * late if the template named none, then hands a mission to each row it needs. HidePanel closes the
 * screen and asks the game for its menu.
 */
#include "screens/daily_mission_ui.h"

#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/tween.h"
#include "progress/daily_mission_controller.h"
#include "screens/daily_mission_prefab.h"
#include "screens/screen_buttons.h"

namespace lb {

LB_REGISTER_COMPONENT(DailyMissionUI);

void DailyMissionUI::Load(const ContentReader& r) {
    GameUI::Load(r);
    controller = r.Has("controller") ? r.ComponentAt<DailyMissionController>("controller") : nullptr;
    items = r.ComponentsAt<DailyMissionPrefab>("items");
    tweener = r.Has("tweener") ? r.ComponentAt<TweenScale>("tweener") : nullptr;
    closeButton_ = r.ObjectAt("closeButton");
    if (items.empty()) r.Fail("items", "the missions screen needs its rows");
}

void DailyMissionUI::Awake() {
    BindButton(this, closeButton_, [this] { HidePanel(); });
    GameUI::Awake();
}

void DailyMissionUI::ShowPanel() {
    Show();
    if (!controller && Game::instance(scene())) controller = Game::instance(scene())->dailyMission;
    size_t slots = controller ? controller->todayMissions.size() : 0;
    if (slots > items.size()) {
        Log::Error(Log::Cat("the missions screen has ", items.size(), " rows for ", slots, " daily missions"));
        slots = items.size();
    }
    // Rows past the last mission are switched off: with 5 rows and 3 missions, rows 0 to 2 are
    // filled and rows 3 and 4 hidden. With no controller, slots is 0 and no row shows.
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->gameObject()->SetActive(i < slots);
        if (i < slots) items[i]->SetItem(controller->todayMissions[i], controller);
    }
    if (tweener) {
        tweener->ResetToBeginning();
        tweener->PlayForward();
    }
}

void DailyMissionUI::HidePanel() {
    Hide();
    if (Game::instance(scene())) Game::instance(scene())->LoadMenu(false);
}

}  // namespace lb

/*
 * Switches a screen's panel on and off and reports the changes. GameUI reads the panel, name and
 * start state from the template, hides itself in Awake unless told otherwise, and routes Show and
 * Hide through SetScreenPanel.
 */
#include "screens/game_ui.h"

#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"

namespace lb {

void SetScreenPanel(Scene& scene, GameObject* panel, const std::string& name, bool shown) {
    // A repeated Show or Hide ends here, so it sends no second event.
    if (!panel || panel->activeSelf() == shown) return;
    panel->SetActive(shown);
    if (!name.empty()) MatchReport::Send(scene, "screen", {{"name", name}, {"shown", shown}});
}

void GameUI::Load(const ContentReader& r) {
    Panel = r.Has("Panel") ? r.ObjectAt("Panel") : nullptr;
    screenName = r.String("screen");
    startShown = r.Bool("startShown", startShown);
}

void GameUI::Awake() {
    // Hidden before anybody sees it: not a change worth reporting.
    if (!startShown) PanelObject()->SetActive(false);
}

void GameUI::Show() { SetScreenPanel(scene(), PanelObject(), screenName, true); }
void GameUI::Hide() { SetScreenPanel(scene(), PanelObject(), screenName, false); }

}  // namespace lb

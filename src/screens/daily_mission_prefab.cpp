/*
 * Draws one mission row and collects its reward on a tap. SetItem remembers the mission's order
 * and controller and puts the row into one of three states: in progress, reward waiting or
 * collected. Only a waiting reward makes the button tappable. The tap asks the controller to pay
 * out, and the row turns to collected if that succeeds.
 */
#include "screens/daily_mission_prefab.h"

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/ui/widgets.h"
#include "progress/daily_mission_controller.h"
#include "screens/screen_buttons.h"
#include "screens/text_table.h"
#include "screens/ui_localize.h"

namespace lb {

LB_REGISTER_COMPONENT(DailyMissionPrefab);

void DailyMissionPrefab::Load(const ContentReader& r) {
    missionDesc = r.ComponentAt<UILabel>("missionDesc");
    missionReward = r.ComponentAt<UILabel>("missionReward");
    missionProgress = r.ComponentAt<UILabel>("missionProgress");
    sprMission = r.ComponentAt<UISprite>("sprMission");
    sprButton = r.ComponentAt<UISprite>("sprButton");
    // The other methods use these parts without null tests, so an incomplete row is stopped here
    // at load.
    for (const char* key : {"missionDesc", "missionReward", "missionProgress", "sprMission", "sprButton"})
        if (!r.Has(key)) r.Fail(key, "missing: every part of a mission row is needed");
    // The present values are passed as fallbacks, so content needs to name only what it changes.
    collectedColor = r.ColorValue("collectedColor", collectedColor);
    collectColor = r.ColorValue("collectColor", collectColor);
    tappableSprite = r.String("tappableSprite", tappableSprite);
    untappableSprite = r.String("untappableSprite", untappableSprite);
}

// Bound once; CollectPrize reads the stored order at the time of the tap, so SetItem can give the
// row another mission without binding again.
void DailyMissionPrefab::Awake() { BindButton(this, sprButton->gameObject(), [this] { CollectPrize(); }); }

// Changes the look and the input together; without a UIButton only the sprite changes.
void DailyMissionPrefab::SetTappable(bool on) {
    sprButton->SetSprite(on ? tappableSprite : untappableSprite);
    if (auto* b = sprButton->gameObject()->GetComponent<UIButton>()) b->SetEnabled(on);
}

void DailyMissionPrefab::ShowCollected() {
    SetTappable(false);
    SetLocalized(missionProgress, "missions.collected");
    missionProgress->color = collectedColor;
}

// May be called again on the same row: each of the three branches sets the button, the progress
// text and its colour, so nothing of the former state remains.
void DailyMissionPrefab::SetItem(const Mission& mission, DailyMissionController* c) {
    misionOrder = mission.missionOrder;
    controller = c;
    const MissionKind* kind = FindMissionKind(static_cast<int>(mission.type));
    // A type with no known kind gets an empty description, while the rest of the row is still
    // filled in.
    if (kind) SetLocalized(missionDesc, kind->textKey, {mission.AmountText()});
    else missionDesc->SetText("");
    missionReward->SetText(std::to_string(mission.Reward()));
    if (!mission.IsDone()) {
        SetTappable(false);
        // Plain numbers, no text of the tables: a language change must not overwrite them.
        if (auto* loc = missionProgress->gameObject()->GetComponent<UILocalize>()) loc->Set("");
        // Progress and goal are rounded separately: 12.4 of 50 shows as 12 and 50.
        missionProgress->SetText(FormatText(kProgressMarkup, {std::to_string(mathf::RoundToInt(mission.CurrentProgress())),
                                                              std::to_string(mathf::RoundToInt(mission.Amount()))}));
        missionProgress->color = Color::White();
    } else if (mission.Collected()) {
        ShowCollected();
    } else {
        SetTappable(true);
        SetLocalized(missionProgress, "missions.collect_reward");
        missionProgress->color = collectColor;
    }
    // The sprite is looked up by the type's number as text, so type 3 needs a sprite named "3".
    sprMission->SetSprite(std::to_string(mission.IntType()));
}

void DailyMissionPrefab::CollectPrize() {
    // A refusal by the controller leaves the row as it was, and without a controller the tap does
    // nothing.
    if (controller && controller->CollectPrize(misionOrder)) ShowCollected();
}

}  // namespace lb

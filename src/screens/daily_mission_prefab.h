// One row of the missions screen: the mission's description, reward, progress,
// kind icon and collect button.
// Template: "missionDesc", "missionReward", "missionProgress" (labels),
// "sprMission" (the kind icon), "sprButton" (the collect button's sprite; its
// object is the button), the colours "collectedColor", "collectColor", and the
// button faces "tappableSprite", "untappableSprite".
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "progress/mission.h"

namespace lb {

class DailyMissionController;
class UILabel;
class UISprite;

class DailyMissionPrefab : public Component {
public:
    LB_COMPONENT(DailyMissionPrefab)
    /// The progress in red over the target in white. The white tag has all eight digits:
    /// the label markup reads a six-digit "[ffffff]" as plain text.
    static constexpr const char* kProgressMarkup = "[FF0000FF]{0}[-][FFFFFFFF]/{1}[-]";

    UILabel* missionDesc = nullptr;
    UILabel* missionReward = nullptr;
    UILabel* missionProgress = nullptr;
    UISprite* sprMission = nullptr;
    UISprite* sprButton = nullptr;
    int misionOrder = 0;
    DailyMissionController* controller = nullptr;
    Color collectedColor = Color(0, 1, 0, 1);
    Color collectColor = Color::Bytes(255, 234, 0, 255);
    std::string tappableSprite = "button_green";  ///< the collect button's face while it pays
    std::string untappableSprite = "button_grey";

    /// Shows a mission and remembers its slot and controller.
    void SetItem(const Mission& mission, DailyMissionController* controller);
    /// The collect button: pays through the controller and marks the row collected.
    void CollectPrize();

    void Load(const ContentReader& r) override;
    void Awake() override;

private:
    void SetTappable(bool on);
    void ShowCollected();
};

}  // namespace lb

// The options' gameplay rows: the opponents' difficulty (Easy, Normal, Hard, one tap
// to the next, stored at once) and the button that opens the Controls page.
// Template: "difficultyButton", "lbDifficulty", "controlsButton".
#pragma once

#include "platform/core/component.h"

namespace lb {

class UILabel;

class OptionsGameplayRows : public Component {
public:
    LB_COMPONENT(OptionsGameplayRows)

    void NextDifficultyButton();
    /// Hides the options and opens the Controls page, which comes back here when closed.
    void ControlsButton();

    void Load(const ContentReader& r) override;
    void Awake() override;
    void OnEnable() override;

private:
    void DrawDifficulty();
    GameObject* difficultyButton_ = nullptr;
    UILabel* lbDifficulty_ = nullptr;
    GameObject* controlsButton_ = nullptr;
};

}  // namespace lb

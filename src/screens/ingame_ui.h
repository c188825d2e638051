// The in-game HUD and results screen, as far as the match flow calls it. The
// panels themselves arrive with the HUD work; until then no scene holds one and
// the controller skips these calls.
#pragma once

#include <string>

#include "screens/game_ui.h"

namespace lb {

class IngameUI : public GameUI {
public:
    LB_COMPONENT(IngameUI)
    virtual void ShowPreGame() {}
    virtual void ShowInplay() {}
    virtual void ShowPowerUpCount() {}
    virtual void ShowPlayingInfo(int /*level*/) {}
    virtual void ShowTime(const std::string& /*text*/, float /*duration*/) {}
    virtual void ShowPostGame(int /*level*/, bool /*win*/) {}
    virtual void SetLevelProgress(float /*fill*/) {}
    virtual void SetSlotColor(int /*slot*/, const struct Color& /*barColor*/, const struct Color& /*nameColor*/) {}
};

}  // namespace lb

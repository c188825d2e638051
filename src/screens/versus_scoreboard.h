// The versus scoreboard: shown between rounds (who took the round, every slot's wins)
// and at the end of a match (the winner, Rematch and Menu). Template: "lbTitle",
// "lbSubtitle", "rows" (four rows, each with Swatch, Name and Score), "rematchButton",
// "menuButton", "lbCentre" (outside the panel: the countdown before a round).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "match/versus_rules.h"
#include "platform/core/math.h"
#include "screens/game_ui.h"

namespace lb {

class Scene;

class UILabel;
class UISprite;

class VersusScoreboard : public GameUI {
public:
    LB_COMPONENT(VersusScoreboard)

    std::function<void()> onRematch;
    std::function<void()> onMenu;

    /// After a round: `winner` took it (-1: a draw).
    void ShowRound(const VersusSlots& slots, const VersusScore& score, int winner, const std::vector<Color>& colors);
    /// After the match: the winner, with Rematch and Menu.
    void ShowMatch(const VersusSlots& slots, const VersusScore& score, const std::vector<Color>& colors);

    /// The big message in the middle of the screen; English texts of the tables show
    /// translated, as quick play's countdown does. "" clears it.
    void ShowCentre(const std::string& text);
    const std::string& Centre() const { return centre_; }

    void Load(const ContentReader& r) override;
    void Awake() override;

private:
    struct Row {
        GameObject* root = nullptr;
        UISprite* swatch = nullptr;
        UILabel* name = nullptr;
        UILabel* score = nullptr;
    };
    void Fill(const VersusSlots& slots, const VersusScore& score, const std::vector<Color>& colors, bool buttons);
    UILabel* lbTitle_ = nullptr;
    UILabel* lbSubtitle_ = nullptr;
    UILabel* lbCentre_ = nullptr;
    std::string centre_;
    std::vector<Row> rows_;
    GameObject* rematch_ = nullptr;
    GameObject* menu_ = nullptr;
};

/// "Player 2" or "CPU 3", as the scoreboard names a slot.
std::string VersusSlotName(Scene& scene, const VersusSlots& slots, int slot);

}  // namespace lb

// One tile of the daily reward calendar: its day, its amount and its background.
// Template: "lbDay", "lbAmount" (labels), "spriteBG" (the tile's picture; the
// tile's own sprite when absent), "imgDefault", "active" (sprite names of the
// normal and the highlighted background), and the colours "pastDayColor",
// "pastAmountColor", "todayColor", "laterColor".
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class UILabel;
class UISprite;

class DailyRewardPrefab : public Component {
public:
    LB_COMPONENT(DailyRewardPrefab)
    UILabel* lbDay = nullptr;
    UILabel* lbAmount = nullptr;
    UISprite* spriteBG = nullptr;
    std::string imgDefault = "tile";
    std::string active = "tile_selected";
    Color pastDayColor = Color::Bytes(165, 159, 115, 255);
    Color pastAmountColor = Color::Bytes(115, 110, 80, 255);
    Color todayColor = Color::Bytes(255, 234, 0, 255);
    Color laterColor = Color::White();

    /// Fills the tile; `day` and `today` count from 1.
    void SetItem(int amount, int day, int today);

    void Load(const ContentReader& r) override;
};

}  // namespace lb

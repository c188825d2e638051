/*
 * Draws one calendar tile in one of three looks: past, today or later. Load binds the two labels
 * and the background and lets the template override the sprite names and colours. SetItem then
 * asks DailyReward which state the tile is in and sets texts, colours and background from it.
 */
#include "screens/daily_reward_prefab.h"

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/widgets.h"
#include "progress/daily_reward.h"
#include "screens/ui_localize.h"

namespace lb {

LB_REGISTER_COMPONENT(DailyRewardPrefab);

void DailyRewardPrefab::Load(const ContentReader& r) {
    lbDay = r.ComponentAt<UILabel>("lbDay");
    lbAmount = r.ComponentAt<UILabel>("lbAmount");
    // The tile's own sprite is looked up only when the template names no background, so the check
    // below covers both sources.
    spriteBG = r.Has("spriteBG") ? r.ComponentAt<UISprite>("spriteBG") : gameObject()->GetComponent<UISprite>();
    if (!lbDay) r.Fail("lbDay", "missing: a tile needs its day label");
    if (!lbAmount) r.Fail("lbAmount", "missing: a tile needs its amount label");
    if (!spriteBG) r.Fail("spriteBG", "missing, and the tile has no UISprite of its own");
    // The current member value is passed as the default, so a key left out keeps the value from
    // the class declaration.
    imgDefault = r.String("imgDefault", imgDefault);
    active = r.String("active", active);
    pastDayColor = r.ColorValue("pastDayColor", pastDayColor);
    pastAmountColor = r.ColorValue("pastAmountColor", pastAmountColor);
    todayColor = r.ColorValue("todayColor", todayColor);
    laterColor = r.ColorValue("laterColor", laterColor);
}

void DailyRewardPrefab::SetItem(int amount, int day, int today) {
    const std::string plus = std::to_string(amount);
    // All three branches set both texts, both colours and the sprite. A tile can therefore be
    // refilled for another day without keeping anything from its former state.
    switch (DailyReward::TileStateOf(day, today)) {
        case DailyReward::TileState::Past:
            SetLocalized(lbDay, "reward.day", {std::to_string(day)});
            SetLocalized(lbAmount, "reward.rewarded");
            lbDay->color = pastDayColor;
            lbAmount->color = pastAmountColor;
            spriteBG->SetSprite(imgDefault);
            break;
        case DailyReward::TileState::Today:
            SetLocalized(lbDay, "reward.today");
            SetLocalized(lbAmount, "reward.amount", {plus});
            lbDay->color = lbAmount->color = todayColor;
            spriteBG->SetSprite(active);
            break;
        case DailyReward::TileState::Later:
            SetLocalized(lbDay, "reward.day", {std::to_string(day)});
            SetLocalized(lbAmount, "reward.amount", {plus});
            lbDay->color = lbAmount->color = laterColor;
            spriteBG->SetSprite(imgDefault);
            break;
    }
}

}  // namespace lb

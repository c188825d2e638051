// The daily reward calendar: pops up over the menu at the first start of a day,
// offers the tile after the last collected one, and pays it once or, through a
// reward video, twice.
//
// Template: the GameUI fields ("Panel": the calendar's window, so the component
// keeps running while it is hidden and checks the day at start), "rewards" (coins
// per day, first day first, at least one per tile), "rewardItems" (the tiles),
// "DayTweener" and "ClaimButtonTweener" (the entry animations of the tiles and the
// buttons), "collectButton", "videoButton".
#pragma once

#include <vector>

#include "platform/core/routine.h"
#include "screens/game_ui.h"

namespace lb {

class DailyRewardPrefab;
class TweenPosition;

class DailyRewardUI : public GameUI {
public:
    LB_COMPONENT(DailyRewardUI)
    static constexpr float kDayDrop = 600, kDayTweenTime = 0.5f;
    static constexpr float kButtonDrop = 200, kButtonTweenTime = 0.4f;
    static constexpr float kStagger = 0.1f, kButtonsPause = 0.25f;

    std::vector<int> rewards;
    std::vector<DailyRewardPrefab*> rewardItems;
    std::vector<TweenPosition*> DayTweener;
    std::vector<TweenPosition*> ClaimButtonTweener;
    int rewardDay = 0;

    using GameUI::Show;
    /// Opens the calendar when today is later than the last collection.
    void CheckToShowDailyReward();
    /// Opens the calendar at index `day` (0 when past the last tile).
    void Show(int day);
    /// Pays the day's amount, stores the day as collected and closes.
    void Collect();
    /// Asks for a reward video: watched pays double, skipped, closed or unavailable pays
    /// the single amount. The day counts as collected and the calendar closes at once.
    void CollectX2();
    /// Coins of the day offered now.
    int RewardAmount() const;

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;

private:
    Routine TweenShow();
    void Close();
    RoutineHandle tweenCoro_;
    GameObject* collectButton_ = nullptr;
    GameObject* videoButton_ = nullptr;
    bool offered_ = false;  // a day is on offer; cleared by the first collect
};

}  // namespace lb

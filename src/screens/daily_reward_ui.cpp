/*
 * Offers one day's coins on a calendar of tiles and records that day as collected. Start checks
 * the date; if a reward is due, Show picks the day, fills the tiles and starts TweenShow. Either
 * collect button takes the offer by clearing offered_, arranges the payment and ends in Close,
 * which stores the progress and hides the window. rewardDay is an index from 0 throughout, while
 * the tiles are given days from 1.
 */
#include "screens/daily_reward_ui.h"

#include <memory>

#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/device/local_date.h"
#include "platform/ui/tween.h"
#include "progress/daily_reward.h"
#include "progress/persisten_data.h"
#include "screens/daily_reward_prefab.h"
#include "screens/screen_buttons.h"
#include "services/game_untils.h"

namespace lb {

LB_REGISTER_COMPONENT(DailyRewardUI);

void DailyRewardUI::Load(const ContentReader& r) {
    GameUI::Load(r);
    rewards = r.Ints("rewards");
    rewardItems = r.ComponentsAt<DailyRewardPrefab>("rewardItems");
    DayTweener = r.ComponentsAt<TweenPosition>("DayTweener");
    ClaimButtonTweener = r.ComponentsAt<TweenPosition>("ClaimButtonTweener");
    collectButton_ = r.ObjectAt("collectButton");
    videoButton_ = r.ObjectAt("videoButton");
    if (rewardItems.empty()) r.Fail("rewardItems", "the calendar needs at least one tile");
    // Show reads rewards[i] for each tile index without a range check, so the amounts must reach
    // at least as far as the tiles.
    if (rewards.size() < rewardItems.size()) r.Fail("rewards", "one amount per tile at least");
    for (int amount : rewards)
        if (amount < 0) r.Fail("rewards", "amounts are coins, 0 or more");
    if (!collectButton_) r.Fail("collectButton", "missing: the calendar needs its collect button");
}

void DailyRewardUI::Awake() {
    BindButton(this, collectButton_, [this] { Collect(); });
    BindButton(this, videoButton_, [this] { CollectX2(); });
    GameUI::Awake();
}

void DailyRewardUI::Start() { CheckToShowDailyReward(); }

void DailyRewardUI::CheckToShowDailyReward() {
    // The stored progress is the index collected last, so the next day is one further. With 2
    // stored, index 3 is requested, which the tiles present as day 4 if there are that many.
    if (DailyReward::IsDue(scene(), Device::Today(scene()))) Show(PersistenData::DailyRewardProgress(scene()) + 1);
}

void DailyRewardUI::Show(int day) {
    const int tiles = static_cast<int>(rewardItems.size());
    rewardDay = DailyReward::WrapDay(day, tiles);
    for (int i = 0; i < tiles; ++i) rewardItems[i]->SetItem(rewards[i], i + 1, rewardDay + 1);
    offered_ = true;
    GameUI::Show();
    // An entry animation still running is stopped first, so two routines never drive the same
    // tweens.
    tweenCoro_.Stop();
    tweenCoro_ = StartRoutine(TweenShow());
}

Routine DailyRewardUI::TweenShow() {
    // Real time: the calendar may open over a paused or slowed game.
    auto prepare = [](TweenPosition* t, float drop, float duration) {
        // The current position becomes the end of the slide and the start lies drop units below
        // it: a tile resting at y = 100 begins at y = -500 with the drop of 600.
        Vec3 cur = t->transform().LocalPosition();
        t->from = cur - Vec3{0, drop, 0};
        t->to = cur;
        t->duration = duration;
        t->ignoreTimeScale = true;
        t->ResetToBeginning();
    };
    // Tiles and buttons are all moved to their start before the first wait; otherwise those later
    // in the sequence would sit at their final place until their turn came.
    for (TweenPosition* t : DayTweener) prepare(t, kDayDrop, kDayTweenTime);
    for (TweenPosition* t : ClaimButtonTweener) prepare(t, kButtonDrop, kButtonTweenTime);
    // Starts are staggered, not chained, so the slides overlap. With 7 tiles the last one starts
    // after about 0.7 s, and the first button follows at about 0.7 + 0.25 + 0.1 = 1.05 s.
    for (TweenPosition* t : DayTweener) {
        co_await WaitRealSeconds(kStagger);
        t->PlayForward();
    }
    co_await WaitRealSeconds(kButtonsPause);
    for (TweenPosition* t : ClaimButtonTweener) {
        co_await WaitRealSeconds(kStagger);
        t->PlayForward();
    }
    co_await NextFrame();
}

int DailyRewardUI::RewardAmount() const {
    // An index outside the amounts yields 0 coins instead of reading past the vector.
    return rewardDay >= 0 && rewardDay < static_cast<int>(rewards.size()) ? rewards[rewardDay] : 0;
}

void DailyRewardUI::Collect() {
    if (!offered_) return;
    offered_ = false;
    DailyReward::Pay(scene(), rewardDay, RewardAmount(), false);
    Close();
}

void DailyRewardUI::CollectX2() {
    if (!offered_) return;
    offered_ = false;
    // Whatever the video does, the day is paid exactly once: double for a watched video,
    // the single amount when none can be shown or the viewer closes it early.
    auto paid = std::make_shared<bool>(false);
    Scene* sc = &scene();
    // Day and amount are copied because the callbacks may run after Close, when the members could
    // already describe another offer.
    const int day = rewardDay, amount = RewardAmount();
    auto pay = [sc, paid, day, amount](bool doubled) {
        // The three callbacks hold copies of this lambda, but the shared pointer gives them one
        // flag, so whichever runs first blocks the others.
        if (*paid) return;
        *paid = true;
        DailyReward::Pay(*sc, day, amount, doubled);
    };
    GameUntils::Instance(scene())->ShowVideo([pay] { pay(true); }, [pay] { pay(false); }, [pay] { pay(false); });
    Close();
}

void DailyRewardUI::Close() {
    // Both collect paths come through here, so the index is stored even while a video is still
    // pending. The next due check continues from it.
    PersistenData::SaveRewardProgress(scene(), rewardDay);
    tweenCoro_.Stop();
    Hide();
}

}  // namespace lb

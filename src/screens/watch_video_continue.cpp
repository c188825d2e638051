/*
 * Puts a losing player on a timer and ends the match or revives them, depending on which comes
 * first. ShowPanel opens an offer, then Update feeds scene time to Tick, which redraws the
 * countdown and calls NoThanks at zero, as the decline button does. The watch button asks
 * GameUntils for a video whose reward arrives later. Both ways out depend on counting, and the
 * reward also on offerId_.
 */
#include "screens/watch_video_continue.h"

#include <string>

#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "screens/match_coins.h"
#include "screens/screen_buttons.h"
#include "services/game_untils.h"

namespace lb {

LB_REGISTER_COMPONENT(WatchVideoContinue);

void WatchVideoContinue::Load(const ContentReader& r) {
    GameUI::Load(r);
    panel = r.ObjectAt("panel");
    if (!panel) panel = gameObject();
    Panel = panel;
    nothanksbutton = r.ObjectAt("nothanksbutton");
    watchButton_ = r.ObjectAt("watchButton");
    sprBar = r.Has("sprBar") ? r.ComponentAt<UISprite>("sprBar") : nullptr;
    lbTimeCount = r.Has("lbTimeCount") ? r.ComponentAt<UILabel>("lbTimeCount") : nullptr;
    popTween_ = panel->GetComponent<TweenScale>();
}

void WatchVideoContinue::Awake() {
    BindButton(this, watchButton_, [this] { WatchAdsToRevive(); });
    BindButton(this, nothanksbutton, [this] { NoThanks(); });
    GameUI::Awake();
}

// Refills the time only; the countdown does not move until ShowPanel sets counting.
void WatchVideoContinue::OnEnable() { timeToCount = kCountSeconds; }

void WatchVideoContinue::ShowPanel() {
    // A video asked for under offer 3 that pays while offer 4 is open finds 3 != 4 and does
    // nothing.
    ++offerId_;
    SetScreenPanel(scene(), panel, screenName, true);
    if (popTween_) {
        popTween_->ResetToBeginning();
        popTween_->PlayForward();
    }
    if (nothanksbutton) nothanksbutton->SetActive(false);
    timeToCount = kCountSeconds;
    counting = true;
}

void WatchVideoContinue::HidePanel() {
    counting = false;
    SetScreenPanel(scene(), panel, screenName, false);
}

void WatchVideoContinue::Update() {
    if (counting) Tick(scene().time.DeltaTime());
}

void WatchVideoContinue::Tick(float dt) {
    timeToCount -= dt;
    if (lbTimeCount) lbTimeCount->SetText(std::to_string(static_cast<int>(timeToCount)));
    // Full time gives 10 * 36 = 360 units and 2.5 s gives 90; the last tick can fall below zero,
    // so the width is clamped.
    if (sprBar) sprBar->width = static_cast<float>(RoundHalfEven(std::max(0.0f, timeToCount) * kBarUnitsPerSecond));
    if (timeToCount <= kDeclineAfter && nothanksbutton && !nothanksbutton->activeSelf()) nothanksbutton->SetActive(true);
    if (timeToCount <= 0) {
        NoThanks();
        counting = false;
    }
}

void WatchVideoContinue::NoThanks() {
    if (!counting && !panel->activeSelf()) return;  // already decided
    // Left true, this would let a reward still on its way revive a match already lost.
    counting = false;
    SetScreenPanel(scene(), panel, screenName, false);
    Game* g = ingame ? ingame : Game::instance(scene());
    if (g) g->EndGame();
}

void WatchVideoContinue::WatchAdsToRevive() {
    const long offer = offerId_;
    Ref<WatchVideoContinue> self(this);
    GameUntils::Instance(scene())->ShowVideo(
        [self, offer] {
            WatchVideoContinue* w = self.Get();
            // Only the offer that asked for the video can still revive: not one already lost.
            if (!w || w->offerId_ != offer || !w->counting) return;
            Game* g = w->ingame ? w->ingame : Game::instance(w->scene());
            if (g) g->Revie();
        },
        {}, {});
}

}  // namespace lb

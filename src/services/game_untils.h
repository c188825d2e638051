// The ad and remote-configuration service: the one object through which screens ask
// for reward videos, interstitials, the banner and the app-open ad. Rewards are paid
// from the callbacks the caller passes in; nothing else in the game knows which ad
// network served them.
#pragma once

#include <functional>
#include <string>

#include "progress/singleton.h"

namespace lb {

class GameUntils : public Singleton<GameUntils> {
public:
    LB_COMPONENT(GameUntils)
    using Callback = std::function<void()>;

    bool initialised = false;

    /// Once at scene start-up: identifiers, the primary network, the secondary provider.
    void Init();
    /// Shows a rewarded video. `actionEvent` pays the reward, `failEvent` runs at once when
    /// no video can be shown, `actionClose` runs when a shown video closes without the reward.
    /// Any of them may be empty.
    void ShowVideo(Callback actionEvent, Callback failEvent, Callback actionClose);
    /// Shows an interstitial when one is ready (primary, else a ready secondary).
    void ShowInter();
    void ShowBanner();
    void HideBanner();
    /// Shows a loaded app-open ad unless one is on screen.
    void ShowAdIfAvailable();
    bool IsAdAvailable() const;
    /// A full-screen ad is up: the match clock is held and touches do not reach the game.
    bool IsShowingFullScreenAd() const;
};

}  // namespace lb

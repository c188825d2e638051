// The ad and remote-configuration service: the one object through which screens ask
// for reward videos, interstitials, the banner and the app-open ad. Rewards are paid
// from the callbacks the caller passes in; nothing else in the game knows which ad
// network served them. When the primary network has no video or interstitial ready,
// the secondary provider (BackupAdsManager) serves a ready one.
//
// Every callback runs later, from the scene's frame loop, except failEvent, which runs
// at once inside ShowVideo when no video can be shown. A video pays at most one reward,
// never one for a video that failed to show, and its close callback runs at most once,
// a second after the close, only when no reward was paid.
//
// Test and script hook: SetAdViewer chooses who closes the simulated full-screen ads
// (watch / skip / close, or the person at the window); real networks ignore it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/core/routine.h"
#include "progress/singleton.h"
#include "services/remote_config.h"

namespace lb {

class AdHandle;
class AdNetwork;
class BackupAdsManager;

class GameUntils : public Singleton<GameUntils> {
public:
    LB_COMPONENT(GameUntils)
    using Callback = std::function<void()>;

    static constexpr float kStartLoadDelay = 0.5f;
    static constexpr float kVideoRetryDelay = 10.0f;
    static constexpr float kCancelCheckDelay = 1.0f;

    std::shared_ptr<AdHandle> interstitial;
    std::shared_ptr<AdHandle> bannerView;
    std::shared_ptr<AdHandle> rewardedAd;
    std::shared_ptr<AdHandle> openAds;
    Callback actionRewardVideo;
    Callback actionCanelReward;
    /// The shown primary video's failure callback: runs if the video fails to show.
    Callback actionFailReward;
    std::string interId, bannerId, videoId, openId;
    /// Where each id came from: false the build, true remote configuration.
    bool interRemote = false, bannerRemote = false, videoRemote = false, openRemote = false;
    bool firebaseIsReady = false;
    RemoteConfig* mConfig = nullptr;
    bool checkConfig = false;
    bool isShowingAd = false;
    bool videoIsLoading = false;
    bool isRewarded = false;
    bool initialised = false;

    /// Once at scene start-up: identifiers, the primary network, the secondary provider,
    /// then remote configuration.
    void Init();
    /// Sets the four ad unit ids: the built-in ones the first time, later remote configuration's.
    void UpdateValueConfig();
    /// Shows a rewarded video. `actionEvent` pays the reward, `failEvent` runs at once when
    /// no video can be shown, `actionClose` runs when a shown video closes without the reward.
    /// Any of them may be empty.
    void ShowVideo(Callback actionEvent, Callback failEvent, Callback actionClose);
    /// Shows an interstitial when one is ready (primary, else a ready secondary).
    void ShowInter();
    /// Shows the banner across the top (as soon as it has loaded), or hides it.
    void ShowBanner();
    void HideBanner();
    /// Shows a loaded app-open ad unless a full-screen ad is on screen.
    void ShowAdIfAvailable();
    bool IsAdAvailable() const;
    /// A full-screen ad is up: the match clock is held and touches do not reach the game.
    bool IsShowingFullScreenAd() const;
    bool IsBannerShown() const;

    void LoadOpenAd();
    void RequestBanner();
    void RequestInterstitial();
    void RequestVideo();
    void InitFirebase();
    void SetDefaultConfig();

    /// Who closes simulated full-screen ads from now on (scripts and tests).
    void SetAdViewer(AdViewer viewer);

    void OnDestroy() override;

private:
    AdNetwork* Primary() const;
    BackupAdsManager* Backup() const;
    void Report(AdFormat format, const char* network, const char* outcome);
    Routine LoadAfterStart();
    Routine RetryVideo();
    Routine CancelCheck(long showSerial);
    Routine ResolveDependencies();
    Routine RequestPermission();

    RemoteConfig remoteConfig_;
    bool bannerWanted_ = false;
    bool bannerShown_ = false;
    /// Counts primary videos shown; a cancel check belongs to the one it was started for.
    long videoSerial_ = 0;
    std::weak_ptr<AdHandle> shownVideo_;
};

}  // namespace lb

/*
 * Serves four ad formats from a primary network and falls back to a secondary one for
 * interstitials and videos. Init must come first: it sets the ad unit ids, starts both networks
 * and then remote configuration, which may replace the ids. Once the primary is up, LoadAfterStart
 * requests one ad of each format. Each request builds a new handle, and closing a full-screen ad
 * requests its successor. A reward video's callbacks sit in members shared by ShowVideo, the
 * handle's events and CancelCheck, with shownVideo_ and videoSerial_ tying them to one show.
 */
#include "services/game_untils.h"

#include "match/match_report.h"
#include "platform/ads/ad_network.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/device/device_layer.h"
#include "services/ad_settings.h"
#include "services/backup_ads_manager.h"

namespace lb {

LB_REGISTER_COMPONENT(GameUntils);

namespace {
// SetDefaultConfig stores the built-in ids under these same keys that UpdateValueConfig reads, so
// both must go on using the one set.
constexpr const char* kInterKey = "inter_id";
constexpr const char* kVideoKey = "video_id";
constexpr const char* kBannerKey = "banner_id";
constexpr const char* kOpenKey = "open_id";

// Handlers hold the service weakly: an event that arrives after it is gone is dropped.
template <class Fn>
auto Guard(GameUntils* self, Fn fn) {
    return [ref = Ref<GameUntils>(self), fn](auto&&... args) {
        if (ref.Get()) fn(std::forward<decltype(args)>(args)...);
    };
}
}  // namespace

// Null when the scene has no ad networks or no primary one; callers then do nothing, try the
// secondary or report a failure.
AdNetwork* GameUntils::Primary() const {
    AdNetworks* nets = AdNetworks::Of(scene());
    return nets ? nets->primary.get() : nullptr;
}

BackupAdsManager* GameUntils::Backup() const { return BackupAdsManager::Existing(scene()); }

void GameUntils::Report(AdFormat format, const char* network, const char* outcome) {
    MatchReport::Send(scene(), "ad", {{"format", AdFormatName(format)}, {"network", network}, {"outcome", outcome}});
}

void GameUntils::Init() {
    if (initialised) return;
    initialised = true;
    // Has to precede the requests, because each handle copies its ad unit id when it is made.
    UpdateValueConfig();
    if (AdNetwork* net = Primary()) {
        net->Initialize(Guard(this, [this](bool ok, const std::string& error) {
            if (!ok) {
                Log::Error("Primary ads initialization failed: " + error);
                return;
            }
            // Started only on success, so a primary network that fails to initialise gets no
            // start-up requests.
            StartRoutine(LoadAfterStart());
        }));
    }
    BackupAdsManager::Instance(scene())->Init();
    // The desktop's remote configuration is local and always at hand, so it starts here
    // and the identifiers are read again once it is ready.
    InitFirebase();
}

Routine GameUntils::LoadAfterStart() {
    // Remote configuration resolved during this half second already supplies the ids for these
    // first requests.
    co_await WaitRealSeconds(kStartLoadDelay);
    LoadOpenAd();
    RequestBanner();
    RequestInterstitial();
    RequestVideo();
}

// Works in two phases switched by checkConfig. The first call copies the built-in ids and sets the
// flag; later calls read remote configuration, and change nothing until it is ready.
void GameUntils::UpdateValueConfig() {
    if (checkConfig) {
        if (!firebaseIsReady || !mConfig) return;
        auto read = [this](const char* key, std::string& id, bool& remote) {
            RemoteConfig::Value v = mConfig->GetValue(key);
            // An empty value leaves the id and its origin flag as they were, so a missing key
            // cannot blank an ad unit.
            if (v.text.empty()) return;
            id = v.text;
            remote = v.remote;
        };
        read(kInterKey, interId, interRemote);
        read(kVideoKey, videoId, videoRemote);
        read(kBannerKey, bannerId, bannerRemote);
        read(kOpenKey, openId, openRemote);
        return;
    }
    const AdSettings& s = AdSettings::Get();
    interId = s.interId;
    videoId = s.videoId;
    bannerId = s.bannerId;
    openId = s.openId;
    interRemote = videoRemote = bannerRemote = openRemote = false;
    checkConfig = true;
}

// ---------------------------------------------------------------------------
// App-open ad

void GameUntils::LoadOpenAd() {
    AdNetwork* net = Primary();
    if (!net) return;
    auto ad = std::make_shared<AdHandle>(AdFormat::AppOpen, openId);
    // The handle owns its handlers, so capturing a shared pointer to it in them would form a cycle
    // that never frees it. openAds is filled only by the load event, so a failed load never
    // replaces it.
    std::weak_ptr<AdHandle> weak = ad;
    ad->onLoaded = Guard(this, [this, weak] { openAds = weak.lock(); });
    ad->onFailedToLoad = Guard(this, [](const std::string& error) {
        Log::Debug("Failed to load the ad. (reason: " + error + ")");
    });
    net->Load(ad);
}

void GameUntils::ShowAdIfAvailable() {
    if (isShowingAd || IsShowingFullScreenAd()) return;
    AdNetwork* net = Primary();
    if (!openAds || !openAds->IsLoaded() || !net) {
        Report(AdFormat::AppOpen, "none", "failed");
        return;
    }
    std::shared_ptr<AdHandle> ad = openAds;
    // Closing and failing to show must both clear isShowingAd, or each later call would return at
    // the first check. Both also drop the used ad and load another.
    ad->onClosed = Guard(this, [this] {
        Log::Debug("Closed app open ad");
        openAds.reset();
        isShowingAd = false;
        Report(AdFormat::AppOpen, "primary", "closed");
        LoadOpenAd();
    });
    ad->onFailedToShow = Guard(this, [this](const std::string& error) {
        Log::Debug("Failed to present the ad (reason: " + error + ")");
        openAds.reset();
        isShowingAd = false;
        Report(AdFormat::AppOpen, "primary", "failed");
        LoadOpenAd();
    });
    ad->onOpening = Guard(this, [this] {
        Log::Debug("Displayed app open ad");
        isShowingAd = true;
        Report(AdFormat::AppOpen, "primary", "shown");
    });
    ad->onImpression = [] { Log::Debug("Recorded ad impression"); };
    ad->onPaid = [](const std::string& currency, int64_t value) {
        Log::Debug(Log::Cat("Received paid event. (currency: ", currency, ", value: ", value));
    };
    // On screen from this call on, so a second call before the presented event is no second ad.
    isShowingAd = true;
    net->Show(ad);
}

bool GameUntils::IsAdAvailable() const { return openAds && openAds->IsLoaded(); }

// ---------------------------------------------------------------------------
// Banner

void GameUntils::RequestBanner() {
    AdNetwork* net = Primary();
    if (!net) return;
    // One banner exists at a time. The old view goes before its replacement is made, and
    // bannerShown_ is reset because the new one has not been shown.
    if (bannerView) net->Destroy(bannerView);
    bannerShown_ = false;
    bannerView = std::make_shared<AdHandle>(AdFormat::Banner, bannerId);
    std::weak_ptr<AdHandle> weak = bannerView;
    bannerView->onFailedToLoad = [](const std::string& error) { Log::Debug(error); };
    // Comparing with bannerView ignores a late load event from a banner that has since been
    // replaced.
    bannerView->onLoaded = Guard(this, [this, weak] {
        // Asked for before it had loaded: it shows now.
        if (bannerWanted_ && weak.lock() == bannerView) ShowBanner();
    });
    net->Load(bannerView);
}

void GameUntils::ShowBanner() {
    // Recorded before any check, so that a banner which cannot show yet is shown by its load
    // event.
    bannerWanted_ = true;
    AdNetwork* net = Primary();
    if (!net) {
        Report(AdFormat::Banner, "none", "failed");
        return;
    }
    // Not asked for yet (the network is still starting): it shows once it has loaded.
    if (!bannerView || bannerShown_) return;
    if (!bannerView->IsLoaded()) {
        // Still loading: it shows when it arrives. Failed: there is none this run.
        if (bannerView->state == AdHandle::State::Failed) Report(AdFormat::Banner, "none", "failed");
        return;
    }
    net->Show(bannerView);
    bannerShown_ = true;
    Report(AdFormat::Banner, "primary", "shown");
}

void GameUntils::HideBanner() {
    // Cleared even when no banner is visible; otherwise one still loading would appear after it
    // was hidden.
    bannerWanted_ = false;
    AdNetwork* net = Primary();
    if (!bannerView || !net || !bannerShown_) return;
    net->Hide(bannerView);
    bannerShown_ = false;
}

bool GameUntils::IsBannerShown() const { return bannerShown_; }

// ---------------------------------------------------------------------------
// Interstitial

void GameUntils::RequestInterstitial() {
    AdNetwork* net = Primary();
    if (!net) return;
    interstitial = std::make_shared<AdHandle>(AdFormat::Interstitial, interId);
    // The used handle is replaced on close, so the next interstitial is loading well before the
    // next ShowInter.
    interstitial->onClosed = Guard(this, [this] {
        Report(AdFormat::Interstitial, "primary", "closed");
        RequestInterstitial();
    });
    interstitial->onLoaded = [] { Log::Debug("HandleInterAdLoaded event received"); };
    interstitial->onFailedToLoad = [](const std::string&) { Log::Debug("HandleInterAdFailedToLoad event received"); };
    interstitial->onOpening = Guard(this, [this] { Report(AdFormat::Interstitial, "primary", "shown"); });
    interstitial->onFailedToShow = Guard(this, [this](const std::string&) {
        Report(AdFormat::Interstitial, "primary", "failed");
    });
    net->Load(interstitial);
}

// Tries the primary, then the secondary, and reports a failure only when neither has an ad ready.
// While another full-screen ad is up it returns without a report.
void GameUntils::ShowInter() {
    if (IsShowingFullScreenAd()) return;
    AdNetwork* net = Primary();
    if (net && interstitial && interstitial->IsLoaded()) {
        net->Show(interstitial);
        return;
    }
    BackupAdsManager* backup = Backup();
    if (backup && backup->IsInterReady()) {
        backup->ShowInter();
        return;
    }
    Report(AdFormat::Interstitial, "none", "failed");
}

// ---------------------------------------------------------------------------
// Rewarded video

void GameUntils::RequestVideo() {
    AdNetwork* net = Primary();
    if (!net) return;
    auto ad = std::make_shared<AdHandle>(AdFormat::Rewarded, videoId);
    std::weak_ptr<AdHandle> weak = ad;
    ad->onLoaded = Guard(this, [this, weak] {
        std::shared_ptr<AdHandle> a = weak.lock();
        Log::Debug("HandleRewardedAdLoaded event received_" + (a ? a->unitId : std::string()));
        videoIsLoading = false;
    });
    ad->onFailedToLoad = Guard(this, [this](const std::string&) {
        Log::Debug("HandleRewardedAdFailedToLoad event received");
        // Waits before asking again, so a network with nothing to offer is not asked in a tight
        // loop.
        StartRoutine(RetryVideo());
    });
    ad->onOpening = Guard(this, [this] {
        Log::Debug("HandleRewardedAdOpening event received");
        Report(AdFormat::Rewarded, "primary", "shown");
    });
    ad->onFailedToShow = Guard(this, [this, weak](const std::string& error) {
        Log::Debug("HandleRewardedAdFailedToShow event received with message: " + error);
        // Only the video whose callbacks are stored may clear them; a failure of another handle is
        // ignored.
        if (weak.lock() != shownVideo_.lock()) return;
        // The video never played: it can pay nothing, and the caller hears "no video".
        Callback fail = std::move(actionFailReward);
        actionRewardVideo = nullptr;
        actionCanelReward = nullptr;
        actionFailReward = nullptr;
        shownVideo_.reset();
        Report(AdFormat::Rewarded, "primary", "failed");
        RequestVideo();
        // Called last, with the members already cleared and a new video requested, so it may call
        // ShowVideo without its new callbacks being wiped.
        if (fail) fail();
    });
    ad->onEarnedReward = Guard(this, [this, weak] {
        // A repeated reward event stops at isRewarded, so one show pays once. The null test is
        // needed because two expired pointers would compare equal.
        if (!weak.lock() || weak.lock() != shownVideo_.lock() || isRewarded) return;
        isRewarded = true;
        Report(AdFormat::Rewarded, "primary", "rewarded");
        if (actionRewardVideo) {
            // Moved out before the call, so if the reward starts another video, the callbacks
            // stored for it are not cleared on return.
            Callback pay = std::move(actionRewardVideo);
            actionRewardVideo = nullptr;
            pay();
        }
    });
    ad->onClosed = Guard(this, [this, weak] {
        Log::Debug("HandleRewardedAdClosed event received");
        // This replaces rewardedAd, which is why the video being shown is tracked separately in
        // shownVideo_.
        RequestVideo();
        if (weak.lock() == shownVideo_.lock()) StartRoutine(CancelCheck(videoSerial_));
    });
    rewardedAd = ad;
    net->Load(ad);
}

Routine GameUntils::RetryVideo() {
    co_await WaitRealSeconds(kVideoRetryDelay);
    if (!videoIsLoading) {
        videoIsLoading = true;
        // A request made during the wait may have loaded already; asking again would throw that
        // video away.
        if (!rewardedAd || !rewardedAd->IsLoaded()) RequestVideo();
    }
}

// Decides between reward and cancel after a close. The one-second wait lets a reward event that
// follows the close arrive first and set isRewarded.
Routine GameUntils::CancelCheck(long showSerial) {
    co_await WaitRealSeconds(kCancelCheckDelay);
    // A newer video has its own callbacks; this check is only for the one that closed.
    if (showSerial != videoSerial_) co_return;
    // The video has played and closed, so its failure callback is dropped whether or not it paid.
    actionFailReward = nullptr;
    if (isRewarded) co_return;
    // A reward event arriving even later finds no callback to run, so one show cannot both cancel
    // and pay.
    actionRewardVideo = nullptr;
    Report(AdFormat::Rewarded, "primary", "skipped");
    if (actionCanelReward) {
        Callback cancel = std::move(actionCanelReward);
        actionCanelReward = nullptr;
        cancel();
    }
}

// Every call ends in one of three ways: the primary shows, the secondary shows, or failEvent runs
// before this returns.
void GameUntils::ShowVideo(Callback actionEvent, Callback failEvent, Callback actionClose) {
    AdNetwork* net = Primary();
    // One full-screen ad at a time: a second request while one is up gets "no video".
    if (!IsShowingFullScreenAd()) {
        if (net && rewardedAd && rewardedAd->IsLoaded()) {
            // Storing the callbacks after Show relies on the handle's events arriving later, from
            // the frame loop. The new serial makes a pending CancelCheck of the previous video
            // stop.
            net->Show(rewardedAd);
            actionRewardVideo = std::move(actionEvent);
            actionCanelReward = std::move(actionClose);
            actionFailReward = std::move(failEvent);
            isRewarded = false;
            ++videoSerial_;
            shownVideo_ = rewardedAd;
            return;
        }
        BackupAdsManager* backup = Backup();
        if (backup && backup->IsLoadded()) {
            // The secondary takes only the reward and close callbacks and keeps them itself; the
            // members here stay untouched.
            backup->ShowVideo(std::move(actionEvent), std::move(actionClose));
            return;
        }
    }
    Report(AdFormat::Rewarded, "none", "failed");
    if (failEvent) failEvent();
}

// Asks the scene's networks rather than isShowingAd, which follows the app-open ad alone.
bool GameUntils::IsShowingFullScreenAd() const {
    AdNetworks* nets = AdNetworks::Of(scene());
    return nets && nets->IsShowingFullScreen();
}

void GameUntils::SetAdViewer(AdViewer viewer) {
    if (AdNetworks* nets = AdNetworks::Of(scene())) nets->SetViewer(viewer);
}

// ---------------------------------------------------------------------------
// Remote configuration and messaging

void GameUntils::InitFirebase() { StartRoutine(ResolveDependencies()); }

Routine GameUntils::ResolveDependencies() {
    // The dependency check answers asynchronously, like the services it stands for.
    co_await NextFrame();
    std::string path;
    bool available = true;
    if (DeviceLayer* device = DeviceLayer::Of(scene())) {
        const std::string dir = device->ConfigDir();
        // Only a device layer that gives an empty directory counts as unavailable. With no device
        // layer, path stays empty and the steps below still run.
        available = !dir.empty();
        if (available) path = dir + "/" + AdSettings::Get().remoteConfigFile;
    }
    if (!available) {
        firebaseIsReady = false;
        Log::Error("Could not resolve all Firebase dependencies: UnavailableOther");
        co_return;
    }
    // Must be set before the next call, since SetDefaultConfig and UpdateValueConfig both give up
    // while it is null.
    mConfig = &remoteConfig_;
    SetDefaultConfig();
    mConfig->FetchAndActivate(path);
    firebaseIsReady = true;
    // Messaging: nothing on the desktop ever sends a token or a message.
    Log::Debug("Firebase Messaging Initialized");
    StartRoutine(RequestPermission());
    // By now checkConfig is set, so this call takes the remote branch, which also needs
    // firebaseIsReady from above. Handles already made keep their old ids; the new ones apply from
    // the next request.
    UpdateValueConfig();
}

Routine GameUntils::RequestPermission() {
    co_await NextFrame();
    Log::Debug("Firebase Messaging RequestPermissionAsync");
}

void GameUntils::SetDefaultConfig() {
    if (!mConfig) return;
    const AdSettings& s = AdSettings::Get();
    mConfig->SetDefaults({{kInterKey, s.interId}, {kVideoKey, s.videoId}, {kBannerKey, s.bannerId}, {kOpenKey, s.openId}});
}

void GameUntils::OnDestroy() {
    // The network is told to destroy the banner while bannerView still holds it; the other handles
    // are simply released with this object.
    if (AdNetwork* net = Primary(); net && bannerView) net->Destroy(bannerView);
    Singleton<GameUntils>::OnDestroy();
}

}  // namespace lb

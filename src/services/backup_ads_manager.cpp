/*
 * Drives one secondary ad network through two placements, a rewarded video and an interstitial.
 * Init starts the network, and its success event loads both placements through Make, which wires
 * each handle's events back to the OnAds methods. Those methods tell the two ads apart by
 * comparing the placement id with videoId and interId. ShowVideo parks the caller's two callbacks
 * in members until the show completes, is skipped or fails.
 */
#include "services/backup_ads_manager.h"

#include "match/match_report.h"
#include "platform/ads/ad_network.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "services/ad_settings.h"

namespace lb {

LB_REGISTER_COMPONENT(BackupAdsManager);

namespace {
constexpr const char* kLoadError = "NO_FILL";
constexpr const char* kShowError = "NOT_READY";

template <class Fn>
auto Guard(BackupAdsManager* self, Fn fn) {
    // A handle can outlive this component, so the reference is checked before fn touches its
    // captured this.
    return [ref = Ref<BackupAdsManager>(self), fn](auto&&... args) {
        if (ref.Get()) fn(std::forward<decltype(args)>(args)...);
    };
}
}  // namespace

AdNetwork* BackupAdsManager::Network() const {
    AdNetworks* nets = AdNetworks::Of(scene());
    return nets ? nets->secondary.get() : nullptr;
}

void BackupAdsManager::Report(const std::string& placementId, const char* outcome) {
    const char* format = placementId == videoId ? "rewarded" : "interstitial";
    MatchReport::Send(scene(), "ad", {{"format", format}, {"network", "secondary"}, {"outcome", outcome}});
}

void BackupAdsManager::Init() {
    // A second start would initialise the network again, and its success would replace both loaded
    // ads.
    if (started_) return;
    started_ = true;
    // An id set beforehand, for example through UpdateValueAds, takes precedence over the settings
    // file.
    if (gameId.empty()) gameId = AdSettings::Get().gameId;
    AdNetwork* net = Network();
    if (!net) return;
    net->Initialize(Guard(this, [this](bool ok, const std::string& error) {
        if (ok) OnInitializationComplete();
        else OnInitializationFailed("INTERNAL_ERROR", error);
    }));
}

// Handles keep the placement they were made with, so new ids take effect from the next LoadInter
// or LoadVideo.
void BackupAdsManager::UpdateValueAds(const std::string& newGameId, const std::string& newVideoId,
                                      const std::string& newInterId) {
    gameId = newGameId;
    videoId = newVideoId;
    interId = newInterId;
}

void BackupAdsManager::OnInitializationComplete() {
    Log::Debug("Secondary ads initialization complete.");
    LoadInter();
    LoadVideo();
}

void BackupAdsManager::OnInitializationFailed(const std::string& error, const std::string& message) {
    Log::Debug("Secondary ads initialization failed: " + error + " - " + message);
}

// The placement is captured by value, so the handlers keep naming the ad they were made for even
// if the id members change.
std::shared_ptr<AdHandle> BackupAdsManager::Make(AdFormat format, const std::string& placement) {
    auto ad = std::make_shared<AdHandle>(format, placement);
    ad->onFailedToLoad = Guard(this, [this, placement](const std::string& message) {
        OnAdsFailedToLoad(placement, kLoadError, message);
    });
    ad->onFailedToShow = Guard(this, [this, placement](const std::string& message) {
        OnAdsShowFailure(placement, kShowError, message);
    });
    ad->onOpening = Guard(this, [this, placement] { OnAdsShowStart(placement); });
    ad->onShowComplete = Guard(this, [this, placement](AdCompletion state) { OnAdsShowComplete(placement, state); });
    return ad;
}

void BackupAdsManager::LoadInter() {
    AdNetwork* net = Network();
    if (!net) return;
    interAd_ = Make(AdFormat::Interstitial, interId);
    net->Load(interAd_);
}

void BackupAdsManager::LoadVideo() {
    AdNetwork* net = Network();
    if (!net) return;
    videoAd_ = Make(AdFormat::Rewarded, videoId);
    net->Load(videoAd_);
}

bool BackupAdsManager::IsInterReady() const { return interAd_ && interAd_->IsLoaded(); }

void BackupAdsManager::ShowInter() {
    AdNetwork* net = Network();
    if (net && IsInterReady()) net->Show(interAd_);
}

bool BackupAdsManager::IsLoadded() const { return videoAd_ && videoAd_->IsLoaded(); }

// Does not test whether the video has loaded; GameUntils asks IsLoadded first. The callbacks are
// stored before Show so that the listener events find them.
void BackupAdsManager::ShowVideo(Callback endEvent, Callback cancel) {
    rewaredEvent = std::move(endEvent);
    cancelEvent = std::move(cancel);
    if (AdNetwork* net = Network(); net && videoAd_) net->Show(videoAd_);
}

void BackupAdsManager::OnAdsFailedToLoad(const std::string& placementId, const std::string& error,
                                         const std::string& message) {
    Log::Debug("Error loading Ad Unit: " + placementId + " - " + error + " - " + message);
}

void BackupAdsManager::OnAdsShowFailure(const std::string& placementId, const std::string& error,
                                        const std::string& message) {
    Log::Debug("Error showing Ad Unit " + placementId + ": " + error + " - " + message);
    // The stored callbacks belong to the rewarded video, so a failed interstitial must leave them
    // alone.
    if (placementId != videoId) return;
    // A video that never played pays nothing, now or later.
    rewaredEvent = nullptr;
    cancelEvent = nullptr;
    Report(placementId, "failed");
}

void BackupAdsManager::OnAdsShowStart(const std::string& placementId) { Report(placementId, "shown"); }

void BackupAdsManager::OnAdsShowComplete(const std::string& placementId, AdCompletion state) {
    if (placementId != videoId) {
        if (placementId == interId) Report(placementId, "closed");
        return;
    }
    // Both callbacks belong to this one show: whichever runs, neither can run again.
    Callback reward = std::move(rewaredEvent);
    Callback cancel = std::move(cancelEvent);
    rewaredEvent = nullptr;
    cancelEvent = nullptr;
    if (state == AdCompletion::Completed) {
        Log::Debug("Secondary rewarded ad completed");
        Report(placementId, "rewarded");
        // Runs after the members were emptied, so a callback that calls ShowVideo again keeps the
        // new callbacks it stores.
        if (reward) reward();
    } else if (state == AdCompletion::Skipped) {
        Log::Debug("Secondary rewarded ad skipped");
        Report(placementId, "skipped");
        if (cancel) cancel();
    } else {
        // Neither completed nor skipped: both callbacks are dropped without running.
        Report(placementId, "closed");
    }
    // Reached from all three outcomes, so the next video starts loading however this one ended.
    LoadVideo();
}

void BackupAdsManager::OnDestroy() { Singleton<BackupAdsManager>::OnDestroy(); }

}  // namespace lb

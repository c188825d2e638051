// The secondary video-ad provider: a placement-based network that serves rewarded
// videos and interstitials when the primary has none ready. Only GameUntils calls it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_types.h"
#include "progress/singleton.h"

namespace lb {

class AdHandle;
class AdNetwork;

class BackupAdsManager : public Singleton<BackupAdsManager> {
public:
    LB_COMPONENT(BackupAdsManager)
    using Callback = std::function<void()>;

    std::string gameId;
    std::string interId = "Interstitial_Android";
    std::string videoId = "Rewarded_Android";
    Callback rewaredEvent;
    Callback cancelEvent;

    /// Starts the secondary network; once it is up both placements load.
    void Init();
    void UpdateValueAds(const std::string& gameId, const std::string& videoId, const std::string& interId);
    void LoadInter();
    void LoadVideo();
    /// Shows the interstitial placement when it is ready; otherwise nothing happens.
    void ShowInter();
    bool IsInterReady() const;
    /// Whether the rewarded placement is ready.
    bool IsLoadded() const;
    /// Shows the rewarded placement; `endEvent` when it completes, `cancelEvent` when skipped.
    void ShowVideo(Callback endEvent, Callback cancelEvent);

    // The network's listener events.
    void OnInitializationComplete();
    void OnInitializationFailed(const std::string& error, const std::string& message);
    void OnAdsFailedToLoad(const std::string& placementId, const std::string& error, const std::string& message);
    void OnAdsShowFailure(const std::string& placementId, const std::string& error, const std::string& message);
    void OnAdsShowStart(const std::string& placementId);
    void OnAdsShowComplete(const std::string& placementId, AdCompletion state);

    void OnDestroy() override;

private:
    AdNetwork* Network() const;
    std::shared_ptr<AdHandle> Make(AdFormat format, const std::string& placement);
    void Report(const std::string& placementId, const char* outcome);

    std::shared_ptr<AdHandle> interAd_, videoAd_;
    bool started_ = false;
};

}  // namespace lb

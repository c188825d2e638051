// An ad network this desktop game simulates: loads fill (or fail) after a latency
// drawn from the scene's seeded random source, and shown ads are house ads on the
// scene's AdScreen. The rewarded video reports both ways real networks do: an
// earned-reward event while it plays and closed at the end (the handle-based
// primary), and a show-complete state (the placement-based secondary).
#pragma once

#include <memory>
#include <string>

#include "platform/ads/ad_network.h"

namespace lb {

class Scene;
class AdScreen;

class SimulatedAdNetwork : public AdNetwork {
public:
    static constexpr float kMinLatency = 0.3f;
    static constexpr float kMaxLatency = 1.0f;
    static constexpr float kFlakyFailChance = 0.5f;

    SimulatedAdNetwork(Scene& scene, AdScreen& screen, std::string name, AdMode mode);

    const std::string& Name() const override { return name_; }
    void Initialize(std::function<void(bool, const std::string&)> done) override;
    void Load(const std::shared_ptr<AdHandle>& ad) override;
    void Show(const std::shared_ptr<AdHandle>& ad) override;
    void Hide(const std::shared_ptr<AdHandle>& ad) override;
    void Destroy(const std::shared_ptr<AdHandle>& ad) override;

    AdMode Mode() const { return mode_; }
    /// Loads asked for so far (each one drew its latency).
    int LoadCount() const { return loads_; }

private:
    void ShowFullScreen(const std::shared_ptr<AdHandle>& ad);
    void FailToShow(const std::shared_ptr<AdHandle>& ad, const std::string& why);

    Scene& scene_;
    AdScreen& screen_;
    std::string name_;
    AdMode mode_;
    int loads_ = 0;
    std::shared_ptr<AdHandle> shownBanner_;
};

/// Adds the scene's AdScreen and AdNetworks with two simulated networks ("primary",
/// "secondary") of the given mode; returns the networks.
AdNetworks* InstallSimulatedAds(Scene& scene, AdMode mode, AdViewer viewer);

}  // namespace lb

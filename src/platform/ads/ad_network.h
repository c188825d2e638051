// The game's view of an advertising network. One AdHandle is one ad of one format
// for one ad unit (or placement); the network fills it and raises its events.
// Every event arrives on the main thread from the scene's frame loop, never from
// inside the call that caused it (Load and Show return before anything is told).
//
// Two networks serve a scene: the primary and the secondary (fallback) provider,
// kept in the scene's AdNetworks system. A scene without that system has no ad
// network at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/core/scene_system.h"

namespace lb {

class Scene;

class AdHandle {
public:
    enum class State { Created, Loading, Loaded, Failed, Showing, Closed };

    AdHandle(AdFormat f, std::string unit) : format(f), unitId(std::move(unit)) {}

    const AdFormat format;
    const std::string unitId;
    State state = State::Created;
    bool IsLoaded() const { return state == State::Loaded; }

    // Events; set the ones you need before Load. Empty ones are skipped.
    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;
    /// The ad is on screen (presented / opening).
    std::function<void()> onOpening;
    std::function<void(const std::string& error)> onFailedToShow;
    std::function<void()> onImpression;
    std::function<void(const std::string& currency, int64_t value)> onPaid;
    /// A rewarded video earned its reward; may come just before or just after onClosed.
    std::function<void()> onEarnedReward;
    std::function<void()> onClosed;
    /// A placement-based network's end of a show: completed, skipped or unknown.
    std::function<void(AdCompletion)> onShowComplete;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    /// "primary" or "secondary": how the reports name it.
    virtual const std::string& Name() const = 0;
    /// Starts the network; `done` runs later with success or an error message.
    virtual void Initialize(std::function<void(bool ok, const std::string& error)> done) = 0;
    /// Asks for the ad to be filled; onLoaded or onFailedToLoad follows.
    virtual void Load(const std::shared_ptr<AdHandle>& ad) = 0;
    /// Shows a loaded full-screen ad (onOpening, ..., onClosed) or a loaded banner;
    /// an ad that cannot be shown gets onFailedToShow.
    virtual void Show(const std::shared_ptr<AdHandle>& ad) = 0;
    /// Hides a shown banner (it stays loaded and can be shown again).
    virtual void Hide(const std::shared_ptr<AdHandle>& ad) = 0;
    /// Takes a banner off the screen for good.
    virtual void Destroy(const std::shared_ptr<AdHandle>& ad) = 0;
};

/// The scene's two ad networks.
class AdNetworks : public SceneSystem {
public:
    /// The scene's networks, or null when it has none.
    static AdNetworks* Of(Scene& scene);

    std::unique_ptr<AdNetwork> primary;
    std::unique_ptr<AdNetwork> secondary;

    /// Whether an ad covers the game: the match clock is held and keys are blocked.
    bool IsShowingFullScreen() const { return fullScreenQuery ? fullScreenQuery() : false; }
    /// Who closes full-screen ads from now on (simulated networks only; others ignore it).
    void SetViewer(AdViewer v) {
        if (viewerSetter) viewerSetter(v);
    }

    std::function<bool()> fullScreenQuery;
    std::function<void(AdViewer)> viewerSetter;
};

}  // namespace lb

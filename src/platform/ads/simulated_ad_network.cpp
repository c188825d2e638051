/*
 * Simulates an ad network on top of the scene's AdScreen. A load decides its outcome and latency
 * at once, then posts the result to the screen's queue; showing moves the handle to Showing and
 * raises either the banner or a full-screen card. Handle callbacks go through that queue, so
 * callers hear back from the frame loop and not inside their own call. Both networks share one
 * screen, and the handle's state decides which steps are allowed.
 */
#include "platform/ads/simulated_ad_network.h"

#include "platform/ads/ad_screen.h"
#include "platform/core/scene.h"

namespace lb {

namespace {
constexpr const char* kNoFill = "No fill";
// What an impression is worth to the simulated network, in micros of a currency unit.
constexpr int64_t kImpressionValueMicros = 1200;
}  // namespace

AdNetworks* AdNetworks::Of(Scene& scene) { return scene.GetSystem<AdNetworks>(); }

SimulatedAdNetwork::SimulatedAdNetwork(Scene& scene, AdScreen& screen, std::string name, AdMode mode)
    : scene_(scene), screen_(screen), name_(std::move(name)), mode_(mode) {}

void SimulatedAdNetwork::Initialize(std::function<void(bool, const std::string&)> done) {
    screen_.Post(0, [done = std::move(done)] {
        if (done) done(true, "");
    });
}

void SimulatedAdNetwork::Load(const std::shared_ptr<AdHandle>& ad) {
    if (!ad) return;
    ++loads_;
    ad->state = AdHandle::State::Loading;
    bool fill = mode_ == AdMode::House;
    // Only flaky mode draws here, and before the latency, so this order is part of what a seed
    // reproduces. A draw of 0.3 fails and 0.7 fills.
    if (mode_ == AdMode::Flaky) fill = scene_.random.Value() >= kFlakyFailChance;
    const float latency = scene_.random.Range(kMinLatency, kMaxLatency);
    screen_.Post(latency, [ad, fill] {
        // Destroy may have closed the handle during the wait; its late result is then dropped
        // without a callback.
        if (ad->state != AdHandle::State::Loading) return;
        if (fill) {
            ad->state = AdHandle::State::Loaded;
            if (ad->onLoaded) ad->onLoaded();
        } else {
            ad->state = AdHandle::State::Failed;
            if (ad->onFailedToLoad) ad->onFailedToLoad(kNoFill);
        }
    });
}

void SimulatedAdNetwork::FailToShow(const std::shared_ptr<AdHandle>& ad, const std::string& why) {
    screen_.Post(0, [ad, why] {
        if (ad->onFailedToShow) ad->onFailedToShow(why);
    });
}

void SimulatedAdNetwork::Show(const std::shared_ptr<AdHandle>& ad) {
    if (!ad) return;
    if (ad->format == AdFormat::Banner) {
        // A banner that is not ready is ignored without a failure event, unlike a full-screen ad.
        if (!ad->IsLoaded() && ad->state != AdHandle::State::Showing) return;
        if (shownBanner_ && shownBanner_ != ad) Hide(shownBanner_);
        ad->state = AdHandle::State::Showing;
        shownBanner_ = ad;
        screen_.ShowBanner(true);
        return;
    }
    if (!ad->IsLoaded()) return FailToShow(ad, "The ad is not ready");
    if (screen_.CardUp()) return FailToShow(ad, "Another ad is on screen");
    ShowFullScreen(ad);
}

void SimulatedAdNetwork::ShowFullScreen(const std::shared_ptr<AdHandle>& ad) {
    ad->state = AdHandle::State::Showing;
    AdScreen::Card card;
    card.format = ad->format;
    AdScreen& screen = screen_;
    // The callbacks hold the handle by shared pointer, so it lives as long as the card or queue
    // needs it. They refer to the screen, not to this network.
    card.onReward = [ad, &screen] {
        screen.Post(0, [ad] {
            if (ad->onEarnedReward) ad->onEarnedReward();
        });
    };
    card.onClose = [ad, &screen](bool earned) {
        // The state changes at once, while the events wait for the queue: closed first, then the
        // completion.
        ad->state = AdHandle::State::Closed;
        screen.Post(0, [ad, earned] {
            if (ad->onClosed) ad->onClosed();
            if (ad->onShowComplete) ad->onShowComplete(earned ? AdCompletion::Completed : AdCompletion::Skipped);
        });
    };
    screen_.ShowCard(std::move(card));
    screen_.Post(0, [ad] {
        if (ad->onOpening) ad->onOpening();
        if (ad->onImpression) ad->onImpression();
        if (ad->onPaid) ad->onPaid("USD", kImpressionValueMicros);
    });
}

void SimulatedAdNetwork::Hide(const std::shared_ptr<AdHandle>& ad) {
    if (!ad || ad != shownBanner_) return;
    // The state must be set before the reset: Show passes shownBanner_ itself, so `ad` is null
    // afterwards. Back at Loaded, the banner can be shown again without a new load.
    ad->state = AdHandle::State::Loaded;
    shownBanner_.reset();
    screen_.ShowBanner(false);
}

void SimulatedAdNetwork::Destroy(const std::shared_ptr<AdHandle>& ad) {
    if (!ad) return;
    // Hide comes first because it sets a shown banner to Loaded, which would overwrite Closed.
    Hide(ad);
    ad->state = AdHandle::State::Closed;
}

AdNetworks* InstallSimulatedAds(Scene& scene, AdMode mode, AdViewer viewer) {
    AdScreen* screen = AdScreen::Of(scene);
    // A screen already in the scene is reused and keeps its own viewer; `viewer` reaches only a
    // new one.
    if (!screen) screen = scene.AddSystem(std::make_unique<AdScreen>(scene, viewer));
    auto nets = std::make_unique<AdNetworks>();
    nets->primary = std::make_unique<SimulatedAdNetwork>(scene, *screen, "primary", mode);
    nets->secondary = std::make_unique<SimulatedAdNetwork>(scene, *screen, "secondary", mode);
    nets->fullScreenQuery = [screen] { return screen->CardUp(); };
    nets->viewerSetter = [screen](AdViewer v) { screen->SetViewer(v); };
    return scene.AddSystem(std::move(nets));
}

}  // namespace lb

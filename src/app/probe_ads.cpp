/*
 * Runs the ad service in a scene of its own and returns what came of it as JSON. The frame loop
 * asks for one rewarded, interstitial, banner and app-open ad, each at a fixed game time.
 * Meanwhile a wrapper around the primary network writes its rewarded loads into a JSON array. The
 * outcomes are read after the loop from the events the match report gathered. The wrapper and the
 * report have to be installed before the service is initialised, so that nothing it does from then
 * on goes unrecorded.
 */
#include "app/probe_ads.h"

#include <cmath>
#include <memory>

#include "app/probe.h"
#include "match/match_report.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_screen.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/core/scene.h"
#include "platform/device/desktop_device.h"
#include "platform/device/recording_device.h"
#include "platform/store/prefs.h"
#include "services/ad_settings.h"
#include "services/game_untils.h"

namespace lb {

namespace {
constexpr double kProbeSeconds = 30;
// Game times of the requests: the video after the primary's retry has had its chance.
constexpr double kRewardedAt = 14, kInterstitialAt = 20, kBannerAt = 24, kAppOpenAt = 26;

double Round3(double v) { return std::round(v * 1000) / 1000; }

// Passes everything on, and notes each rewarded load of the network and how it ended.
class WatchedNetwork : public AdNetwork {
public:
    // Owns the wrapped network but only refers to the scene and the array, so both must be alive
    // whenever a load is answered.
    WatchedNetwork(std::unique_ptr<AdNetwork> inner, Scene& scene, nlohmann::json& loads)
        : inner_(std::move(inner)), scene_(scene), loads_(loads) {}
    const std::string& Name() const override { return inner_->Name(); }
    void Initialize(std::function<void(bool, const std::string&)> done) override { inner_->Initialize(std::move(done)); }
    // The handle's two callbacks are replaced by ones that note the time and then call the
    // originals. Other formats go through untouched.
    void Load(const std::shared_ptr<AdHandle>& ad) override {
        if (ad && ad->format == AdFormat::Rewarded) {
            // An index rather than a reference, because a later push_back can move the entries
            // while this load is still waiting for its answer.
            const size_t index = loads_.size();
            loads_.push_back({{"asked", Round3(scene_.time.unscaledTime)}});
            auto note = [this, index](const char* result) {
                loads_[index]["answered"] = Round3(scene_.time.unscaledTime);
                loads_[index]["result"] = result;
            };
            // Copied before the handle's members are overwritten; the new callbacks would
            // otherwise call themselves.
            auto loaded = ad->onLoaded;
            auto failed = ad->onFailedToLoad;
            ad->onLoaded = [loaded, note] {
                note("loaded");
                if (loaded) loaded();
            };
            ad->onFailedToLoad = [failed, note](const std::string& e) {
                note("failed");
                if (failed) failed(e);
            };
        }
        // Comes after the callbacks are swapped, so an answer given during this very call is noted
        // as well.
        inner_->Load(ad);
    }
    void Show(const std::shared_ptr<AdHandle>& ad) override { inner_->Show(ad); }
    void Hide(const std::shared_ptr<AdHandle>& ad) override { inner_->Hide(ad); }
    void Destroy(const std::shared_ptr<AdHandle>& ad) override { inner_->Destroy(ad); }

private:
    std::unique_ptr<AdNetwork> inner_;
    Scene& scene_;
    nlohmann::json& loads_;
};

// The last outcome reported for a format after `since`, and who served it first.
nlohmann::json Outcome(const MatchReport& report, AdFormat f, double since) {
    // These values stay when no event matches, so a format that never reported reads "none" rather
    // than lacking its keys.
    nlohmann::json out = {{"outcome", "none"}, {"network", "none"}};
    bool first = true;
    for (const auto& e : report.Events()) {
        // The small allowance keeps an event stamped a rounding error before `since`, such as
        // 13.9999999 for 14.
        if (e["event"] != "ad" || e["format"] != AdFormatName(f) || e["t"].get<double>() + 1e-6 < since) continue;
        if (first) out["network"] = e["network"];
        first = false;
        out["outcome"] = e["outcome"];
    }
    return out;
}
}  // namespace

nlohmann::json RunAdsProbe(uint32_t seed, AdMode mode, AdViewer viewer, const std::string& configDir) {
    CheckAdContent();
    Scene scene(seed);
    // An in-memory store keeps saved preferences from affecting the run, and the run from changing
    // them.
    Prefs::Use(scene, KeyValueStore::OpenInMemory());
    nlohmann::json loads = nlohmann::json::array();
    AdNetworks* nets = InstallSimulatedAds(scene, mode, viewer);
    // The old primary is moved into the wrapper before the wrapper takes its place, so the service
    // meets only the wrapper.
    nets->primary = std::make_unique<WatchedNetwork>(std::move(nets->primary), scene, loads);
    auto* report = scene.AddSystem(std::make_unique<MatchReport>());
    if (configDir.empty()) scene.AddSystem(std::make_unique<DesktopDevice>(scene));
    else scene.AddSystem(std::make_unique<RecordingDevice>("", configDir, false));
    GameUntils* ads = GameUntils::Instance(scene);
    ads->Init();

    struct Calls {
        std::vector<double> reward, fail, cancel;
    } calls;
    double askedAt = -1, closedAfter = -1;
    // One flag per request: the time test stays true on every later frame and would otherwise
    // repeat the request.
    bool asked[4] = {false, false, false, false};
    bool cardWasUp = false;
    const double dt = 1.0 / 60;
    // The allowance avoids one extra frame when the summed steps end a hair below 30.
    while (scene.time.time + 1e-6 < kProbeSeconds) {
        const double t = scene.time.time;
        auto since = [&] { return Round3(scene.time.unscaledTime - askedAt); };
        if (!asked[0] && t + 1e-6 >= kRewardedAt) {
            asked[0] = true;
            // Requests are scheduled in game time, but the wait is measured in unscaled time,
            // which is also what the load times use.
            askedAt = scene.time.unscaledTime;
            ads->ShowVideo([&] { calls.reward.push_back(since()); }, [&] { calls.fail.push_back(since()); },
                           [&] { calls.cancel.push_back(since()); });
        }
        if (!asked[1] && t + 1e-6 >= kInterstitialAt) {
            asked[1] = true;
            ads->ShowInter();
        }
        if (!asked[2] && t + 1e-6 >= kBannerAt) {
            asked[2] = true;
            ads->ShowBanner();
        }
        if (!asked[3] && t + 1e-6 >= kAppOpenAt) {
            asked[3] = true;
            // What the game controller does when the window comes back.
            ads->ShowAdIfAvailable();
        }
        scene.Frame(static_cast<float>(dt));
        AdScreen* screen = AdScreen::Of(scene);
        const bool up = screen && screen->CardUp() && screen->CardFormat() == AdFormat::Rewarded;
        // The card was up after the previous frame and is not now, so it has just closed. Only the
        // first closing is kept: asked at 14.0 and gone at 19.5 gives 5.5.
        if (cardWasUp && !up && closedAfter < 0) closedAfter = Round3(scene.time.unscaledTime - askedAt);
        cardWasUp = up;
    }

    // Each format is searched from its own request time, so earlier events of that format do not
    // count.
    nlohmann::json rewarded = Outcome(*report, AdFormat::Rewarded, kRewardedAt);
    rewarded["reward"] = calls.reward.size();
    rewarded["fail"] = calls.fail.size();
    rewarded["cancel"] = calls.cancel.size();
    rewarded["reward_after"] = calls.reward;
    rewarded["fail_after"] = calls.fail;
    rewarded["cancel_after"] = calls.cancel;
    // The key is left out when no rewarded card was seen closing, so the sentinel -1 never reaches
    // the output.
    if (closedAfter >= 0) rewarded["closed_after"] = closedAfter;
    auto id = [](const std::string& value, bool remote) {
        return nlohmann::json{{"value", value}, {"source", remote ? "remote" : "builtin"}};
    };
    return {
        {"probe", "ads"},
        {"seed", seed},
        {"ads", AdModeName(mode)},
        {"ad_viewer", AdViewerName(viewer)},
        {"game_seconds", kProbeSeconds},
        {"real_seconds", Round3(scene.time.unscaledTime)},
        {"rewarded", rewarded},
        {"interstitial", Outcome(*report, AdFormat::Interstitial, kInterstitialAt)},
        {"banner", Outcome(*report, AdFormat::Banner, kBannerAt)},
        {"app_open", Outcome(*report, AdFormat::AppOpen, kAppOpenAt)},
        {"primary_video_loads", loads},
        {"ids",
         {{"inter_id", id(ads->interId, ads->interRemote)},
          {"video_id", id(ads->videoId, ads->videoRemote)},
          {"banner_id", id(ads->bannerId, ads->bannerRemote)},
          {"open_id", id(ads->openId, ads->openRemote)}}},
    };
}

namespace {
// Registered during static initialisation; the probe itself runs only when it is looked up and
// called.
const ProbeRegistration kAds("ads", [](uint32_t seed) { return RunAdsProbe(seed, AdMode::House, AdViewer::Watch); });
}

}  // namespace lb

// A scene with the ad service over two fake networks whose events the test delivers
// by hand, between frames of a fixed 1/60 s clock, as a network would from the frame
// loop. The report is kept in memory; the device layer records and keeps its folders
// in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "match/match_report.h"
#include "platform/ads/ad_network.h"
#include "platform/core/scene.h"
#include "platform/device/recording_device.h"
#include "platform/store/prefs.h"
#include "services/backup_ads_manager.h"
#include "services/game_untils.h"

namespace lb::test {

// An AdNetwork that does no work of its own: it files the requests it gets and stays silent until
// the test calls one of the event methods, which set the handle's state or run its callback on the
// spot. A test thus chooses both the moment and the order of events, late and repeated ones
// included.
class FakeAdNetwork : public AdNetwork {
public:
    explicit FakeAdNetwork(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const override { return name_; }
    void Initialize(std::function<void(bool, const std::string&)> done) override { initDone = std::move(done); }
    void Load(const std::shared_ptr<AdHandle>& ad) override {
        ad->state = AdHandle::State::Loading;
        loads.push_back(ad);
    }
    // The request is recorded even when the ad is not loaded, so shows counts what was asked for
    // and not what reached the screen. No event is sent; Open, Close and the others stay with the
    // test.
    void Show(const std::shared_ptr<AdHandle>& ad) override {
        shows.push_back(ad);
        if (ad->IsLoaded()) ad->state = AdHandle::State::Showing;
    }
    void Hide(const std::shared_ptr<AdHandle>& ad) override { hides.push_back(ad); }
    void Destroy(const std::shared_ptr<AdHandle>&) override {}

    // What the network tells, when the test says so.
    void FinishInit() {
        // The callback is moved out before it runs, so one that calls Initialize again does not
        // overwrite itself while running. Without an earlier Initialize there is nothing to call.
        if (auto d = std::move(initDone)) d(true, "");
    }
    static void Fill(const std::shared_ptr<AdHandle>& ad) {
        ad->state = AdHandle::State::Loaded;
        if (ad->onLoaded) ad->onLoaded();
    }
    static void NoFill(const std::shared_ptr<AdHandle>& ad) {
        ad->state = AdHandle::State::Failed;
        if (ad->onFailedToLoad) ad->onFailedToLoad("No fill");
    }
    static void Open(const std::shared_ptr<AdHandle>& ad) {
        if (ad->onOpening) ad->onOpening();
    }
    static void Reward(const std::shared_ptr<AdHandle>& ad) {
        if (ad->onEarnedReward) ad->onEarnedReward();
    }
    static void Close(const std::shared_ptr<AdHandle>& ad) {
        ad->state = AdHandle::State::Closed;
        if (ad->onClosed) ad->onClosed();
    }
    static void Complete(const std::shared_ptr<AdHandle>& ad, AdCompletion state) {
        ad->state = AdHandle::State::Closed;
        if (ad->onShowComplete) ad->onShowComplete(state);
    }
    static void FailShow(const std::shared_ptr<AdHandle>& ad) {
        if (ad->onFailedToShow) ad->onFailedToShow("Internal error");
    }

    /// The last load asked for of a format; null when none.
    std::shared_ptr<AdHandle> Last(AdFormat f) const {
        for (auto it = loads.rbegin(); it != loads.rend(); ++it)
            if ((*it)->format == f) return *it;
        return nullptr;
    }
    int LoadsOf(AdFormat f) const {
        int n = 0;
        for (auto& a : loads) n += a->format == f;
        return n;
    }

    std::function<void(bool, const std::string&)> initDone;
    // Shared ownership keeps a handle alive after the service has let go of it, so a test can
    // still send it a late event.
    std::vector<std::shared_ptr<AdHandle>> loads, shows, hides;
    bool fullScreen = false;

private:
    std::string name_;
};

/// Counts what a ShowVideo caller got.
struct VideoCalls {
    int reward = 0, fail = 0, cancel = 0;
    GameUntils::Callback Reward() { return [this] { ++reward; }; }
    GameUntils::Callback Fail() { return [this] { ++fail; }; }
    GameUntils::Callback Cancel() { return [this] { ++cancel; }; }
};

struct AdsWorld {
    std::filesystem::path dir;
    std::unique_ptr<Scene> scene;
    FakeAdNetwork* primary = nullptr;
    FakeAdNetwork* secondary = nullptr;
    MatchReport* report = nullptr;
    RecordingDevice* device = nullptr;
    GameUntils* ads = nullptr;

    explicit AdsWorld(bool withNetworks = true, uint32_t seed = 1) {
        // Process id and object address together keep apart test runs going on at once and several
        // worlds inside one test.
        dir = std::filesystem::temp_directory_path() /
              ("lb_ads_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir / "config");
        scene = std::make_unique<Scene>(seed);
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        report = scene->AddSystem(std::make_unique<MatchReport>());
        device = scene->AddSystem(std::make_unique<RecordingDevice>((dir / "cache").string(), (dir / "config").string()));
        // Without networks primary and secondary stay null, and Start, which uses both, may not be
        // called.
        if (withNetworks) {
            auto nets = std::make_unique<AdNetworks>();
            auto p = std::make_unique<FakeAdNetwork>("primary");
            auto s = std::make_unique<FakeAdNetwork>("secondary");
            // Taken before ownership moves on to nets and then to the scene; the pointers are good
            // for as long as the scene lives.
            primary = p.get();
            secondary = s.get();
            nets->primary = std::move(p);
            nets->secondary = std::move(s);
            nets->fullScreenQuery = [this] { return primary->fullScreen || secondary->fullScreen; };
            scene->AddSystem(std::move(nets));
        }
    }
    ~AdsWorld() {
        // The scene goes first, so that its systems no longer use the folder when it is removed.
        scene.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    /// Starts the service and both networks; every first load is asked for.
    void Start() {
        ads = GameUntils::Instance(*scene);
        ads->Init();
        scene->RunFrames(1);
        primary->FinishInit();
        secondary->FinishInit();
        // The delay runs from the primary's report; the extra 0.05 s is three frames, enough to be
        // past it despite frame rounding.
        Seconds(GameUntils::kStartLoadDelay + 0.05f);
    }
    void Seconds(float s) { scene->RunSeconds(s); }
    BackupAdsManager* Backup() const { return BackupAdsManager::Existing(*scene); }

    // Reads the report's ad events of one format, in order, as network:outcome, for instance
    // primary:rewarded, or none:failed when no network had an ad to show.
    std::vector<std::string> AdOutcomes(AdFormat f) const {
        std::vector<std::string> out;
        for (auto& e : report->Events())
            if (e["event"] == "ad" && e["format"] == AdFormatName(f))
                out.push_back(e["network"].get<std::string>() + ":" + e["outcome"].get<std::string>());
        return out;
    }
};

}  // namespace lb::test

// The ad probe's answers are what the ad service promises: checked here on the
// simulated networks for each mode and viewer, and the flaky network on seeds 1-5.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/probe_ads.h"
#include "services/game_untils.h"

namespace lb {
namespace {

struct ProbeAds : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lb_probe_ads_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    nlohmann::json Run(AdMode mode, AdViewer viewer, uint32_t seed = 1) {
        return RunAdsProbe(seed, mode, viewer, dir.string());
    }
};

TEST_F(ProbeAds, WatchedVideoPaysOnceAndNeverCancels) {
    auto j = Run(AdMode::House, AdViewer::Watch);
    const auto& r = j["rewarded"];
    EXPECT_EQ(r["network"], "primary");
    EXPECT_EQ(r["reward"], 1);
    EXPECT_EQ(r["cancel"], 0);
    EXPECT_EQ(r["fail"], 0);
    EXPECT_NEAR(r["reward_after"][0].get<double>(), 5.0, 0.05);
    EXPECT_EQ(j["interstitial"]["outcome"], "closed");
    EXPECT_EQ(j["banner"]["outcome"], "shown");
    EXPECT_EQ(j["app_open"]["outcome"], "closed");
    EXPECT_EQ(j["ids"]["video_id"]["source"], "builtin");
}

TEST_F(ProbeAds, SkippedVideoCancelsAboutASecondAfterTheClose) {
    for (AdViewer v : {AdViewer::Skip, AdViewer::Close}) {
        auto r = Run(AdMode::House, v)["rewarded"];
        EXPECT_EQ(r["reward"], 0) << AdViewerName(v);
        ASSERT_EQ(r["cancel"], 1) << AdViewerName(v);
        EXPECT_NEAR(r["cancel_after"][0].get<double>() - r["closed_after"].get<double>(), GameUntils::kCancelCheckDelay, 0.05);
    }
}

TEST_F(ProbeAds, NoFillFailsAtOnceAndNothingElse) {
    auto j = Run(AdMode::None, AdViewer::Watch);
    const auto& r = j["rewarded"];
    EXPECT_EQ(r["fail"], 1);
    EXPECT_EQ(r["fail_after"][0], 0.0);
    EXPECT_EQ(r["reward"], 0);
    EXPECT_EQ(r["cancel"], 0);
    for (const char* f : {"interstitial", "banner", "app_open"}) EXPECT_EQ(j[f]["outcome"], "failed") << f;
}

TEST_F(ProbeAds, RemoteIdsAreReportedAsRemote) {
    std::ofstream(dir / "remote-config.json") << R"({"video_id": "remote-video"})";
    auto ids = Run(AdMode::House, AdViewer::Watch)["ids"];
    EXPECT_EQ(ids["video_id"]["value"], "remote-video");
    EXPECT_EQ(ids["video_id"]["source"], "remote");
    EXPECT_EQ(ids["inter_id"]["source"], "builtin");
}

// A failing primary video is asked for again 10 s after its first failure and not after
// a second; with no primary video a ready secondary serves, else the caller hears "no video".
TEST_F(ProbeAds, FlakyNetworkRetriesOnceAndFallsBack) {
    int served[3] = {0, 0, 0};  // primary, secondary, none
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        auto j = Run(AdMode::Flaky, AdViewer::Watch, seed);
        const auto& loads = j["primary_video_loads"];
        const auto& r = j["rewarded"];
        ASSERT_GE(loads.size(), 1u);
        constexpr double kRequest = 14;  // the probe asks for the video at 14 s
        bool primaryHad = false;
        for (size_t i = 0; i < loads.size(); ++i) {
            const auto& l = loads[i];
            if (l["asked"].get<double>() < kRequest && l.value("result", "") == "loaded") primaryHad = true;
            if (i == 0 || l["asked"].get<double>() > kRequest) continue;
            // Before the request, a second load is only ever the retry of a first failure.
            EXPECT_EQ(i, 1u) << "seed " << seed;
            EXPECT_EQ(loads[0]["result"], "failed") << "seed " << seed;
            EXPECT_NEAR(l["asked"].get<double>() - loads[0]["answered"].get<double>(), GameUntils::kVideoRetryDelay, 0.05);
        }
        const std::string network = r["network"];
        if (primaryHad) {
            EXPECT_EQ(network, "primary") << "seed " << seed;
        } else {
            EXPECT_NE(network, "primary") << "seed " << seed;
        }
        EXPECT_EQ(r["reward"].get<int>() + r["fail"].get<int>(), 1) << "seed " << seed;
        EXPECT_EQ(r["fail"] == 1, network == "none") << "seed " << seed;
        served[network == "primary" ? 0 : network == "secondary" ? 1 : 2]++;
    }
    // The five seeds show every path.
    EXPECT_GT(served[0], 0);
    EXPECT_GT(served[1], 0);
    EXPECT_GT(served[2], 0);
}

}  // namespace
}  // namespace lb

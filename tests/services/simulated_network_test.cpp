/*
 * Runs the simulated ad network and its screen on a bare scene, without the ad service. The tests
 * hold an ad handle, set its callbacks, pass it to Load and Show and step the frame loop, since
 * load answers and closings arrive from there. The mode decides whether loads are filled, the
 * viewer decides when a card is closed. Times are measured on the unscaled clock, because a
 * full-screen card holds the game clock still.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ads/ad_screen.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace lb::test {
namespace {

struct SimWorld {
    Scene scene;
    AdNetworks* nets;
    AdScreen* screen;
    explicit SimWorld(AdMode mode, AdViewer viewer = AdViewer::Watch, uint32_t seed = 1) : scene(seed) {
        UISystem::Install(scene);
        nets = InstallSimulatedAds(scene, mode, viewer);
        screen = AdScreen::Of(scene);
    }
    AdNetwork& primary() { return *nets->primary; }
    /// Loads an ad and runs frames until the network answered; returns the real seconds it took.
    double LoadAndWait(const std::shared_ptr<AdHandle>& ad) {
        const double start = scene.time.unscaledTime;
        // Negative means no answer yet. If none comes within 120 frames, two seconds, the result
        // is negative too and fails the lower bound in the latency test.
        double answered = -1;
        // Replaces the load callbacks the caller may have set. They refer to locals of this
        // function, so the ad must not be loaded again with them after the return.
        ad->onLoaded = [&] { answered = scene.time.unscaledTime; };
        ad->onFailedToLoad = [&](const std::string&) { answered = scene.time.unscaledTime; };
        primary().Load(ad);
        for (int i = 0; i < 120 && answered < 0; ++i) scene.RunFrames(1);
        return answered - start;
    }
};

TEST(SimulatedAds, LoadsAnswerFromTheFrameLoopAfterASeededLatency) {
    for (AdMode mode : {AdMode::House, AdMode::None}) {
        SimWorld w(mode);
        auto ad = std::make_shared<AdHandle>(AdFormat::Rewarded, "unit");
        bool told = false;
        ad->onLoaded = [&] { told = true; };
        w.primary().Load(ad);
        EXPECT_FALSE(told) << "never inside Load";
        for (int i = 0; i < 3; ++i) {
            auto next = std::make_shared<AdHandle>(AdFormat::Interstitial, "unit");
            double t = w.LoadAndWait(next);
            EXPECT_GE(t, SimulatedAdNetwork::kMinLatency - 1e-6);
            // The answer is handed over by a frame, so it can come up to one frame, 1/60 s, after
            // the latency has run out.
            EXPECT_LE(t, SimulatedAdNetwork::kMaxLatency + 1.0 / 60 + 1e-6);
            EXPECT_EQ(next->IsLoaded(), mode == AdMode::House) << AdModeName(mode);
        }
    }
}

TEST(SimulatedAds, FlakyFailsAboutHalfTheLoadsTheSameWayForASeed) {
    auto outcomes = [](uint32_t seed) {
        SimWorld w(AdMode::Flaky, AdViewer::Watch, seed);
        std::vector<std::shared_ptr<AdHandle>> ads;
        for (int i = 0; i < 40; ++i) {
            ads.push_back(std::make_shared<AdHandle>(AdFormat::Rewarded, "unit"));
            w.primary().Load(ads.back());
        }
        // The run has to exceed the longest latency, or a load still pending would be counted as
        // F.
        w.scene.RunSeconds(1.1f);
        std::string s;
        for (auto& a : ads) s += a->IsLoaded() ? 'L' : 'F';
        return s;
    };
    const std::string a = outcomes(4);
    EXPECT_EQ(a, outcomes(4));
    EXPECT_NE(a, outcomes(5));
    const auto fails = std::count(a.begin(), a.end(), 'F');
    // Half of 40 is 20; the bounds leave 12 either way. With a fixed seed the result is the same
    // on every run.
    EXPECT_GT(fails, 8);
    EXPECT_LT(fails, 32);
}

// When each viewer closes a rewarded card, and whether it paid.
TEST(SimulatedAds, RewardedCardFollowsItsViewer) {
    struct Case {
        AdViewer viewer;
        double closedAt;
        bool rewarded;
    };
    for (Case k : {Case{AdViewer::Watch, 5.5, true}, Case{AdViewer::Skip, 2.0, false}, Case{AdViewer::Close, 0.5, false}}) {
        SimWorld w(AdMode::House, k.viewer);
        auto ad = std::make_shared<AdHandle>(AdFormat::Rewarded, "unit");
        w.LoadAndWait(ad);
        double shown = w.scene.time.unscaledTime, closed = -1, rewardAt = -1;
        AdCompletion completion = AdCompletion::Unknown;
        ad->onEarnedReward = [&] { rewardAt = w.scene.time.unscaledTime - shown; };
        ad->onClosed = [&] { closed = w.scene.time.unscaledTime - shown; };
        ad->onShowComplete = [&](AdCompletion c) { completion = c; };
        w.primary().Show(ad);
        EXPECT_TRUE(w.nets->IsShowingFullScreen());
        w.scene.RunSeconds(7);
        EXPECT_NEAR(closed, k.closedAt, 2.0 / 60) << AdViewerName(k.viewer);
        EXPECT_EQ(rewardAt >= 0, k.rewarded) << AdViewerName(k.viewer);
        if (k.rewarded) EXPECT_NEAR(rewardAt, AdScreen::kRewardSeconds, 2.0 / 60);
        EXPECT_EQ(completion, k.rewarded ? AdCompletion::Completed : AdCompletion::Skipped);
        EXPECT_FALSE(w.nets->IsShowingFullScreen());
    }
}

TEST(SimulatedAds, InterstitialCloseButtonWaitsTwoSeconds) {
    SimWorld w(AdMode::House, AdViewer::Person);
    auto ad = std::make_shared<AdHandle>(AdFormat::Interstitial, "unit");
    w.LoadAndWait(ad);
    bool closed = false;
    ad->onClosed = [&] { closed = true; };
    w.primary().Show(ad);
    w.scene.RunSeconds(1.5f);
    EXPECT_FALSE(w.screen->CloseAvailable());
    // Pressed at 1.5 s, before the button is there. The press has to be dropped and not kept for
    // later, which the next ten seconds show.
    w.screen->PressClose();
    w.scene.RunSeconds(10);
    EXPECT_FALSE(closed) << "a person closes it, and only once the button is there";
    EXPECT_TRUE(w.screen->CloseAvailable());
    w.screen->PressClose();
    w.scene.RunFrames(2);
    EXPECT_TRUE(closed);
}

TEST(SimulatedAds, OneFullScreenAdAtATime) {
    SimWorld w(AdMode::House, AdViewer::Person);
    auto a = std::make_shared<AdHandle>(AdFormat::Interstitial, "unit");
    auto b = std::make_shared<AdHandle>(AdFormat::Rewarded, "unit");
    w.LoadAndWait(a);
    w.LoadAndWait(b);
    std::string error;
    b->onFailedToShow = [&](const std::string& e) { error = e; };
    w.primary().Show(a);
    // Shown through the other network, since the limit holds for the scene and not for each
    // network.
    w.nets->secondary->Show(b);
    w.scene.RunFrames(1);
    EXPECT_FALSE(error.empty());
}

// What the slow motion after a cleared wave does: it ends on real time.
Routine SetTimeScaleLater(Scene& s, float value) {
    // Waits on real time, because the game clock stands still under the card and a wait on it
    // would not end.
    co_await WaitRealSeconds(1);
    s.time.timeScale = value;
}

// The card holds the time scale the way the pause button does and gives back what was
// there, or what was written meanwhile; keys read as released until it goes.
TEST(SimulatedAds, CardHoldsTheGameClockAndKeys) {
    struct Case {
        float before;     // the time scale when the card goes up
        float meanwhile;  // written while it is up (< 0: nothing)
        float after;
    };
    // A running game gets 1 back and a paused one stays at 0. In the third case 1 is written one
    // second into the card, while the scale is held at 0, and it wins over the 0.5 from before.
    for (Case k : {Case{1, -1, 1}, Case{0, -1, 0}, Case{0.5f, 1, 1}}) {
        SimWorld w(AdMode::House, AdViewer::Watch);
        auto ad = std::make_shared<AdHandle>(AdFormat::Rewarded, "unit");
        w.LoadAndWait(ad);
        InputSystem* in = InputSystem::Of(w.scene);
        in->InjectKey(Key::Escape, true);
        w.scene.time.timeScale = k.before;
        w.primary().Show(ad);
        w.scene.RunFrames(1);
        EXPECT_EQ(w.scene.time.timeScale, 0);
        EXPECT_FALSE(in->GetKey(Key::Escape));
        const double gameTime = w.scene.time.time;
        if (k.meanwhile >= 0) w.scene.StartRoutine(SetTimeScaleLater(w.scene, k.meanwhile));
        // These three seconds take in the routine's write at 1 s, and still the game time must not
        // move.
        w.scene.RunSeconds(3);
        EXPECT_EQ(w.scene.time.time, gameTime) << "no game time passes under the card";
        // Six seconds in all, past the 5.5 s at which this viewer closes the card.
        w.scene.RunSeconds(3);
        EXPECT_FALSE(w.nets->IsShowingFullScreen());
        EXPECT_EQ(w.scene.time.timeScale, k.after) << k.before;
        // The key was never released, so it reads as down again once the card is gone.
        EXPECT_TRUE(in->GetKey(Key::Escape));
    }
}

TEST(SimulatedAds, BannerShowsAndHides) {
    SimWorld w(AdMode::House);
    auto banner = std::make_shared<AdHandle>(AdFormat::Banner, "unit");
    w.LoadAndWait(banner);
    w.primary().Show(banner);
    EXPECT_TRUE(w.screen->BannerVisible());
    // Only full-screen cards count here; a banner must not.
    EXPECT_FALSE(w.nets->IsShowingFullScreen());
    w.primary().Hide(banner);
    EXPECT_FALSE(w.screen->BannerVisible());
}

}  // namespace
}  // namespace lb::test

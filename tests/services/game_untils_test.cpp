/*
 * Checks the ad service's timing and its rules for callbacks by playing network events to it by
 * hand. A typical test starts a world, fills the newest handle of a format, asks the service to
 * show it, then sends open, reward or close events and moves the clock past the delay in question.
 * Loads and shows recorded by the fakes tell what the service asked for, and the counters in
 * VideoCalls tell what its caller got. Delays are mostly checked from both sides, just before and
 * just after they run out.
 */
#include <gtest/gtest.h>

#include "services/ads_world.h"

namespace lb::test {
namespace {

using F = FakeAdNetwork;

TEST(GameUntils, LoadsEveryFormatHalfASecondAfterThePrimaryStarts) {
    AdsWorld w;
    w.ads = GameUntils::Instance(*w.scene);
    w.ads->Init();
    // Longer than the start delay, so an early load would have shown up: the delay counts from the
    // network's report, not from Init.
    w.Seconds(1);
    EXPECT_TRUE(w.primary->loads.empty()) << "nothing loads before the network reports it started";
    w.primary->FinishInit();
    w.Seconds(GameUntils::kStartLoadDelay - 0.05f);
    EXPECT_TRUE(w.primary->loads.empty());
    w.Seconds(0.1f);
    ASSERT_EQ(w.primary->loads.size(), 4u);
    std::vector<AdFormat> order;
    for (auto& a : w.primary->loads) order.push_back(a->format);
    EXPECT_EQ(order, (std::vector<AdFormat>{AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}));
    EXPECT_EQ(w.primary->loads[3]->unitId, w.ads->videoId);

    // The secondary has no start delay: both of its loads go out inside FinishInit, with no frame
    // run in between.
    w.secondary->FinishInit();
    ASSERT_EQ(w.secondary->loads.size(), 2u);
    EXPECT_EQ(w.secondary->loads[0]->unitId, "Interstitial_Android");
    EXPECT_EQ(w.secondary->loads[1]->unitId, "Rewarded_Android");
}

TEST(GameUntils, NoVideoAnywhereFailsAtOnceAndStoresNothing) {
    AdsWorld w;
    w.Start();
    VideoCalls c;
    w.ads->ShowVideo(c.Reward(), c.Fail(), c.Cancel());
    EXPECT_EQ(c.fail, 1) << "inside the call";
    // Empty because the failure was settled inside the call; a stored callback could otherwise be
    // run later by some other video's event.
    EXPECT_FALSE(w.ads->actionRewardVideo);
    EXPECT_FALSE(w.ads->actionCanelReward);
    w.Seconds(3);
    EXPECT_EQ(c.reward + c.cancel, 0);
    EXPECT_TRUE(w.primary->shows.empty());
    EXPECT_EQ(w.AdOutcomes(AdFormat::Rewarded), (std::vector<std::string>{"none:failed"}));
}

TEST(GameUntils, ClosedWithoutRewardCancelsOneSecondLaterOnce) {
    AdsWorld w;
    w.Start();
    auto video = w.primary->Last(AdFormat::Rewarded);
    F::Fill(video);
    VideoCalls c;
    w.ads->ShowVideo(c.Reward(), c.Fail(), c.Cancel());
    ASSERT_EQ(w.primary->shows.size(), 1u);
    F::Open(video);
    w.Seconds(2);
    F::Close(video);
    EXPECT_EQ(w.primary->LoadsOf(AdFormat::Rewarded), 2) << "a fresh video is asked for at the close";
    // The cancel check is due 1 s after the close: 0.9 s is too early, 0.9 + 0.2 = 1.1 s is past
    // it.
    w.Seconds(0.9f);
    EXPECT_EQ(c.cancel, 0);
    w.Seconds(0.2f);
    EXPECT_EQ(c.cancel, 1);
    w.Seconds(3);
    EXPECT_EQ(c.cancel, 1);
    EXPECT_EQ(c.reward + c.fail, 0);
}

TEST(GameUntils, RewardJustAfterTheCloseStillPaysAndSuppressesTheCancel) {
    AdsWorld w;
    w.Start();
    auto video = w.primary->Last(AdFormat::Rewarded);
    F::Fill(video);
    VideoCalls c;
    w.ads->ShowVideo(c.Reward(), c.Fail(), c.Cancel());
    F::Close(video);
    // The reward comes 0.3 s after the close, inside the 1 s before the cancel check, so it still
    // finds its callback; the run to 2.3 s then passes the check.
    w.Seconds(0.3f);
    F::Reward(video);
    F::Reward(video);  // a network that repeats itself pays nothing more
    w.Seconds(2);
    EXPECT_EQ(c.reward, 1);
    EXPECT_EQ(c.cancel, 0);
    EXPECT_EQ(w.AdOutcomes(AdFormat::Rewarded), (std::vector<std::string>{"primary:rewarded"}));
}

TEST(GameUntils, CallbacksBelongToTheVideoTheyCameWith) {
    AdsWorld w;
    w.Start();
    auto first = w.primary->Last(AdFormat::Rewarded);
    F::Fill(first);
    VideoCalls a, b;
    w.ads->ShowVideo(a.Reward(), a.Fail(), a.Cancel());
    F::Close(first);
    // The next video loads quickly and is shown before the first one's cancel check.
    auto second = w.primary->Last(AdFormat::Rewarded);
    ASSERT_NE(second, first);
    w.Seconds(0.4f);
    F::Fill(second);
    w.ads->ShowVideo(b.Reward(), b.Fail(), b.Cancel());
    // The first close set a check for 1 s; the second video went up at 0.4 s and this runs to 1.4
    // s, so the old check falls due while the second plays.
    w.Seconds(1);
    EXPECT_EQ(a.cancel, 0) << "replaced before its check ran";
    EXPECT_EQ(b.cancel, 0) << "the first video's check must not cancel the second, still playing";
    F::Reward(second);
    F::Close(second);
    w.Seconds(2);
    EXPECT_EQ(b.reward, 1);
    EXPECT_EQ(b.cancel, 0);
    EXPECT_EQ(a.reward + a.fail + a.cancel, 0);
}

TEST(GameUntils, AVideoThatFailsToShowPaysNothingAndSaysNoVideo) {
    AdsWorld w;
    w.Start();
    auto video = w.primary->Last(AdFormat::Rewarded);
    F::Fill(video);
    VideoCalls c;
    w.ads->ShowVideo(c.Reward(), c.Fail(), c.Cancel());
    EXPECT_EQ(c.fail, 0);
    F::FailShow(video);
    EXPECT_EQ(c.fail, 1);
    // A failed show settles the request, so later reward and close events for the same ad must not
    // reach the caller.
    F::Reward(video);
    F::Close(video);
    w.Seconds(2);
    EXPECT_EQ(c.reward, 0);
    EXPECT_EQ(c.cancel, 0);
    EXPECT_EQ(c.fail, 1);
}

TEST(GameUntils, AFailingPrimaryVideoIsAskedForAgainOnceAfterTenSeconds) {
    AdsWorld w;
    w.Start();
    F::NoFill(w.primary->Last(AdFormat::Rewarded));
    // One load so far, from Start. The retry falls between 0.1 s before the delay and 0.1 s after
    // it.
    w.Seconds(GameUntils::kVideoRetryDelay - 0.1f);
    EXPECT_EQ(w.primary->LoadsOf(AdFormat::Rewarded), 1);
    w.Seconds(0.2f);
    EXPECT_EQ(w.primary->LoadsOf(AdFormat::Rewarded), 2);
    F::NoFill(w.primary->Last(AdFormat::Rewarded));
    w.Seconds(3 * GameUntils::kVideoRetryDelay);
    EXPECT_EQ(w.primary->LoadsOf(AdFormat::Rewarded), 2) << "never after a second failure";

    // With nothing from the primary, a ready secondary serves the video.
    F::Fill(w.secondary->Last(AdFormat::Rewarded));
    VideoCalls c;
    w.ads->ShowVideo(c.Reward(), c.Fail(), c.Cancel());
    ASSERT_EQ(w.secondary->shows.size(), 1u);
    F::Complete(w.secondary->shows[0], AdCompletion::Completed);
    EXPECT_EQ(c.reward, 1);
    EXPECT_EQ(c.fail + c.cancel, 0);
}

TEST(GameUntils, InterstitialFallsBackOnlyToAReadySecondary) {
    struct Case {
        bool primaryReady, secondaryReady;
        const char* shownBy;
    };
    // Each case gets its own world, so the show counts start from zero. In the last case neither
    // network may be asked to show.
    for (Case k : {Case{true, true, "primary"}, Case{false, true, "secondary"}, Case{false, false, "none"}}) {
        AdsWorld w;
        w.Start();
        if (k.primaryReady) F::Fill(w.primary->Last(AdFormat::Interstitial));
        if (k.secondaryReady) F::Fill(w.secondary->Last(AdFormat::Interstitial));
        w.ads->ShowInter();
        const std::string who = k.shownBy;
        EXPECT_EQ(w.primary->shows.size(), who == "primary" ? 1u : 0u) << who;
        EXPECT_EQ(w.secondary->shows.size(), who == "secondary" ? 1u : 0u) << who;
    }
}

TEST(GameUntils, AppOpenAdIsNotShownTwiceAndReloadsAfterItCloses) {
    AdsWorld w;
    w.Start();
    auto open = w.primary->Last(AdFormat::AppOpen);
    w.ads->ShowAdIfAvailable();
    EXPECT_TRUE(w.primary->shows.empty()) << "nothing loaded yet";
    F::Fill(open);
    EXPECT_TRUE(w.ads->IsAdAvailable());
    w.ads->ShowAdIfAvailable();
    // The network has not confirmed the first show yet, so the guard cannot wait for the open
    // event.
    w.ads->ShowAdIfAvailable();  // before the presented event
    F::Open(open);
    w.ads->ShowAdIfAvailable();  // while on screen
    EXPECT_EQ(w.primary->shows.size(), 1u);
    EXPECT_TRUE(w.ads->isShowingAd);
    F::Close(open);
    EXPECT_FALSE(w.ads->isShowingAd);
    EXPECT_FALSE(w.ads->IsAdAvailable());
    EXPECT_EQ(w.primary->LoadsOf(AdFormat::AppOpen), 2);
    w.ads->ShowAdIfAvailable();
    EXPECT_EQ(w.primary->shows.size(), 1u) << "the new one has not loaded yet";
}

TEST(GameUntils, BannerAskedForBeforeItLoadedShowsOnLoad) {
    AdsWorld w;
    w.Start();
    // Nothing to show yet, so the wish is remembered and the Fill below is what triggers the show.
    w.ads->ShowBanner();
    EXPECT_TRUE(w.primary->shows.empty());
    F::Fill(w.primary->Last(AdFormat::Banner));
    EXPECT_EQ(w.primary->shows.size(), 1u);
    EXPECT_TRUE(w.ads->IsBannerShown());
    w.ads->HideBanner();
    EXPECT_EQ(w.primary->hides.size(), 1u);
    EXPECT_FALSE(w.ads->IsBannerShown());
}

TEST(GameUntils, SingleInstancesBelongToTheirScene) {
    // Two scenes alive at once: an instance held per process would be returned for both.
    AdsWorld a, b;
    GameUntils* first = GameUntils::Instance(*a.scene);
    EXPECT_EQ(GameUntils::Instance(*a.scene), first);
    EXPECT_EQ(GameUntils::Existing(*b.scene), nullptr);
    GameUntils* other = GameUntils::Instance(*b.scene);
    EXPECT_NE(other, first);
    EXPECT_EQ(first->gameObject()->name, "GameUntils");
    a.scene->Destroy(first->gameObject());
    a.Seconds(0.05f);
    EXPECT_EQ(GameUntils::Existing(*a.scene), nullptr);
    EXPECT_EQ(GameUntils::Existing(*b.scene), other);
}

}  // namespace
}  // namespace lb::test

/*
 * Drives the backup manager directly over the fake secondary network, with a rewarded video
 * already loaded. Each test shows that video, sends one or more show-complete events and then
 * checks which callback ran, how often, and whether another load was asked for.
 */
#include <gtest/gtest.h>

#include "services/ads_world.h"

namespace lb::test {
namespace {

using F = FakeAdNetwork;

struct BackupTest : ::testing::Test {
    AdsWorld w;
    BackupAdsManager* backup = nullptr;
    VideoCalls c;
    void SetUp() override {
        w.Start();
        backup = w.Backup();
        ASSERT_NE(backup, nullptr);
        F::Fill(w.secondary->Last(AdFormat::Rewarded));
        ASSERT_TRUE(backup->IsLoadded());
    }
    // Start has already asked for one video, so a count of 1 means no reload and 3 means two.
    int VideoLoads() const { return w.secondary->LoadsOf(AdFormat::Rewarded); }
};

TEST_F(BackupTest, ShowCompleteOfTheInterstitialChangesNothing) {
    backup->ShowVideo(c.Reward(), c.Cancel());
    // Called directly with the interstitial's placement id, since Complete would go through the
    // video's own handle.
    backup->OnAdsShowComplete("Interstitial_Android", AdCompletion::Completed);
    EXPECT_EQ(c.reward + c.cancel, 0);
    EXPECT_TRUE(backup->rewaredEvent);
    EXPECT_EQ(VideoLoads(), 1);
}

TEST_F(BackupTest, SkippedVideoCancelsOnceAndReloads) {
    backup->ShowVideo(c.Reward(), c.Cancel());
    auto video = w.secondary->shows.back();
    F::Complete(video, AdCompletion::Skipped);
    F::Complete(video, AdCompletion::Skipped);
    EXPECT_EQ(c.cancel, 1);
    EXPECT_EQ(c.reward, 0);
    EXPECT_EQ(VideoLoads(), 3);  // each show-complete reloads the placement
}

TEST_F(BackupTest, CompletedAfterTheCallbackWasUsedRunsNothingButReloads) {
    backup->ShowVideo(c.Reward(), c.Cancel());
    auto video = w.secondary->shows.back();
    F::Complete(video, AdCompletion::Completed);
    EXPECT_EQ(c.reward, 1);
    // The stored callback went with the first event, so the repeat finds none to run.
    F::Complete(video, AdCompletion::Completed);
    EXPECT_EQ(c.reward, 1);
    EXPECT_EQ(c.cancel, 0);
    EXPECT_EQ(VideoLoads(), 3);
}

TEST_F(BackupTest, UnknownEndRunsNeitherCallback) {
    backup->ShowVideo(c.Reward(), c.Cancel());
    F::Complete(w.secondary->shows.back(), AdCompletion::Unknown);
    EXPECT_EQ(c.reward + c.cancel, 0);
    EXPECT_EQ(VideoLoads(), 2);
}

}  // namespace
}  // namespace lb::test

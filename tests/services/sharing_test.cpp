/*
 * Tests the pacing of interstitials, the sharing of screenshots and links, and the check on links
 * that may be opened, with no ad networks in the scene. GOAD answers from the scene clock and an
 * interval kept in Prefs. GOSO hands its work to the recording device, and the tests read back
 * what the device recorded, the files in its cache folder and the match report.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "services/ad_settings.h"
#include "services/ads_world.h"
#include "services/goad.h"
#include "services/goso.h"

namespace lb::test {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(GOAD, PacingKeepsTheFirstTimeWithinTheIntervalAndTakesTheNextAfterIt) {
    AdsWorld w(false);
    GOAD* goad = w.scene->CreateObject("Services")->AddComponent<GOAD>();
    goad->SetTimeShowAd(10);
    w.Seconds(12);
    EXPECT_TRUE(goad->ShowInterstial());
    const float first = goad->lastTimeShowAd;
    EXPECT_NEAR(first, 12, 0.05);
    // 21.5 s on the clock, 9.5 s after the first ad and inside the interval of 10. The refusal
    // must not move lastTimeShowAd, or repeated asking would put the next ad off for good.
    w.Seconds(9.5f);
    EXPECT_FALSE(goad->ShowInterstial());
    EXPECT_EQ(goad->lastTimeShowAd, first);
    w.Seconds(0.6f);
    EXPECT_TRUE(goad->ShowInterstial());
    EXPECT_NEAR(goad->lastTimeShowAd, first + 10.1f, 0.05);
}

TEST(GOAD, IntervalIsPersistedWithADefaultOfAMinute) {
    AdsWorld w(false);
    GOAD* goad = w.scene->CreateObject("Services")->AddComponent<GOAD>();
    EXPECT_EQ(goad->TimeShowAd(), 60);
    w.Seconds(30);
    EXPECT_FALSE(goad->ShowInterstial()) << "the first one waits a whole interval from start-up";
    goad->SetTimeShowAd(5);
    EXPECT_EQ(Prefs::Of(*w.scene).GetFloat("TimeShowAd", 0), 5);
    // At 30 s the default of 60 still refused; the new interval of 5 counts at once, since no ad
    // has restarted the wait.
    EXPECT_TRUE(goad->ShowInterstial());
}

struct ShareTest : ::testing::Test {
    AdsWorld w{false};
    GOSO* goso = nullptr;
    void SetUp() override { goso = w.scene->CreateObject("Services")->AddComponent<GOSO>(); w.Seconds(0.05f); }
    std::filesystem::path File() const { return w.dir / "cache" / GOSO::kShareFileName; }
};

TEST_F(ShareTest, ASecondShareOverwritesTheFirst) {
    goso->Share();
    EXPECT_TRUE(w.device->savedScreens.empty()) << "the picture waits for the end of the frame";
    w.scene->RunFrames(1);
    ASSERT_TRUE(std::filesystem::exists(File()));
    const std::string first = Bytes(File());
    goso->Share();
    w.scene->RunFrames(1);
    const std::string second = Bytes(File());
    EXPECT_NE(first, second);
    // One entry in the folder: the second share reused the file name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(w.dir / "cache"), {}), 1);
    ASSERT_EQ(w.device->shares.size(), 2u);
    EXPECT_EQ(w.device->shares[1].file, File().string());
    EXPECT_EQ(w.device->shares[1].subject, "I'm playing this awesome game!");
    EXPECT_EQ(w.device->shares[1].text, AdSettings::Get().storeUrl);
    int shares = 0;
    for (auto& e : w.report->Events())
        if (e["event"] == "share") {
            ++shares;
            EXPECT_EQ(e["path"], File().string());
        }
    EXPECT_EQ(shares, 2);
}

TEST_F(ShareTest, HeadlessSharesNothing) {
    w.scene = std::make_unique<Scene>(1);
    // The world's own device went with its scene, so this one, made with false as its last
    // argument, has to be asked instead.
    auto* device = w.scene->AddSystem(std::make_unique<RecordingDevice>((w.dir / "cache").string(), "", false));
    GOSO* headless = w.scene->CreateObject("Services")->AddComponent<GOSO>();
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    headless->Share();
    w.scene->RunFrames(2);
    // Cleared before lines goes out of scope, as the sink refers to it.
    Log::SetSink({});
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_TRUE(device->shares.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no display"), std::string::npos);
}

TEST_F(ShareTest, RateOpensTheStoreLink) {
    goso->Rate();
    ASSERT_EQ(w.device->openedUrls.size(), 1u);
    EXPECT_EQ(w.device->openedUrls[0], AdSettings::Get().storeUrl);
    bool reported = false;
    for (auto& e : w.report->Events()) reported |= e["event"] == "open_url" && e["url"] == AdSettings::Get().storeUrl;
    EXPECT_TRUE(reported);
}

TEST_F(ShareTest, ALinkShareSavesNoPicture) {
    goso->ShareLink();
    w.scene->RunFrames(1);
    EXPECT_FALSE(std::filesystem::exists(File()));
    ASSERT_EQ(w.device->shares.size(), 1u);
    EXPECT_TRUE(w.device->shares[0].file.empty());
    EXPECT_EQ(w.device->shares[0].text, AdSettings::Get().storeUrl);
}

TEST(DeviceLayer, OnlyPlainWebLinksAreOpenable) {
    for (const char* ok : {"https://a.example/x?y=1", "http://a.example"}) EXPECT_TRUE(IsOpenableUrl(ok)) << ok;
    // The refused ones cover other schemes, a text that looks like a command line option, and a
    // space or line break inside an otherwise fitting link.
    for (const char* bad : {"file:///etc/passwd", "--help", "https://a b", "javascript:alert(1)", "https://a\n-b", ""})
        EXPECT_FALSE(IsOpenableUrl(bad)) << bad;
}

}  // namespace
}  // namespace lb::test

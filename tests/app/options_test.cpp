// The command line: every option parses, and a bad one is named in one line.
#include <gtest/gtest.h>

#include "app/options.h"

using namespace lb;

TEST(Options, ParsesEveryOption) {
    auto r = ParseOptions({"--headless", "--seed", "42", "--data-dir", "/tmp/x", "--seconds", "10", "--autostart",
                           "--autoplay", "--matches", "3", "--report", "r.jsonl", "--screenshot", "s.png", "--at", "4",
                           "--window", "800x600", "--fullscreen"});
    ASSERT_EQ(r.error, "");
    const Options& o = r.options;
    EXPECT_TRUE(o.headless && o.autostart && o.autoplay && o.fullscreen);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_FLOAT_EQ(o.seconds, 10);
    EXPECT_EQ(o.matches, 3);
    EXPECT_EQ(o.reportPath, "r.jsonl");
    EXPECT_EQ(o.screenshotPath, "s.png");
    EXPECT_FLOAT_EQ(o.screenshotAt, 4);
    EXPECT_EQ(o.windowW, 800);
    EXPECT_EQ(o.windowH, 600);
}

TEST(Options, DefaultsAndScreenshotTime) {
    auto r = ParseOptions({});
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.seedGiven);
    EXPECT_LT(r.options.seconds, 0);
    EXPECT_EQ(r.options.windowW, 1280);
    EXPECT_EQ(r.options.windowH, 720);
    EXPECT_FLOAT_EQ(ParseOptions({"--screenshot", "a.png"}).options.screenshotAt, 3);
}

TEST(Options, MalformedOptionsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--seed"}, "--seed"},
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--seconds", "-3"}, "--seconds"},
        {{"--matches", "0"}, "--matches"},
        {{"--window", "big"}, "--window"},
        {{"--window", "10x10"}, "--window"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--at", "nan"}, "--at"},
        {{"--ads", "sometimes"}, "--ads"},
        {{"--ad-viewer", "person"}, "--ad-viewer"},
        {{"--ad-demo", "popup"}, "--ad-demo"},
        {{"--at-real", "-1"}, "--at-real"},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(Options, DateIsAStrictCalendarDay) {
    auto ok = ParseOptions({"--date", "2024-02-29"});
    ASSERT_EQ(ok.error, "");
    ASSERT_TRUE(ok.options.date.has_value());
    EXPECT_EQ(*ok.options.date, (LocalDate{2024, 2, 29}));
    EXPECT_FALSE(ParseOptions({}).options.date.has_value());
    for (const char* bad : {"2023-02-29", "2026-13-01", "2026-04-31", "2026-3-5", "2026-03-05x", " 2026-03-05",
                            "20260305", "2026/03/05", "0000-01-01", "2026-00-10", "+026-03-05", ""}) {
        auto r = ParseOptions({"--date", bad});
        EXPECT_NE(r.error.find("--date"), std::string::npos) << bad;
    }
    EXPECT_NE(ParseOptions({"--date"}).error.find("--date"), std::string::npos);
}

TEST(Options, AdOptions) {
    auto r = ParseOptions({"--ads", "flaky", "--ad-viewer", "skip", "--ad-demo", "banner", "--screenshot", "a.png",
                           "--at-real", "4.5"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.adsMode, "flaky");
    EXPECT_EQ(r.options.adViewer, "skip");
    EXPECT_EQ(r.options.adDemo, "banner");
    EXPECT_FLOAT_EQ(r.options.screenshotAtReal, 4.5f);
    EXPECT_LT(r.options.screenshotAt, 0) << "the real-time clock replaces the default game time";
    EXPECT_EQ(ParseOptions({}).options.adsMode, "house");
    EXPECT_TRUE(ParseOptions({}).options.adViewer.empty());
}

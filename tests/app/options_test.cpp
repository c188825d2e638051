// The command line: every option parses, and a bad one is named in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/app.h"
#include "app/options.h"

using namespace lb;

// Flags and options with values are mixed in one command line, so an option that took one word too
// many or too few would upset those after it. The ad and date options have tests of their own
// below.
TEST(Options, ParsesEveryOption) {
    auto r = ParseOptions({"--headless", "--seed", "42", "--data-dir", "/tmp/x", "--seconds", "10", "--autostart",
                           "--autoplay", "--matches", "3", "--report", "r.jsonl", "--screenshot", "s.png", "--at", "4",
                           "--window", "800x600", "--fullscreen", "--renderer", "cpu"});
    ASSERT_EQ(r.error, "");
    const Options& o = r.options;
    EXPECT_TRUE(o.headless && o.autostart && o.autoplay && o.fullscreen);
    // Records that a seed was given at all, which the number alone could not show.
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
    EXPECT_EQ(o.renderer, "cpu");
}

TEST(Options, DefaultsAndScreenshotTime) {
    auto r = ParseOptions({});
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.seedGiven);
    // A negative length stands for no --seconds option. It cannot be confused with a given value,
    // because the parser refuses negative ones such as -3.
    EXPECT_LT(r.options.seconds, 0);
    EXPECT_EQ(r.options.windowW, 1280);
    EXPECT_EQ(r.options.windowH, 720);
    // A screenshot without --at is taken at 3 seconds.
    EXPECT_FLOAT_EQ(ParseOptions({"--screenshot", "a.png"}).options.screenshotAt, 3);
}

TEST(Options, MalformedOptionsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Three kinds of mistake are mixed here: an unknown option, an option at the end of the line
    // with its value missing, and a value that is malformed or out of range. For --jobs, 65 is
    // just past the 64 that a later test accepts.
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
        {{"--renderer", "vulkan"}, "--renderer"},
        {{"--renderer"}, "--renderer"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--at", "nan"}, "--at"},
        {{"--ads", "sometimes"}, "--ads"},
        {{"--ad-viewer", "person"}, "--ad-viewer"},
        {{"--ad-demo", "popup"}, "--ad-demo"},
        {{"--at-real", "-1"}, "--at-real"},
        {{"--jobs"}, "--jobs"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--jobs", "65"}, "--jobs"},
        {{"--jobs", "2.5"}, "--jobs"},
        {{"--jobs", "+2"}, "--jobs"},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // The error is printed as one line, so it must not contain a line break itself.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(Options, DateIsAStrictCalendarDay) {
    auto ok = ParseOptions({"--date", "2024-02-29"});
    ASSERT_EQ(ok.error, "");
    // An assertion, not an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(ok.options.date.has_value());
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the date would split it into several macro arguments.
    EXPECT_EQ(*ok.options.date, (LocalDate{2024, 2, 29}));
    // Without the option the date stays empty, so a caller can tell that none was given.
    EXPECT_FALSE(ParseOptions({}).options.date.has_value());
    // 2024 is a leap year, so its 29 February passed above, while the same day in 2023 is refused.
    // The others break one rule each, such as a month of 13 or 0, a 31st of April, missing zero
    // padding, stray characters at either end, wrong or absent separators, year 0, or a sign in
    // place of a digit.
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

TEST(Options, NumbersAreStrictDecimals) {
    EXPECT_FLOAT_EQ(ParseOptions({"--seconds", "2.5"}).options.seconds, 2.5f);
    // Strict still allows an exponent: 1e1 is read as 10.
    EXPECT_FLOAT_EQ(ParseOptions({"--seconds", "1e1"}).options.seconds, 10);
    // 1e39 is a well-formed number but exceeds the largest float, about 3.4e38, so it is refused
    // and not turned into infinity.
    for (const char* bad : {"0x10", " 5", "5 ", "+5", "5s", "inf", "nan", "1e39", "", "."}) {
        EXPECT_NE(ParseOptions({"--seconds", bad}).error.find("--seconds"), std::string::npos) << "'" << bad << "'";
    }
    // The seed is an unsigned 32-bit number: 4294967296 is 2^32, one too many, while 4294967295 is
    // accepted below. A decimal point is refused even when the value is whole, as in 1.0.
    for (const char* bad : {"0x10", " 5", "+5", "1.0", "4294967296", "99999999999", "-1"}) {
        EXPECT_NE(ParseOptions({"--seed", bad}).error.find("--seed"), std::string::npos) << "'" << bad << "'";
    }
    EXPECT_EQ(ParseOptions({"--seed", "4294967295"}).options.seed, 4294967295u);
    // Out of range gives no value and is not clamped: 12 does not become 10. The lower bound may
    // be negative, so -3 passes between -5 and 10.
    EXPECT_EQ(ParseStrictIntIn("12", 0, 10), std::nullopt);
    EXPECT_EQ(ParseStrictIntIn("-3", -5, 10), -3);
}

// Combinations that would be ignored, or a run that could never end.
TEST(Options, OptionsThatCannotTakeEffectAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;  ///< "" when the combination is fine
    };
    // Whether --matches 2 is accepted depends on who plays. With a window a person can, and
    // headless with --autoplay the program does. Headless with --autostart alone gets through a
    // single match, so 1 passes and 2 is refused; headless with neither starts none. --jobs needs
    // both --headless and --autoplay, even for a count of 1.
    const Case cases[] = {
        {{"--at", "2"}, "--at: only with --screenshot"},
        {{"--at-real", "2"}, "--at-real: only with --screenshot"},
        {{"--at", "2", "--screenshot", "a.png"}, ""},
        {{"--headless", "--matches", "2"}, "never starts a match"},
        {{"--headless", "--autostart", "--matches", "2"}, "stops at the first results screen"},
        {{"--headless", "--autostart", "--matches", "1"}, ""},
        {{"--headless", "--autoplay", "--matches", "2"}, ""},
        {{"--matches", "2"}, ""},  // a player at the window plays them
        {{"--headless", "--autoplay", "--jobs", "64"}, ""},
        {{"--autoplay", "--jobs", "2"}, "--jobs: only with --headless --autoplay"},
        {{"--headless", "--jobs", "1"}, "--jobs: only with --headless --autoplay"},
        {{"--headless", "--autoplay", "--jobs", "2", "--script", "s"}, "--jobs: not with --script"},
        {{"--headless", "--autoplay", "--jobs", "2", "--screenshot", "s.png"}, "--jobs: not with --screenshot"},
    };
    for (const auto& c : cases) {
        const std::string error = ParseOptions(c.args).error;
        // The first character tells the two kinds of case apart: an empty string begins with the
        // terminator, which is false, so that combination must parse without an error.
        if (*c.mentions) EXPECT_NE(error.find(c.mentions), std::string::npos) << c.args[0] << ": " << error;
        else EXPECT_EQ(error, "") << c.args[0];
    }
}

TEST(Options, OutputFilesAreCheckedBeforeTheRun) {
    char tmpl[] = "/tmp/lboutXXXXXX";
    const std::filesystem::path dir = mkdtemp(tmpl);
    // The file itself need not exist, but its folder must, and the path must not be a folder.
    const std::pair<std::string, const char*> cases[] = {
        {(dir / "report.jsonl").string(), ""},
        {"report.jsonl", ""},  // the working folder
        {(dir / "missing" / "report.jsonl").string(), "no folder"},
        {dir.string(), "is a directory"},
    };
    for (const auto& [path, mentions] : cases) {
        const std::string why = CheckOutputFile("--report", path);
        if (*mentions) EXPECT_NE(why.find(mentions), std::string::npos) << path << ": " << why;
        else EXPECT_EQ(why, "") << path;
        // A refusal has to name the option as well as the reason, since the same check takes the
        // option name as an argument.
        if (*mentions) EXPECT_NE(why.find("--report"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

// The command line as the program sees it: exit status 2 and one line, before anything runs.
TEST(Options, ProgramAndProbeRefuseBadCommandLinesWithExitTwo) {
    // The prefix shows which part refused the line: the game's errors begin with "linebrawl:",
    // those of the probe subcommand with "probe:".
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--headless", "--matches", "2"}, "linebrawl: option --matches"},
        {{"--headless", "--seconds", "1", "--report", "/nonexistent-folder/r.jsonl"}, "linebrawl: option --report: no folder"},
        {{"--screenshot", "/tmp"}, "linebrawl: option --screenshot: /tmp is a directory"},
        {{"probe", "stand", "--seed"}, "probe: option --seed needs a value"},
        {{"probe", "stand", "--seed", "-1"}, "probe: option --seed: not a number from 0 to 4294967295"},
        {{"probe", "stand", "--seed", "99999999999"}, "probe: option --seed: not a number"},
        {{"probe", "stand", "--headless"}, "probe: option --headless does not apply"},
    };
    for (const auto& [args, expect] : cases) {
        std::vector<std::string> words = {"linebrawl"};
        words.insert(words.end(), args.begin(), args.end());
        // Filled only after the insert above, which may move the strings and leave earlier
        // pointers dangling.
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        // GoogleTest allows one stderr capture at a time, so each round ends its own before the
        // next begins.
        testing::internal::CaptureStderr();
        const int rc = RunApp(static_cast<int>(argv.size()), argv.data());
        const std::string err = testing::internal::GetCapturedStderr();
        // Status 2 marks a usage error, distinct from the 1 that the content check test expects
        // for bad content.
        EXPECT_EQ(rc, 2) << expect;
        // A search backwards from position 0 can match only there, so this tests that the output
        // starts with the expected text.
        EXPECT_EQ(err.rfind(expect, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

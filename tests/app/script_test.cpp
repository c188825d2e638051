// Scripted input: the parser's line-numbered errors, and the driver pressing the
// real menu through the same input path as a finger.
#include <gtest/gtest.h>

#include "app/game_runner.h"
#include "app/script.h"
#include "app/script_driver.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/core/scene.h"
#include "platform/input/key_names.h"
#include "platform/store/prefs.h"
#include "progress/persisten_data.h"
#include "platform/ui/ui_system.h"

using namespace lb;

// Covers both time forms: a leading plus sets the relative flag, a bare number does not. The key
// line shows that a key name may contain a space, with the last word taken as the phase.
TEST(Script, ParsesEveryActionWithAbsoluteAndRelativeTimes) {
    ScriptParse p = ParseScript(
        "# a comment\n"
        "\n"
        "1.5 tap Menu/Play\n"
        "+0.25 touch -100 50 down\n"
        "+0 key Left Shift press\n"
        "3 key Escape down\n"
        "+1 wait Revive/Panel 20\n"
        "+1 screenshot /tmp/x.png\n"
        "+1 ad-viewer watch\n"
        "9 quit\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.steps.size(), 8u);
    EXPECT_EQ(p.steps[0].line, 3);
    EXPECT_DOUBLE_EQ(p.steps[0].at, 1.5);
    EXPECT_FALSE(p.steps[0].relative);
    EXPECT_EQ(p.steps[0].text, "Menu/Play");
    EXPECT_TRUE(p.steps[1].relative);
    EXPECT_EQ(p.steps[1].point, Vec2(-100, 50));
    EXPECT_EQ(p.steps[2].key, Key::LeftShift);
    EXPECT_EQ(p.steps[2].phase, ScriptStep::Phase::Press);
    EXPECT_EQ(p.steps[3].key, Key::Escape);
    EXPECT_DOUBLE_EQ(p.steps[4].timeout, 20);
    EXPECT_EQ(p.steps[6].text, "watch");
    EXPECT_EQ(p.steps[7].action, ScriptStep::Action::Quit);
}

TEST(Script, MalformedLinesAreNamedByNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 tap\n", "line 1: tap needs one object path"},
        {"# fine\nsoon tap Menu/Play\n", "line 2: not a time"},
        {"1 tap A\n-2 quit\n", "line 2: not a time"},
        {"0x10 quit\n", "line 1: not a time"},
        {"1 touch 1e400 20 down\n", "line 1: touch: X and Y are numbers"},
        {"1 dance\n", "line 1: unknown action 'dance'"},
        {"1 touch 10 x down\n", "line 1: touch: X and Y are numbers"},
        {"1 touch 10 20 hover\n", "line 1: touch: expected down, move or up"},
        {"\n\n1 key Hyper press\n", "line 3: key: unknown key name 'Hyper'"},
        {"1 key A tap\n", "line 1: key: expected down, up or press"},
        {"1 ad-viewer maybe\n", "line 1: ad-viewer needs watch, skip or close"},
        {"1 quit now\n", "line 1: quit takes no arguments"},
        {"1 wait X -1\n", "line 1: wait: not a positive number"},
        {"quit\n", "line 1: expected 'AT ACTION ARGS'"},
    };
    // Messages are compared from their start, so they may go on with further detail. The steps
    // must be empty even when an earlier line was fine, as in "1 tap A" followed by "-2 quit": a
    // script is accepted whole or not at all.
    for (const Case& c : cases) {
        ScriptParse p = ParseScript(c.text);
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << c.text << " gave: " << p.error;
        EXPECT_TRUE(p.steps.empty());
    }
}

// Letters match in either case, and an unknown name gives Key::None, which callers have to check
// for.
TEST(Script, KeyNamesFollowSdl) {
    EXPECT_EQ(KeyFromName("A"), Key::A);
    EXPECT_EQ(KeyFromName("z"), Key::Z);
    EXPECT_EQ(KeyFromName("7"), Key::Num7);
    EXPECT_EQ(KeyFromName("Return"), Key::Return);
    EXPECT_EQ(KeyFromName("F12"), Key::F12);
    EXPECT_EQ(KeyFromName("Right Ctrl"), Key::RightCtrl);
    EXPECT_EQ(KeyFromName("F13"), Key::None);
    EXPECT_EQ(KeyFromName("F00004000000000000"), Key::None);  // found by fuzzing: the number overflowed
    EXPECT_EQ(KeyFromName(""), Key::None);
}

namespace {
// The game scene headless, with the toolkit and a script driver.
struct Driven : ::testing::Test {
    std::unique_ptr<Scene> scene;
    // The scene owns the driver and the report. Both pointers are set again by Start, because
    // replacing the scene destroys what they pointed to.
    ScriptDriver* driver = nullptr;
    MatchReport* report = nullptr;
    void Start(const std::string& text) {
        scene = std::make_unique<Scene>(2);
        // The in-memory store goes in before the reward progress is saved and the scene is built,
        // so every Start begins from fresh data.
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        PersistenData::SaveRewardProgress(*scene, 0);  // today's reward is taken: no calendar over the menu
        UISystem::Install(*scene);
        Options o;
        o.headless = true;
        BuildGameScene(*scene, o);
        report = scene->GetSystem<MatchReport>();
        // Switched on before any frame runs, because Count looks through the kept events.
        report->keepEvents = true;
        ScriptParse p = ParseScript(text);
        ASSERT_EQ(p.error, "");
        driver = scene->AddSystem(std::make_unique<ScriptDriver>(p.steps));
    }
    // Steps one frame at a time and stops as soon as the script is done. The limit keeps a stuck
    // script from hanging the test; the caller's checks then show that it did not finish as
    // expected.
    void RunUntilDone(int maxFrames) {
        for (int i = 0; i < maxFrames && !driver->Finished(); ++i) scene->RunFrames(1);
    }
    size_t Count(const char* name) const {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& e : report->Events()) n += e["event"] == name;
        return n;
    }
};
}  // namespace

TEST_F(Driven, TapOnTheMenuPlayButtonStartsAMatch) {
    Start("2 tap Menu/Play\n+0.5 quit\n");
    RunUntilDone(200);
    EXPECT_EQ(driver->ExitCode(), 0) << driver->Error();
    EXPECT_EQ(Count("match_start"), 1u);
    EXPECT_FALSE(Game::instance(*scene)->InMenu());
}

TEST_F(Driven, AMissingOrHiddenObjectEndsTheRunWithStatusThree) {
    // The first path names no object, while the other two name objects inside windows that are not
    // open. The last script has no quit, so there it must be the failed tap that ends the run.
    for (const char* script : {"0.5 tap Menu/Nowhere\n1 quit\n", "0.5 tap Shop/Window/Close\n1 quit\n",
                               "0.5 tap Ingame/Results/Window/Buttons/Replay\n"}) {
        Start(script);
        RunUntilDone(200);
        EXPECT_TRUE(driver->Finished()) << script;
        EXPECT_EQ(driver->ExitCode(), ScriptDriver::kExitMissingObject) << script;
        EXPECT_NE(driver->Error().find("script line 1"), std::string::npos) << driver->Error();
    }
}

TEST_F(Driven, WaitHoldsTheScriptUntilTheObjectShows) {
    Start("0.2 tap Menu/Options\n+0 wait Options/Window/Back 2\n+0.1 tap Options/Window/Back\n+0.1 wait Options/Window 0.5\n");
    RunUntilDone(300);
    EXPECT_EQ(driver->ExitCode(), ScriptDriver::kExitMissingObject) << "the options closed: the last wait runs out";
    EXPECT_NE(driver->Error().find("line 4"), std::string::npos) << driver->Error();
    // Closing the options must lead back to the menu and not into a match.
    EXPECT_TRUE(Game::instance(*scene)->InMenu());
}

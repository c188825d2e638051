// The revive offer, the pause panel and the match flow around them, on the real
// game scene with the opponents' control off so only the test kills.
#include <gtest/gtest.h>

#include "body/character_information.h"
#include "combat/character_health.h"
#include "control/controller.h"
#include "match/game.h"
#include "match/game_scene_fixture.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "screens/pause_panel.h"
#include "screens/watch_video_continue.h"

using namespace lb;

namespace {
struct Flow : test::GameSceneTest {
    Flow() : GameSceneTest(11) {}
    void Configure() override {
        game->AllowComputer = false;
        UISystem::Install(*scene);  // keys and taps, as in a windowed game
    }
    // Press and release get a frame each, so a second call with the same key counts as a new
    // press. A call therefore moves the scene on by two frames.
    void Press(Key k) {
        InputSystem* in = InputSystem::Of(*scene);
        in->InjectKey(k, true);
        scene->RunFrames(1);
        in->InjectKey(k, false);
        scene->RunFrames(1);
    }
    WatchVideoContinue* offer() const { return game->watchToContinue; }
    CharacterInformation* P(int slot) const { return game->players[slot].Get(); }
    // Slot 0 is the player and 1 to 3 are the opponents. A negative attacker means a death with no
    // killer. The call goes straight to the health component, and the tests read the resulting
    // events without running a frame in between.
    void Kill(int victim, int attacker) { P(victim)->characterHealth->Die(attacker >= 0 ? P(attacker) : nullptr); }
    // The three seconds cover the lead-up to the fight, and the count confirms that it began. The
    // helper must keep returning void, because the gtest ASSERT macros can't be used in a function
    // that returns a value.
    void Fight() {
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
        scene->RunSeconds(3.0f);
        ASSERT_EQ(Count("fight"), 1u);
    }
    // The player dies and the offer comes up 0.5 s later.
    void DieAndGetOffer() {
        // Running frame by frame until the countdown starts leaves the tests at its beginning,
        // with close to the full 10 s still to go.
        Kill(0, 1);
        while (!offer()->counting) scene->RunFrames(1);
    }
    std::string CountLabel() const { return offer()->lbTimeCount->GetText(); }
    bool DeclineShown() const { return offer()->nothanksbutton->activeSelf(); }
};
}  // namespace

TEST_F(Flow, ReviveCountdownLabelBarAndDeclineButton) {
    Fight();
    DieAndGetOffer();
    EXPECT_TRUE(offer()->panel->activeInHierarchy());
    EXPECT_FALSE(DeclineShown());
    scene->RunFrames(1);
    // The label drops the fraction: after one frame 10 - 1/60 = 9.9833 s are left, and it shows 9.
    EXPECT_EQ(CountLabel(), "9");
    EXPECT_FLOAT_EQ(offer()->sprBar->width, 359);  // nearest(9.9833 x 36) = nearest(359.4)
    // Frame by frame: the decline button appears in the first frame with 5 s or less left.
    while (offer()->timeToCount > 5.0f + 1e-4f) {
        // The small margin in the loop condition absorbs the float error of many subtracted frame
        // times, so a value a hair above 5 ends the loop instead of being checked as a frame
        // without the button.
        EXPECT_FALSE(DeclineShown()) << offer()->timeToCount;
        scene->RunFrames(1);
    }
    EXPECT_TRUE(DeclineShown());
    EXPECT_EQ(CountLabel(), "4");
    EXPECT_EQ(Count("match_end"), 0u);
}

TEST_F(Flow, AnUnansweredOfferLosesTheMatchTenSecondsLater) {
    Fight();
    DieAndGetOffer();
    const double shown = scene->time.time;
    offer()->WatchAdsToRevive();  // no video can be shown: the countdown goes on
    // The steps bracket two moments. At 9.9 s the offer is still open, at 10.1 s it has closed,
    // and at 12.7 s the match has ended, 2.5 s after the countdown ran out.
    scene->RunSeconds(9.9f);
    EXPECT_TRUE(offer()->counting);
    EXPECT_EQ(Count("match_end"), 0u);
    scene->RunSeconds(0.2f);
    EXPECT_FALSE(offer()->counting);
    EXPECT_FALSE(offer()->panel->activeSelf());
    scene->RunSeconds(2.6f);
    auto end = EventsNamed("match_end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_FALSE(end[0]["won"].get<bool>());
    EXPECT_NEAR(end[0]["t"].get<double>() - shown, 10.0 + 2.5, 0.05);
    auto results = EventsNamed("results");
    ASSERT_EQ(results.size(), 1u);
    UILabel* title = scene->Roots()[0]->Find("Ingame/Results/Window/Title")->GetComponent<UILabel>();
    EXPECT_EQ(title->GetText(), "You Lose");
}

TEST_F(Flow, PausingStopsTheReviveCountdown) {
    Fight();
    DieAndGetOffer();
    scene->RunSeconds(2.0f);
    const float left = offer()->timeToCount;
    scene->time.timeScale = 0;  // as a pause or a full-screen ad holds the clock
    // Twenty seconds is twice the whole countdown, so if it ignored the time scale the offer would
    // have run out here.
    scene->RunSeconds(20.0f);
    EXPECT_FLOAT_EQ(offer()->timeToCount, left);
    EXPECT_EQ(Count("match_end"), 0u);
    scene->time.timeScale = 1;
    scene->RunSeconds(1.0f);
    // The tolerance is slightly more than one frame of 1/60 s, which allows for a frame more or
    // less in the run.
    EXPECT_NEAR(offer()->timeToCount, left - 1.0f, 0.02f);
}

TEST_F(Flow, ARevivedPlayerWhoseOpponentsAllDiedMeanwhileHasTheWaveJudged) {
    Fight();
    Kill(0, 1);
    Kill(1, 2);
    Kill(2, 3);
    Kill(3, -1);  // the last opponent dies while the player lies dead: nothing decided
    EXPECT_EQ(Count("wave_cleared"), 0u);
    while (!offer()->counting) scene->RunFrames(1);
    // The revive is called directly, without a video. The wave must be judged inside this call, as
    // no frame runs before the checks below.
    game->Revie();
    EXPECT_FALSE(offer()->panel->activeSelf());
    EXPECT_EQ(Count("wave_cleared"), 1u) << "the revive judges the empty wave";
    EXPECT_FALSE(game->isWinQuickPlay) << "deaths while the player lay dead earned nothing";
    scene->RunSeconds(6.0f);
    EXPECT_EQ(Count("fight"), 2u) << "the next wave is fought";
    EXPECT_EQ(Count("match_end"), 0u);
}

TEST_F(Flow, DyingInTheSlowMotionAfterAClearedWaveStartsNoLossBesideTheNextWave) {
    QuickplayMode::SetLevel(*scene, 30);  // one wave does not reach the target
    Fight();
    Kill(1, 0);
    Kill(2, 0);
    Kill(3, 0);
    ASSERT_EQ(Count("wave_cleared"), 1u);
    // Five frames stay well inside the slow motion, so the player's death falls between the
    // cleared wave and the start of the next one.
    scene->RunFrames(5);
    Kill(0, -1);  // a late bullet in the slow motion
    scene->RunSeconds(6.0f);
    EXPECT_EQ(Count("match_end"), 0u);
    EXPECT_FALSE(offer()->counting) << "the cleared wave earned the next one";
    EXPECT_EQ(Count("fight"), 2u);
    // The next wave brings the player back to life, although nobody accepted a revive offer.
    EXPECT_TRUE(P(0)->isAlive);
    EXPECT_FLOAT_EQ(scene->time.timeScale, 1.0f);
}

TEST_F(Flow, EndGameStopsAPendingNextWave) {
    QuickplayMode::SetLevel(*scene, 30);
    Fight();
    Kill(1, 0);
    Kill(2, 0);
    Kill(3, 0);
    // The third kill has already started the wait for the next wave and halved the time scale, so
    // EndGame has both to undo.
    ASSERT_TRUE(game->nextGameCoro.IsRunning());
    EXPECT_FLOAT_EQ(scene->time.timeScale, 0.5f);
    game->EndGame();
    EXPECT_FALSE(game->nextGameCoro.IsRunning());
    EXPECT_FLOAT_EQ(scene->time.timeScale, 1.0f) << "the slow motion ends with the match";
    scene->RunSeconds(4.0f);
    // The one map event comes from the match that Fight loaded. A second would mean that the
    // stopped wait had still built a wave.
    EXPECT_EQ(Count("map"), 1u) << "no new wave beside the ended match";
    EXPECT_EQ(Count("match_end"), 1u);
}

TEST_F(Flow, EscapeOpensThePausePanelOverTheFrozenMatchAndClosesIt) {
    Fight();
    PausePanel* pause = game->pauseUI;
    ASSERT_NE(pause, nullptr);
    Press(Key::Escape);
    EXPECT_TRUE(pause->IsShown());
    EXPECT_TRUE(game->Paused());
    EXPECT_FLOAT_EQ(scene->time.timeScale, 0.0f);
    const double t = scene->time.time;
    scene->RunSeconds(5.0f);
    EXPECT_DOUBLE_EQ(scene->time.time, t) << "the match is frozen";
    Press(Key::Escape);
    EXPECT_FALSE(pause->IsShown());
    EXPECT_FALSE(game->Paused());
    EXPECT_FLOAT_EQ(scene->time.timeScale, 1.0f);
    EXPECT_TRUE(game->playerController->canControl);
    auto screens = EventsNamed("screen");
    int pauseEvents = 0;
    for (auto& e : screens) pauseEvents += e["name"] == "pause";
    // Opening and closing the panel report a screen event each, so one round trip gives two.
    EXPECT_EQ(pauseEvents, 2);

    // The panel's Menu leaves the match.
    Press(Key::Escape);
    ASSERT_TRUE(pause->IsShown());
    // The panel is left while the clock is stopped, so going to the menu must also set the time
    // scale back to 1, or the menu would stand still.
    pause->ToMenu();
    scene->RunFrames(1);
    EXPECT_TRUE(game->InMenu());
    EXPECT_FALSE(pause->IsShown());
    EXPECT_FLOAT_EQ(scene->time.timeScale, 1.0f);
    EXPECT_FALSE(game->playerController->gameObject()->activeSelf() && game->playerController->canControl);
}

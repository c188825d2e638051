// Timed routines: each wait resumes at its point of the frame, in its clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

using namespace lb;

namespace {
// Starts coroutines on a component, runs frames by hand and compares what they logged, and at what
// time, with the expected order. Host's routines append to its log on either side of each wait,
// next to the entries from its own Update and LateUpdate, so a test filters out the entries it
// does not need. The tests cover game and real clocks, the points of a frame where a wait resumes,
// nesting, the ways a routine is stopped, delayed calls and exceptions.
class Host : public Component {
public:
    LB_COMPONENT(Host)
    std::vector<std::string> log;
    // Scene times are not negative here, so a value below zero means that no timed wait has
    // finished yet.
    double resumedAt = -1;

    Routine WaitGame(float s) {
        co_await WaitSeconds(s);
        resumedAt = scene().time.time;
        log.push_back("game");
    }
    Routine WaitReal(float s) {
        co_await WaitRealSeconds(s);
        resumedAt = scene().time.unscaledTime;
        log.push_back("real");
    }
    Routine Countdown(float w) {
        log.push_back("3");
        co_await WaitSeconds(w);
        log.push_back("2");
        co_await WaitSeconds(w);
        log.push_back("1");
        co_await WaitSeconds(w);
        log.push_back("Fight!");
        co_await WaitSeconds(0.5f);
        log.push_back("fight");
        resumedAt = scene().time.time;
    }
    Routine Inner() {
        log.push_back("inner-start");
        co_await NextFrame();
        log.push_back("inner-end");
    }
    Routine Outer() {
        co_await Inner();
        log.push_back("outer-after");
    }
    // Stops its own owner's routines while it is running. The body still carries on to the next
    // co_await, and there it stays: "never" must not be logged.
    Routine StopsItself() {
        log.push_back("before");
        StopAllRoutines();
        co_await NextFrame();
        log.push_back("never");
    }
    Routine Throws() {
        co_await NextFrame();
        log.push_back("throwing");
        throw ContentError("content/weapons/pistol.json: damage: expected a number");
    }
    // Has no try block, so an error from the inner routine leaves through the co_await, and
    // "caller-after" would show that it had been swallowed.
    Routine CallsThrower() {
        co_await Throws();
        log.push_back("caller-after");
    }
    // Has no exit of its own, so it runs until something outside ends it, which makes it a probe
    // for the stopping rules.
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            log.push_back("tick");
        }
    }
    void Update() override { log.push_back("update"); }
    void LateUpdate() override { log.push_back("late"); }
};

struct MarkStep : SceneSystem {
    // Not owned and not initialised: it must be set before the first physics step, and the vector
    // must outlive the stepping.
    std::vector<std::string>* log;
    void PhysicsStep(Scene&, float) override { log->push_back("step"); }
};
}  // namespace

TEST(Routines, CountdownTimingInGameTime) {
    Scene s;
    auto* h = s.CreateObject("h")->AddComponent<Host>();
    s.RunFrames(1);
    double start = s.time.time;
    h->StartRoutine(h->Countdown(0.75f));
    s.RunSeconds(5);
    std::vector<std::string> texts;
    for (auto& l : h->log)
        if (l != "update" && l != "late") texts.push_back(l);
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", "Fight!", "fight"}));
    // Three waits of 0.75 and one of 0.5 make 2.75 seconds. A wait can end only on a frame, hence
    // the tolerance of one frame.
    EXPECT_NEAR(h->resumedAt - start, 2.75, 1.0 / 60 + 1e-6);
}

TEST(Routines, PauseHoldsGameWaitsButNotRealWaits) {
    Scene s;
    auto* a = s.CreateObject("a")->AddComponent<Host>();
    auto* b = s.CreateObject("b")->AddComponent<Host>();
    s.time.timeScale = 0;
    a->StartRoutine(a->WaitGame(1));
    b->StartRoutine(b->WaitReal(1));
    s.RunSeconds(2);
    // At time scale 0 game time stands still, so two seconds of frames bring this wait no closer
    // to its end, while the real wait ends after one.
    EXPECT_LT(a->resumedAt, 0);
    EXPECT_NEAR(b->resumedAt, 1.0, 1.0 / 60 + 1e-6);
    s.time.timeScale = 1;
    // The full second of game time is still owed, so slightly more than a second is run.
    s.RunSeconds(1.1f);
    EXPECT_GT(a->resumedAt, 0);
}

TEST(Routines, EachWaitResumesAtItsPointOfTheFrame) {
    Scene s;
    std::vector<std::string> log;
    auto sys = std::make_unique<MarkStep>();
    // Set before the move below, which leaves sys empty.
    sys->log = &log;
    s.AddSystem(std::move(sys));
    struct Waiter : Component {
        LB_COMPONENT(Waiter)
        std::vector<std::string>* log;
        Routine Run() {
            co_await NextPhysicsStep();
            log->push_back("after-step");
            co_await NextFrame();
            log->push_back("after-update");
            co_await EndOfFrame();
            log->push_back("end-of-frame");
        }
        void Update() override { log->push_back("update"); }
    };
    auto* w = s.CreateObject("w")->AddComponent<Waiter>();
    w->log = &log;
    s.RunFrames(1);  // start the component
    log.clear();
    w->StartRoutine(w->Run());
    s.Frame(1.0f / 60, [&] { log.push_back("draw"); });
    s.Frame(1.0f / 60, [&] { log.push_back("draw"); });
    // NextFrame is awaited after the step of the first frame, yet it does not resume after that
    // same frame's Update but after the second's. EndOfFrame, awaited there, resumes in that
    // second frame, once it has drawn.
    EXPECT_EQ(log, (std::vector<std::string>{"step", "after-step", "update", "draw", "step", "update",
                                             "after-update", "draw", "end-of-frame"}));
}

TEST(Routines, NestedRoutineRunsInsideItsCaller) {
    Scene s;
    auto* h = s.CreateObject("h")->AddComponent<Host>();
    h->StartRoutine(h->Outer());
    s.RunFrames(3);
    std::vector<std::string> seq;
    for (auto& l : h->log)
        if (l.find("inner") == 0 || l.find("outer") == 0) seq.push_back(l);
    EXPECT_EQ(seq, (std::vector<std::string>{"inner-start", "inner-end", "outer-after"}));
}

TEST(Routines, StoppingThroughHandlesOwnersAndDestruction) {
    Scene s;
    auto* g = s.CreateObject("h");
    auto* h = g->AddComponent<Host>();
    RoutineHandle r = h->StartRoutine(h->Forever());
    s.RunFrames(2);
    EXPECT_TRUE(r.IsRunning());
    r.Stop();
    EXPECT_FALSE(r.IsRunning());
    r.Stop();  // twice is harmless

    RoutineHandle a = h->StartRoutine(h->Forever());
    RoutineHandle b = h->StartRoutine(h->Forever());
    // Ends both routines, though each has its own handle and neither was stopped through it.
    h->StopAllRoutines();
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());

    RoutineHandle c = h->StartRoutine(h->StopsItself());
    // Two frames give the routine the chance to resume wrongly and log "never".
    s.RunFrames(2);
    EXPECT_EQ(std::count(h->log.begin(), h->log.end(), "never"), 0);
    EXPECT_FALSE(c.IsRunning());

    RoutineHandle d = h->StartRoutine(h->Forever());
    g->SetActive(false);  // deactivation ends the object's routines
    EXPECT_FALSE(d.IsRunning());
    g->SetActive(true);
    RoutineHandle e = h->StartRoutine(h->Forever());
    s.Destroy(g);
    // Destroy takes effect at the end of the frame, so a frame must run before the handle is
    // checked.
    s.RunFrames(1);
    EXPECT_FALSE(e.IsRunning());
    // Counts across the scene: none of the routines started above may linger.
    EXPECT_EQ(s.Routines().RunningCount(), 0u);
}

TEST(Routines, InvokeCallsAfterDelay) {
    Scene s;
    auto* h = s.CreateObject("h")->AddComponent<Host>();
    int called = 0;
    h->Invoke([&] { ++called; }, 0.1f);
    // Five frames are about 0.083 s, short of 0.1, and seven are about 0.117. The sixth would land
    // on the limit itself, where rounding could decide, so it is not checked.
    s.RunFrames(5);
    EXPECT_EQ(called, 0);
    s.RunFrames(2);
    EXPECT_EQ(called, 1);
}

TEST(Routines, ThrowingRoutineEndsAndPassesTheErrorOn) {
    std::vector<std::string> logged;
    Log::SetSink([&](LogLevel, std::string_view m) { logged.emplace_back(m); });
    for (bool nested : {false, true}) {
        Scene s;
        auto* h = s.CreateObject("h")->AddComponent<Host>();
        RoutineHandle r = h->StartRoutine(nested ? h->CallsThrower() : h->Throws());
        RoutineHandle other = h->StartRoutine(h->Forever());
        // Takes the routine to its NextFrame wait without an error; the throw comes in the
        // following frame.
        s.RunFrames(1);
        // The frame that resumes it sees the error; the process goes on.
        EXPECT_THROW(s.RunFrames(1), ContentError) << nested;
        EXPECT_FALSE(r.IsRunning());
        // An error ends the routine that threw and its caller, not others on the same component.
        EXPECT_TRUE(other.IsRunning());
        EXPECT_EQ(std::count(h->log.begin(), h->log.end(), "caller-after"), 0);
        s.RunFrames(2);  // the scene still runs afterwards
        EXPECT_EQ(s.Routines().RunningCount(), 1u);
    }
    // The sink holds a reference to the local vector, so it is removed before the ASSERT, which
    // returns from the test on failure.
    Log::SetSink({});
    // One message for each round: the nested error is logged once, not again for the caller.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("pistol.json: damage"), std::string::npos) << logged[0];
}

// The frame loop: callback order, fixed steps under time scales, start/awake rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/scene.h"

using namespace lb;

namespace {
std::vector<std::string>* g_log = nullptr;

class Recorder : public Component {
public:
    LB_COMPONENT(Recorder)
    std::string id = "r";
    void Awake() override { g_log->push_back(id + ".Awake"); }
    void OnEnable() override { g_log->push_back(id + ".OnEnable"); }
    void Start() override { g_log->push_back(id + ".Start"); }
    void FixedUpdate() override { g_log->push_back(id + ".FixedUpdate"); }
    void Update() override { g_log->push_back(id + ".Update"); }
    void LateUpdate() override { g_log->push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_log->push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log->push_back(id + ".OnDestroy"); }
};

class StepCounter : public SceneSystem {
public:
    int steps = 0;
    std::vector<float> dts;
    void PhysicsStep(Scene&, float dt) override {
        ++steps;
        dts.push_back(dt);
    }
};

struct LoopTest : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    /// The Updates of one more frame of `s`, in the order they came.
    std::vector<std::string> UpdatesOfAFrame(Scene& s) {
        log.clear();
        s.RunFrames(1);
        std::vector<std::string> out;
        for (const std::string& e : log)
            if (e.ends_with(".Update")) out.push_back(e);
        return out;
    }
};
}  // namespace

TEST_F(LoopTest, CallbackOrderWithinFrames) {
    Scene s;
    auto* r = s.CreateObject("a")->AddComponent<Recorder>();
    (void)r;
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    log.clear();
    s.Frame(1.0f / 60.0f, [&] { log.push_back("draw"); });
    EXPECT_EQ(log, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate", "draw"}));
}

TEST_F(LoopTest, PhysicsStepsFollowGameTime) {
    struct Case {
        float timeScale, fixedStep;
        int frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {1.0f, 1.0f / 60.0f, 60, 60},   // one per frame
        {0.0f, 1.0f / 60.0f, 60, 0},    // paused: none
        {0.5f, 1.0f / 120.0f, 60, 60},  // slow motion with a halved step: still one per frame
        {0.5f, 1.0f / 60.0f, 60, 30},   // slow motion alone: every other frame
        {1.0f, 1.0f / 120.0f, 60, 120},
    };
    for (const auto& c : cases) {
        Scene s;
        auto* counter = s.AddSystem(std::make_unique<StepCounter>());
        s.time.timeScale = c.timeScale;
        s.time.fixedDeltaTime = c.fixedStep;
        s.RunFrames(c.frames);
        EXPECT_EQ(counter->steps, c.expectedSteps) << "scale " << c.timeScale << " step " << c.fixedStep;
        for (float dt : counter->dts) EXPECT_FLOAT_EQ(dt, c.fixedStep);
    }
}

TEST_F(LoopTest, HeadlessFramesAdvanceExactlyOneSixtieth) {
    Scene s;
    s.RunFrames(600);
    EXPECT_NEAR(s.time.unscaledTime, 10.0, 1e-6);
    EXPECT_NEAR(s.time.time, 10.0, 1e-6);
    s.time.timeScale = 0;
    s.RunFrames(60);
    EXPECT_NEAR(s.time.time, 10.0, 1e-6);
    EXPECT_NEAR(s.time.unscaledTime, 11.0, 1e-6);
}

TEST_F(LoopTest, InactiveObjectWakesOnFirstActivation) {
    Scene s;
    auto* g = s.CreateObject("a");
    g->SetActive(false);
    g->AddComponent<Recorder>();
    EXPECT_TRUE(log.empty());
    s.RunFrames(1);
    EXPECT_TRUE(log.empty());
    g->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    log.clear();
    g->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(LoopTest, DisabledComponentStartsWhenEnabled) {
    Scene s;
    auto* r = s.CreateObject("a")->AddComponent<Recorder>();
    r->SetEnabled(false);
    log.clear();
    s.RunFrames(2);
    EXPECT_TRUE(log.empty());
    r->SetEnabled(true);
    s.RunFrames(1);
    EXPECT_EQ(log.front(), "r.OnEnable");
    EXPECT_EQ(log[1], "r.Start");
}

TEST_F(LoopTest, DestroyHappensAtEndOfFrameOrAfterDelay) {
    Scene s;
    auto* g = s.CreateObject("a");
    auto* child = s.CreateObject("b", g);
    child->AddComponent<Recorder>()->id = "child";
    Ref<GameObject> rg(g), rc(child);
    s.Destroy(g);
    EXPECT_TRUE(rg);  // still there until the frame ends
    s.RunFrames(1);
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rc);
    EXPECT_NE(std::find(log.begin(), log.end(), "child.OnDestroy"), log.end());

    auto* late = s.CreateObject("late");
    Ref<GameObject> rl(late);
    s.Destroy(late, 0.5f);
    s.RunFrames(29);
    EXPECT_TRUE(rl);
    s.RunFrames(2);
    EXPECT_FALSE(rl);
}

TEST_F(LoopTest, ApplicationPauseReachesComponents) {
    struct Focus : Component {
        LB_COMPONENT(Focus)
        std::vector<bool> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p); }
    };
    Scene s;
    auto* f = s.CreateObject("a")->AddComponent<Focus>();
    s.SetApplicationPaused(true);
    s.SetApplicationPaused(false);
    EXPECT_EQ(f->seen, (std::vector<bool>{true, false}));
}

namespace {
// Component shapes for the frame steps: each logs the steps it overrides.
class OnlyLate : public Component {
public:
    LB_COMPONENT(OnlyLate)
    std::string id;
    void LateUpdate() override { g_log->push_back(id + ".LateUpdate"); }
};
class Quiet : public Component {
public:
    LB_COMPONENT(Quiet)
};
// Declares itself, but its Update comes from its base.
class LateAndInherited : public OnlyLate {
public:
    LB_COMPONENT(LateAndInherited)
};
// Does not declare itself: it must not be taken for a Quiet.
class LoudQuiet : public Quiet {
public:
    std::string id;
    void FixedUpdate() override { g_log->push_back(id + ".FixedUpdate"); }
    void Update() override { g_log->push_back(id + ".Update"); }
};
}  // namespace

// The loop passes over components whose class has no such step, but every step a
// class has (its own, inherited, or on a class that does not declare itself) is
// called, in the order the components were added, across destroys and additions.
TEST_F(LoopTest, EachStepReachesEveryComponentThatHasItInOrder) {
    Scene s;
    auto add = [&](auto* c, const char* id) {
        c->id = id;
        return c;
    };
    add(s.CreateObject("a")->AddComponent<Recorder>(), "a");
    s.CreateObject("q")->AddComponent<Quiet>();
    add(s.CreateObject("b")->AddComponent<OnlyLate>(), "b");
    GameObject* doomed = s.CreateObject("c");
    add(doomed->AddComponent<Recorder>(), "c");
    add(s.CreateObject("d")->AddComponent<LoudQuiet>(), "d");
    add(s.CreateObject("e")->AddComponent<LateAndInherited>(), "e");
    s.RunFrames(1);
    log.clear();
    s.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.FixedUpdate", "c.FixedUpdate", "d.FixedUpdate", "a.Update", "c.Update",
                                             "d.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "e.LateUpdate"}));

    s.Destroy(doomed);
    s.RunFrames(1);
    add(s.CreateObject("f")->AddComponent<Recorder>(), "f");
    s.RunFrames(1);
    log.clear();
    s.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.FixedUpdate", "d.FixedUpdate", "f.FixedUpdate", "a.Update", "d.Update",
                                             "f.Update", "a.LateUpdate", "b.LateUpdate", "e.LateUpdate", "f.LateUpdate"}));
}

// Shots and effects end by the dozen in one frame: they go together, each once, trees in the
// order they were asked for and a tree inside another with it.
TEST_F(LoopTest, ObjectsDueTheSameFrameGoTogetherEachOnce) {
    Scene s;
    auto make = [&](const char* id, GameObject* parent = nullptr) {
        GameObject* g = s.CreateObject(id, parent);
        g->AddComponent<Recorder>()->id = id;
        return g;
    };
    GameObject* a = make("a");
    GameObject* a1 = make("a1", a);
    GameObject* b = make("b");
    GameObject* c = make("c");
    GameObject* d = make("d");
    s.RunFrames(1);
    s.Destroy(b);
    s.Destroy(a1);
    s.Destroy(a);
    s.Destroy(a);
    s.Destroy(d, 0.5f);
    s.Destroy(c->GetComponent<Recorder>());
    log.clear();
    s.RunFrames(1);
    std::vector<std::string> destroyed;
    for (const std::string& e : log)
        if (e.ends_with(".OnDestroy")) destroyed.push_back(e);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b.OnDestroy", "a1.OnDestroy", "a.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(s.ObjectCount(), 2u);  // c without its component, and d
    EXPECT_TRUE(c->Components().empty());

    log.clear();
    s.RunFrames(30);
    EXPECT_EQ(std::count(log.begin(), log.end(), "d.OnDestroy"), 1);
    EXPECT_EQ(s.ObjectCount(), 1u);
}

namespace {
class Toucher : public Component {
public:
    LB_COMPONENT(Toucher)
    void OnCollisionStay(const Collision&) override {}
    void OnTriggerExit(Collider*) override {}
};
}  // namespace

// Contacts go only to components whose class has the callback; a class that does not
// declare itself may have any of them.
TEST_F(LoopTest, ContactCallbacksAreKnownByClass) {
    Scene s;
    auto* t = s.CreateObject("t")->AddComponent<Toucher>();
    auto* q = s.CreateObject("q")->AddComponent<Quiet>();
    auto* loud = s.CreateObject("l")->AddComponent<LoudQuiet>();
    const uint16_t all[] = {Component::kCollisionEnter, Component::kCollisionStay, Component::kCollisionExit,
                            Component::kTriggerEnter,   Component::kTriggerStay,   Component::kTriggerExit};
    for (uint16_t phase : all) {
        EXPECT_EQ(t->Hears(phase), phase == Component::kCollisionStay || phase == Component::kTriggerExit) << phase;
        EXPECT_FALSE(q->Hears(phase)) << phase;
        EXPECT_TRUE(loud->Hears(phase)) << phase;
    }
}

namespace {
// Takes another object down with it, at once, from its own teardown.
class TakesAlong : public Component {
public:
    LB_COMPONENT(TakesAlong)
    GameObject* other = nullptr;
    void OnDestroy() override {
        g_log->push_back(gameObject()->name + ".OnDestroy");
        if (other) scene().DestroyImmediate(other);
    }
};
}  // namespace

// A teardown that destroys another object at once: one queued in the same frame goes with
// its own tree, once; one that was not queued goes there and then.
TEST_F(LoopTest, ATeardownMayDestroyAnotherObjectAtOnce) {
    Scene s;
    GameObject* a = s.CreateObject("a");
    GameObject* b = s.CreateObject("b");
    b->AddComponent<Recorder>()->id = "b";
    GameObject* c = s.CreateObject("c");
    c->AddComponent<Recorder>()->id = "c";
    a->AddComponent<TakesAlong>()->other = b;
    Ref<GameObject> rb(b), rc(c);
    s.Destroy(a);
    s.Destroy(b);
    log.clear();
    s.RunFrames(1);
    EXPECT_FALSE(rb);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.OnDestroy"), 1);
    EXPECT_EQ(s.ObjectCount(), 1u);

    GameObject* d = s.CreateObject("d");
    d->AddComponent<TakesAlong>()->other = c;
    s.Destroy(d);
    s.RunFrames(1);
    EXPECT_FALSE(rc);
    EXPECT_EQ(s.ObjectCount(), 0u);
}

// Destroyed objects and components leave holes in the scene's lists that close up now and
// then; whatever the lists look like, the scene finds what lives, in creation order, and a
// destruction takes exactly its own object, also after the lists have closed up.
TEST_F(LoopTest, DestructionsInWavesLeaveTheRestFindableInOrder) {
    Scene s;
    std::vector<std::string> alive;  // the model: names in creation order
    std::vector<std::string> bare;   // alive, but their Recorder destroyed
    int next = 0;
    auto create = [&](int n) {
        for (int i = 0; i < n; ++i) {
            std::string name = "o" + std::to_string(next++);
            s.CreateObject(name)->AddComponent<Recorder>()->id = name;
            alive.push_back(name);
        }
    };
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(s.ObjectCount(), alive.size());
        std::vector<std::string> found;
        for (Recorder* r : s.FindObjectsOfType<Recorder>()) found.push_back(r->id);
        std::vector<std::string> withRecorder = alive;
        std::erase_if(withRecorder, [&](const std::string& n) { return std::count(bare.begin(), bare.end(), n); });
        EXPECT_EQ(found, withRecorder);
        for (const std::string& name : alive) {
            GameObject* g = s.Find(name);
            ASSERT_NE(g, nullptr) << name;
            EXPECT_EQ(g->name, name);
        }
    };
    create(40);
    s.RunFrames(1);
    // Every third object, and the components alone of two others (their objects stay).
    for (size_t i = 0; i < alive.size(); i += 3) s.Destroy(s.Find(alive[i]));
    for (size_t i : {1u, 2u}) {
        s.Destroy(s.Find(alive[i])->GetComponent<Recorder>());
        bare.push_back(alive[i]);
    }
    std::erase_if(alive, [i = 0](const std::string&) mutable { return i++ % 3 == 0; });
    s.RunFrames(1);
    check("a third gone");
    create(5);
    s.RunFrames(1);
    for (int k = 0; k < 20; ++k) {  // one at a time: holes pile up past a quarter, then close
        s.Destroy(s.Find(alive.front()));
        std::erase(bare, alive.front());
        alive.erase(alive.begin());
        s.RunFrames(1);
        if (k % 5 == 4) create(2);
    }
    check("one at a time");
    Ref<GameObject> last(s.Find(alive.back()));
    s.DestroyImmediate(last.Get());
    alive.pop_back();
    EXPECT_FALSE(last);
    check("at once, after closing up");
}

namespace {
// On its Update, at frame `at`, switches `target` on or off.
class Switcher : public Component {
public:
    LB_COMPONENT(Switcher)
    std::string id = "s";
    GameObject* target = nullptr;
    bool on = true;
    int at = -1, frame = 0;
    void Update() override {
        g_log->push_back(id + ".Update");
        if (frame++ == at && target) target->SetActive(on);
    }
};
}  // namespace

namespace {
// Leaves the Update pass on its first Update; counts the Updates it gets.
class Napper : public Component {
public:
    LB_COMPONENT(Napper)
    int updates = 0;
    void Update() override {
        g_log->push_back("n.Update");
        if (updates++ == 0) scene().PauseUpdates(this);
    }
};
// On its Update at frame `at`, brings `target` back.
class Waker : public Component {
public:
    LB_COMPONENT(Waker)
    Component* target = nullptr;
    int at = -1, frame = 0;
    void Update() override {
        g_log->push_back("w.Update");
        if (frame++ == at) scene().ResumeUpdates(target);
    }
};
}  // namespace

// A paused component is passed over until resumed, then takes its old place; resumed from
// ahead of it in the pass, it takes its turn that frame, from behind, the next.
TEST_F(LoopTest, APausedComponentComesBackInItsPlace) {
    struct Case {
        const char* name;
        bool wakerFirst;
        std::vector<std::string> wakeFrame, after;
    };
    const Case cases[] = {
        {"woken from ahead", true, {"w.Update", "n.Update", "c.Update"}, {"w.Update", "n.Update", "c.Update"}},
        {"woken from behind", false, {"w.Update", "c.Update"}, {"n.Update", "w.Update", "c.Update"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Scene s;
        Waker* w = nullptr;
        if (k.wakerFirst) w = s.CreateObject("w")->AddComponent<Waker>();
        auto* n = s.CreateObject("n")->AddComponent<Napper>();
        if (!k.wakerFirst) w = s.CreateObject("w")->AddComponent<Waker>();
        s.CreateObject("c")->AddComponent<Recorder>()->id = "c";
        w->target = n;
        auto updates = [&] { return UpdatesOfAFrame(s); };
        updates();  // n pauses
        updates();
        updates();
        EXPECT_EQ(n->updates, 1) << "passed over while paused";
        w->at = w->frame;
        EXPECT_EQ(updates(), k.wakeFrame);
        EXPECT_EQ(updates(), k.after);
    }
}

// Components on an inactive object leave the frame steps and come back in their place.
// Switched within a step, a component whose turn in that step is still ahead takes it; one
// whose turn has passed waits for the next frame, as if it had never left.
TEST_F(LoopTest, AComponentSwitchedOffAndOnKeepsItsTurn) {
    struct Case {
        const char* name;
        int target;  ///< the object switched: 0 a (made before the switcher) or 2 c (after)
        bool startsOff;
        bool on;
        std::vector<std::string> frame2;  ///< the frame the switch happens in
        std::vector<std::string> frame3;
    };
    const Case cases[] = {
        {"on, ahead", 2, true, true, {"a.Update", "s.Update", "c.Update"}, {"a.Update", "s.Update", "c.Update"}},
        {"on, behind", 0, true, true, {"s.Update", "c.Update"}, {"a.Update", "s.Update", "c.Update"}},
        {"off, ahead", 2, false, false, {"a.Update", "s.Update"}, {"a.Update", "s.Update"}},
        {"off, behind", 0, false, false, {"a.Update", "s.Update", "c.Update"}, {"s.Update", "c.Update"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Scene s;
        GameObject* objs[3] = {s.CreateObject("a"), s.CreateObject("s"), s.CreateObject("c")};
        objs[0]->AddComponent<Recorder>()->id = "a";
        auto* sw = objs[1]->AddComponent<Switcher>();
        objs[2]->AddComponent<Recorder>()->id = "c";
        sw->target = objs[k.target];
        sw->on = k.on;
        sw->at = -1;
        s.RunFrames(1);
        if (k.startsOff) {
            objs[k.target]->SetActive(false);
            s.RunFrames(2);  // it leaves the steps while off
        }
        sw->at = sw->frame;  // in the next frame
        auto updates = [&] { return UpdatesOfAFrame(s); };
        EXPECT_EQ(updates(), k.frame2);
        EXPECT_EQ(updates(), k.frame3);
        objs[k.target]->SetActive(true);
        EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "s.Update", "c.Update"})) << "back in its place";
    }
}

namespace {
class Loader : public Component {
public:
    LB_COMPONENT(Loader)
    bool armed = false;
    void Update() override {
        g_log->push_back("loader.Update");
        if (armed) {
            armed = false;
            scene().LoadScene(nullptr);
        }
    }
};
}  // namespace

// A scene loaded from inside a frame step: what survives the load and has its turn still
// ahead takes it, once.
TEST_F(LoopTest, ALoadFromInsideAStepKeepsTheRestOfThatStep) {
    Scene s;
    s.CreateObject("x")->AddComponent<Recorder>()->id = "x";
    GameObject* l = s.CreateObject("loader");
    auto* loader = l->AddComponent<Loader>();
    l->DontDestroyOnLoad();
    s.CreateObject("b")->AddComponent<Recorder>()->id = "b";
    GameObject* c = s.CreateObject("c");
    c->AddComponent<Recorder>()->id = "c";
    c->DontDestroyOnLoad();
    s.RunFrames(1);
    loader->armed = true;
    log.clear();
    s.RunFrames(1);
    std::vector<std::string> updates;
    for (const std::string& e : log)
        if (e.ends_with(".Update")) updates.push_back(e);
    EXPECT_EQ(updates, (std::vector<std::string>{"x.Update", "loader.Update", "c.Update"}));
}

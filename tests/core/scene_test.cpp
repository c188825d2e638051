// Object tree, transforms, lookup and random draws.
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/core/scene.h"

using namespace lb;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
struct Tagged : Component {
    LB_COMPONENT(Tagged)
};
struct Marker {  // not a component: components may also be asked for such a side
    virtual ~Marker() = default;
};
struct Special : Tagged, Marker {
    LB_COMPONENT(Special)
};
struct Other : Component {
    LB_COMPONENT(Other)
};
}  // namespace

// Which types a component is, is learnt per class and per scene: a Tagged is not a Special
// because a Special is a Tagged, and a second scene answers alike.
TEST(SceneTree, ComponentsAreFoundByWhatTheyAre) {
    for (int world = 0; world < 2; ++world) {
        Scene s;
        for (int round = 0; round < 2; ++round) {  // the second round reads remembered answers
            SCOPED_TRACE(testing::Message() << "world " << world << ", round " << round);
            GameObject* plain = s.CreateObject("plain");
            auto* tagged = plain->AddComponent<Tagged>();
            GameObject* special = s.CreateObject("special");
            auto* other = special->AddComponent<Other>();
            auto* sp = special->AddComponent<Special>();
            EXPECT_EQ(plain->GetComponent<Tagged>(), tagged);
            EXPECT_EQ(plain->GetComponent<Special>(), nullptr);
            EXPECT_EQ(plain->GetComponent<Marker>(), nullptr);
            EXPECT_EQ(special->GetComponent<Tagged>(), sp);
            EXPECT_EQ(special->GetComponent<Special>(), sp);
            EXPECT_EQ(special->GetComponent<Marker>(), static_cast<Marker*>(sp));
            EXPECT_EQ(special->GetComponent<Other>(), other);
            EXPECT_EQ(s.FindObjectsOfType<Tagged>().size(), 2u * (round + 1));
            EXPECT_EQ(s.FindObjectsOfType<Special>().size(), round + 1u);
        }
    }
}

TEST(Transform, WorldAndLocalThroughParents) {
    Scene s;
    auto* root = s.CreateObject("root");
    auto* child = s.CreateObject("child", root);
    root->transform().SetPosition({0, 1, 2});
    root->transform().SetRotation(Quat::Euler(0, 90, 0));
    root->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1});
    // Local +z of a parent turned 90 degrees about y points along world +x.
    ExpectNear(child->transform().Position(), {2, 1, 2});
    ExpectNear(root->transform().Forward(), {1, 0, 0});
    ExpectNear(root->transform().Right(), {0, 0, -1});
    ExpectNear(root->transform().InverseTransformPoint(child->transform().Position()), {0, 0, 1});

    child->transform().SetPosition({5, 5, 5});
    ExpectNear(child->transform().Position(), {5, 5, 5});
    child->SetParent(nullptr);
    ExpectNear(child->transform().Position(), {5, 5, 5});
    EXPECT_EQ(s.Roots().size(), 2u);
}

namespace {
// World values by walking up the parents from the local ones, as the transform
// computed them before it kept a cache; the cached values must match bit for bit.
struct WorldPose {
    Vec3 p;
    Quat q;
    Vec3 s;
};
WorldPose Walk(const GameObject* g) {
    const Transform& t = g->transform();
    if (!g->Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    const WorldPose up = Walk(g->Parent());
    return {up.p + up.q * Vec3::Scale(t.LocalPosition(), up.s), up.q * t.LocalRotation(),
            Vec3::Scale(up.s, t.LocalScale())};
}
}  // namespace

// Random edits of a small tree (every setter, re-parenting either way, moves at
// every depth), with reads in between that leave parts of the tree cached: a
// stale cache anywhere shows up as a world value that differs from the walk.
TEST(Transform, CachedWorldValuesFollowEveryChange) {
    Scene s;
    Random rnd(7);
    std::vector<GameObject*> objs{s.CreateObject("a")};
    for (int i = 1; i < 7; ++i) objs.push_back(s.CreateObject("n" + std::to_string(i), objs[rnd.Range(0, i)]));
    auto anyVec = [&] { return Vec3{rnd.Range(-3.0f, 3.0f), rnd.Range(-3.0f, 3.0f), rnd.Range(-3.0f, 3.0f)}; };
    auto anyRot = [&] { return Quat::Euler(rnd.Range(0.0f, 360.0f), rnd.Range(0.0f, 360.0f), rnd.Range(0.0f, 360.0f)); };
    for (int step = 0; step < 2000; ++step) {
        GameObject* g = objs[rnd.Range(0, static_cast<int>(objs.size()))];
        Transform& t = g->transform();
        const int op = rnd.Range(0, 10);
        switch (op) {
            case 0: t.SetLocalPosition(anyVec()); break;
            case 1: t.SetLocalRotation(anyRot()); break;
            case 2: t.SetLocalScale({rnd.Range(0.5f, 2.0f), rnd.Range(0.5f, 2.0f), 1}); break;
            case 3: t.SetPosition(anyVec()); break;
            case 4: t.SetRotation(anyRot()); break;
            case 5: t.SetPositionAndRotation(anyVec(), anyRot()); break;
            case 6:
            case 7: {
                GameObject* p = objs[rnd.Range(0, static_cast<int>(objs.size()))];
                g->SetParent(rnd.Range(0, 4) == 0 ? nullptr : p, op == 6);
                break;
            }
            default: {
                // Reads one object, which caches it and its parents only.
                GameObject* r = objs[rnd.Range(0, static_cast<int>(objs.size()))];
                (void)r->transform().Position();
                break;
            }
        }
        // Checking reads (and so caches) every object: most steps skip it, so edits
        // pile up on trees that are partly cached and partly stale.
        if (rnd.Range(0, 4) != 0) continue;
        for (const GameObject* o : objs) {
            const WorldPose want = Walk(o);
            ASSERT_EQ(o->transform().Position(), want.p) << "step " << step << " op " << op << " " << o->name;
            ASSERT_EQ(o->transform().Rotation(), want.q) << "step " << step << " op " << op << " " << o->name;
            ASSERT_EQ(o->transform().LossyScale(), want.s) << "step " << step << " op " << op << " " << o->name;
        }
    }
}

TEST(Transform, LookAtWithUpHint) {
    Scene s;
    auto* g = s.CreateObject("cam");
    g->transform().SetPosition({-10, 0, 0});
    g->transform().LookAt({0, 0, 0});
    ExpectNear(g->transform().Forward(), {1, 0, 0});
    ExpectNear(g->transform().Up(), {0, 1, 0});
    // The camera looking along +x has world -z on its right, as the play plane needs.
    ExpectNear(g->transform().Right(), {0, 0, -1});
}

TEST(Transform, EulerRoundTrip) {
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{0, 270, 0}, Vec3{45, 0, 300}}) {
        Quat q = Quat::Euler(e);
        Quat back = Quat::Euler(q.EulerAngles());
        EXPECT_LT(Quat::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(SceneTree, ActiveInHierarchyAndLookups) {
    Scene s;
    auto* a = s.CreateObject("A");
    auto* b = s.CreateObject("B", a);
    auto* c = s.CreateObject("C", b);
    c->AddComponent<Tagged>();
    c->tag = "Ground";
    EXPECT_EQ(a->Find("B/C"), c);
    EXPECT_EQ(c->PathFrom(a), "B/C");
    EXPECT_EQ(a->GetComponentInChildren<Tagged>(), c->GetComponent<Tagged>());
    EXPECT_EQ(c->GetComponentInParent<Tagged>(), c->GetComponent<Tagged>());
    EXPECT_EQ(s.FindObjectOfType<Tagged>(), c->GetComponent<Tagged>());
    EXPECT_EQ(s.FindWithTag("Ground"), c);
    a->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(s.FindObjectOfType<Tagged>(), nullptr);
    EXPECT_NE(s.FindObjectOfType<Tagged>(true), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Tagged>(), nullptr);
    EXPECT_NE(a->GetComponentInChildren<Tagged>(true), nullptr);
    a->SetActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
}

TEST(SceneTree, LoadSceneKeepsOnlyMarkedRoots) {
    Scene s;
    auto* kept = s.CreateObject("Kept");
    kept->DontDestroyOnLoad();
    Ref<GameObject> other(s.CreateObject("Other"));
    s.LoadScene(nullptr);
    EXPECT_FALSE(other);
    EXPECT_EQ(s.Roots().size(), 1u);
    EXPECT_EQ(s.Roots()[0], kept);
}

TEST(RandomSource, RangesAndReproducibility) {
    Random a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(0, 4);
        EXPECT_EQ(v, b.Range(0, 4));
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 4);
        sawLow |= v == 0;
        sawHigh |= v == 3;
        float f = a.Range(0.0f, 100.0f);
        EXPECT_EQ(f, b.Range(0.0f, 100.0f));
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 100.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(a.Range(5, 5), 5);  // empty range
    Random c(7);
    std::vector<int> v{1, 2, 3, 4, 5};
    c.Shuffle(v);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(MathRounding, HalvesGoToEven) {
    EXPECT_EQ(mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(mathf::RoundToInt(37.5f), 38);
    EXPECT_EQ(mathf::RoundToInt(-1.5f), -2);
    EXPECT_EQ(mathf::RoundToInt(2.6f), 3);
}

namespace {
// Reaches another object from its teardown callbacks, as a joystick resets its knob.
struct ReachesOut : Component {
    LB_COMPONENT(ReachesOut)
    GameObject* other = nullptr;
    std::vector<std::string>* seen = nullptr;
    void OnDisable() override { seen->push_back("disable " + other->name); }
    void OnDestroy() override { seen->push_back("destroy " + other->name); }
};
}  // namespace

TEST(Teardown, CallbacksMayReachObjectsOfTheSameTreeOrOtherRoots) {
    std::vector<std::string> seen;
    {
        Scene s;
        auto* ui = s.CreateObject("ui");
        auto* area = s.CreateObject("area", ui);
        auto* knob = s.CreateObject("knob", ui);  // a later sibling, destroyed first
        auto* pad = area->AddComponent<ReachesOut>();
        pad->other = knob;
        pad->seen = &seen;
        auto* elsewhere = s.CreateObject("elsewhere");
        auto* late = s.CreateObject("late");  // a later root, destroyed first at teardown
        auto* far = elsewhere->AddComponent<ReachesOut>();
        far->other = late;
        far->seen = &seen;
        s.RunFrames(1);

        s.Destroy(ui);
        s.RunFrames(1);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], "disable knob");
        EXPECT_EQ(seen[1], "destroy knob");
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2], "disable late");
}

namespace {
struct Clock : SceneSystem {};
struct Radio : SceneSystem {};
}  // namespace

// A system looked up before it exists is found once it is added.
TEST(SceneTree, SystemsAreFoundOnceAdded) {
    Scene s;
    EXPECT_EQ(s.GetSystem<Clock>(), nullptr);
    EXPECT_EQ(s.GetSystem<Clock>(), nullptr);
    Radio* radio = s.AddSystem(std::make_unique<Radio>());
    Clock* clock = s.AddSystem(std::make_unique<Clock>());
    EXPECT_EQ(s.GetSystem<Clock>(), clock);
    EXPECT_EQ(s.GetSystem<Radio>(), radio);
    EXPECT_EQ(s.GetSystem<SceneSystem>(), radio);  // the first that is one
}

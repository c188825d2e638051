// Single instances: the kept catalogue, objects kept across scene loads and
// services created on first use.
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "progress/singleton.h"
#include "progress/storage.h"
#include "services/game_untils.h"

using namespace lb;

TEST(SingleInstances, StorageFoundBeforeItIsKeptThenKept) {
    Scene s;
    GameObject* g = s.CreateObject("Storage");
    g->SetActive(false);  // not awake yet: found by search, not remembered
    auto* st = g->AddComponent<Storage>();
    EXPECT_EQ(Storage::instance(s), st);
    EXPECT_EQ(s.SingleInstanceOf<Storage>(), nullptr);
    g->SetActive(true);
    EXPECT_EQ(s.SingleInstanceOf<Storage>(), st);
    EXPECT_TRUE(g->KeptOnLoad());

    // A second scene brings its own copy: it is removed, the first stays.
    s.LoadScene(nullptr);
    GameObject* second = s.CreateObject("Storage2");
    Ref<GameObject> secondRef(second);
    second->AddComponent<Storage>();
    s.RunFrames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Storage::instance(s), st);
}

TEST(SingleInstances, KeepAcrossScenesKeepsOnlyTheFirst) {
    Scene s;
    GameObject* a = s.CreateObject("A");
    a->AddComponent<KeepAcrossScenes>();
    Ref<GameObject> b(s.CreateObject("B"));
    b->AddComponent<KeepAcrossScenes>();
    s.RunFrames(1);
    EXPECT_FALSE(b);
    s.LoadScene(nullptr);
    ASSERT_EQ(s.Roots().size(), 1u);
    EXPECT_EQ(s.Roots()[0], a);
}

TEST(SingleInstances, SingletonCreatedOnceOnFirstUse) {
    Scene s;
    GameUntils* first = GameUntils::Instance(s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name, "GameUntils");
    EXPECT_TRUE(first->gameObject()->KeptOnLoad());
    EXPECT_EQ(GameUntils::Instance(s), first);
    EXPECT_EQ(s.FindObjectsOfType<GameUntils>().size(), 1u);
}

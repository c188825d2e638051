// Ray and sphere queries over bodies, scenery and triggers.
#include "physics_fixture.h"

using namespace lbtest;

namespace {
// Checks what Raycast and OverlapSphere report against a row of boxes whose distances can be
// worked out by hand. The constructor lays out the row and keeps a pointer to each object, and the
// tests compare hits with those pointers. The tests that use this scene query it without stepping
// first, so shapes must be found where they were just placed. The remaining test steps a falling
// ball instead, to show that queries follow moving bodies.
struct QueryScene : PhysicsScene {
    GameObject* near_;
    GameObject* mid;
    GameObject* far_;
    GameObject* trigger;
    QueryScene() {
        // Along +x from the origin: a trigger, then boxes at 2 (layer 0), 4 (layer 5), 6 (scenery, layer 0).
        trigger = Object("Trigger", {1, 0, 0});
        AddBox(trigger, {0.5f, 0.5f, 0.5f})->isTrigger = true;
        near_ = Object("Near", {2, 0, 0});
        AddBox(near_, {1, 1, 1});
        Body(near_, 1, false);
        mid = Object("Mid", {4, 0, 0});
        mid->SetLayer(5);
        AddBox(mid, {1, 1, 1});
        Body(mid, 1, false);
        far_ = Object("Far", {6, 0, 0});
        AddBox(far_, {1, 1, 1});
    }
};
}  // namespace

TEST(PhysicsQueries, RaycastFindsTheNearestSolidHitOnTheMaskedLayers) {
    QueryScene s;
    struct Case {
        const char* name;
        uint32_t mask;
        float maxDistance;
        // A pointer to member, so the table can name an object of the scene; null means the ray
        // must hit nothing.
        GameObject* QueryScene::*expect;
        float distance;
    };
    // The boxes are 1 wide, so a ray from the origin meets the face half a unit before the centre:
    // 2 - 0.5 = 1.5 and 4 - 0.5 = 3.5. A reach of 1.4 therefore stops 0.1 short of the first box.
    const Case cases[] = {
        {"nearest, trigger skipped", kAllLayers, 100, &QueryScene::near_, 1.5f},
        {"layer 0 masked out", ~1u, 100, &QueryScene::mid, 3.5f},
        {"only layer 0, bodies or not", 1u, 100, &QueryScene::near_, 1.5f},
        {"too short", kAllLayers, 1.4f, nullptr, 0},
        {"nothing on the mask", 1u << 7, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = s.world->Raycast({0, 0, 0}, {1, 0, 0}, hit, c.maxDistance, c.mask);
        if (!c.expect) {
            EXPECT_FALSE(got) << c.name;
            continue;
        }
        ASSERT_TRUE(got) << c.name;
        GameObject* want = s.*c.expect;
        EXPECT_EQ(hit.gameObject, want) << c.name;
        EXPECT_EQ(hit.collider, want->GetComponent<BoxCollider>()) << c.name;
        EXPECT_EQ(hit.rigidbody, want->GetComponent<Rigidbody>()) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.x, -1, 1e-3f) << c.name;
    }
    // Scenery is hit too, with no body; a diagonal ray reports a true distance.
    s.near_->SetActive(false);
    s.mid->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(s.world->Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject, s.far_);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The direction is not unit length. The ray drops 2.5 from y = 3 to the top face at y = 0.5
    // and moves 2.5 along x to x = 6, so the distance is about 3.54, not 2.5.
    ASSERT_TRUE(s.world->Raycast({3.5f, 3, 0}, {1, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 2.5f * std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
}

TEST(PhysicsQueries, RaycastSeesBodiesWhereTheyAreNow) {
    PhysicsScene s;
    Rigidbody* ball = s.Ball({0, 10, 0});
    s.Seconds(1);
    RaycastHit hit;
    ASSERT_TRUE(s.world->Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, ball->Position().y + 0.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, ball);
}

TEST(PhysicsQueries, OverlapSphereListsEveryEnabledShapeItTouches) {
    QueryScene s;
    GameObject* off = s.Object("Off", {1.5f, 0.8f, 0});
    // Its centre is 0.8 from the first query's centre and the radii add up to 1.1, so it would be
    // listed if disabled shapes counted.
    s.AddSphere(off, 0.5f)->SetEnabled(false);
    // Sorts by address so that the comparison does not depend on the order in which the query
    // lists its hits.
    auto sorted = [](std::vector<Collider*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    auto box = [](GameObject* g) -> Collider* { return g->GetComponent<BoxCollider>(); };

    // The sphere covers x from 0.9 to 2.1, reaching the trigger (0.75 to 1.25) and the near box
    // (1.5 to 2.5). Unlike the raycasts above, this query does report triggers.
    EXPECT_EQ(sorted(s.world->OverlapSphere({1.5f, 0, 0}, 0.6f)), sorted({box(s.trigger), box(s.near_)}));
    EXPECT_EQ(sorted(s.world->OverlapSphere({5, 0, 0}, 0.6f)), sorted({box(s.mid), box(s.far_)}));
    EXPECT_EQ(s.world->OverlapSphere({5, 0, 0}, 0.6f, 1u << 5), std::vector<Collider*>{box(s.mid)});
    EXPECT_TRUE(s.world->OverlapSphere({3, 3, 0}, 0.5f).empty());
    // Grazing but not touching: 0.01 above the near box's top face.
    EXPECT_TRUE(s.world->OverlapSphere({2, 1.0f, 0}, 0.49f).empty());
    std::vector<Collider*> buffer{nullptr, nullptr};
    // The buffer starts with two nulls, so the check fails if the call appends to old contents
    // instead of replacing them.
    s.world->OverlapSphere({6, 0, 0}, 0.1f, buffer);
    EXPECT_EQ(buffer, std::vector<Collider*>{box(s.far_)});
}

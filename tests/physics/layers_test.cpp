// The layer matrix: its content file, its errors, and filtering in a running world,
// including objects re-layered while they move.
#include "physics_fixture.h"

using namespace lbtest;

TEST(PhysicsLayers, GameContentNamesThePlayersAndKeepsTheirPartsApart) {
    LayerMatrix m = LayerMatrix::FromContent("physics/layers");
    EXPECT_EQ(m.LayerByName("Ground"), 8);
    for (int i = 0; i < 4; ++i) {
        int p = m.LayerByName("Player" + std::to_string(i + 1));
        EXPECT_EQ(p, 9 + i);
        EXPECT_FALSE(m.Collides(p, p));
        EXPECT_TRUE(m.Collides(p, 8));
        // The modulo pairs the last player with the first: for i = 3 it gives layer 9.
        EXPECT_TRUE(m.Collides(p, 9 + (i + 1) % 4)) << "players hit each other";
    }
    EXPECT_EQ(m.Name(10), "Player2");
    // An unknown name gives -1 here and does not throw, unlike an unknown name in a content file's
    // pairs.
    EXPECT_EQ(m.LayerByName("Nobody"), -1);
}

TEST(PhysicsLayers, MatrixIsSymmetric) {
    LayerMatrix m;
    // A new matrix lets these layers collide, so tests need to list only the pairs they switch
    // off.
    EXPECT_TRUE(m.Collides(3, 30));
    m.Set(3, 30, false);
    EXPECT_FALSE(m.Collides(30, 3));
    EXPECT_EQ(m.MaskFor(3) & (1u << 30), 0u);
    EXPECT_EQ(m.MaskFor(30) & (1u << 3), 0u);
    // Switched back on with the arguments swapped, so both orders must reach the same pair.
    m.Set(30, 3, true);
    EXPECT_TRUE(m.Collides(3, 30));
}

TEST(PhysicsLayers, ContentPairsByNumberOrNameAndErrorsNameTheField) {
    TempContent tc;
    // The first pair mixes a name with a number, and the second makes a layer ignore itself.
    tc.Write("physics/good.json", R"({"names": {"3": "Weapon", "9": "Player1"}, "ignore": [["Weapon", 9], [3, 3]]})");
    LayerMatrix m = LayerMatrix::FromContent("physics/good");
    EXPECT_FALSE(m.Collides(9, 3));
    EXPECT_FALSE(m.Collides(3, 3));
    EXPECT_TRUE(m.Collides(9, 9));
    // One bit per named layer: 8 + 512 = 520.
    EXPECT_EQ(m.MaskOf({"Weapon", "Player1"}), (1u << 3) | (1u << 9));

    struct Bad {
        const char* json;
        const char* field;
    };
    const Bad bad[] = {
        {R"({"ignore": [[1, 2], [3]]})", "ignore[1]"},
        {R"({"ignore": [[1, 40]]})", "ignore[0]"},
        {R"({"ignore": [["Ghost", 1]]})", "ignore[0]"},
        {R"({"names": {"x": "Bad"}})", "names.x"},
        {R"({"names": {"1": "A", "2": "A"}})", "names.2"},
        {R"({"ignores": []})", "ignores"},
    };
    for (const Bad& b : bad) {
        // Every case overwrites the same file, so the test relies on FromContent reading it afresh
        // on each call.
        tc.Write("physics/bad.json", b.json);
        try {
            LayerMatrix::FromContent("physics/bad");
            ADD_FAILURE() << "accepted " << b.json;
        } catch (const ContentError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("physics/bad.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(b.field), std::string::npos) << msg;
        }
    }
}

namespace {
// Layer 8 is the one these tests give their floor.
LayerMatrix FloorIgnoresLayer3() {
    LayerMatrix m;
    m.Set(3, 8, false);
    return m;
}
}  // namespace

TEST(PhysicsLayers, IgnoredPairsPassThrough) {
    PhysicsScene s;
    s.world->SetLayers(FloorIgnoresLayer3());
    GameObject* floor = s.Floor(0, 8);
    auto* floorLog = floor->AddComponent<ContactLog>();
    Rigidbody* ghost = s.Ball({0, 2, 0});
    ghost->gameObject()->SetLayer(3);
    Rigidbody* solid = s.Ball({3, 2, 0});
    solid->gameObject()->SetLayer(4);
    s.Seconds(1.5f);
    // Free fall would take the ghost more than 10 units down, so -2 clearly separates falling
    // through from resting.
    EXPECT_LT(ghost->Position().y, -2);
    EXPECT_NEAR(solid->Position().y, 0.5f, 0.05f);
    EXPECT_EQ(floorLog->enter, 1) << "only the solid ball touched the floor";
}

TEST(PhysicsLayers, RelayeringAtRunTimeChangesWhatCollides) {
    PhysicsScene s;
    s.world->SetLayers(FloorIgnoresLayer3());
    s.Floor(0, 8);
    Rigidbody* ball = s.Ball({0, 0.5f, 0});
    ball->gameObject()->SetLayer(4);
    s.Seconds(1);
    ASSERT_NEAR(ball->Position().y, 0.5f, 0.05f);
    // The ball is already resting, so the new layer must end an existing contact and not just
    // filter future ones.
    ball->gameObject()->SetLayer(3);  // a dropped weapon moved to a layer the floor ignores
    s.Seconds(1);
    EXPECT_LT(ball->Position().y, -1);

    // And back: two overlapping bodies that ignored each other start to push apart.
    LayerMatrix m;
    m.Set(5, 6, false);
    // Replaces the whole matrix, so the floor no longer ignores layer 3. The first ball is already
    // below it by now.
    s.world->SetLayers(m);
    Rigidbody* a = s.Ball({10, 5, 0}, 0.5f, 1, false);
    // Centres 0.4 apart with radii of 0.5 overlap by 0.6. Without gravity, nothing but contact can
    // change the distance.
    Rigidbody* b = s.Ball({10.4f, 5, 0}, 0.5f, 1, false);
    a->gameObject()->SetLayer(5);
    b->gameObject()->SetLayer(6);
    auto* log = a->gameObject()->AddComponent<ContactLog>();
    s.Step(10);
    EXPECT_EQ(log->enter, 0);
    EXPECT_NEAR(b->Position().x - a->Position().x, 0.4f, 1e-4f);
    // Both balls are now on layer 5, which still collides with itself, so they separate to about
    // the sum of their radii, 1.
    b->gameObject()->SetLayer(5);
    s.Step(30);
    EXPECT_EQ(log->enter, 1);
    EXPECT_GT(b->Position().x - a->Position().x, 0.95f);
}

TEST(PhysicsLayers, ABodyTakesTheLayerOfItsShapesObject) {
    PhysicsScene s;
    s.world->SetLayers(FloorIgnoresLayer3());
    s.Floor(0, 8);
    GameObject* weapon = s.Object("Weapon", {0, 0.5f, 0});
    GameObject* blade = s.Object("Blade", {0, 0.5f, 0}, weapon);
    s.AddBox(blade, {1, 1, 1});
    Rigidbody* rb = s.Body(weapon, 1);
    s.Seconds(1);
    ASSERT_NEAR(rb->Position().y, 0.5f, 0.05f);
    // The weapon, which holds the body, keeps its layer. The body can fall only if filtering
    // follows the collider's object.
    blade->SetLayer(3);  // re-layered through its collider's object only
    s.Seconds(1);
    EXPECT_LT(rb->Position().y, -1);
}

TEST(PhysicsLayers, EditingTheWorldsMatrixTakesEffect) {
    PhysicsScene s;
    s.Floor(0, 8);
    Rigidbody* ball = s.Ball({0, 0.5f, 0});
    ball->gameObject()->SetLayer(4);
    s.Seconds(1);
    ASSERT_NEAR(ball->Position().y, 0.5f, 0.05f);
    // Edits the live matrix in place, without SetLayers or a change of any object's layer, so the
    // world has to notice the edit itself.
    s.world->Layers().Set(4, 8, false);
    s.Seconds(1);
    EXPECT_LT(ball->Position().y, -1);
}

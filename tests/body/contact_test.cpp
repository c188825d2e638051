// Ground, wall and ceiling contacts of the body parts, and the hub's ground state.
#include <gtest/gtest.h>

#include <cmath>

#include "body/character_information.h"
#include "body/part_check_collision.h"
#include "combat/character_health.h"
#include "platform/core/scene.h"

using namespace lb;

namespace {

// Feeds hand-made contacts and checker states to the body parts and checks the grounded state,
// wall data and landing point that come out. A ground contact marks the part itself, while a wall
// contact is written to the info object that the parts share. The hub then picks among the parts
// in groundCheckers, either through a direct CheckIfGrounded call or as scene frames run. Contacts
// are passed straight to Collide, so these tests need no real collisions.
struct Contacts : ::testing::Test {
    Scene scene;
    GameObject* root = scene.CreateObject("Stickman");
    CharacterInformation* info = root->AddComponent<CharacterInformation>();
    GameObject* ground = scene.CreateObject("Floor");
    GameObject* head = scene.CreateObject("Head", root);

    void SetUp() override {
        ground->tag = "Ground";
        info->headTransform = head;
    }
    PartCheckCollision* Checker(const char* name) {
        auto* c = scene.CreateObject(name, root)->AddComponent<PartCheckCollision>();
        c->info = info;
        return c;
    }
    /// A contact whose normal lies `degrees` from world up, tilted towards +z.
    Collision Touch(GameObject* other, float degrees, Vec3 point = {0, 0, 0}) {
        // 0 degrees gives the normal (0, 1, 0) of a floor, 90 gives (0, 0, 1) of a wall and 180
        // gives (0, -1, 0) of a ceiling.
        float a = degrees * kDeg2Rad;
        Collision c;
        c.gameObject = other;
        c.contacts.push_back({point, {0, std::cos(a), std::sin(a)}, 0});
        return c;
    }
};

TEST_F(Contacts, SurfaceKindByNormalAngle) {
    // Ground turns into wall somewhere between 75 and 80 degrees, and wall into neither between 95
    // and 100. Overhangs and ceilings therefore leave both the ground flags and the wall data
    // alone.
    struct Case {
        float degrees;
        bool ground, wall;
    } cases[] = {{0, true, false}, {60, true, false}, {75, true, false}, {80, false, true},
                 {95, false, true}, {100, false, false}, {180, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        PartCheckCollision* part = Checker("Foot");
        // The info object is shared by all cases, so the wall fields are put back first; a
        // sinceWall of 1 makes a reset to 0 visible.
        info->sinceWall = 1;
        info->wallNormal = {};
        Collision c = Touch(ground, k.degrees, {0, 0.1f, 2});
        part->Collide(c);
        EXPECT_EQ(part->isGrounded, k.ground);
        EXPECT_EQ(part->JustSwitched, k.ground);
        if (k.ground) {
            EXPECT_EQ(part->collisionPosition, (Vec3{0, 0.1f, 2}));
        }
        EXPECT_EQ(info->sinceWall == 0, k.wall);
        EXPECT_EQ(info->wallNormal, k.wall ? c.contacts[0].normal : Vec3{});
    }
}

TEST_F(Contacts, UntaggedObjectsAreIgnored) {
    PartCheckCollision* part = Checker("Foot");
    GameObject* other = scene.CreateObject("OtherStickman");
    // 0 and 85 degrees would count as ground and wall on a tagged object, so only the missing tag
    // can explain that nothing changes.
    part->Collide(Touch(other, 0));
    part->Collide(Touch(other, 85));
    EXPECT_FALSE(part->isGrounded);
    EXPECT_EQ(info->sinceWall, 1.0f);
    EXPECT_EQ(info->wallNormal, Vec3{});
}

TEST_F(Contacts, GroundFlagDropsInTheSecondStepAfterTheLastContact) {
    PartCheckCollision* part = Checker("Foot");
    // Step order: the part's own physics step runs before that step's contacts arrive.
    part->FixedUpdate();
    part->Collide(Touch(ground, 10));
    part->FixedUpdate();
    part->Collide(Touch(ground, 10));
    EXPECT_TRUE(part->isGrounded);
    // Contacts come after the part's own step, so at this point the part can't yet know that none
    // will follow. Only the next FixedUpdate has a whole step without contact behind it, and
    // dropping the flag sooner would make it flicker while standing.
    part->FixedUpdate();  // first step without a contact
    EXPECT_TRUE(part->isGrounded);
    part->FixedUpdate();  // second
    EXPECT_FALSE(part->isGrounded);
}

TEST_F(Contacts, HubChoosesTheNearestGroundedCheckerOnlyAfterTheJumpLock) {
    // Checkers in hierarchy order, at 0.8 and 1.2 from the head; a third is in the air.
    head->transform().SetPosition({0, 2, 0});
    PartCheckCollision* near = Checker("A");
    PartCheckCollision* far = Checker("B");
    PartCheckCollision* air = Checker("C");
    near->isGrounded = far->isGrounded = true;
    near->collisionPosition = {0, 1.2f, 0};
    far->collisionPosition = {0, 0.8f, 0};
    // Only 0.1 from the head, so it would win on distance if its missing ground flag were ignored.
    air->collisionPosition = {0, 1.9f, 0};
    info->groundCheckers = {near, far, air};

    struct Case {
        float sinceJumped;
        bool grounded;
        float distance;
        Vec3 land;
    } cases[] = {
        {0.5f, true, 0.8f, {0, 1.2f, 0}},   // the nearest wins
        {0.1f, false, 1.2f, {0, 0.8f, 0}},  // locked: every grounded checker overwrites, the last wins
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sinceJumped);
        info->sinceJumped = k.sinceJumped;
        // Starts beyond both distances, so the result of the previous case has no influence.
        info->shortestDistanceFromHeadToGround = 5;
        info->CheckIfGrounded();
        EXPECT_EQ(info->isGrounded, k.grounded);
        EXPECT_NEAR(info->shortestDistanceFromHeadToGround, k.distance, 1e-5f);
        EXPECT_EQ(info->landPosition, k.land);
    }

    // Equal distances: the earlier checker in order stays chosen.
    far->collisionPosition = {0, 1.2f, 0.0f};
    // The head is at y 2, so 2.8 above and 1.2 below are both 0.8 away. The stored distance is
    // still 1.2 from the locked case: the first checker improves on it, the second only ties and
    // must not replace the first.
    near->collisionPosition = {0, 2.8f, 0.0f};
    info->sinceJumped = 1;
    info->CheckIfGrounded();
    EXPECT_EQ(info->landPosition, (Vec3{0, 2.8f, 0}));
}

TEST_F(Contacts, NoGroundedCheckerKeepsTheLastDistanceWhileTheAirTimeGrows) {
    PartCheckCollision* foot = Checker("Foot");
    info->groundCheckers = {foot};
    info->shortestDistanceFromHeadToGround = 1.7f;
    info->landPosition = {0, 0, 3};
    scene.RunFrames(30);
    EXPECT_FALSE(info->isGrounded);
    // 30 frames of 1/60 s add up to half a second in the air.
    EXPECT_NEAR(info->sinceGrounded, 0.5f, 1e-3f);
    EXPECT_EQ(info->shortestDistanceFromHeadToGround, 1.7f);
    EXPECT_EQ(info->landPosition, (Vec3{0, 0, 3}));
}

TEST_F(Contacts, DeadStickmanStaysFallenEveryFrame) {
    for (int i = 0; i < 5; ++i) {
        scene.RunFrames(1);
        // Checked after every frame, because a value that recovered and fell again would slip past
        // a single check at the end.
        EXPECT_LT(info->isFallen, 0);
    }
    auto* health = root->AddComponent<CharacterHealth>();
    health->info = info;
    health->Respawn(100);
    // Respawn only brings the value back to 0; it takes the hub's next frame to lift it above 0,
    // so the two steps are checked apart.
    EXPECT_EQ(info->isFallen, 0);
    scene.RunFrames(1);
    EXPECT_GT(info->isFallen, 0);
}

}  // namespace

// Contact callbacks: what they carry, when they come, who gets them, and game code that
// changes the world from inside them.
#include "physics_fixture.h"

using namespace lbtest;

TEST(PhysicsContacts, BallOnFloorEntersOnceStaysThenExits) {
    PhysicsScene s;
    GameObject* floor = s.Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    Rigidbody* ball = s.Ball({0, 3, 0});
    // Both sides get a log, because one collision is reported twice, once to each object, with the
    // direction-dependent values mirrored.
    auto* log = ball->gameObject()->AddComponent<ContactLog>();

    s.Seconds(1.5f);
    // Asserted rather than expected, because the checks below read lastEnter, which means nothing
    // without an enter.
    ASSERT_EQ(log->enter, 1);
    // Falling 2.5 units takes about sqrt(5 / 9.81) = 0.71 s, which leaves nearly 0.8 s of the 1.5
    // s for resting contact. At 60 steps a second that is about 47 stays, so 30 leaves a margin.
    EXPECT_GT(log->stay, 30);
    EXPECT_EQ(log->exit, 0);

    const Collision& hit = log->lastEnter;
    EXPECT_EQ(hit.gameObject, floor);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.collider, floor->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.thisCollider, ball->gameObject()->GetComponent<SphereCollider>());
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& cp : hit.contacts) {
        EXPECT_GT(cp.normal.y, 0.99f) << "from the floor towards the ball";
        EXPECT_NEAR(cp.point.y, 0, 0.05f);
    }
    // Falling 2.5 units: about 7 units per second at impact, ours minus the floor's.
    EXPECT_LT(hit.relativeVelocity.y, -6);

    // The floor's view of the same hit: the other object and body are now the ball's, and the
    // normal and relative velocity change sign. The assert also guards the contacts[0] access
    // below.
    ASSERT_EQ(floorLog->enter, 1);
    EXPECT_EQ(floorLog->lastEnter.gameObject, ball->gameObject());
    EXPECT_EQ(floorLog->lastEnter.rigidbody, ball);
    EXPECT_LT(floorLog->lastEnter.contacts[0].normal.y, -0.99f) << "from the ball towards the floor";
    EXPECT_GT(floorLog->lastEnter.relativeVelocity.y, 6);

    // Setting the position breaks the contact without a bounce. From 5 the ball cannot fall back
    // within two steps, so a second enter cannot mix with the exit.
    ball->transform().SetPosition({0, 5, 0});
    s.Step(2);
    EXPECT_EQ(log->exit, 1);
    EXPECT_EQ(floorLog->exit, 1);
    // More than 30 stays were counted, yet the order holds a single "stay", so repeats in a row
    // are recorded once.
    EXPECT_EQ(log->order, (std::vector<std::string>{"enter", "stay", "exit"}));
    EXPECT_EQ(log->lastExit.gameObject, floor);
}

TEST(PhysicsContacts, SwitchedOffColliderReportsNothing) {
    PhysicsScene s;
    GameObject* floor = s.Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();

    Rigidbody* off = s.Ball({0, 2, 0});
    // The body still exists and gravity still moves it. One second of free fall from 2 ends near
    // -2.9, well below the floor's top at 0.
    off->gameObject()->GetComponent<SphereCollider>()->SetEnabled(false);
    auto* offLog = off->gameObject()->AddComponent<ContactLog>();

    GameObject* hidden = s.Object("Hidden", {3, 0.4f, 0});  // overlaps the floor, inactive
    s.AddBox(hidden, {1, 1, 1});
    hidden->AddComponent<ContactLog>();
    s.Body(hidden, 1);
    // Switched off after its box, log and body are in place but before the first step. The box
    // spans y from -0.1 to 0.9, so it would touch the floor and be pushed up if it were simulated.
    hidden->SetActive(false);

    s.Seconds(1);
    EXPECT_EQ(offLog->Total(), 0);
    EXPECT_LT(off->Position().y, -1) << "no shape, nothing to stand on";
    EXPECT_EQ(floorLog->Total(), 0);
    EXPECT_NEAR(hidden->transform().Position().y, 0.4f, 1e-5f) << "inactive: not simulated";

    // Switched off while resting: it drops through and says nothing; the floor hears it leave.
    Rigidbody* resting = s.Ball({6, 0.5f, 0});
    auto* restLog = resting->gameObject()->AddComponent<ContactLog>();
    s.Seconds(0.5f);
    ASSERT_EQ(restLog->enter, 1);
    // Stays go on until the collider is switched off, so the count is saved here and must not grow
    // afterwards.
    int stays = restLog->stay;
    resting->gameObject()->GetComponent<SphereCollider>()->SetEnabled(false);
    s.Seconds(0.5f);
    EXPECT_EQ(restLog->stay, stays);
    EXPECT_EQ(restLog->exit, 0);
    // The floor's total was 0 before this ball was added, so this one exit can belong to nothing
    // else.
    EXPECT_EQ(floorLog->exit, 1);
    EXPECT_LT(resting->Position().y, -0.2f);
}

TEST(PhysicsContacts, TriggersReportButDoNotPush) {
    PhysicsScene s;
    GameObject* zone = s.Object("Zone", {0, 0, 0});
    // The zone spans y from -1 to 1. A ball of radius 0.25 overlaps it while its centre is between
    // 1.25 and -1.25, about a third of a second of falling, which gives roughly 20 steps for the
    // stays.
    auto* zoneBox = s.AddBox(zone, {4, 2, 4});
    zoneBox->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Rigidbody* ball = s.Ball({0, 3, 0}, 0.25f);
    auto* log = ball->gameObject()->AddComponent<ContactLog>();

    float t = 0;
    // The loop ends at -3, clear of the zone, so the exit has been reported by then. The time
    // limit ends the test if something holds the ball up. Since t adds up the simulated steps, the
    // speed can be compared with g * t.
    while (ball->Position().y > -3 && t < 3) {
        s.Step();
        t += kStep;
    }
    EXPECT_NEAR(ball->Velocity().y, -9.81f * t, 0.05f) << "fell freely through the zone";
    EXPECT_EQ(log->triggerEnter, 1);
    EXPECT_EQ(log->triggerExit, 1);
    EXPECT_GT(log->triggerStay, 3);
    EXPECT_EQ(log->enter, 0);
    // There is one entry although several stays were reported. The assert protects the index on
    // the next line.
    ASSERT_EQ(log->triggerOthers.size(), 1u);
    EXPECT_EQ(log->triggerOthers[0], zoneBox);
    EXPECT_EQ(zoneLog->triggerEnter, 1);
    EXPECT_EQ(zoneLog->triggerExit, 1);

    // A trigger on a moving body: it passes through scenery and still reports it.
    PhysicsScene s2;
    GameObject* wall = s2.Object("Wall", {0, 0, 2});
    s2.AddBox(wall, {4, 4, 0.2f});
    Rigidbody* sensor = s2.Ball({0, 0, 0}, 0.3f, 1, false);
    sensor->gameObject()->GetComponent<SphereCollider>()->isTrigger = true;
    auto* sensorLog = sensor->gameObject()->AddComponent<ContactLog>();
    // At 4 units per second the sensor overlaps the wall while its centre moves from z = 1.6 to
    // 2.4, about 0.2 s or a dozen steps, so it cannot jump over the wall between two steps.
    sensor->SetVelocity({0, 0, 4});
    s2.Seconds(1);
    EXPECT_GT(sensor->Position().z, 3.5f);
    EXPECT_EQ(sensorLog->triggerEnter, 1);
    EXPECT_EQ(sensorLog->triggerExit, 1);
    EXPECT_EQ(sensorLog->enter, 0);
}

// One body owns two child shapes. A contact goes to the object that holds the body and to the
// child whose collider touched, but not to the sibling.
TEST(PhysicsContacts, ShapeOnAChildObjectReportsToTheBodyAndToItself) {
    PhysicsScene s;
    s.Floor();
    GameObject* body = s.Object("Stickman", {0, 2, 0});
    GameObject* foot = s.Object("Foot", {0, 1, 0}, body);
    GameObject* head = s.Object("Head", {0, 3, 0}, body);
    auto* footBox = s.AddBox(foot, {0.6f, 0.2f, 0.6f});
    s.AddSphere(head, 0.3f);
    Rigidbody* rb = s.Body(body, 3);
    auto* bodyLog = body->AddComponent<ContactLog>();
    auto* footLog = foot->AddComponent<ContactLog>();
    auto* headLog = head->AddComponent<ContactLog>();
    s.Seconds(1.5f);
    EXPECT_EQ(bodyLog->enter, 1);
    EXPECT_EQ(footLog->enter, 1);
    EXPECT_EQ(headLog->Total(), 0);
    EXPECT_EQ(bodyLog->lastEnter.thisCollider, footBox);
    EXPECT_EQ(footLog->lastEnter.thisCollider, footBox);
    // The foot has no body of its own, so its collider resolves to the one on its parent.
    EXPECT_EQ(footBox->AttachedRigidbody(), rb);
    EXPECT_NEAR(foot->transform().Position().y, 0.1f, 0.05f);
}

TEST(PhysicsContacts, FrictionAndBouncinessCombinePerShape) {
    PhysicsScene s;
    GameObject* floor = s.Floor();
    // With the floor at 0, the larger of the two values is the ball's own, so the balls differ
    // only by what is set on them.
    floor->GetComponent<BoxCollider>()->bounciness = 0;
    Rigidbody* dead = s.Ball({0, 3, 0});
    Rigidbody* bouncy = s.Ball({3, 3, 0});
    bouncy->gameObject()->GetComponent<SphereCollider>()->bounciness = 0.9f;  // the larger one wins
    float peak = 0;
    bool landed = false;
    for (int i = 0; i < 150; ++i) {
        s.Step();
        if (bouncy->Velocity().y > 0) landed = true;
        // The height counts only after the velocity first turns upwards. Otherwise the starting
        // height of 3 would be taken for the peak of the bounce.
        if (landed) peak = std::max(peak, bouncy->Position().y);
    }
    // Without losses the ball regains 0.9² of its 2.5 unit drop, about 2 units, and peaks near
    // 2.5. The bound leaves room for drag and solver losses.
    EXPECT_GT(peak, 1.5f);
    EXPECT_NEAR(dead->Position().y, 0.5f, 0.05f);

    // Sliding boxes: average friction 0 stops nothing, average 1 stops quickly.
    PhysicsScene s2;
    GameObject* ice = s2.Floor();
    ice->GetComponent<BoxCollider>()->friction = 0;
    // The friction value also places the crate, at x = 0 or x = 20, so the two cannot meet. A
    // height of 0.25 puts the 0.5 box exactly on the floor.
    auto slide = [&](float friction) {
        GameObject* g = s2.Object("Crate", {friction * 10, 0.25f, 0});
        s2.AddBox(g, {0.5f, 0.5f, 0.5f})->friction = friction;
        Rigidbody* rb = s2.Body(g, 1);
        rb->SetVelocity({0, 0, 3});
        return rb;
    };
    Rigidbody* slick = slide(0);
    // Averaged with the floor's 0 this gives 1, a deceleration of about g, so a speed of 3 is gone
    // after roughly 0.3 s of the one second.
    Rigidbody* rough = slide(2);
    s2.Seconds(1);
    EXPECT_NEAR(slick->Velocity().z, 3, 0.05f);
    EXPECT_NEAR(rough->Velocity().z, 0, 0.05f);
}

TEST(PhysicsContacts, ChangingTheWorldFromInsideTheCallbackIsSafe) {
    PhysicsScene s;
    GameObject* floor = s.Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();

    // One ball destroys itself, one only its body, one spawns a ball and turns kinematic.
    Rigidbody* a = s.Ball({0, 2, 0});
    a->gameObject()->name = "A";
    auto* aLog = a->gameObject()->AddComponent<ContactLog>();
    aLog->onEnter = [&](const Collision&) { s.scene.Destroy(aLog->gameObject()); };
    aLog->onStay = [&](const Collision&) { ADD_FAILURE() << "no contacts after being destroyed"; };

    Rigidbody* b = s.Ball({3, 2, 0});
    GameObject* bObj = b->gameObject();
    auto* bLog = bObj->AddComponent<ContactLog>();
    // Destroys the body component alone; the object, its collider and its log live on. The body is
    // reached through the collider from inside the very callback that reports its contact.
    bLog->onEnter = [&](const Collision& hit) { s.scene.Destroy(hit.thisCollider->AttachedRigidbody()); };

    Rigidbody* spawned = nullptr;
    Rigidbody* c = s.Ball({6, 2, 0});
    auto* cLog = c->gameObject()->AddComponent<ContactLog>();
    cLog->onEnter = [&](const Collision& hit) {
        // The pointer doubles as a first-time flag. Without it the spawned ball's landing would
        // fail the floor check below and spawn yet another ball.
        if (spawned) return;  // later: the spawned ball landing on it
        EXPECT_EQ(hit.gameObject, floor);
        spawned = s.Ball({6, 4, 0});
        // Once kinematic, c is a fixed support at height 0.5, so the ball spawned above it comes
        // to rest at 0.5 + 1 = 1.5.
        hit.thisCollider->AttachedRigidbody()->SetKinematic(true);
    };

    // c lands after about 0.55 s and the spawned ball needs some 0.7 s more, so two seconds leave
    // time to settle.
    s.Seconds(2);
    // One enter each for a, b and c. The spawned ball lands on c and not on the floor, and b
    // losing its body must not count as a new enter.
    EXPECT_EQ(floorLog->enter, 3);
    EXPECT_EQ(s.scene.Find("A"), nullptr);
    // b's shape stayed behind as scenery where the ball landed.
    EXPECT_EQ(bObj->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(bObj->GetComponent<SphereCollider>()->AttachedRigidbody(), nullptr);
    EXPECT_NEAR(bObj->transform().Position().y, 0.5f, 0.05f);
    // c holds still and the ball it spawned came to rest on top of it.
    EXPECT_EQ(c->Velocity(), Vec3{});
    EXPECT_NEAR(c->transform().Position().y, 0.5f, 0.05f);
    ASSERT_NE(spawned, nullptr);
    EXPECT_NEAR(spawned->Position().y, 1.5f, 0.05f);
}

TEST(PhysicsContacts, DestroyingTheOtherObjectAtOnceInsideTheCallbackIsSafe) {
    PhysicsScene s;
    s.Floor();
    Rigidbody* target = s.Ball({0, 0.5f, 0});
    GameObject* targetObj = target->gameObject();
    Rigidbody* hammer = s.Ball({0, 3, 0});
    auto* log = hammer->gameObject()->AddComponent<ContactLog>();
    int hits = 0;
    log->onEnter = [&](const Collision& c) {
        // The hammer's later enter with the floor also comes here and must not trigger a second
        // destroy.
        if (c.gameObject == targetObj) {
            ++hits;
            s.scene.DestroyImmediate(targetObj);
        }
    };
    // With a listener on the target too, both sides of the contact have a receiver when one of
    // them is destroyed halfway through the reporting.
    auto* targetLog = targetObj->AddComponent<ContactLog>();
    (void)targetLog;
    s.Seconds(2);
    EXPECT_EQ(hits, 1);
    EXPECT_NEAR(hammer->Position().y, 0.5f, 0.05f) << "fell on to the floor where the target was";
    EXPECT_EQ(log->enter, 2) << "the target, then the floor";
}

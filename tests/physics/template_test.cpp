// Physics components read from a JSON template, as designers write them.
#include "physics_fixture.h"

using namespace lbtest;

namespace {
// Writes JSON templates into a scratch content folder, instantiates them and checks the components
// that result. Inheriting from TempContent redirects the content root before each test body and
// restores it after. A test calls Write, then GetTemplate, then Instantiate; one goes on to
// simulate the built leg, the other expects a ContentError.
struct TemplateTest : ::testing::Test, TempContent {};

const char* kLeg = R"({
  "name": "Leg",
  "children": [
    {"name": "Hip", "position": [0, 2, 0], "layer": 9,
     "components": [
       {"type": "Rigidbody", "mass": 2, "angularDrag": 0.5},
       {"type": "CapsuleCollider", "radius": 0.15, "height": 0.6, "friction": 0.8}]},
    {"name": "Thigh", "position": [0, 1.5, 0], "layer": 9,
     "components": [
       {"type": "Rigidbody", "mass": 1},
       {"type": "CapsuleCollider", "radius": 0.1, "height": 0.5},
       {"type": "ConfigurableJoint", "connectedBody": "Hip", "anchor": [0, 0.25, 0],
        "angularXMotion": "Limited", "lowAngularXLimit": -20, "highAngularXLimit": 70,
        "angularYMotion": "Locked", "angularZMotion": "Locked",
        "angularXLimitSpring": {"spring": 40, "damper": 5}}]},
    {"name": "Sensor", "position": [0, 0.5, 0],
     "components": [{"type": "SphereCollider", "radius": 0.3, "isTrigger": true}]}
  ]
})";
}  // namespace

TEST_F(TemplateTest, BuildsBodiesShapesAndJointsFromContent) {
    Write("templates/leg.json", kLeg);
    PhysicsScene s;
    s.Floor();
    // The root at y = 0.5 lifts the children by that much: the thigh starts at y = 2 and the
    // sensor at y = 1 with radius 0.3, so the parts have to fall to reach it.
    GameObject* leg = s.scene.Instantiate(Content::GetTemplate("templates/leg"), {0, 0.5f, 0});
    GameObject* hip = leg->Find("Hip");
    GameObject* thigh = leg->Find("Thigh");
    auto* hipRb = hip->GetComponent<Rigidbody>();
    auto* joint = thigh->GetComponent<ConfigurableJoint>();
    ASSERT_NE(joint, nullptr);
    // The template gives only the name "Hip"; by now it must have been resolved to the Rigidbody
    // on that object.
    EXPECT_EQ(joint->connectedBody, hipRb);
    EXPECT_EQ(joint->angularXMotion, JointMotion::Limited);
    EXPECT_EQ(joint->angularXLimitSpring.spring, 40);
    EXPECT_EQ(hipRb->Mass(), 2);
    EXPECT_EQ(hip->GetComponent<CapsuleCollider>()->friction, 0.8f);
    // Added before any step, so the first pass through the sensor is counted.
    auto* sensorLog = leg->Find("Sensor")->AddComponent<ContactLog>();

    s.Seconds(2);
    // Fell in one piece and came to rest on the floor.
    Vec3 onThigh = thigh->transform().TransformPoint(joint->anchor);
    // The template never sets connectedAnchor, so this also checks that the joint worked it out
    // from the starting pose. Both points should be the same place in the world.
    Vec3 onHip = hip->transform().TransformPoint(joint->connectedAnchor);
    EXPECT_LT(Vec3::Distance(onThigh, onHip), 0.03f);
    EXPECT_GT(hip->transform().Position().y, 0.05f);
    // The hip started at y = 2.5, so this shows it fell, while the check before it shows it did
    // not sink through the floor at y = 0.
    EXPECT_LT(hip->transform().Position().y, 1.5f);
    EXPECT_EQ(leg->Find("Sensor")->GetComponent<SphereCollider>()->AttachedRigidbody(), nullptr);
    EXPECT_GE(sensorLog->triggerEnter, 1) << "the falling parts passed through the static sensor";
}

TEST_F(TemplateTest, BadValuesNameTheFileAndField) {
    struct Bad {
        const char* component;
        const char* field;
    };
    const Bad bad[] = {
        {R"({"type": "Rigidbody", "mass": -1})", "mass"},
        {R"({"type": "BoxCollider", "size": [1, 0, 1]})", "size"},
        {R"({"type": "CapsuleCollider", "direction": 3})", "direction"},
        {R"({"type": "ConfigurableJoint", "xMotion": "Wobbly"})", "xMotion"},
        {R"({"type": "ConfigurableJoint", "connectedBody": "Nowhere"})", "connectedBody"},
    };
    for (const Bad& b : bad) {
        // Each pass overwrites the same file; Write clears the content cache, so the next
        // GetTemplate reads the new text and not the previous case.
        Write("templates/bad.json", std::string(R"({"name": "Bad", "components": [)") + b.component + "]}");
        Scene scene;
        try {
            scene.Instantiate(Content::GetTemplate("templates/bad"));
            // Reached only if neither loading nor building threw. ADD_FAILURE does not end the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << b.component;
        } catch (const ContentError& e) {
            // The try block covers both GetTemplate and Instantiate, so the error may come from
            // either, but it must name both the file and the field.
            std::string msg = e.what();
            EXPECT_NE(msg.find("templates/bad.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(b.field), std::string::npos) << msg;
        }
    }
}

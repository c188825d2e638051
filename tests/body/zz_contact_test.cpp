/*
 * Drops a ball on a floor and prints the first contacts it reports, without checking anything. The
 * printing component is named in the ball's template, so its registration under that name must be
 * in place before the scene is built.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "body/part_check_collision.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
using namespace lb;
namespace {
class Spy : public Component { public: LB_COMPONENT(Spy)
  void OnCollisionEnter(const Collision& c) override { P("enter", c); }
  void OnCollisionStay(const Collision& c) override { P("stay", c); }
  // Enter and stay share the counter, so at most five lines are printed in total. Needs at least
  // one contact point.
  void P(const char* k, const Collision& c) { if (n++ < 5) printf("%s %s n=(%.2f %.2f %.2f) pts=%zu\n", k, c.gameObject ? c.gameObject->name.c_str() : "?", c.contacts[0].normal.x, c.contacts[0].normal.y, c.contacts[0].normal.z, c.contacts.size()); }
  int n = 0;
};
}
TEST(Trace, Contact) {
    Scene scene(1);
    scene.AddSystem(std::make_unique<PhysicsWorld>());
    nlohmann::json floor = {{"name", "Floor"}, {"tag", "Ground"}, {"position", {0, -1, 0}},
                            {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 80}}}}}};
    // 0.3 minus the radius 0.2 leaves a fall of 0.1 to the floor's top at 0.
    nlohmann::json ball = {{"name", "Ball"}, {"position", {0, 0.3, 0}},
                            {"components", {{{"type", "Rigidbody"}}, {{"type", "SphereCollider"}, {"radius", 0.2}}, {{"type","Spy"}}}}};
    scene.Instantiate(Template("a", {{"name", "A"}, {"children", {floor, ball}}}));
    scene.RunFrames(60);
}
LB_REGISTER_COMPONENT(Spy);

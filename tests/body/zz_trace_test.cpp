/*
 * Prints a stickman's posture over time for reading by hand; nothing is asserted about the motion.
 * The TRACE environment variable selects the scenario and TRACE_T the duration. Each frame first
 * applies the scenario's input, then advances the scene, and a line of positions follows at
 * intervals. With another value than run or jump, the body is left without input.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "app/probe.h"
#include "body/character_information.h"
#include "body/character_standing.h"
#include "body/character_movement.h"
#include "body/character_step.h"
#include "body/character_rotation.h"
#include "combat/character_health.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
using namespace lb;
namespace {
// Runs the callback in the physics step, so a run is driven once per step and not once per frame.
// An empty callback is skipped, which covers the time before the run begins.
class Drv : public Component { public: LB_COMPONENT(Drv) std::function<void()> f; void FixedUpdate() override { if (f) f(); } };
}
TEST(Trace, Body) {
    const char* mode = std::getenv("TRACE");
    if (!mode) GTEST_SKIP();
    std::string m = mode;
    Scene scene(1);
    auto* world = scene.AddSystem(std::make_unique<PhysicsWorld>());
    world->Layers().Set(9, 9, false);
    nlohmann::json floor = {{"name", "Floor"}, {"tag", "Ground"}, {"position", {0, -1, 0}},
                            {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 80}}}}}};
    scene.Instantiate(Template("a", {{"name", "A"}, {"children", {floor}}}));
    GameObject* root = scene.Instantiate(Content::GetTemplate("stickman"), {0, 1.2f, 0});
    auto* info = root->GetComponent<CharacterInformation>();
    info->SetOutFit(OutfitData{});
    info->characterHealth->Respawn(150);
    info->DeFreeze();
    auto* st = root->GetComponent<CharacterStanding>();
    auto* step = root->GetComponent<CharacterStep>();
    auto* rot = root->GetComponent<CharacterRotation>();
    auto* d = root->AddComponent<Drv>();
    // Without TRACE_T the trace lasts 5 x 60 = 300 frames.
    float T = std::atof(std::getenv("TRACE_T") ? std::getenv("TRACE_T") : "5");
    bool run = m == "run";
    auto P = [&](const char* n) { return root->Find(n)->transform().Position(); };
    for (int i = 0; i < T * 60; ++i) {
        if (run && i == 60) d->f = [&] { step->PlayRunAnimation(); info->characterMovement->Move(-1); };
        // Frame 90 is 1.5 s in. The timers are set before Jump is called.
        if (m == "jump" && i == 90) { info->sinceGrounded = 1; info->sinceJumped = 0; info->jumpTick = 1; info->characterMovement->Jump(false, false); }
        scene.Frame(1 / 60.f);
        // One line in six frames gives ten a second; the pairs are printed as z, then y.
        if (i % 6 == 0) {
            Vec3 h = P("Head"), c = P("Chest"), hip = P("Hip"), fl = P("FootL"), fr = P("FootR"), kl = P("LowerLegL");
            printf("t=%.2f head=(%.2f,%.2f) chest=(%.2f,%.2f) hip=(%.2f,%.2f) knee=(%.2f,%.2f) fL=(%.2f,%.2f) fR=(%.2f,%.2f) g=%d d=%.2f vz=%.2f fwd=%.2f side=%.0f\n",
                   i / 60.f, h.z, h.y, c.z, c.y, hip.z, hip.y, kl.z, kl.y, fl.z, fl.y, fr.z, fr.y, info->isGrounded,
                   info->shortestDistanceFromHeadToGround, info->mainRig->Velocity().z, rot->hip->transform().Forward().z, step->side);
        }
    }
    (void)st;
}

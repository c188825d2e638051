// The running mission follows game time, not frames: the same run at 30 and at
// 60 frames per second reports the same distance.
#include <gtest/gtest.h>

#include <memory>

#include "body/character_information.h"
#include "control/controller.h"
#include "match/game.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "progress/daily_mission_controller.h"

using namespace lb;

namespace {
class RunLog : public DailyMissionController {
public:
    float run = 0;
    void AddMissionProgress(MissionType kind, float amount) override {
        if (kind == MissionType::Run) run += amount;
    }
};

// A player whose main body glides at `speed` units/s, stepped at `fps` for one second.
float RunForOneSecond(float speed, int fps) {
    Scene scene(1);
    scene.AddSystem(std::make_unique<PhysicsWorld>());
    GameObject* root = scene.CreateObject("Stickman");
    auto* info = root->AddComponent<CharacterInformation>();
    GameObject* hip = scene.CreateObject("Hip", root);
    auto* rb = hip->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(0);
    hip->AddComponent<SphereCollider>()->radius = 0.1f;
    info->mainRig = rb;

    Game game;
    Controller controller;
    RunLog log;
    controller.info = info;
    game.playerController = &controller;
    game.dailyMission = &log;
    Game::SetInstance(scene, &game);
    scene.RunFrames(1);
    rb->SetVelocity({0, 0, speed});
    log.run = 0;
    for (int i = 0; i < fps; ++i) scene.Frame(1.0f / static_cast<float>(fps));
    Game::SetInstance(scene, nullptr);
    return log.run;
}
}  // namespace

TEST(RunMission, ProgressPerSecondDoesNotDependOnTheFrameRate) {
    const float speed = 5;
    const float at60 = RunForOneSecond(speed, 60);
    // At 60 fps one frame adds speed / 250, as the mission was tuned.
    EXPECT_NEAR(at60, 60 * speed / CharacterInformation::kRunMissionSpeed, 0.02f);
    EXPECT_NEAR(RunForOneSecond(speed, 30), at60, 0.02f);
    EXPECT_NEAR(RunForOneSecond(speed, 120), at60, 0.02f);
}

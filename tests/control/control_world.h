// Worlds for the player's control:
//  - Arena: a match controller with hand-made stickman hubs (a body and a hub, no
//    ragdoll) for the aiming and power-up rules;
//  - Match: the real game scene with the control overlay, for driving a real stickman
//    through touches and keys.
#pragma once

#include <memory>
#include <string>

#include "app/game_runner.h"
#include "app/options.h"
#include "body/character_information.h"
#include "body/character_rotation.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/weapon.h"
#include "control/aim_helper.h"
#include "control/controller.h"
#include "control/ui_gamepad.h"
#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_system.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"

namespace lb::test {

constexpr float kFrame = 1.0f / 60.0f;

/// Remembers the mission reports.
class MissionLog : public DailyMissionController {
public:
    float shots = 0;
    void AddMissionProgress(MissionType kind, float amount) override {
        if (kind == MissionType::Shoot) shots += amount;
    }
};

struct Arena {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(11);
    Game* game = nullptr;
    Controller* controller = nullptr;

    Arena() {
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        scene->AddSystem(std::make_unique<PhysicsWorld>());
        game = scene->CreateObject("Game")->AddComponent<Game>();
        controller = scene->CreateObject("Controls")->AddComponent<Controller>();
        scene->RunFrames(1);
    }
    ~Arena() { scene.reset(); }

    /// A hub at `position` whose main body is a weightless ball; slot `slot` of the match.
    CharacterInformation* Hub(int slot, Vec3 position, bool alive = true) {
        GameObject* root = scene->CreateObject("Stickman" + std::to_string(slot));
        root->transform().SetPosition(position);
        auto* rb = root->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        auto* info = root->AddComponent<CharacterInformation>();
        info->SetEnabled(false);  // ground state is set by hand
        info->mainRig = rb;
        info->isAlive = alive;
        info->rigidbodies = {Ref<Rigidbody>(rb)};
        GameObject* aim = scene->CreateObject("Aim", root);
        GameObject* target = scene->CreateObject("AimTarget", root);
        auto* helper = aim->AddComponent<AimHelper>();
        helper->aimPosition = aim;
        helper->aimTarget = target;
        aim->transform().SetLocalPosition({0, 1, 0});
        root->AddComponent<CharacterRotation>()->SetEnabled(false);
        if (static_cast<int>(game->players.size()) <= slot) game->players.resize(static_cast<size_t>(slot) + 1);
        game->players[static_cast<size_t>(slot)] = info;
        return info;
    }
    /// Binds the controller to slot 0 and switches control on.
    void Bind() {
        controller->SetControl(game->players[0].Get(), game);
        controller->canControl = true;
    }
    Vec3 AimPoint() const { return controller->aimHelper->aimTarget->transform().Position(); }
};

struct Match {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(7);
    Game* game = nullptr;
    Controller* controller = nullptr;
    UISystem* ui = nullptr;
    InputSystem* input = nullptr;

    explicit Match(int w = 1280, int h = 720) {
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        PersistenData::SaveRewardProgress(*scene, 0);  // today's reward is taken: no calendar over the controls
        Display::Of(*scene).width = w;
        Display::Of(*scene).height = h;
        ui = UISystem::Install(*scene);
        input = InputSystem::Of(*scene);
        input->SetScreenSize(w, h);
        Options o;
        o.headless = true;  // silent: tests never open the sound device
        BuildGameScene(*scene, o);
        game = Game::instance(*scene);
        controller = scene->Instantiate(Content::GetTemplate("ui/control_overlay"))->GetComponent<Controller>();
        if (game) game->playerController = controller;
        scene->RunFrames(1);
    }
    ~Match() { scene.reset(); }

    /// A match in play: the countdown is over and the controls are live.
    bool Play() {
        if (!game) return false;
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
        scene->RunFrames(2);
        game->TouchToStartGame();
        for (int i = 0; i < 600 && !controller->canControl; ++i) scene->Frame(kFrame);
        return controller->canControl;
    }
    CharacterInformation* Player() const { return controller->info.Get(); }
    /// Puts a weapon from a template into the player's hands.
    Weapon* GiveWeapon(const std::string& tmpl) {
        CharacterInformation* me = Player();
        auto* fighting = me ? me->gameObject()->GetComponent<CharacterFighting>() : nullptr;
        if (!fighting) return nullptr;
        GameObject* g = scene->Instantiate(Content::GetTemplate(tmpl), me->mainRig->Position());
        Weapon* w = g->GetComponent<Weapon>();
        fighting->PickupWeapon(w, true);
        Frames(2);
        return fighting->hasWeapon() ? w : nullptr;
    }

    /// A UI point as the raster pixel a device would report.
    Vec2 Raster(Vec2 uiPoint) const {
        Vec2 s = ui->UIToScreen(uiPoint);
        return {s.x, static_cast<float>(ui->ScreenHeight()) - s.y};
    }
    Vec2 Centre(const std::string& path) const {
        Vec3 p = controller->gameObject()->Find(path)->transform().Position();
        return {p.x, p.y};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(kFrame);
    }
};

}  // namespace lb::test

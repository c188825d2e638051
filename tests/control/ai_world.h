// A small arena for the computer opponents: a floor, real stickmen built from
// the stickman template (each on its own collision layer, as in a match), and
// weapons from the weapon templates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "body/character_information.h"
#include "body/character_rotation.h"
#include "body/character_step.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/weapon.h"
#include "control/ai_controller.h"
#include "control/aim_helper.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"

namespace lb::test {

constexpr float kAiFrame = 1.0f / 60.0f;

struct Brawler {
    CharacterInformation* info = nullptr;
    AIController* ai = nullptr;
    CharacterFighting* fighting = nullptr;
    CharacterRotation* rotation = nullptr;
    CharacterStep* step = nullptr;

    Vec3 Body() const { return info->mainRig->transform().Position(); }
    Vec3 Aim() const { return info->aimHelper->aimTarget->transform().Position(); }
    /// Free to act: unfrozen, start delay over, no punch lock on running.
    void Activate() {
        info->DeFreeze();
        ai->startDelay = 0;
        fighting->sincePunch = 10;
    }
};

struct AiWorld {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(3);
    PhysicsWorld* physics = nullptr;
    std::vector<Brawler> brawlers;

    AiWorld() {
        brawlers.reserve(8);  // Spawn hands out references
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        physics = scene->AddSystem(std::make_unique<PhysicsWorld>());
        physics->SetLayers(LayerMatrix::FromContent("physics/layers"));
        GameObject* floor = scene->CreateObject("Floor");
        floor->tag = "Ground";
        floor->transform().SetPosition({0, -1, 0});
        floor->AddComponent<BoxCollider>()->size = {2, 2, 60};
    }
    ~AiWorld() { scene.reset(); }


    /// A living stickman standing frozen with its hip at (0, 1.05, z).
    Brawler& Spawn(float z) {
        int slot = static_cast<int>(brawlers.size());
        GameObject* root = scene->Instantiate(Content::GetTemplate("stickman"), {0, 1.2f, z});
        root->name = "Brawler" + std::to_string(slot);
        root->SetLayerInTree(9 + slot);
        Brawler b;
        b.info = root->GetComponent<CharacterInformation>();
        b.ai = root->GetComponent<AIController>();
        if (!b.ai) b.ai = root->AddComponent<AIController>();
        b.fighting = root->GetComponent<CharacterFighting>();
        b.rotation = root->GetComponent<CharacterRotation>();
        b.step = root->GetComponent<CharacterStep>();
        b.info->SetOutFit(OutfitData{});
        b.info->characterHealth->Respawn(100);
        brawlers.push_back(b);
        return brawlers.back();
    }
    /// Everybody fights everybody, as the match controller sets it up.
    void RegisterAll(float rangeDelta = -1) {
        std::vector<CharacterInformation*> all;
        for (auto& b : brawlers) all.push_back(b.info);
        for (auto& b : brawlers) {
            b.ai->RegisterEnemies(all);
            if (rangeDelta >= 0) b.ai->rangeDelta = rangeDelta;
        }
    }
    Weapon* DropWeapon(const Vec3& at, const std::string& kind = "weapons/pistol") {
        GameObject* g = scene->Instantiate(Content::GetTemplate(kind), at, Quat::Euler(0, 90, 0));
        return g->GetComponent<Weapon>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(kAiFrame);
    }
};

}  // namespace lb::test

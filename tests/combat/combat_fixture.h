// Small worlds for the combat rules: stickman hubs without a ragdoll, single
// body parts, weapons and projectiles built from inline templates, and contacts
// written by hand where a rule is about one contact rather than about physics.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "body/character_information.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/character_part.h"
#include "control/aim_helper.h"
#include "control/controller.h"
#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"
#include "progress/daily_mission_controller.h"

namespace lb::test {

constexpr float kFrame = 1.0f / 60.0f;

/// Remembers every mission report.
class RecordingMissions : public DailyMissionController {
public:
    std::vector<std::pair<MissionType, float>> reports;
    void AddMissionProgress(MissionType kind, float amount) override { reports.emplace_back(kind, amount); }
    float Total(MissionType kind) const {
        float t = 0;
        for (auto& [k, a] : reports)
            if (k == kind) t += a;
        return t;
    }
};

/// A stickman reduced to what the damage rules touch: the hub, health and fighting on one
/// root, and body parts added on demand.
struct Hub {
    GameObject* root = nullptr;
    CharacterInformation* info = nullptr;
    CharacterHealth* health = nullptr;
    CharacterFighting* fighting = nullptr;

    /// Alive with `hp`, past the spawn grace and the damage interval.
    void Ready(float hp = 100) {
        health->Respawn(hp);
        health->sinceSpawn = 1;
        health->sinceDamage = 1;
    }
    /// A body part below the root: a small sphere with its own body.
    CharacterPart* AddPart(const std::string& name, const Vec3& position, bool head = false) {
        GameObject* g = root->scene().CreateObject(name, root);
        g->SetLayer(root->layer());
        g->transform().SetPosition(position);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        g->AddComponent<SphereCollider>()->radius = 0.15f;
        auto* part = g->AddComponent<CharacterPart>();
        part->isHead = head;
        part->health = health;
        part->fighting = fighting;
        part->rig = rb;
        return part;
    }
};

inline Hub MakeHub(Scene& scene, const std::string& name, int layer = 9) {
    Hub h;
    h.root = scene.CreateObject(name);
    h.root->SetLayer(layer);
    h.info = h.root->AddComponent<CharacterInformation>();
    h.health = h.root->AddComponent<CharacterHealth>();
    h.fighting = h.root->AddComponent<CharacterFighting>();
    h.health->info = h.info;
    h.health->fighting = h.fighting;
    h.fighting->info = h.info;
    h.info->characterHealth = h.health;
    return h;
}

/// A match controller that is never part of a scene: just enough for "is this the player"
/// and the mission reports.
struct DetachedGame {
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<Controller> controller = std::make_unique<Controller>();
    std::unique_ptr<RecordingMissions> missions = std::make_unique<RecordingMissions>();

    Scene* scene;

    DetachedGame(Scene& world, CharacterInformation* player) : scene(&world) {
        controller->info = player;
        game->playerController = controller.get();
        game->dailyMission = missions.get();
        Game::SetInstance(*scene, game.get());
    }
    ~DetachedGame() { Game::SetInstance(*scene, nullptr); }
};

/// A scene with physics and the game's layer matrix.
struct World {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(5);
    PhysicsWorld* physics = nullptr;

    World() {
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());  // the sound setting is read from it
        physics = scene->AddSystem(std::make_unique<PhysicsWorld>());
        physics->SetLayers(LayerMatrix::FromContent("physics/layers"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(kFrame);
    }
    GameObject* Build(const nlohmann::json& node, const Vec3& at = {}, const Quat& rotation = {}) {
        return scene->Instantiate(Template("test/inline", node), at, rotation);
    }
    /// Static scenery: a box with no body.
    GameObject* Wall(const Vec3& at, const Vec3& size, const std::string& tag = "", const std::string& name = "Wall") {
        GameObject* g = scene->CreateObject(name);
        g->tag = tag;
        g->transform().SetPosition(at);
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }
};

/// A contact as the physics layer reports it to the object that is touched.
inline Collision Touch(GameObject* other, const Vec3& relativeVelocity = {}) {
    Collision c;
    c.gameObject = other;
    c.rigidbody = other ? other->GetComponent<Rigidbody>() : nullptr;
    c.collider = other ? other->GetComponent<Collider>() : nullptr;
    c.relativeVelocity = relativeVelocity;
    c.contacts.push_back({other ? other->transform().Position() : Vec3{}, Vec3::Up(), 0});
    return c;
}

}  // namespace lb::test

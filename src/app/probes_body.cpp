// Headless measurements of the stickman body: standing, running, jumping, wall
// jumping and getting up, each on a flat floor with nothing else in the way.
// The seed moves the spawn point and shapes the small shove each run starts
// with (and the knock-down), so five seeds are five different starts.
// `brawl` instead plays whole autoplay matches and watches how upright the
// fighters stay.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_runner.h"
#include "app/options.h"
#include "app/probe.h"
#include "body/character_information.h"
#include "body/character_movement.h"
#include "body/character_step.h"
#include "combat/character_health.h"
#include "control/controller.h"
#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"

namespace lb {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kProbeHealth = 150;
constexpr int kStickmanLayer = 9;
/// Root height at spawn, as on the maps' spawn points: the template's soles sit 1.15 below its
/// origin, so the stickman drops the last few centimetres onto the floor.
constexpr float kSpawnHeight = 1.2f;
constexpr float kSpawnAir = 0.05f;
/// Upright: the head at least this share of its standing height above the floor.
constexpr float kUprightShare = 0.75f;
/// Knocked down: the head below this share of its standing height.
constexpr float kDownShare = 0.5f;

/// Calls a function in every physics step, the way a controller drives the body.
class ProbeDriver : public Component {
public:
    LB_COMPONENT(ProbeDriver)
    std::function<void()> step;
    void FixedUpdate() override {
        if (step) step();
    }
};

struct Rig {
    std::unique_ptr<Scene> scene;
    CharacterInformation* info = nullptr;
    ProbeDriver* driver = nullptr;
    float standHead = 0;  ///< the head's height above the floor in the template pose
    bool finite = true;

    void Frame() {
        scene->Frame(kFrame);
        for (auto& r : info->rigidbodies) {
            Rigidbody* rb = r.Get();
            if (!rb) continue;
            if (!rb->Position().IsFinite() || !rb->Velocity().IsFinite()) finite = false;
        }
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) Frame();
    }
    float HeadHeight() const { return info->headTransform->transform().Position().y; }
    bool Upright() const { return HeadHeight() >= kUprightShare * standHead; }
    float MaxAbsX() const {
        float m = 0;
        for (auto& r : info->rigidbodies)
            if (Rigidbody* rb = r.Get()) m = std::max(m, std::fabs(rb->Position().x));
        return m;
    }
    /// A body part by name, wherever the template nests it.
    Rigidbody* Part(const char* name) const {
        for (Rigidbody* rb : info->gameObject()->GetComponentsInChildren<Rigidbody>(true))
            if (rb->gameObject()->name == name) return rb;
        return nullptr;
    }
};

nlohmann::json ArenaJson(bool wall, float wallZ) {
    nlohmann::json floor = {{"name", "Floor"}, {"tag", "Ground"}, {"position", {0, -1, 0}},
                            {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 80}}}}}};
    nlohmann::json arena = {{"name", "ProbeArena"}, {"children", {floor}}};
    if (wall)
        arena["children"].push_back({{"name", "Wall"}, {"tag", "Ground"}, {"position", {0, 3, wallZ}},
                                     {"components", {{{"type", "BoxCollider"}, {"size", {4, 8, 1}}}}}});
    return arena;
}

/// A floor with its top at y = 0 (and a wall), one stickman at z, respawned and released.
Rig MakeRig(uint32_t seed, float z, bool wall = false, float wallZ = 0) {
    Rig rig;
    rig.scene = std::make_unique<Scene>(seed);
    auto* world = rig.scene->AddSystem(std::make_unique<PhysicsWorld>());
    // One stickman's parts never touch each other; the game sets the same per slot layer.
    world->Layers().Set(kStickmanLayer, kStickmanLayer, false);
    Template arena("probe/arena", ArenaJson(wall, wallZ));
    rig.scene->Instantiate(arena);

    const Template& stickman = Content::GetTemplate("stickman");
    GameObject* root = rig.scene->Instantiate(stickman, {0, kSpawnHeight, z});
    rig.info = root->GetComponent<CharacterInformation>();
    rig.standHead = rig.HeadHeight() - kSpawnAir;
    rig.info->SetOutFit(OutfitData{});
    rig.info->characterHealth->Respawn(kProbeHealth);
    rig.info->DeFreeze();
    rig.driver = root->AddComponent<ProbeDriver>();
    return rig;
}

/// A small sideways shove on the upper body, drawn from the scene's random source.
void Shove(Rig& rig, float strength) {
    float dz = rig.scene->random.Range(-strength, strength);
    for (const char* n : {"Chest", "Head"})
        if (Rigidbody* rb = rig.Part(n)) rb->AddForce({0, 0, dz}, ForceMode::VelocityChange);
}

/// The player's jump request: ground jump with a short grace, wall jump after touching a wall
/// since leaving the ground, one air jump.
/// The player's jump request, as the controls make it.
bool PlayerJump(CharacterInformation& h) { return h.isAlive && RequestJump(h, h.characterMovement, false); }

/// What each measurement must reach; printed with it, so a tuning change shows what it must keep.
nlohmann::json Targets(const std::string& name) {
    static const nlohmann::json t = {
        {"stand", {{"upright", ">= 0.98"}, {"max_abs_x", "<= 0.01"}, {"finite", "true"}}},
        {"run", {{"speed", "4 .. 9"}, {"upright", ">= 0.9"}, {"finite", "true"}}},
        {"jump", {{"rise", ">= 1.5"}, {"air_rise", ">= 1.0"}, {"finite", "true"}}},
        {"walljump", {{"away_speed", ">= 2"}, {"finite", "true"}}},
        {"recover", {{"seconds", "<= 2.5"}, {"knocked_flat", "true"}, {"finite", "true"}}},
        {"brawl", {{"upright", ">= 0.8"}, {"airborne", "<= 0.35"}, {"finite", "true"}}},
    };
    return t.value(name, nlohmann::json::object());
}

nlohmann::json Result(const char* name, uint32_t seed) {
    return {{"probe", name}, {"seed", seed}, {"targets", Targets(name)}};
}

nlohmann::json ProbeStand(uint32_t seed) {
    Rig rig = MakeRig(seed, Random(seed).Range(-2.0f, 2.0f));
    Shove(rig, 0.6f);
    int frames = 0, upright = 0;
    float maxX = 0;
    for (int i = 0; i < 30 * 60; ++i) {
        rig.Frame();
        ++frames;
        if (rig.Upright()) ++upright;
        maxX = std::max(maxX, rig.MaxAbsX());
    }
    auto out = Result("stand", seed);
    out["upright"] = static_cast<double>(upright) / frames;
    out["max_abs_x"] = maxX;
    out["finite"] = rig.finite;
    return out;
}

nlohmann::json ProbeRun(uint32_t seed) {
    Rig rig = MakeRig(seed, Random(seed).Range(4.0f, 8.0f));
    Shove(rig, 0.4f);
    rig.Run(1.0f);
    auto* step = rig.info->gameObject()->GetComponent<CharacterStep>();
    CharacterMovement* move = rig.info->characterMovement;
    rig.driver->step = [step, move] {
        step->PlayRunAnimation();
        move->Move(-1);
    };
    int frames = 0, upright = 0, sampled = 0;
    double speed = 0;
    float turned = -1;  // until the hip faces the run (-z)
    for (int i = 0; i < 5 * 60; ++i) {
        rig.Frame();
        ++frames;
        if (rig.Upright()) ++upright;
        if (turned < 0 && rig.info->mainRig->transform().Forward().z < -0.9f) turned = (i + 1) * kFrame;
        if (i >= 2 * 60) {
            speed += std::fabs(rig.info->mainRig->Velocity().z);
            ++sampled;
        }
    }
    auto out = Result("run", seed);
    out["speed"] = speed / sampled;
    out["turn_seconds"] = turned;
    out["upright"] = static_cast<double>(upright) / frames;
    out["finite"] = rig.finite;
    return out;
}

/// Average height of the main body over a short still stand.
float StandingHeight(Rig& rig, float seconds) {
    double sum = 0;
    int n = 0;
    for (int i = 0, m = static_cast<int>(seconds * 60); i < m; ++i) {
        rig.Frame();
        sum += rig.info->mainRig->Position().y;
        ++n;
    }
    return static_cast<float>(sum / n);
}

nlohmann::json ProbeJump(uint32_t seed) {
    Rig rig = MakeRig(seed, Random(seed).Range(-2.0f, 2.0f));
    Shove(rig, 0.3f);
    rig.Run(1.5f);
    float base = StandingHeight(rig, 0.5f);
    bool first = PlayerJump(*rig.info);
    float peak1 = base, peak2 = -1e9f;
    bool air = false, airOk = false;
    for (int i = 0; i < 3 * 60; ++i) {
        rig.Frame();
        float y = rig.info->mainRig->Position().y;
        if (!air) {
            peak1 = std::max(peak1, y);
            // At the top of the first jump: the air jump.
            if (i > 3 && rig.info->mainRig->Velocity().y <= 0) {
                airOk = PlayerJump(*rig.info);
                air = true;
            }
        } else {
            peak2 = std::max(peak2, y);
        }
    }
    auto out = Result("jump", seed);
    out["rise"] = peak1 - base;
    out["air_rise"] = peak2 - peak1;
    out["jumped"] = first && airOk;
    out["finite"] = rig.finite;
    return out;
}

nlohmann::json ProbeWallJump(uint32_t seed) {
    const float wallZ = -4.0f;  // wall face at z = -3.5
    Rig rig = MakeRig(seed, Random(seed).Range(-1.0f, 1.0f), true, wallZ);
    auto* step = rig.info->gameObject()->GetComponent<CharacterStep>();
    CharacterMovement* move = rig.info->characterMovement;
    bool push = true;
    rig.driver->step = [step, move, &push] {
        if (push) {
            step->PlayRunAnimation();
            move->Move(-1);
        } else {
            step->StopRunAnimation();
        }
    };
    rig.Run(2.5f);  // run into the wall
    bool ground = PlayerJump(*rig.info);
    bool wallJump = false;
    float away = 0;
    for (int i = 0; i < 90 && !wallJump; ++i) {
        rig.Frame();
        CharacterInformation& h = *rig.info;
        // Touched the wall since leaving the ground: jump off it.
        if (i > 6 && h.sinceWall < h.sinceGrounded && h.wallNormal != Vec3::Zero()) {
            push = false;
            wallJump = PlayerJump(h);
            rig.Frame();
            away = rig.info->mainRig->Velocity().z;  // the wall lies towards -z
        }
    }
    rig.Run(1.0f);
    auto out = Result("walljump", seed);
    out["away_speed"] = away;
    out["jumped"] = ground && wallJump;
    out["finite"] = rig.finite;
    return out;
}

nlohmann::json ProbeRecover(uint32_t seed) {
    Rig rig = MakeRig(seed, Random(seed).Range(-2.0f, 2.0f));
    rig.Run(2.0f);
    // A trip: the upper body thrown one way, the legs swept the other.
    float dir = rig.scene->random.Range(0, 2) == 0 ? 1.0f : -1.0f;
    float hit = rig.scene->random.Range(16.0f, 20.0f);
    for (const char* n : {"Head", "Chest", "Torso"})
        if (Rigidbody* rb = rig.Part(n)) rb->AddForce({0, 1.5f, dir * hit}, ForceMode::VelocityChange);
    for (const char* n : {"FootL", "FootR", "LowerLegL", "LowerLegR"})
        if (Rigidbody* rb = rig.Part(n)) rb->AddForce({0, 0, -dir * hit * 0.8f}, ForceMode::VelocityChange);
    float lowest = 1e9f, seconds = -1;
    bool down = false;
    for (int i = 0; i < 8 * 60; ++i) {
        rig.Frame();
        float head = rig.HeadHeight();
        lowest = std::min(lowest, head);
        if (head < kDownShare * rig.standHead) down = true;
        if (down && rig.Upright()) {
            seconds = (i + 1) * kFrame;
            break;
        }
    }
    auto out = Result("recover", seed);
    out["seconds"] = seconds;
    out["knocked_flat"] = down;
    out["lowest_head"] = lowest;
    out["finite"] = rig.finite;
    return out;
}

/// How far the head sits above the main body in the template pose.
float StandingHeadOverHip() {
    Scene scene(0);
    scene.AddSystem(std::make_unique<PhysicsWorld>());
    GameObject* root = scene.Instantiate(Content::GetTemplate("stickman"), {0, 0, 0});
    auto* info = root->GetComponent<CharacterInformation>();
    return info->headTransform->transform().Position().y - info->mainRig->Position().y;
}

/// Autoplay matches (the player's stickman driven by the computer too), watched for a stretch of
/// fight time: game time in which at least one fighter is alive and not frozen. Only such
/// fighters are counted; the countdown, the freeze power-up and the dead are left out.
/// Upright: the head at least 75 % of the template's head-over-hip height above the main body.
/// Measured against the hip rather than the floor, so it holds on every platform and in the air:
/// a jump taken standing stays upright, lying (about 0), head down (negative) and a deep
/// jackknife do not. A down spell runs over consecutive not-upright frames; death or freezing
/// ends it. `airborne` is the share of counted frames not grounded, `upright_airborne` the
/// upright share among those, `airborne_jumped` the share of airborne frames within 1.5 s of a
/// jump (the rest are knocks, falls and standing on things that are not ground).
nlohmann::json ProbeBrawl(uint32_t seed) {
    constexpr double kFightSeconds = 90;
    constexpr double kGiveUpSeconds = 600;
    constexpr float kJumpedSeconds = 1.5f;  ///< airborne this soon after a jump counts as jumping
    const float standOffset = StandingHeadOverHip();
    long samples = 0, upright = 0, airborne = 0, airUpright = 0, airJumped = 0;
    double fight = 0, longestDown = 0;
    bool finite = true;
    {
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.seed = seed;
        Scene scene(seed);
        // A fresh store each run, so saved progress does not change the fights.
        Prefs::Use(scene, KeyValueStore::OpenInMemory());
        BuildGameScene(scene, o);
        std::map<CharacterInformation*, double> down;  ///< current down spell of each fighter
        while (fight < kFightSeconds && scene.time.time < kGiveUpSeconds) {
            scene.Frame(kFrame);
            const float dt = scene.time.frameDeltaTime;
            Game* game = Game::instance(scene);
            if (!game || game->InMenu() || dt <= 0) continue;
            std::map<CharacterInformation*, double> still;
            bool anyFighting = false;
            for (CharacterInformation* h : game->LivePlayers()) {
                for (auto& r : h->rigidbodies)
                    if (Rigidbody* rb = r.Get(); rb && (!rb->Position().IsFinite() || !rb->Velocity().IsFinite()))
                        finite = false;
                if (!h->isAlive || h->freeze || h->isFallen <= 0) continue;
                anyFighting = true;
                float over = h->headTransform->transform().Position().y - h->mainRig->Position().y;
                bool up = over >= kUprightShare * standOffset;
                ++samples;
                if (up) ++upright;
                if (!h->isGrounded) {
                    ++airborne;
                    if (h->sinceJumped < kJumpedSeconds) ++airJumped;
                    if (up) ++airUpright;
                }
                if (up) continue;
                auto it = down.find(h);
                double spell = (it != down.end() ? it->second : 0.0) + dt;
                still[h] = spell;
                longestDown = std::max(longestDown, spell);
            }
            if (anyFighting) fight += dt;
            down = std::move(still);
        }
    }
    auto out = Result("brawl", seed);
    out["fight_seconds"] = fight;
    out["upright"] = samples ? static_cast<double>(upright) / samples : 0.0;
    out["airborne"] = samples ? static_cast<double>(airborne) / samples : 0.0;
    out["upright_airborne"] = airborne ? static_cast<double>(airUpright) / airborne : 0.0;
    out["airborne_jumped"] = airborne ? static_cast<double>(airJumped) / airborne : 0.0;
    out["longest_down_seconds"] = longestDown;
    out["finite"] = finite;
    return out;
}

const ProbeRegistration kStand("stand", ProbeStand);
const ProbeRegistration kRun("run", ProbeRun);
const ProbeRegistration kJump("jump", ProbeJump);
const ProbeRegistration kWallJump("walljump", ProbeWallJump);
const ProbeRegistration kRecover("recover", ProbeRecover);
const ProbeRegistration kBrawl("brawl", ProbeBrawl);

}  // namespace
}  // namespace lb

// Cost of one physics step of four stickmen in an arena with every body
// behaviour, standing and running, through the game's physics layer; and the
// same bodies and joints replayed in a bare Bullet world (bare_bullet.h), so the
// layer's and the behaviours' share shows as a ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bare_bullet.h"
#include "body/character_information.h"
#include "body/character_movement.h"
#include "body/character_step.h"
#include "combat/character_health.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

using namespace lb;

namespace {

using bare::kStep;
constexpr int kStickmen = 4;
constexpr float kSpawnHeight = 1.2f;
constexpr float kSpawnZ[kStickmen] = {-6, -2, 2, 6};

// ---------------------------------------------------------------- our layer

class RunDriver : public Component {
public:
    LB_COMPONENT(RunDriver)
    CharacterInformation* info = nullptr;
    CharacterStep* step = nullptr;
    float direction = -1;
    void FixedUpdate() override {
        // Back and forth across the middle of the arena.
        float z = info->mainRig->Position().z;
        if (z < -8) direction = 1;
        if (z > 8) direction = -1;
        step->PlayRunAnimation();
        info->characterMovement->Move(direction);
    }
};

struct LayerArena {
    Scene scene{1};
    std::vector<CharacterInformation*> men;

    explicit LayerArena(bool running) {
        auto* world = scene.AddSystem(std::make_unique<PhysicsWorld>());
        nlohmann::json floor = {{"name", "Floor"}, {"tag", "Ground"}, {"position", {0, -1, 0}},
                                {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 26}}}}}};
        scene.Instantiate(Template("bench/arena", {{"name", "Arena"}, {"children", {floor}}}));
        for (int i = 0; i < kStickmen; ++i) {
            GameObject* root = scene.Instantiate(Content::GetTemplate("stickman"), {0, kSpawnHeight, kSpawnZ[i]});
            int layer = 9 + i;
            world->Layers().Set(layer, layer, false);
            root->SetLayerInTree(layer);
            auto* info = root->GetComponent<CharacterInformation>();
            info->SetOutFit(OutfitData{});
            info->characterHealth->Respawn(150);
            info->DeFreeze();
            if (running) {
                auto* d = root->AddComponent<RunDriver>();
                d->info = info;
                d->step = root->GetComponent<CharacterStep>();
                d->direction = i % 2 ? 1.0f : -1.0f;
            }
            men.push_back(info);
        }
        for (int i = 0; i < 120; ++i) scene.Frame(kStep);  // settle (and get going)
    }
};

void BM_LayerStanding(benchmark::State& state) {
    LayerArena arena(false);
    for (auto _ : state) arena.scene.Frame(kStep);
    state.SetLabel("4 stickmen, one frame = one physics step");
}
BENCHMARK(BM_LayerStanding)->Unit(benchmark::kMicrosecond);

void BM_LayerRunning(benchmark::State& state) {
    LayerArena arena(true);
    for (auto _ : state) arena.scene.Frame(kStep);
    state.SetLabel("4 stickmen, one frame = one physics step");
}
BENCHMARK(BM_LayerRunning)->Unit(benchmark::kMicrosecond);

/// One stickman built from its template and taken down again, as each restart of a match
/// does four times: its share of the frame it happens in.
void BM_SpawnStickman(benchmark::State& state) {
    LayerArena arena(false);
    const Template& stickman = Content::GetTemplate("stickman");
    for (auto _ : state) {
        GameObject* root = arena.scene.Instantiate(stickman, {0, kSpawnHeight, 0});
        arena.scene.DestroyImmediate(root);
    }
    state.SetLabel("instantiate + destroy");
}
BENCHMARK(BM_SpawnStickman)->Unit(benchmark::kMicrosecond);

/// Ten seconds of the arena standing or running, recorded for the bare replay.
bare::Recording RecordArena(bool running) {
    LayerArena arena(running);
    return bare::Record(arena.scene, [&] {
        std::vector<GameObject*> roots;
        for (CharacterInformation* m : arena.men) roots.push_back(m->gameObject());
        return roots;
    }, 600);
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetLevel(LogLevel::Warning);
    return bare::RunWithRatios(argc, argv,
                               {{"BM_BareBulletStanding", [] { return RecordArena(false); }, {"BM_LayerStanding"}},
                                {"BM_BareBulletRunning", [] { return RecordArena(true); }, {"BM_LayerRunning"}}});
}

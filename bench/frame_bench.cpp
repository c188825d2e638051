// Frame time of a match scene drawn at 1280x720: arena blocks, backdrop, four
// stickmen, particles, damage numbers and the control overlay.
//
//   xvfb-run -s "-screen 0 1280x720x24" env SDL_RENDER_DRIVER=software ./bench_frame_bench
//
// BM_MatchFrame needs a display (it skips without one); BM_MatchDrawList and
// BM_MatchFrameOffscreen run anywhere. LB_FRAME_SHOT=file.png saves one frame of the
// windowed scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "combat/show_damage.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/assets.h"
#include "platform/render/backdrop.h"
#include "platform/render/backend.h"
#include "platform/render/components.h"
#include "platform/render/draw_list.h"
#include "platform/render/scenery.h"
#include "platform/render/world_drawer.h"
#include "platform/ui/front_end.h"
#include "platform/ui/ui_system.h"

namespace lb {
namespace {

struct Figure {
    GameObject* root = nullptr;
    std::vector<LineRenderer*> lines;
    GameObject* head = nullptr;
    float phase = 0;
};

/// A stickman of lines in a running pose; the real body template is not needed to cost its drawing.
Figure MakeFigure(Scene& scene, Vec3 at, Color c, float phase) {
    Figure f;
    f.phase = phase;
    f.root = scene.CreateObject("Figure");
    f.root->transform().SetPosition(at);
    for (int i = 0; i < 5; ++i) {
        GameObject* g = scene.CreateObject("Line", f.root);
        auto* l = g->AddComponent<LineRenderer>();
        l->SetColor(c);
        l->startWidth = l->endWidth = 0.3f;
        l->outlineWidth = 0.06f;
        l->sortingOrder = 1;
        f.lines.push_back(l);
    }
    f.head = scene.CreateObject("Head", f.root);
    auto* h = f.head->AddComponent<SpriteRenderer>();
    h->sprite = "head";
    h->color = c;
    h->size = {0.78f, 0.78f};
    h->sortingOrder = 1;
    return f;
}

void Pose(Figure& f, float t) {
    const Vec3 o = f.root->transform().Position();
    const float s = std::sin(t * 7 + f.phase), k = std::cos(t * 7 + f.phase);
    auto P = [&](float z, float y) { return Vec3{0, o.y + y, o.z + z}; };
    Vec3 hip = P(0, 1.05f), neck = P(0.05f, 2.0f);
    f.lines[0]->points = {hip, P(0.02f, 1.5f), neck};
    f.lines[1]->points = {hip, P(0.3f * s, 0.55f), P(0.45f * s - 0.1f, 0.02f)};
    f.lines[2]->points = {hip, P(-0.3f * s, 0.55f), P(-0.45f * s + 0.1f, 0.02f)};
    f.lines[3]->points = {neck, P(0.35f * k + 0.1f, 1.55f), P(0.55f * k + 0.25f, 1.25f)};
    f.lines[4]->points = {neck, P(-0.35f * k - 0.1f, 1.55f), P(-0.55f * k - 0.2f, 1.3f)};
    f.head->transform().SetPosition(P(0.08f, 2.42f));
}

struct MatchScene {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(7);
    std::vector<Figure> figures;
    std::vector<ParticleEmitter*> effects;
    ShowDamage* damage = nullptr;
    float t = 0;

    void Build() {
        Scene& s = *scene;
        s.AddSystem(std::make_unique<PhysicsWorld>());
        UISystem::Install(s);
        BlockRenderer::SetBoxSource([](const GameObject& g, Vec3& c, Vec3& size) {
            if (auto* b = g.GetComponent<BoxCollider>()) {
                c = b->center;
                size = b->size;
                return true;
            }
            return false;
        });
        s.CreateObject("Backdrop")->AddComponent<Backdrop>()->picture = "bg_9";
        s.Instantiate(Content::GetTemplate("camera/game_camera"));
        s.Instantiate(Content::GetTemplate("maps/dojo"));
        const Color colors[4] = {Color::Bytes(72, 190, 255), Color::Bytes(255, 92, 92), Color::Bytes(255, 186, 60),
                                 Color::Bytes(186, 110, 255)};
        const float zs[4] = {6.5f, 2.0f, -3.0f, -9.0f};
        for (int i = 0; i < 4; ++i) figures.push_back(MakeFigure(s, {0, i == 3 ? 3.0f : 0.0f, zs[i]}, colors[i], i * 1.7f));
        for (int i = 0; i < 3; ++i) {
            auto* e = s.CreateObject("Sparks")->AddComponent<ParticleEmitter>();
            e->sprite = "spark";
            e->startColor = colors[i];
            e->startSize = 0.35f;
            e->burstCount = 14;
            e->minSpeed = 3;
            e->maxSpeed = 7;
            effects.push_back(e);
        }
        s.Instantiate(Content::GetTemplate("ui/control_overlay"));
        damage = s.Instantiate(Content::GetTemplate("ui/damage_display"))->GetComponent<ShowDamage>();
        s.RunFrames(2);
    }

    /// Game-side work of one frame: poses, a burst now and then, a damage number now and then.
    void Animate(float dt) {
        t += dt;
        for (Figure& f : figures) Pose(f, t);
        int frame = static_cast<int>(t * 60);
        if (frame % 20 == 0) {
            ParticleEmitter* e = effects[static_cast<size_t>(frame / 20) % effects.size()];
            const Figure& f = figures[static_cast<size_t>(frame / 20) % figures.size()];
            e->transform().SetPosition(f.root->transform().Position() + Vec3{0, 1.8f, 0});
            e->Play();
        }
        if (frame % 15 == 0 && damage) {
            const Figure& f = figures[static_cast<size_t>(frame / 15) % figures.size()];
            damage->OnTakeDamage(8.5f + (frame % 4) * 4.0f, frame % 45 == 0, f.head->transform().Position());
        }
    }
};

void BM_MatchFrame(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    FrontEndOptions opt;
    opt.vsync = false;
    opt.fixedStep = true;
    auto fe = FrontEnd::Create(opt);
    if (!fe) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    MatchScene m;
    fe->Init(*m.scene);
    m.Build();
    for (int i = 0; i < 30; ++i) {
        m.Animate(1 / 60.0f);
        fe->RunFrame(*m.scene);
    }
    if (const char* shot = std::getenv("LB_FRAME_SHOT")) fe->SaveScreenshot(shot);
    double build = 0, render = 0;
    size_t tris = 0;
    int calls = 0;
    for (auto _ : state) {
        m.Animate(1 / 60.0f);
        fe->RunFrame(*m.scene);
        build += fe->LastFrame().buildMs;
        render += fe->LastFrame().renderMs;
        tris = fe->LastFrame().triangles;
        calls = fe->LastFrame().drawCalls;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["scene_ms"] = build / n;
    state.counters["render_ms"] = render / n;
    state.counters["triangles"] = static_cast<double>(tris);
    state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_MatchFrameOffscreen(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    FrontEndOptions opt;
    opt.headless = true;
    opt.screenshotPath = "unused";  // asks for the offscreen renderer
    opt.screenshotAt = 1e9f;
    auto fe = FrontEnd::Create(opt);
    if (!fe) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    MatchScene m;
    fe->Init(*m.scene);
    m.Build();
    for (auto _ : state) {
        m.Animate(1 / 60.0f);
        fe->RunFrame(*m.scene);
    }
}
BENCHMARK(BM_MatchFrameOffscreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MatchDrawList(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    MatchScene m;
    m.Build();
    Assets::Atlas();
    DrawList list;
    UISystem* ui = UISystem::Of(*m.scene);
    for (auto _ : state) {
        m.Animate(1 / 60.0f);
        m.scene->Frame(1 / 60.0f);
        list.Clear();
        WorldDrawer::DrawBackdrop(*m.scene, 1280, 720, list);
        WorldDrawer::DrawWorld(*m.scene, nullptr, 1280, 720, list);
        ui->Draw(list, false);
        benchmark::DoNotOptimize(list.TriangleCount());
    }
    state.counters["triangles"] = static_cast<double>(list.TriangleCount());
}
BENCHMARK(BM_MatchDrawList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lb

BENCHMARK_MAIN();

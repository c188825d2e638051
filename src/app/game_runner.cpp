#include "app/game_runner.h"

#include <iostream>

#include "app/autostart.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"

namespace lb {

void BuildGameScene(Scene& scene, const Options& o) {
    auto* physics = scene.AddSystem(std::make_unique<PhysicsWorld>());
    physics->SetLayers(LayerMatrix::FromContent("physics/layers"));
    auto* report = scene.AddSystem(std::make_unique<MatchReport>());
    report->keepEvents = false;
    if (o.reportPath == "-") {
        report->listener = [](const nlohmann::json& j) { std::cout << j.dump() << std::endl; };
    } else if (!o.reportPath.empty()) {
        report->OpenFile(o.reportPath);
    }
    if (o.autostart || o.autoplay) scene.AddSystem(std::make_unique<AutoStart>(o.autoplay));
    scene.Instantiate(Content::GetTemplate("scenes/game"));
    if (Game::instance) Game::instance->autoplay = o.autoplay;
}

int RunGame(const Options& o) {
    std::string dir = Prefs::ResolveDataDir(o.dataDir);
    Prefs::SetCurrent(KeyValueStore::Open(dir + "/" + Prefs::kStoreFileName));

    Scene scene(o.seed);
    BuildGameScene(scene, o);
    auto* autostart = scene.GetSystem<AutoStart>();

    // Headless: every frame advances exactly 1/60 s, so a seed replays the same game.
    const float dt = 1.0f / 60.0f;
    for (;;) {
        scene.Frame(dt);
        if (o.seconds >= 0 && scene.time.time + 1e-6 >= o.seconds) break;
        if (o.matches > 0 && autostart && autostart->MatchesFinished() >= o.matches) break;
    }
    return 0;
}

}  // namespace lb

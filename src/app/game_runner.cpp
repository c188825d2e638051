#include "app/game_runner.h"

#include <iostream>

#include "app/autostart.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/audio/audio.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/device/local_date.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"
#include "platform/ui/front_end.h"

namespace lb {

void BuildGameScene(Scene& scene, const Options& o) {
    auto* physics = scene.AddSystem(std::make_unique<PhysicsWorld>());
    physics->SetLayers(LayerMatrix::FromContent("physics/layers"));
    // A real device only with a window; headless runs are silent but still track what plays.
    scene.AddSystem(o.headless ? CreateNullAudio() : CreateSdlAudio());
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

int RunGame(const Options& options) {
    Options o = options;
    std::string dir = Prefs::ResolveDataDir(o.dataDir);
    Prefs::SetCurrent(KeyValueStore::Open(dir + "/" + Prefs::kStoreFileName));
    Device::SetTodayOverride(o.date);

    // The menu screen is not built yet: a windowed game goes straight into a match.
    if (!o.headless) o.autostart = true;

    std::unique_ptr<FrontEnd> frontEnd;
    if (!o.headless || !o.screenshotPath.empty()) {
        FrontEndOptions fo;
        fo.headless = o.headless;
        fo.width = o.windowW;
        fo.height = o.windowH;
        fo.fullscreen = o.fullscreen;
        fo.screenshotPath = o.screenshotPath;
        fo.screenshotAt = o.screenshotAt;
        fo.dataDir = dir;
        // Screenshots and headless runs step exactly 1/60 s per frame, so they are reproducible.
        fo.fixedStep = o.headless || !o.screenshotPath.empty();
        frontEnd = FrontEnd::Create(fo);
        if (!frontEnd) {
            std::cerr << "linebrawl: no window could be opened (no display?); try --headless\n";
            return 1;
        }
    }

    Scene scene(o.seed);
    if (frontEnd) frontEnd->Init(scene);
    BuildGameScene(scene, o);
    auto* autostart = scene.GetSystem<AutoStart>();
    auto done = [&] {
        if (o.seconds >= 0 && scene.time.time + 1e-6 >= o.seconds) return true;
        return o.matches > 0 && autostart && autostart->MatchesFinished() >= o.matches;
    };

    auto* report = scene.GetSystem<MatchReport>();
    if (frontEnd) {
        while (frontEnd->RunFrame(scene))
            if (done()) break;
        if (report) report->EmitSummary(scene);
        return frontEnd->ScreenshotFailed() ? 1 : 0;
    }
    // Headless: every frame advances exactly 1/60 s, so a seed replays the same game.
    const float dt = 1.0f / 60.0f;
    do {
        scene.Frame(dt);
    } while (!done());
    if (report) report->EmitSummary(scene);
    return 0;
}

}  // namespace lb

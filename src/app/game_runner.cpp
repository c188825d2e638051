/*
 * Plays one game from parsed options to exit status. RunGame checks its script and the content,
 * opens a front end if anything must be drawn, and then fills a Scene in a fixed order: saved
 * data, date, ad and device services, the game scene, and last the script driver. From there one
 * loop advances the scene frame by frame until the front end, the script, the time limit or the
 * match count says stop. The report summary is written after the loop and before the caller's
 * finished callback sees the scene.
 */
#include "app/game_runner.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/ad_demo.h"
#include "app/autostart.h"
#include "app/script_driver.h"
#include "control/opponent_difficulty.h"
#include "match/game.h"
#include "match/match_report.h"
#include "match/versus_match.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/audio/audio.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/device/local_date.h"
#include "platform/device/desktop_device.h"
#include "platform/physics/physics.h"
#include "platform/render/assets.h"
#include "platform/render/components.h"
#include "platform/store/prefs.h"
#include "platform/ui/front_end.h"
#include "platform/ui/ui_system.h"
#include "services/ad_settings.h"
#include "services/game_untils.h"

namespace lb {

void BuildGameScene(Scene& scene, const Options& o, const ReportLines& reportLines) {
    auto* physics = scene.AddSystem(std::make_unique<PhysicsWorld>());
    physics->SetLayers(LayerMatrix::FromContent("physics/layers"));
    // A real device only with a window; headless runs are silent but still track what plays.
    scene.AddSystem(o.headless ? CreateNullAudio() : CreateSdlAudio());
    if (auto d = DifficultyFromName(o.difficulty)) scene.AddSystem(std::make_unique<DifficultyOverride>(*d));
    auto* report = scene.AddSystem(std::make_unique<MatchReport>());
    report->keepEvents = false;
    // A listener passed in comes before --report, so a caller that collects the lines gets them
    // and no file is opened.
    if (reportLines) {
        report->listener = reportLines;
    } else if (o.reportPath == "-") {
        // std::endl flushes after each line, so a reader on a pipe sees events as they happen.
        report->listener = [](const nlohmann::json& j) { std::cout << j.dump() << std::endl; };
    } else if (!o.reportPath.empty()) {
        report->OpenFile(o.reportPath);
    }
    // A script presses the buttons itself; --autoplay then only drives the stickman.
    if ((o.autostart || o.autoplay) && o.scriptPath.empty() && o.versus.empty())
        scene.AddSystem(std::make_unique<AutoStart>(o.autoplay));
    // Instantiated after the systems above, so that they are in place when the scene's objects are
    // created.
    scene.Instantiate(Content::GetTemplate(kGameScene));
    if (Game* game = Game::instance(scene)) game->autoplay = o.autoplay;
    // ParseOptions has checked the text already, so no reason is asked for here; the parse is
    // repeated to get the slots, since Options keeps only the string.
    if (VersusSlots slots; !o.versus.empty() && VersusSlots::Parse(o.versus, slots, nullptr))
    {
        auto* versus = scene.CreateObject("Versus")->AddComponent<VersusMatch>();
        // A person at the window chooses Rematch or Menu; unattended runs play on.
        versus->autoRematch = o.headless || o.matches > 0;
        versus->Begin(slots);
    }
}

namespace {
// The script of --script, read and checked before anything starts; exit status 2 on a bad line.
bool LoadScript(const std::string& path, std::vector<ScriptStep>& steps) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "linebrawl: --script: cannot read " << path << '\n';
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    ScriptParse parsed = ParseScript(text.str());
    if (!parsed.error.empty()) {
        std::cerr << "linebrawl: --script " << path << ": " << parsed.error << '\n';
        return false;
    }
    steps = std::move(parsed.steps);
    return true;
}

bool TakesScreenshots(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& s : steps)
        if (s.action == ScriptStep::Action::Screenshot) return true;
    return false;
}
}  // namespace

void InstallDesktopServices(Scene& scene, const Options& o, FrontEnd* frontEnd) {
    AdMode mode = AdMode::House;
    ParseAdMode(o.adsMode, mode);
    // Nobody can press a close button in a headless run: a simulated viewer watches.
    AdViewer viewer = o.headless ? AdViewer::Watch : AdViewer::Person;
    if (!o.adViewer.empty()) ParseAdViewer(o.adViewer, viewer);
    InstallSimulatedAds(scene, mode, viewer);
    auto* device = scene.AddSystem(std::make_unique<DesktopDevice>(scene));
    // The reader draws the scene afresh before it reads the pixels. It keeps a bare pointer to the
    // front end, so the front end must outlive the device that calls it.
    if (frontEnd && frontEnd->HasWindow())
        device->SetScreenReader([frontEnd, &scene](Image& out) {
            frontEnd->Draw(scene);
            return frontEnd->ReadScreen(out);
        });
}

void CheckGameContent() {
    CheckTemplates(kGameScene);
    CheckAdContent();
}

int RunGame(const Options& options, const std::function<void(Scene&)>& finished, const ReportLines& reportLines,
            bool contentChecked) {
    Options o = options;
    std::vector<ScriptStep> script;
    if (!o.scriptPath.empty() && !LoadScript(o.scriptPath, script)) return 2;
    const bool scripted = !o.scriptPath.empty();
    // Headless runs skip the front end unless a picture is wanted, from --screenshot or from a
    // screenshot step in the script; offscreen marks the second case.
    const bool offscreen = o.headless && scripted && TakesScreenshots(script);
    const bool drawn = !o.headless || !o.screenshotPath.empty() || offscreen;
    // A jthread joins when it goes out of scope, so each return below, and an exception too, waits
    // for the painting to end.
    std::jthread paintAhead;
    if (drawn) paintAhead = Assets::PaintAhead();
    // Every template and catalogue entry is read now, so bad content stops the game
    // with one line naming the file and field before a window opens, not mid-match.
    if (!contentChecked) CheckGameContent();
    std::string dir = Prefs::ResolveDataDir(o.dataDir);

    // Declared before the scene, and so destroyed after it: the screen reader and the script
    // driver hold raw pointers to the front end.
    std::unique_ptr<FrontEnd> frontEnd;
    if (drawn) {
        FrontEndOptions fo;
        fo.headless = o.headless;
        fo.offscreen = offscreen;
        fo.width = o.windowW;
        fo.height = o.windowH;
        fo.fullscreen = o.fullscreen;
        fo.renderer = o.renderer == "gpu"   ? RendererChoice::Gpu
                      : o.renderer == "cpu" ? RendererChoice::Cpu
                                            : RendererChoice::Auto;
        fo.screenshotPath = o.screenshotPath;
        // A negative time means not given. With both --at 5 and --at-real 8, the real time wins
        // and the picture is due at 8 real seconds.
        fo.screenshotAt = o.screenshotAtReal >= 0 ? o.screenshotAtReal : o.screenshotAt;
        fo.dataDir = dir;
        fo.screenshotRealTime = o.screenshotAtReal >= 0;
        // Screenshots and headless runs step exactly 1/60 s per frame, so they are reproducible.
        fo.fixedStep = o.headless || !o.screenshotPath.empty() || scripted;
        frontEnd = FrontEnd::Create(fo);
        if (!frontEnd) {
            std::cerr << "linebrawl: no window could be opened (no display?); try --headless\n";
            return 1;
        }
    }

    Scene scene(o.seed);
    Prefs::Use(scene, KeyValueStore::Open(dir + "/" + Prefs::kStoreFileName));
    Device::SetTodayOverride(scene, o.date);
    if (frontEnd) frontEnd->Init(scene);
    // A headless script still needs the toolkit to turn its touches into taps.
    else if (scripted) UISystem::Install(scene);
    InstallDesktopServices(scene, o, frontEnd.get());
    if (!frontEnd) Display::Of(scene).drawn = false;
    BuildGameScene(scene, o, reportLines);
    if (!o.adDemo.empty()) scene.AddSystem(std::make_unique<AdDemo>(o.adDemo));
    ScriptDriver* driver = nullptr;
    if (scripted) {
        driver = scene.AddSystem(std::make_unique<ScriptDriver>(std::move(script)));
        if (frontEnd && frontEnd->Draws())
            driver->screenshot = [fe = frontEnd.get()](const std::string& file) {
                fe->RequestScreenshot(file);
                return true;
            };
        driver->adViewer = [&scene](const std::string& mode) {
            AdViewer v;
            if (GameUntils* ads = GameUntils::Existing(scene); ads && ParseAdViewer(mode, v)) ads->SetAdViewer(v);
        };
    }
    // Either may be null: AutoStart is left out for scripts and versus matches, and VersusMatch is
    // added above only with --versus. done() tests both before use.
    auto* autostart = scene.GetSystem<AutoStart>();
    VersusMatch* versus = scene.FindObjectOfType<VersusMatch>();
    auto done = [&] {
        if (driver && driver->Finished()) return true;
        // The margin absorbs rounding in the summed frame steps: 60 steps of 1/60 s may add up to
        // a hair under 1, and --seconds 1 still stops there. A negative limit means none.
        if (o.seconds >= 0 && scene.time.time + 1e-6 >= o.seconds) return true;
        if (o.matches > 0 && versus && versus->MatchesFinished() >= o.matches) return true;
        return o.matches > 0 && autostart && autostart->MatchesFinished() >= o.matches;
    };
    auto status = [&] {
        // A script's own failure code comes before a failed screenshot, which gives 1.
        if (driver && driver->ExitCode() != 0) return driver->ExitCode();
        return frontEnd && frontEnd->ScreenshotFailed() ? 1 : 0;
    };

    auto* report = scene.GetSystem<MatchReport>();
    if (frontEnd) {
        while (frontEnd->RunFrame(scene))
            if (done()) break;
        if (report) report->EmitSummary(scene);
        if (finished) finished(scene);
        return status();
    }
    // Headless: every frame advances exactly 1/60 s, so a seed replays the same game.
    const float dt = 1.0f / 60.0f;
    // Testing after the frame means that even --seconds 0 plays one frame.
    do {
        scene.Frame(dt);
    } while (!done());
    if (report) report->EmitSummary(scene);
    if (finished) finished(scene);
    return status();
}

}  // namespace lb

/*
 * Turns the command line into one action and an exit status. A first word of prefs, probe or icon
 * goes to that tool; anything else is parsed as game options and ends in the help text, RunGame
 * or, with --jobs, RunJobs. Usage mistakes found here end with status 2 before any game starts,
 * and an exception out of a game run ends with 1.
 */
#include "app/app.h"

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "app/job_runner.h"
#include "app/options.h"
#include "app/probe.h"
#include "app/probe_ads.h"
#include "control/control_bindings.h"
#include "platform/core/content.h"
#include "platform/render/art/app_icon.h"
#include "platform/store/prefs_cli.h"
#include "progress/persisted_keys.h"

namespace lb {

namespace {
int RunProbe(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << "probe: name a scenario:";
        for (auto& n : ProbeNames()) std::cerr << ' ' << n;
        std::cerr << '\n';
        return 2;
    }
    // The game's own parser, so a probe reads --seed (and the ads options) exactly as the game does.
    ParseResult parsed = ParseOptions({args.begin() + 1, args.end()});
    if (!parsed.error.empty()) {
        std::cerr << "probe: " << parsed.error << '\n';
        return 2;
    }
    bool adOptions = false;
    // Options that a probe would ignore are refused by name: given lists the option names typed,
    // so --seed 7 --headless stops at --headless.
    for (const std::string& a : parsed.given) {
        if (a == "--ads" || a == "--ad-viewer") adOptions = true;
        else if (a != "--seed") {
            std::cerr << "probe: option " << a << " does not apply to a probe (only --seed, --ads, --ad-viewer)\n";
            return 2;
        }
    }
    const Options& po = parsed.options;
    // Without --seed a probe uses 1, so two plain runs get the same seed; a game run draws a
    // random one instead.
    const uint32_t seed = po.seedGiven ? po.seed : 1;
    AdMode adsMode = AdMode::House;
    AdViewer adViewer = AdViewer::Watch;
    ParseAdMode(po.adsMode, adsMode);
    if (!po.adViewer.empty()) ParseAdViewer(po.adViewer, adViewer);
    // The lookup also covers ads: fn is not called for it, but the name must be found to get past
    // the check.
    const ProbeFn* fn = FindProbe(args[0]);
    if (!fn) {
        std::cerr << "probe: unknown scenario: " << args[0] << '\n';
        return 2;
    }
    if (adOptions && args[0] != "ads") {
        std::cerr << "probe: --ads and --ad-viewer belong to the ads probe\n";
        return 2;
    }
    try {
        std::cout << (args[0] == "ads" ? RunAdsProbe(seed, adsMode, adViewer) : (*fn)(seed)).dump() << std::endl;
    } catch (const ContentError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "prefs")
        return RunPrefsCommand({args.begin() + 1, args.end()}, std::cout, std::cerr, PersistedKeys());
    if (!args.empty() && args[0] == "probe") return RunProbe({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "icon") {
        if (args.size() != 2) {
            std::cerr << "icon: expected one folder: linebrawl icon DIR\n";
            return 2;
        }
        return WriteAppIcons(args[1]) ? 0 : 1;
    }

    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "linebrawl: " << parsed.error << '\n';
        return 2;
    }
    if (parsed.options.help) {
        std::cout << UsageText();
        // The usage text is already out, so a content error in the control defaults costs only the
        // second part and the status stays 0.
        try {
            std::cout << "\ndefault controls (action, keys, gamepad; the left stick also runs, the right\n"
                         "trigger also attacks; change them in Options > Controls):\n"
                      << ControlBindings::Defaults().Describe();
        } catch (const ContentError& e) {
            std::cerr << "linebrawl: " << e.what() << '\n';
        }
        return 0;
    }
    Options o = parsed.options;
    // Output files are checked before the run, not found unwritable at its end.
    for (const auto& [option, path] : {std::pair<const char*, std::string>{"--report", o.reportPath},
                                       {"--screenshot", o.screenshotPath}}) {
        // An empty path means there is no file to write, and the report's - is standard output;
        // neither can be checked as a file.
        if (path.empty() || path == "-") continue;
        if (std::string why = CheckOutputFile(option, path); !why.empty()) {
            std::cerr << "linebrawl: " << why << '\n';
            return 2;
        }
    }
    // Drawn before the choice below because RunJobs adds the job number to this seed: a draw of
    // 100 gives jobs 0, 1 and 2 the seeds 100, 101 and 102.
    if (!o.seedGiven) o.seed = std::random_device{}();
    try {
        return o.jobs > 0 ? RunJobs(o) : RunGame(o);
    } catch (const ContentError& e) {
        std::cerr << "linebrawl: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "linebrawl: stopped by an error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace lb

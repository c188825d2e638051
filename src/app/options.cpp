/*
 * Parses the game's options and checks them before a run. ParseOptions walks the arguments once,
 * checking values as it reads them, and then tests combinations that can only be judged when all
 * options are known. The first mistake ends the parse with its message in error and the options
 * half filled, so callers must test error first. CheckOutputFile is a separate step that asks the
 * file system about one output path and returns a sentence on failure or an empty string on
 * success.
 */
#include "app/options.h"

#include "match/versus_rules.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/strict_number.h"

#include "platform/ads/ad_types.h"

namespace lb {

namespace {
// Strict decimal numbers only (see app/strict_number.h): "0x10" and " 5" are not numbers.
bool ParseFloat(const std::string& s, float& out) {
    const auto v = ParseStrictFloat(s);
    // The bound sits just under the largest float, about 3.4028e38, so a larger number is refused
    // here instead of overflowing in the cast. On failure out is left alone.
    if (!v || std::fabs(*v) > 3.4e38) return false;
    out = static_cast<float>(*v);
    return true;
}
bool ParseInt(const std::string& s, long long& out) {
    const auto v = ParseStrictInt(s);
    if (v) out = *v;
    return v.has_value();
}
}  // namespace

// Limits and defaults are spelled out in this literal, so a change to kMaxJobs or to the default
// --at time of 3 has to be repeated here by hand.
const char* UsageText() {
    return "usage: linebrawl [options]\n"
           "       linebrawl prefs list|get KEY|set KEY VALUE|reset [--data-dir DIR]\n"
           "       linebrawl probe SCENARIO [--seed N]\n"
           "       linebrawl icon DIR   write the icon theme's PNGs (DIR/hicolor/NxN/apps)\n"
           "\n"
           "options:\n"
           "  --headless          no window, audio or input; runs as fast as it can\n"
           "  --seed N            seed of the random source (reproducible runs)\n"
           "  --data-dir DIR      where the saved progress lives\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --autostart         press play and touch to start as soon as possible\n"
           "  --autoplay          the computer drives the player's stickman too\n"
           "  --matches N         with --autoplay: stop after N matches\n"
           "  --jobs N            with --headless --autoplay: N worlds at once, one per thread;\n"
           "                      job k plays seed+k with data in DIR/job-k, one merged report\n"
           "                      whose lines carry \"job\": k first (1 to 64, default 1)\n"
           "  --report FILE       write game events as JSON Lines (- for stdout)\n"
           "  --screenshot FILE   write a PNG of the window after --at seconds and exit\n"
           "  --at S              game time of the screenshot (default 3)\n"
           "  --fullscreen        fullscreen window\n"
           "  --window WxH        window size (default 1280x720)\n"
           "  --renderer R        auto (default), gpu or cpu: who draws the window; auto uses\n"
           "                      the graphics card when there is one, the processor otherwise\n"
           "  --date YYYY-MM-DD   the device's local date for this run (daily missions, reward)\n"
           "  --script FILE       play scripted taps, touches and keys (see README)\n"
           "  --ads MODE          house (default), none or flaky: what the ad networks fill\n"
           "  --ad-viewer V       watch, skip or close: who closes full-screen ads\n"
           "                      (default: watch headless, the player in a window)\n"
           "  --ad-demo FORMAT    ask for rewarded, interstitial, banner or app_open at 2 s\n"
           "  --at-real S         take the screenshot after S real seconds (ads hold game time)\n"
           "  --difficulty D      easy, normal or hard opponents for this run (default: the options')\n"
           "  --versus SLOTS      a versus match: four of kb1, kb2, pad1..pad4, cpu, none (kb1,kb2,cpu,none)\n"
           "  --help              this text\n"
           "\n"
           "the mouse acts as a finger on the touch controls; F11 (or Alt+Enter) toggles\n"
           "fullscreen, F12 saves a screenshot into the pictures folder.\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Moves the caller's index onto the value, so the loop goes on past it. The value is taken
    // whatever it looks like: --report --headless stores the text --headless as the path. When it
    // returns false the error is set and the caller must return.
    auto need = [&](size_t& i, const std::string& name, std::string& value) -> bool {
        if (i + 1 >= args.size()) {
            r.error = "option " + name + " needs a value";
            return false;
        }
        value = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Recorded as typed and before any check; values are not listed, since need() steps over
        // them. --seed 7 --ads none leaves --seed and --ads, which is how RunProbe learns what was
        // asked for.
        r.given.push_back(a);
        if (a == "--headless") o.headless = true;
        else if (a == "--autostart") o.autostart = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--seed") {
            if (!need(i, a, v)) return r;
            long long n;
            // Read into a wider type first, so that 4294967296 is seen as too large and refused;
            // cast straight to 32 bits it would wrap to 0.
            if (!ParseInt(v, n) || n < 0 || n > 0xffffffffLL) {
                r.error = "option --seed: not a number from 0 to 4294967295: " + v;
                return r;
            }
            o.seed = static_cast<uint32_t>(n);
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            if (!need(i, a, v)) return r;
            if (v.empty()) {
                r.error = "option --data-dir: empty directory";
                return r;
            }
            o.dataDir = v;
        } else if (a == "--seconds" || a == "--at") {
            if (!need(i, a, v)) return r;
            float f;
            if (!ParseFloat(v, f) || f < 0) {
                r.error = "option " + a + ": not a non-negative number: " + v;
                return r;
            }
            (a == "--seconds" ? o.seconds : o.screenshotAt) = f;
        } else if (a == "--matches") {
            if (!need(i, a, v)) return r;
            long long n;
            if (!ParseInt(v, n) || n < 1 || n > 1000000) {
                r.error = "option --matches: not a positive number: " + v;
                return r;
            }
            o.matches = static_cast<int>(n);
        } else if (a == "--jobs") {
            if (!need(i, a, v)) return r;
            long long n;
            if (!ParseInt(v, n) || n < 1 || n > kMaxJobs) {
                r.error = "option --jobs: not a number from 1 to " + std::to_string(kMaxJobs) + ": " + v;
                return r;
            }
            o.jobs = static_cast<int>(n);
        } else if (a == "--report") {
            if (!need(i, a, v)) return r;
            o.reportPath = v;
        } else if (a == "--screenshot") {
            if (!need(i, a, v)) return r;
            o.screenshotPath = v;
        } else if (a == "--versus") {
            if (!need(i, a, v)) return r;
            VersusSlots slots;
            std::string why;
            // The slots parsed here are thrown away: this only proves the text good, and
            // BuildGameScene parses the kept string again.
            if (!VersusSlots::Parse(v, slots, &why)) {
                r.error = "option --versus: " + why + ": " + v;
                return r;
            }
            o.versus = v;
        } else if (a == "--difficulty") {
            if (!need(i, a, v)) return r;
            if (v != "easy" && v != "normal" && v != "hard") {
                r.error = "option --difficulty: expected easy, normal or hard: " + v;
                return r;
            }
            o.difficulty = v;
        } else if (a == "--script") {
            if (!need(i, a, v)) return r;
            o.scriptPath = v;
        } else if (a == "--window") {
            if (!need(i, a, v)) return r;
            size_t x = v.find('x');
            long long w = 0, h = 0;
            // The npos test must come first: npos + 1 wraps to 0, so without it a plain 800 would
            // pass as 800 by 800. With 1280x720, x is 4 and the halves are 1280 and 720. The range
            // test runs before the casts to int below, so they cannot lose digits.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 320 ||
                h < 180 || w > 16384 || h > 16384) {
                r.error = "option --window: expected WxH such as 1280x720: " + v;
                return r;
            }
            o.windowW = static_cast<int>(w);
            o.windowH = static_cast<int>(h);
        } else if (a == "--renderer") {
            if (!need(i, a, v)) return r;
            if (v != "auto" && v != "gpu" && v != "cpu") {
                r.error = "option --renderer: expected auto, gpu or cpu: " + v;
                return r;
            }
            o.renderer = v;
        } else if (a == "--date") {
            if (!need(i, a, v)) return r;
            o.date = ParseIsoDate(v);
            if (!o.date) {
                r.error = "option --date: expected a calendar day as YYYY-MM-DD: " + v;
                return r;
            }
        } else if (a == "--ads" || a == "--ad-viewer" || a == "--ad-demo") {
            if (!need(i, a, v)) return r;
            AdMode m;
            AdViewer w;
            // w is compared only after ParseAdViewer succeeds, because it has no value before.
            // Person is refused as an option value; InstallDesktopServices picks it by itself for
            // a run that is not headless.
            const bool ok = a == "--ads"         ? ParseAdMode(v, m)
                            : a == "--ad-viewer" ? ParseAdViewer(v, w) && w != AdViewer::Person
                                                 : (v == "rewarded" || v == "interstitial" || v == "banner" || v == "app_open");
            if (!ok) {
                r.error = "option " + a + ": not one of " +
                          (a == "--ads" ? "house, none, flaky" : a == "--ad-viewer" ? "watch, skip, close" : "rewarded, interstitial, banner, app_open") +
                          ": " + v;
                return r;
            }
            (a == "--ads" ? o.adsMode : a == "--ad-viewer" ? o.adViewer : o.adDemo) = v;
        } else if (a == "--at-real") {
            if (!need(i, a, v)) return r;
            float f;
            if (!ParseFloat(v, f) || f < 0) {
                r.error = "option --at-real: not a non-negative number: " + v;
                return r;
            }
            o.screenshotAtReal = f;
        } else {
            r.error = "unknown option: " + a;
            return r;
        }
    }
    // Options that would be ignored, or a run that could never end, are usage errors.
    if (o.screenshotPath.empty() && (o.screenshotAt >= 0 || o.screenshotAtReal >= 0)) {
        // The default time is filled in only further down, so a time of 0 or more here was typed.
        // If both times were given, the message names --at.
        r.error = std::string("option ") + (o.screenshotAt >= 0 ? "--at" : "--at-real") + ": only with --screenshot";
        return r;
    }
    // A match count is reached only if something keeps starting matches. AutoStart without replay
    // does not leave the results screen, so its count stops at 1: --autostart --matches 1 may run,
    // while --matches 2 would never end. Scripts and versus matches are let through because
    // AutoStart does not drive them.
    if (o.headless && o.matches > 0 && !o.autoplay && o.scriptPath.empty() && o.versus.empty() &&
        !(o.autostart && o.matches == 1)) {
        r.error = "option --matches: a headless run " +
                  std::string(o.autostart ? "with --autostart stops at the first results screen"
                                          : "without --autoplay or --autostart never starts a match") +
                  "; add --autoplay";
        return r;
    }
    if (o.jobs > 0) {
        // Several worlds only make sense unattended: no window, no scripted finger, no picture.
        if (!o.headless || !o.autoplay) {
            r.error = "option --jobs: only with --headless --autoplay";
            return r;
        }
        if (!o.scriptPath.empty() || !o.screenshotPath.empty()) {
            r.error = std::string("option --jobs: not with ") + (o.scriptPath.empty() ? "--screenshot" : "--script");
            return r;
        }
    }
    // Filled in last, so that the check above can tell a typed --at from none. With --at-real
    // alone the game time stays negative and RunGame takes the real one.
    if (!o.screenshotPath.empty() && o.screenshotAt < 0 && o.screenshotAtReal < 0) o.screenshotAt = 3;
    return r;
}

// Looks without touching: the path is neither created nor opened, so an existing report is still
// whole if a later check stops the run.
std::string CheckOutputFile(const std::string& option, const std::string& path) {
    namespace fs = std::filesystem;
    // The calls that take an error code report through it instead of throwing; a path that cannot
    // be examined counts as not being there.
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_directory(p, ec)) return "option " + option + ": " + path + " is a directory";
    // A bare name such as run.jsonl has an empty parent path, which stands for the current folder.
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) return "option " + option + ": no folder " + dir.string();
    // An existing file needs write permission itself. A new one needs a folder that can be both
    // written and searched, since creating an entry takes both rights.
    const bool writable = fs::exists(p, ec) ? access(path.c_str(), W_OK) == 0 : access(dir.c_str(), W_OK | X_OK) == 0;
    if (!writable) return "option " + option + ": cannot write " + path;
    return {};
}

}  // namespace lb

// Command line of the linebrawl program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/strict_number.h"
#include "platform/device/local_date.h"

namespace lb {

struct Options {
    bool headless = false;
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    float seconds = -1;  ///< stop after this much game time; < 0 runs until quit
    bool autostart = false;
    bool autoplay = false;
    int matches = -1;    ///< stop after this many finished matches; < 0 means no limit
    std::string reportPath;
    std::string screenshotPath;
    float screenshotAt = -1;
    bool fullscreen = false;
    int windowW = 1280, windowH = 720;
    std::string renderer = "auto";  ///< --renderer auto|gpu|cpu: who draws the window
    bool help = false;
    std::optional<LocalDate> date;  ///< --date: the local date of this run instead of the clock's
    std::string scriptPath;  ///< --script: scripted input, see app/script.h
    // Ads: what the simulated networks do, and who closes their full-screen ads.
    std::string adsMode = "house";
    std::string adViewer;  ///< empty: a person at the window; headless runs watch
    std::string adDemo;    ///< a format to request two seconds into the run (screenshots)
    float screenshotAtReal = -1;  ///< real seconds instead of game time (--at-real)
    std::string difficulty;  ///< --difficulty easy|normal|hard for this run; empty: the stored choice
    std::string versus;      ///< --versus SLOTS ("kb1,kb2,cpu,none"): a versus match instead of quick play
    int jobs = 0;            ///< --jobs N: N independent headless worlds at once, one per thread; 0: not given
};

/// The most worlds --jobs runs at once.
inline constexpr int kMaxJobs = 64;

struct ParseResult {
    Options options;
    std::string error;  ///< one line naming the bad option; empty when fine
    std::vector<std::string> given;  ///< the options on the command line, in order
};

ParseResult ParseOptions(const std::vector<std::string>& args);
/// Before a run: "" when `path` can be written as an output file of `option`
/// (its folder exists, it is not a folder itself), else one line saying why.
std::string CheckOutputFile(const std::string& option, const std::string& path);
const char* UsageText();

}  // namespace lb

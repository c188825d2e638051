#pragma once

#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "app/options.h"

namespace lb {

class Scene;
class FrontEnd;

/// The scene a game run builds.
inline constexpr const char* kGameScene = "scenes/game";

/// Reads every template the game scene reaches and every ad catalogue entry, so bad
/// content stops the run with one line naming the file and field (throws).
void CheckGameContent();

/// Where a run's report lines go instead of --report (the job runner collects them).
using ReportLines = std::function<void(const nlohmann::json&)>;

/// Adds the systems a game scene needs (physics, report, drivers) and builds the game scene.
void BuildGameScene(Scene& scene, const Options& options, const ReportLines& reportLines = {});
/// The desktop's ad networks (simulated, as --ads and --ad-viewer say) and device layer
/// (XDG folders, URL handler, clipboard, share sheet). Before BuildGameScene.
void InstallDesktopServices(Scene& scene, const Options& options, FrontEnd* frontEnd);
/// Runs the game with the given options until it ends; returns the exit status.
/// `finished` (tests) sees the scene once the run has ended, before it is torn down.
/// Everything the run uses is its own scene's, so several runs may go at once on
/// different threads (headless). `contentChecked`: CheckGameContent has run already
/// (the job runner checks once for all its worlds).
int RunGame(const Options& options, const std::function<void(Scene&)>& finished = {},
            const ReportLines& reportLines = {}, bool contentChecked = false);

}  // namespace lb

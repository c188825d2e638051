#pragma once

#include <functional>

#include "app/options.h"

namespace lb {

class Scene;
class FrontEnd;

/// Adds the systems a game scene needs (physics, report, drivers) and builds the game scene.
void BuildGameScene(Scene& scene, const Options& options);
/// The desktop's ad networks (simulated, as --ads and --ad-viewer say) and device layer
/// (XDG folders, URL handler, clipboard, share sheet). Before BuildGameScene.
void InstallDesktopServices(Scene& scene, const Options& options, FrontEnd* frontEnd);
/// Runs the game with the given options until it ends; returns the exit status.
/// `finished` (tests) sees the scene once the run has ended, before it is torn down.
int RunGame(const Options& options, const std::function<void(Scene&)>& finished = {});

}  // namespace lb

#pragma once

#include "app/options.h"

namespace lb {

class Scene;

/// Adds the systems a game scene needs (physics, report, drivers) and builds the game scene.
void BuildGameScene(Scene& scene, const Options& options);
/// Runs the game with the given options until it ends; returns the exit status.
int RunGame(const Options& options);

}  // namespace lb

// Engine clocks. Game time is scaled by timeScale (0 while paused, 0.5 in slow
// motion); physics steps are fixedDeltaTime long in game time.
#pragma once

namespace lb {

struct Time {
    float timeScale = 1.0f;
    float fixedDeltaTime = 1.0f / 60.0f;
    int targetFrameRate = 60;
    /// Longest game time one frame may advance, so a stall does not trigger a burst of physics steps.
    float maximumDeltaTime = 1.0f / 3.0f;

    // Read-only for game code; the frame loop writes them.
    float unscaledDeltaTime = 0;
    float frameDeltaTime = 0;  ///< scaled time of the current frame
    double time = 0;           ///< game seconds since start
    double unscaledTime = 0;   ///< real seconds since start
    double fixedTime = 0;      ///< game time at the current/last physics step
    long frameCount = 0;
    bool inFixedStep = false;

    /// Frame time, or the physics step length inside a physics step.
    float DeltaTime() const { return inFixedStep ? fixedDeltaTime : frameDeltaTime; }
};

}  // namespace lb

// Plays a parsed script (see script.h) into the scene: touches and keys go in
// through the input system exactly as SDL's events do, one step after another.
// A step that names a missing or hidden object stops the run with exit status 3.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/script.h"
#include "platform/core/scene_system.h"

namespace lb {

class GameObject;

class ScriptDriver : public SceneSystem {
public:
    static constexpr int kExitMissingObject = 3;

    explicit ScriptDriver(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}

    /// Takes a screenshot of the frame being drawn; false when none could be written.
    std::function<bool(const std::string& file)> screenshot;
    /// Tells the simulated ad viewer what to do with the next video ("watch", "skip", "close").
    std::function<void(const std::string& mode)> adViewer;

    void LateFrame(Scene& scene) override;

    /// The run should end: quit, an error, or a failed step.
    bool Finished() const { return finished_; }
    int ExitCode() const { return exitCode_; }
    const std::string& Error() const { return error_; }
    /// The object a script path names: searched below every root, then from the roots.
    static GameObject* Resolve(Scene& scene, const std::string& path);

private:
    /// Runs the current step; false while it waits (for its time, a wait, a touch's release).
    bool Run(Scene& scene, const ScriptStep& s, double now);
    void Fail(const ScriptStep& s, const std::string& why, int code);
    bool Shown(Scene& scene, const std::string& path, std::string* why, GameObject** out);

    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    double lastDone_ = 0;   ///< when the previous step finished
    double waitStart_ = -1;
    std::vector<std::function<void()>> nextFrame_;  ///< releases of taps and key presses
    bool finished_ = false;
    int exitCode_ = 0;
    std::string error_;
};

}  // namespace lb

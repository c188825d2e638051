// Runs the timed routines of one scene.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/routine.h"

namespace lb {

class Scene;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Scene* scene) : scene_(scene) {}
    ~RoutineScheduler();

    /// Runs the routine at once until its first wait. owner may be null (scene-level routine).
    RoutineHandle Start(Routine routine, const Object* owner);
    void StopOwner(const void* owner);
    void StopAll();

    void ResumePhysicsStep(long stepCount);
    void ResumeFrame(long frameCount, double gameTime, double realTime);
    void ResumeEndOfFrame(long frameCount);

    size_t RunningCount() const;

    static void Stop(const std::shared_ptr<RoutineState>& s);

private:
    template <class Pred>
    void ResumeWhere(Pred pred);
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Prune();

    Scene* scene_;
    std::vector<std::shared_ptr<RoutineState>> list_;
};

}  // namespace lb

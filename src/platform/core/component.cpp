/*
 * Holds the parts of Component that reach into its owner and scene. Routines go to the scene's
 * runner with this component as owner, the same pointer StopAllRoutines passes on.
 */
#include "platform/core/component.h"

#include <atomic>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace lb {

int NewComponentTypeSlot() {
    static std::atomic<int> next{0};  // type numbering only; each scene keeps its own answers
    return next++;
}

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
const std::string& Component::name() const { return owner_->name; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // Set before the scene is told, so its handler already sees the new state.
    enabled_ = on;
    owner_->scene().OnComponentEnabledChanged(this, on);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && awake_ && !destroying_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Like the engines we model: a routine cannot start on an inactive object.
    if (!owner_ || !owner_->activeInHierarchy() || destroying_) return {};
    return owner_->scene().Routines().Start(std::move(routine), this);
}

void Component::StopAllRoutines() { owner_->scene().Routines().StopOwner(this); }

namespace {
// fn is taken by value, so the coroutine's frame keeps it alive through the wait, after Invoke has
// returned.
Routine DelayedCall(std::function<void()> fn, float delay) {
    co_await WaitSeconds(delay);
    fn();
}
}  // namespace

// On an inactive object StartRoutine gives back an empty handle and fn is not called.
RoutineHandle Component::Invoke(std::function<void()> fn, float delay) {
    return StartRoutine(DelayedCall(std::move(fn), delay));
}

}  // namespace lb

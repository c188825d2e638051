/*
 * Starts, resumes and stops timed coroutines on behalf of a scene. A co_awaited wait writes its
 * kind and its deadline or counter into the shared RoutineState, and the scene's later resume
 * calls compare that record with the current clocks. Resume then continues the innermost
 * coroutine, while the state's root handle owns the outer frame and is destroyed once. Stopped or
 * finished entries stay in the list until Prune, so stopping is possible in the middle of a pass.
 */
#include "platform/core/routine.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace lb {

void RoutineWait::await_suspend(Routine::Handle h) const noexcept {
    RoutineState& s = *h.promise().state;
    s.wait = kind;
    const Time& t = s.scene->time;
    switch (kind) {
        case WaitKind::Seconds: s.wakeAt = t.time + amount; break;
        case WaitKind::RealSeconds: s.wakeAt = t.unscaledTime + amount; break;
        case WaitKind::Frame: s.mark = t.frameCount; break;
        case WaitKind::EndOfFrame: s.mark = t.frameCount; break;
        case WaitKind::PhysicsStep: s.mark = s.scene->PhysicsStepCount(); break;
        case WaitKind::None: break;
    }
}

void RoutineHandle::Stop() {
    if (auto s = s_.lock()) RoutineScheduler::Stop(s);
    s_.reset();
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
    if (s->stopped || s->done) {
        s->stopped = true;
        return;
    }
    s->stopped = true;
    // A routine that stops itself is destroyed once it has suspended, never while it runs.
    if (!s->running && s->root) {
        // The handle is emptied before the destroy, because destructors of the routine's locals
        // may call Stop again and must not find a frame to destroy twice.
        auto root = std::exchange(s->root, {});
        root.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Routine routine, const Object* owner) {
    auto h = routine.Release();
    if (!h) return {};
    auto s = std::make_shared<RoutineState>();
    s->scene = scene_;
    s->root = h;
    s->leaf = h;
    s->owner = owner;
    if (owner) {
        s->ownerLife = owner->LifeHandle();
        s->hasOwner = true;
    }
    h.promise().state = s;
    // Listed before its first run, so StopOwner can already find it if that run stops its owner's
    // routines.
    list_.push_back(s);
    // Runs at once up to the first wait, so a short routine may be over before the caller gets the
    // handle.
    Resume(s);
    return RoutineHandle{s};
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->stopped || s->done) return;
    if (s->hasOwner && s->ownerLife.expired()) {
        Stop(s);
        return;
    }
    s->running = true;
    s->wait = WaitKind::None;
    s->leaf.resume();
    s->running = false;
    if ((s->done || s->stopped) && s->root) {
        auto root = std::exchange(s->root, {});
        root.destroy();
        s->done = true;
    }
    // A routine that throws is over; the error goes on to whoever runs the frame.
    if (s->error) {
        auto error = std::exchange(s->error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error(Log::Cat("routine ended by an error: ", e.what()));
        } catch (...) {
            Log::Error("routine ended by an error");
        }
        std::rethrow_exception(error);
    }
}

void RoutineScheduler::StopOwner(const void* owner) {
    // Indexing and the copied pointer survive list_ growing when a destroyed frame's destructors
    // start routines. Nothing is erased, since a ResumeWhere pass may be under way.
    for (size_t i = 0; i < list_.size(); ++i) {
        auto s = list_[i];
        if (s->owner == owner) Stop(s);
    }
}

void RoutineScheduler::StopAll() {
    for (size_t i = 0; i < list_.size(); ++i) {
        auto s = list_[i];
        Stop(s);
    }
    list_.clear();
}

template <class Pred>
void RoutineScheduler::ResumeWhere(Pred pred) {
    // Routines started while resuming are appended and wait for their own next turn.
    size_t n = list_.size();
    // The second bound matters when a resumed routine causes StopAll, which empties the list.
    for (size_t i = 0; i < n && i < list_.size(); ++i) {
        auto s = list_[i];
        if (!s->done && !s->stopped && pred(*s)) Resume(s);
    }
    Prune();
}

void RoutineScheduler::ResumePhysicsStep(long stepCount) {
    ResumeWhere([&](const RoutineState& s) { return s.wait == WaitKind::PhysicsStep && stepCount > s.mark; });
}

void RoutineScheduler::ResumeFrame(long frameCount, double gameTime, double realTime) {
    constexpr double kSlack = 1e-6;  // frame times are sums of 1/60: absorb the rounding
    ResumeWhere([&](const RoutineState& s) {
        switch (s.wait) {
            // Strictly later: a wait begun in frame 10 has mark 10 and resumes in frame 11.
            case WaitKind::Frame: return frameCount > s.mark;
            case WaitKind::Seconds: return gameTime + kSlack >= s.wakeAt;
            case WaitKind::RealSeconds: return realTime + kSlack >= s.wakeAt;
            default: return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame(long frameCount) {
    // Equality counts here, so a wait begun during frame 10's updates resumes after that frame's
    // drawing.
    ResumeWhere([&](const RoutineState& s) { return s.wait == WaitKind::EndOfFrame && frameCount >= s.mark; });
}

void RoutineScheduler::Prune() {
    std::erase_if(list_, [](const std::shared_ptr<RoutineState>& s) { return s->done || s->stopped; });
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (auto& s : list_) n += (!s->done && !s->stopped) ? 1 : 0;
    return n;
}

}  // namespace lb

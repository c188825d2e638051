// Timed routines as C++20 coroutines. A routine is a member function returning
// Routine that co_awaits one of the waits below (or another Routine). The scene's
// scheduler resumes it at the right point of the frame:
//   NextPhysicsStep  after the next physics step
//   NextFrame        after the frame updates of the next frame
//   WaitSeconds      after the frame updates, once that much game time passed
//   WaitRealSeconds  the same in real (unscaled) time
//   EndOfFrame       after drawing, in the current frame
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "platform/core/object.h"

namespace lb {

class Scene;

enum class WaitKind { None, Seconds, RealSeconds, Frame, PhysicsStep, EndOfFrame };

struct RoutineState {
    Scene* scene = nullptr;
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;        ///< game or real seconds, for the timed waits
    long mark = 0;            ///< frame or physics-step count at suspension
    const void* owner = nullptr;
    std::weak_ptr<LifeToken> ownerLife;
    bool hasOwner = false;
    bool done = false;
    bool stopped = false;
    bool running = false;
    /// What a routine threw; the scheduler ends the routine and passes this on.
    std::exception_ptr error;
};

class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                // A routine that threw ends as a whole: its caller does not go on.
                if (p.parent && !(p.state && p.state->error)) {
                    p.state->leaf = p.parent;
                    return p.parent;
                }
                if (p.state) p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {
            if (state) state->error = std::current_exception();
            else throw;  // not started by a scheduler: the caller sees it directly
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    /// Awaiting a routine runs it to completion inside the caller.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().parent = parent;
            child.promise().state = parent.promise().state;
            parent.promise().state->leaf = child;
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & noexcept { return {h_}; }
    Awaiter operator co_await() && noexcept { return {h_}; }

private:
    Handle h_;
};

/// Suspends the routine until the scheduler decides it may go on.
struct RoutineWait {
    WaitKind kind;
    double amount = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline RoutineWait WaitSeconds(float seconds) { return {WaitKind::Seconds, seconds}; }
inline RoutineWait WaitRealSeconds(float seconds) { return {WaitKind::RealSeconds, seconds}; }
inline RoutineWait NextFrame() { return {WaitKind::Frame, 0}; }
inline RoutineWait NextPhysicsStep() { return {WaitKind::PhysicsStep, 0}; }
inline RoutineWait EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }

/// Refers to a started routine; stopping through it is safe after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
    bool IsRunning() const {
        auto s = s_.lock();
        return s && !s->done && !s->stopped;
    }
    void Stop();
    void Reset() { s_.reset(); }

private:
    std::weak_ptr<RoutineState> s_;
};

}  // namespace lb

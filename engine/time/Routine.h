#pragma once
// Routines: C++20 coroutines started on a component (Component::StartRoutine). The first step
// runs inside StartRoutine; after that the world resumes them once per frame, after Update, when
// what they wait on is done. A routine ends with its component's object (deactivated or
// destroyed) and never resumes on a destroyed owner.
//
// Write routines as member functions or free functions taking their inputs by value. A lambda
// coroutine that captures must not be used: its captures die before the routine does.
//
//   Routine Spawner::Waves() {
//       co_await WaitSeconds(5.0f);
//       while (true) { SpawnPair(); co_await WaitSeconds(0.5f); }
//   }

#include "engine/core/RecycledBlocks.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineState;

// What the running step of a routine leaves behind when it suspends. The scheduler sets one up
// for each step it runs; awaitables write their wait there.
struct RoutineStep {
    enum class Wait : uint8_t { None, NextFrame, Scaled, Realtime, Until, While, Routine };

    Wait wait = Wait::None;
    bool done = false;
    double deadline = 0.0;
    std::coroutine_handle<> leaf;    // innermost coroutine, the one to resume
    double logicalTime = 0.0;        // when the routine was due; waits count from here
    double logicalRealtime = 0.0;

    static inline RoutineStep* running = nullptr;   // the step being run now; the world runs on one thread
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;   // the routine that awaits this one, if nested

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come and go with every routine started: their memory is recycled.
        static void* operator new(size_t size) { return TakeBlock(size); }
        static void operator delete(void* frame, size_t size) { GiveBlock(frame, size); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it nested: it starts at once and the caller goes on when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Refers to a started routine; empty when the start failed. Awaitable: waits until it ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle& o) const { return !state_.owner_before(o.state_) && !o.state_.owner_before(state_); }
    const std::weak_ptr<RoutineState>& state() const { return state_; }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> state_;
};

// Waits `seconds` of scaled time, measured from when the routine was due to resume (so chained
// waits keep their rhythm). Frozen while the time scale is 0. Always at least until the next frame.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of unscaled time; runs while the time scale is 0.
struct WaitRealtime {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first routine step (from the next frame on) where the predicate holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// -- the waits of every frame's steps, inline --

namespace detail {
// The step of the routine that owns `h`; nullptr when it runs under no scheduler.
inline RoutineStep* StepOf(Routine::Handle h) {
    return h.promise().state != nullptr ? RoutineStep::running : nullptr;
}

inline void Suspend(RoutineStep* step, std::coroutine_handle<> h, RoutineStep::Wait wait) {
    step->leaf = h;
    step->wait = wait;
}
}  // namespace detail

inline void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineStep* step = detail::StepOf(h);
    if (!step) return;
    detail::Suspend(step, h, RoutineStep::Wait::Scaled);
    step->deadline = step->logicalTime + (seconds > 0.0f ? seconds : 0.0f);
}

inline void WaitRealtime::await_suspend(Routine::Handle h) const {
    RoutineStep* step = detail::StepOf(h);
    if (!step) return;
    detail::Suspend(step, h, RoutineStep::Wait::Realtime);
    step->deadline = step->logicalRealtime + (seconds > 0.0f ? seconds : 0.0f);
}

inline void NextFrame::await_suspend(Routine::Handle h) const {
    if (RoutineStep* step = detail::StepOf(h)) detail::Suspend(step, h, RoutineStep::Wait::NextFrame);
}

}  // namespace engine

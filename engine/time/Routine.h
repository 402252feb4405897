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
#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineState;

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

}  // namespace engine

#include "engine/time/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double TIME_EPSILON = 1e-6;   // float steps summed over a wait land a hair short of it

// The frame it suspended in is noted by the scheduler once the step returns.
void Suspend(RoutineState* state, std::coroutine_handle<> h, RoutineState::Wait wait) {
    state->leaf = h;
    state->wait = wait;
}
}  // namespace

// -- Routine --

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    RoutineState* state = parent.promise().state;
    handle_.promise().state = state;
    handle_.promise().continuation = parent;
    if (state) state->leaf = handle_;
    return handle_;   // run the nested routine's first step now
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine failed: ") + e.what(), state ? state->owner : nullptr);
    } catch (...) {
        Log::Error("A routine failed", state ? state->owner : nullptr);
    }
}

// -- RoutineHandle and awaitables --

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopRequested;
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
    RoutineState* state = h.promise().state;
    if (!state) return;
    Suspend(state, h, RoutineState::Wait::Routine);
    state->awaited = state_;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineState* state = h.promise().state;
    if (!state) return;
    Suspend(state, h, RoutineState::Wait::Scaled);
    state->deadline = state->logicalTime + std::max(0.0f, seconds);
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
    RoutineState* state = h.promise().state;
    if (!state) return;
    Suspend(state, h, RoutineState::Wait::Realtime);
    state->deadline = state->logicalRealtime + std::max(0.0f, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineState* state = h.promise().state;
    if (state) Suspend(state, h, RoutineState::Wait::NextFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineState* state = h.promise().state;
    if (!state) return;
    Suspend(state, h, RoutineState::Wait::Until);
    state->predicate = std::move(predicate);
}

void WaitWhile::await_suspend(Routine::Handle h) {
    RoutineState* state = h.promise().state;
    if (!state) return;
    Suspend(state, h, RoutineState::Wait::While);
    state->predicate = std::move(predicate);
}

// -- RoutineScheduler --

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : routines_) {
        if (s->root && !s->running) {
            s->root.destroy();
            s->root = nullptr;
        }
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    if (owner->gameObject() == nullptr || !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("A routine cannot start on an inactive object: " + owner->name(), owner);
        return {};
    }
    auto state = MakeRecycled<RoutineState>();
    state->owner = owner;
    state->ownerToken = owner->lifeToken();
    state->ownerObject = owner->gameObject();
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->leaf = state->root;
    state->logicalTime = Time::timeAsDouble();
    state->logicalRealtime = Time::unscaledTimeAsDouble();
    state->suspendFrame = Time::frameCount();
    routines_.push_back(state);
    ++owner->routineCount_;
    RoutineHandle handle{std::weak_ptr<RoutineState>(state)};
    Resume(*state, state->suspendFrame);   // the first step runs now
    return handle;
}

void RoutineScheduler::Resume(RoutineState& state, int frame) {
    state.running = true;
    state.wait = RoutineState::Wait::None;
    if (state.predicate) state.predicate = nullptr;
    state.leaf.resume();
    state.running = false;
    state.suspendFrame = frame;
    if (state.done || state.stopRequested) Finish(state);
}

void RoutineScheduler::Finish(RoutineState& state) {
    if (!state.stopRequested && state.owner) --state.owner->routineCount_;
    ++finished_;
    state.done = true;
    state.owner = nullptr;
    if (state.root) {
        state.root.destroy();
        state.root = nullptr;
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto state = handle.state().lock();
    if (!state || state->done || state->stopRequested) return;
    if (state->owner) --state->owner->routineCount_;
    state->stopRequested = true;
    state->owner = nullptr;
    if (!state->running) Finish(*state);   // a running step is torn down when it suspends
}

void RoutineScheduler::StopAll(Component* owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto state = routines_[i];
        if (state->owner == owner && !state->done && !state->stopRequested) Stop(RoutineHandle{state});
    }
    owner->routineCount_ = 0;
}

bool RoutineScheduler::IsDue(RoutineState& state, int frame, double now, double nowReal) const {
    using Wait = RoutineState::Wait;
    switch (state.wait) {
        case Wait::None: return false;   // running, or not yet suspended
        case Wait::NextFrame: return frame > state.suspendFrame;
        case Wait::Scaled: return frame > state.suspendFrame && now + TIME_EPSILON >= state.deadline;
        case Wait::Realtime: return frame > state.suspendFrame && nowReal + TIME_EPSILON >= state.deadline;
        case Wait::Until: return frame > state.suspendFrame && (!state.predicate || state.predicate());
        case Wait::While: return frame > state.suspendFrame && (!state.predicate || !state.predicate());
        case Wait::Routine: {
            auto awaited = state.awaited.lock();
            return !awaited || awaited->done || awaited->stopRequested;
        }
    }
    return false;
}

void RoutineScheduler::Tick() {
    const int frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    const double nowReal = Time::unscaledTimeAsDouble();
    const size_t n = routines_.size();   // routines started during the tick wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        // The list holds the state through the step (only this sweep removes entries; starts append).
        RoutineState& state = *routines_[i];
        if (state.done || state.stopRequested || state.running) continue;
        if (!IsDue(state, frame, now, nowReal)) continue;
        if (state.owner == nullptr || !state.ownerToken->alive || !state.ownerObject->activeInHierarchy()) continue;
        const RoutineState::Wait wait = state.wait;
        state.logicalTime = wait == RoutineState::Wait::Scaled ? state.deadline : now;
        state.logicalRealtime = wait == RoutineState::Wait::Realtime ? state.deadline : nowReal;
        Resume(state, frame);
    }
    if (finished_ == 0) return;
    finished_ = 0;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::shared_ptr<RoutineState>& s) { return s->done; }),
                    routines_.end());
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (const auto& s : routines_) n += (!s->done && !s->stopRequested) ? 1 : 0;
    return n;
}

}  // namespace engine

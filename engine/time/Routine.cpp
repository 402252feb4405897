/*
 * Runs coroutines as routines that give up control at a wait and are resumed by a per-frame sweep.
 * Start takes over the coroutine frame, gives it a slot and runs the first step through Resume;
 * Tick resumes the slots that IsDue reports ready. During a step, awaitables write their wait and
 * the innermost coroutine to RoutineStep::running, and Resume copies them into the slot. Finish
 * frees the frame but leaves the slot in place, so indices hold until Tick sweeps the list at its
 * end.
 */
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
// Room the scheduler's list starts with, so routines of play come and go without growing it.
constexpr size_t SLOT_ROOM = 256;

using Wait = RoutineStep::Wait;
using detail::StepOf;
using detail::Suspend;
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

// A routine awaited as a temporary or local lives in the awaiting frame, so destroying the root
// frame also destroys what is nested in it.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    RoutineState* state = parent.promise().state;
    // The nested routine shares its parent's state, so StepOf finds the running step and nested
    // waits land in the same slot. The scheduler then resumes the nested coroutine directly, not
    // the parent.
    handle_.promise().state = state;
    handle_.promise().continuation = parent;
    if (RoutineStep* step = StepOf(parent)) step->leaf = handle_;
    return handle_;   // run the nested routine's first step now
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    RoutineStep* step = StepOf(h);
    // A nested routine hands control back to its parent within the same step. Only a root marks
    // the step done; the no-op coroutine then returns control to Resume, which calls Finish.
    if (p.continuation) {
        if (step) step->leaf = p.continuation;
        return p.continuation;
    }
    if (step) step->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Rethrown to sort it by type. The exception stops at the log: the coroutine goes on to its
    // final suspend, so a parent awaiting it carries on.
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
    RoutineStep* step = StepOf(h);
    if (!step) return;
    Suspend(step, h, Wait::Routine);
    h.promise().state->awaited = state_;
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineStep* step = StepOf(h);
    if (!step) return;
    Suspend(step, h, Wait::Until);
    h.promise().state->predicate = std::move(predicate);
}

void WaitWhile::await_suspend(Routine::Handle h) {
    RoutineStep* step = StepOf(h);
    if (!step) return;
    Suspend(step, h, Wait::While);
    h.promise().state->predicate = std::move(predicate);
}

// -- RoutineScheduler --

RoutineScheduler::RoutineScheduler() { slots_.reserve(SLOT_ROOM); }

RoutineScheduler::~RoutineScheduler() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        RoutineState& state = *slots_[i].state;
        // A frame whose step is running must not be destroyed. Clearing root first keeps the
        // teardown from destroying the frame twice.
        if (state.root && !slots_[i].running) {
            Routine::Handle root = state.root;
            state.root = nullptr;
            root.destroy();
        }
    }
}

inline void RoutineScheduler::Resume(size_t index, int frame, double logicalTime, double logicalRealtime) {
    Slot& slot = slots_[index];
    RoutineStep step;
    step.leaf = slot.leaf;
    step.logicalTime = logicalTime;
    step.logicalRealtime = logicalRealtime;
    // Dropped before the step runs, since the step may store a new predicate that clearing
    // afterwards would wipe.
    if (slot.wait == Wait::Until || slot.wait == Wait::While) slot.state->predicate = nullptr;
    slot.wait = Wait::None;
    slot.running = true;
    // A step may start routines (whose first step runs inside this one) and so move the list.
    RoutineStep* outer = RoutineStep::running;
    RoutineStep::running = &step;
    step.leaf.resume();
    // Steps nest when a routine starts another, so the outer step is put back; its later waits are
    // written there.
    RoutineStep::running = outer;

    Slot& after = slots_[index];
    after.running = false;
    after.suspendFrame = frame;
    after.leaf = step.leaf;
    // A stop requested during the step is carried out here, now that the coroutine is suspended.
    // If the owner was forgotten, the wait stays None and the routine is never due again.
    if (step.done || after.stopped) {
        Finish(index);
    } else if (after.owner != nullptr) {
        after.wait = step.wait;
        after.deadline = step.deadline;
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
    // The frame now belongs to the state. The promise must know the state before the first step,
    // or StepOf returns null and the first wait is lost.
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->slot = static_cast<uint32_t>(slots_.size());
    Slot& slot = slots_.emplace_back();
    slot.leaf = state->root;
    slot.owner = owner;
    slot.state = state;
    ++owner->routineCount_;
    RoutineHandle handle{std::weak_ptr<RoutineState>(state)};
    // The first step runs now.
    Resume(state->slot, Time::frameCount(), Time::timeAsDouble(), Time::unscaledTimeAsDouble());
    return handle;
}

void RoutineScheduler::Finish(size_t index) {
    Slot& slot = slots_[index];
    RoutineState& state = *slot.state;
    // StopAt has already counted a stopped routine down, so only a natural end does it here.
    if (!state.stopRequested && slot.owner) --slot.owner->routineCount_;
    ++finished_;
    state.done = true;
    state.owner = nullptr;
    slot.done = true;
    slot.wait = Wait::None;
    slot.owner = nullptr;
    if (state.root) {
        // The frame's teardown may start routines: nothing of the list is touched after it.
        Routine::Handle root = state.root;
        state.root = nullptr;
        root.destroy();
    }
}

void RoutineScheduler::StopAt(size_t index) {
    Slot& slot = slots_[index];
    RoutineState& state = *slot.state;
    if (state.done || state.stopRequested) return;
    if (slot.owner) --slot.owner->routineCount_;
    state.stopRequested = true;
    state.owner = nullptr;
    slot.stopped = true;
    slot.owner = nullptr;
    slot.wait = Wait::None;
    if (!slot.running) Finish(index);   // a running step is torn down when it suspends
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto state = handle.state().lock();   // held through the teardown
    // A swept state keeps its old index, which may now lie past the end or belong to another
    // routine; these checks catch both.
    if (!state || state->slot >= slots_.size() || slots_[state->slot].state != state) return;
    StopAt(state->slot);
}

void RoutineScheduler::StopAll(Component* owner) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].owner == owner) StopAt(i);
    }
    owner->routineCount_ = 0;
}

void RoutineScheduler::ForgetOwner(Component* owner) {
    // Frames are not destroyed here. The cleared wait keeps Tick from resuming them; Stop through
    // a handle or the scheduler's destructor frees them later.
    for (Slot& slot : slots_) {
        if (slot.owner != owner) continue;
        slot.owner = nullptr;
        slot.wait = Wait::None;
        slot.state->owner = nullptr;
    }
}

// The frame test makes a wait that began in frame 10 due in frame 11 at the earliest. A deadline
// of 5.5 counts as met at 5.4999995, thanks to the epsilon.
bool RoutineScheduler::IsDue(const Slot& slot, int frame, double now, double nowReal) const {
    // The usual wait first, ahead of the jump table.
    if (slot.wait == Wait::Scaled) return frame > slot.suspendFrame && now + TIME_EPSILON >= slot.deadline;
    switch (slot.wait) {
        case Wait::None: return false;   // running, ended, or not yet suspended
        case Wait::NextFrame: return frame > slot.suspendFrame;
        case Wait::Scaled: return frame > slot.suspendFrame && now + TIME_EPSILON >= slot.deadline;
        case Wait::Realtime: return frame > slot.suspendFrame && nowReal + TIME_EPSILON >= slot.deadline;
        case Wait::Until: {
            const auto& p = slot.state->predicate;
            return frame > slot.suspendFrame && (!p || p());
        }
        case Wait::While: {
            const auto& p = slot.state->predicate;
            return frame > slot.suspendFrame && (!p || !p());
        }
        case Wait::Routine: {
            // There is no frame test: a waiter later in the list than the awaited routine resumes
            // in the same Tick that ends it, an earlier one in the next. An expired state counts
            // as ended.
            auto awaited = slot.state->awaited.lock();
            return !awaited || awaited->done || awaited->stopRequested;
        }
    }
    return false;
}

void RoutineScheduler::Tick() {
    const int frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    const double nowReal = Time::unscaledTimeAsDouble();
    const size_t n = slots_.size();   // routines started during the tick wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        // Stopping, ending and losing the owner all clear the wait, so one check skips them.
        if (!IsDue(slots_[i], frame, now, nowReal)) continue;
        const Slot& slot = slots_[i];   // a predicate may have started routines or stopped this one
        const Wait wait = slot.wait;
        if (wait == Wait::None) continue;
        // A timed step runs as if at its deadline. If a wait due at 5.0 is reached at 5.01 and the
        // routine waits 0.5 more, the new deadline is 5.5, so lateness does not add up.
        const double logicalTime = wait == Wait::Scaled ? slot.deadline : now;
        const double logicalRealtime = wait == Wait::Realtime ? slot.deadline : nowReal;
        Resume(i, frame, logicalTime, logicalRealtime);
    }
    if (finished_ == 0) return;
    finished_ = 0;
    // Closes gaps while keeping start order. With A, B, C and A done, B moves to 0, C to 1 and the
    // tail from 2 is erased; each moved state's index follows, so Stop still finds it.
    size_t kept = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].done) continue;
        if (kept != i) {
            slots_[kept] = std::move(slots_[i]);
            slots_[kept].state->slot = static_cast<uint32_t>(kept);
        }
        ++kept;
    }
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(kept), slots_.end());
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (const Slot& slot : slots_) n += (!slot.state->done && !slot.state->stopRequested) ? 1 : 0;
    return n;
}

}  // namespace engine

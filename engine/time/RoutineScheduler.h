#pragma once
// The world's routine runner. Components start and stop routines through it; the world calls
// Tick once per frame, after Update.

#include "engine/core/World.h"
#include "engine/time/Routine.h"

#include <memory>
#include <vector>

namespace engine {

class Component;

struct RoutineState {
    enum class Wait { None, NextFrame, Scaled, Realtime, Until, While, Routine };

    Component* owner = nullptr;          // valid while the routine runs: stopped before the owner dies
    Routine::Handle root;
    std::coroutine_handle<> leaf;        // innermost coroutine, the one to resume
    Wait wait = Wait::None;
    double deadline = 0.0;
    std::function<bool()> predicate;
    std::weak_ptr<RoutineState> awaited;
    double logicalTime = 0.0;            // when the routine was due last; waits count from here
    double logicalRealtime = 0.0;
    int suspendFrame = 0;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
};

class RoutineScheduler : public WorldService {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler() override;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(Component* owner);
    void Tick();
    size_t RunningCount() const;

    // The state of the routine whose step is running now (for awaitables).
    static RoutineState* StateOf(Routine::Handle h) { return h.promise().state; }

private:
    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    bool IsDue(RoutineState& state, int frame, double now, double nowReal) const;

    std::vector<std::shared_ptr<RoutineState>> routines_;
    size_t finished_ = 0;   // ended since the list was last swept
};

}  // namespace engine

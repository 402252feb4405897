#pragma once
// The world's routine runner. Components start and stop routines through it; the world calls
// Tick once per frame, after Update.

#include "engine/core/World.h"
#include "engine/time/Routine.h"

#include <memory>
#include <vector>

namespace engine {

class Component;
class GameObject;

struct RoutineState {
    enum class Wait { None, NextFrame, Scaled, Realtime, Until, While, Routine };

    // What every frame's check reads, side by side.
    Wait wait = Wait::None;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    int suspendFrame = 0;
    double deadline = 0.0;
    Component* owner = nullptr;          // valid while the routine runs: stopped before the owner dies
    // The owner's life token and object, so the check need not go to the owner.
    std::shared_ptr<LifeToken> ownerToken;
    const GameObject* ownerObject = nullptr;
    std::coroutine_handle<> leaf;        // innermost coroutine, the one to resume
    double logicalTime = 0.0;            // when the routine was due last; waits count from here
    double logicalRealtime = 0.0;

    Routine::Handle root;
    std::function<bool()> predicate;
    std::weak_ptr<RoutineState> awaited;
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
    // One step; `frame` is the frame it runs in.
    void Resume(RoutineState& state, int frame);
    void Finish(RoutineState& state);
    bool IsDue(RoutineState& state, int frame, double now, double nowReal) const;

    std::vector<std::shared_ptr<RoutineState>> routines_;
    size_t finished_ = 0;   // ended since the list was last swept
};

}  // namespace engine

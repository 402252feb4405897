#pragma once
// The world's routine runner. Components start and stop routines through it; the world calls
// Tick once per frame, after Update.

#include "engine/core/World.h"
#include "engine/time/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;

// What a handle refers to. Only what handles and rare waits need lives here; what every frame's
// check reads sits in the scheduler's own list.
struct RoutineState {
    bool done = false;
    bool stopRequested = false;
    uint32_t slot = 0;               // index in the scheduler's list, kept up when the list is swept
    Component* owner = nullptr;      // for the error log; cleared with the list's copy
    Routine::Handle root;
    std::function<bool()> predicate;
    std::weak_ptr<RoutineState> awaited;
};

class RoutineScheduler : public WorldService {
public:
    RoutineScheduler();
    ~RoutineScheduler() override;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(Component* owner);
    // The owner is going away without being stopped: its routines never resume again.
    void ForgetOwner(Component* owner);
    void Tick();
    size_t RunningCount() const;

private:
    using Wait = RoutineStep::Wait;

    // One entry per started routine, in start order; plain data read by every frame's sweep.
    struct Slot {
        Wait wait = Wait::None;      // None while running, once ended, or with no owner left
        bool running = false;
        bool stopped = false;        // the state's copies of these, so a step's end need not go there
        bool done = false;
        int suspendFrame = 0;
        double deadline = 0.0;
        std::coroutine_handle<> leaf;
        Component* owner = nullptr;  // nullptr once stopped, ended or forgotten
        std::shared_ptr<RoutineState> state;
    };

    // One step of the routine at `index`; `frame` is the frame it runs in.
    void Resume(size_t index, int frame, double logicalTime, double logicalRealtime);
    void StopAt(size_t index);
    void Finish(size_t index);
    bool IsDue(const Slot& slot, int frame, double now, double nowReal) const;

    std::vector<Slot> slots_;
    size_t finished_ = 0;   // ended since the list was last swept
};

}  // namespace engine

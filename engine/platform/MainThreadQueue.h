#pragma once
// Callbacks to run on the main thread in a later frame: the way the platform stand-ins (and
// anything standing in for an outside SDK) answer. Due callbacks run in the Input stage, in the
// order they were posted; a callback never runs in the frame that posted it, nor inside Post.

#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class MainThreadQueue : public WorldService {
public:
    using Id = std::uint64_t;

    explicit MainThreadQueue(World& world);
    ~MainThreadQueue() override;

    // The current world's queue; nullptr without a world.
    static MainThreadQueue* Current();

    // Runs `fn` at the next frame's Input stage, or once `delaySeconds` of real (unscaled) time
    // have passed, whichever is later. `owner` tags the entry for CancelOwner.
    Id Post(std::function<void()> fn, float delaySeconds = 0.0f, const void* owner = nullptr);
    bool Cancel(Id id);
    void CancelOwner(const void* owner);
    size_t PendingCount() const { return entries_.size(); }
    size_t PendingCount(const void* owner) const;

private:
    struct Entry {
        Id id = 0;
        int postedFrame = 0;
        double dueTime = 0.0;
        const void* owner = nullptr;
        std::function<void()> fn;
    };
    void RunDue();

    World& world_;
    int hookId_ = 0;
    std::vector<Entry> entries_;
    std::vector<Entry> running_;   // the batch being run
    Id nextId_ = 1;
};

}  // namespace engine

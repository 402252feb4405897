#pragma once
// Callbacks to run on the main thread in a later frame: the way the platform stand-ins (and
// anything standing in for an outside SDK) answer. Due callbacks run in the Input stage, in the
// order they were posted; a callback never runs in the frame that posted it, nor inside Post.
// RunOnMainThread and IsMainThread are the only members another thread may call: an SDK that
// answers on its own thread hands its results over through them.

#include "engine/core/World.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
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

    // Whether the caller runs on the thread that made the queue (the main thread).
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Runs `fn` at once when called on the main thread; from another thread it runs at the main
    // thread's next Input stage. Entries handed over this way are cancelled by CancelOwner too.
    void RunOnMainThread(std::function<void()> fn, const void* owner = nullptr);

private:
    struct Entry {
        Id id = 0;
        int postedFrame = 0;
        double dueTime = 0.0;
        const void* owner = nullptr;
        std::function<void()> fn;
    };
    void RunDue();
    void TakeHandedOver();

    World& world_;
    int hookId_ = 0;
    std::vector<Entry> entries_;
    std::vector<Entry> running_;   // the batch being run
    Id nextId_ = 1;
    const std::thread::id mainThread_ = std::this_thread::get_id();
    std::mutex handedOverMutex_;
    std::vector<Entry> handedOver_;             // from other threads, guarded by the mutex
    std::atomic<bool> hasHandedOver_{false};    // lets a frame skip the lock when nothing came
};

}  // namespace engine

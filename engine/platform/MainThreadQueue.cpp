/*
 * Callbacks wait in entries_ until the Input-stage hook takes out the due ones as a batch and runs
 * them. Callbacks from other threads wait in a separate list under a mutex, and the hook moves
 * them into entries_ first, so ids, entries_ and running_ stay with the main thread and need no
 * lock. Cancelling has to look in the running batch as well as among the waiting entries.
 */
#include "engine/platform/MainThreadQueue.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace engine {

MainThreadQueue::MainThreadQueue(World& world) : world_(world) {
    // The hook captures this, so the destructor must remove it before the queue is gone.
    hookId_ = world_.AddStageHook(FrameStage::Input, [this] { RunDue(); });
}

MainThreadQueue::~MainThreadQueue() { world_.RemoveStageHook(hookId_); }

MainThreadQueue* MainThreadQueue::Current() {
    World* world = World::Current();
    return world ? &world->Service<MainThreadQueue>() : nullptr;
}

MainThreadQueue::Id MainThreadQueue::Post(std::function<void()> fn, float delaySeconds, const void* owner) {
    Entry entry;
    entry.id = nextId_++;
    entry.postedFrame = Time::frameCount();
    // A negative delay counts as zero; the frame check in RunDue still holds the callback back
    // until a later frame.
    entry.dueTime = Time::unscaledTimeAsDouble() + std::max(0.0f, delaySeconds);
    entry.owner = owner;
    entry.fn = std::move(fn);
    entries_.push_back(std::move(entry));
    return entries_.back().id;
}

bool MainThreadQueue::Cancel(Id id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it != entries_.end()) {
        entries_.erase(it);
        return true;
    }
    // Due in the batch that is running now: it must not run either.
    for (Entry& entry : running_) {
        if (entry.id == id && entry.fn) {
            // The function is emptied and the entry kept, because erasing it would shift the
            // indexes RunDue is walking.
            entry.fn = nullptr;
            return true;
        }
    }
    return false;
}

void MainThreadQueue::RunOnMainThread(std::function<void()> fn, const void* owner) {
    if (!fn) return;
    if (IsMainThread()) {
        fn();
        return;
    }
    Entry entry;
    entry.postedFrame = std::numeric_limits<int>::min();   // due at the next Input stage
    entry.owner = owner;
    entry.fn = std::move(fn);
    const std::lock_guard<std::mutex> lock(handedOverMutex_);
    handedOver_.push_back(std::move(entry));
    // Raised after the push and under the lock that also covers lowering it, so an entry added
    // just after a frame took the list is found by the next frame.
    hasHandedOver_.store(true, std::memory_order_release);
}

void MainThreadQueue::TakeHandedOver() {
    if (!hasHandedOver_.load(std::memory_order_acquire)) return;
    std::vector<Entry> taken;
    {
        const std::lock_guard<std::mutex> lock(handedOverMutex_);
        taken.swap(handedOver_);
        hasHandedOver_.store(false, std::memory_order_relaxed);
    }
    for (Entry& entry : taken) {
        // Ids are given here because nextId_ belongs to the main thread; RunOnMainThread therefore
        // has none to return.
        entry.id = nextId_++;
        entries_.push_back(std::move(entry));
    }
}

// A null owner matches the entries posted without one.
void MainThreadQueue::CancelOwner(const void* owner) {
    if (hasHandedOver_.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(handedOverMutex_);
        handedOver_.erase(std::remove_if(handedOver_.begin(), handedOver_.end(),
                                         [owner](const Entry& e) { return e.owner == owner; }),
                          handedOver_.end());
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [owner](const Entry& e) { return e.owner == owner; }),
                   entries_.end());
    for (Entry& entry : running_) {
        if (entry.owner == owner) entry.fn = nullptr;
    }
}

size_t MainThreadQueue::PendingCount(const void* owner) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [owner](const Entry& e) { return e.owner == owner; }));
}

void MainThreadQueue::RunDue() {
    TakeHandedOver();
    const int frame = Time::frameCount();
    // A small tolerance, so a delay of exactly N frames of time is due on the Nth frame.
    const double now = Time::unscaledTimeAsDouble() + 1e-6;
    // Take the due entries out first: a callback may post or cancel.
    std::vector<Entry> due;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Posted in frame 10 with no delay, an entry fails 10 < 10 and goes out in frame 11. The
        // walk keeps posting order, even when a later entry had the shorter delay.
        if (it->postedFrame < frame && it->dueTime <= now) {
            due.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    running_.swap(due);
    for (size_t i = 0; i < running_.size(); ++i) {
        // Copied, so a callback that cancels its own entry does not destroy the function it is
        // running in.
        const std::function<void()> fn = running_[i].fn;
        if (!fn) continue;   // cancelled by an earlier callback of this batch
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("A platform callback failed: ") + e.what());
        }
    }
    running_.clear();
}

}  // namespace engine

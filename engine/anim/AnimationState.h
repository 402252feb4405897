#pragma once
// Tracks of timed animations. Each track plays one entry (`GetCurrent`) and keeps a queue behind it.
// SetAnimation replaces what a track plays (and drops its queue); AddAnimation queues an entry that
// starts when the previous entry's track time reaches `delay`, or with delay <= 0 when it ends (a
// looping entry: at the end of the loop it is in). An entry whose animation ended without a queued
// follower holds its last pose. A missing animation name returns nullptr and changes nothing: the
// caller decides what to say.
//
// Events, on the entry and on the state (entry's first), in this order within one step:
//   Start     the entry became current
//   Complete  the entry's animation reached its end (each loop, for a looping entry)
//   End       the entry stopped being current: replaced, its track cleared, or the owner destroyed
// so an entry that finishes with a follower queued reports Complete, then End, then the follower's
// Start. Handlers may call back into the state (set, add, clear); those events follow in turn.
// TrackEntry pointers passed to handlers are valid for the call; keep a TrackEntryPtr to hold one.

#include "engine/core/Delegate.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/time/Routine.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationState;
class Skeleton;
class SkeletonData;
struct SkeletonClip;

class TrackEntry : public std::enable_shared_from_this<TrackEntry> {
public:
    // Never nullptr; the empty animation is named "<empty>" and lasts 0 s.
    const SkeletonClip* animation() const { return animation_; }
    const std::string& animationName() const;
    float animationDuration() const;   // seconds of the animation at time scale 1
    bool IsEmptyAnimation() const;
    int trackIndex() const { return trackIndex_; }

    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    float trackTime() const { return trackTime_; }   // seconds this entry has played, scaled by its time scale
    void SetTrackTime(float seconds) { trackTime_ = seconds; }
    float animationTime() const;   // where in the animation it is (wrapped when looping)
    float delay() const { return delay_; }
    void SetDelay(float seconds) { delay_ = seconds; }
    // Played its animation through at least once.
    bool IsComplete() const { return completeCount_ > 0; }
    int completeCount() const { return completeCount_; }
    // Current, or queued on a track.
    bool IsActive() const { return !ended_ && !dropped_; }
    bool hasEnded() const { return ended_; }
    const std::shared_ptr<TrackEntry>& next() const { return next_; }

private:
    friend class AnimationState;

    // What every step reads comes first, close together.
    const SkeletonClip* animation_ = nullptr;
    float trackTime_ = 0.0f;
    float delay_ = 0.0f;
    float timeScale_ = 1.0f;
    int completeCount_ = 0;
    bool loop_ = false;
    bool ended_ = false;     // End was reported
    bool dropped_ = false;   // taken off a queue without playing
    int trackIndex_ = 0;
    // Track times in [loopLow_, loopHigh_) are in loop loopIndex_ for certain, however the
    // division that counts loops rounds: most steps count theirs without dividing.
    float loopLow_ = std::numeric_limits<float>::quiet_NaN();
    float loopHigh_ = std::numeric_limits<float>::quiet_NaN();
    long loopIndex_ = 0;
    long LoopsAt(float time, float duration);
    mutable double wrapLoop_ = 0.0;   // the whole loops animationTime() last took off
    std::shared_ptr<TrackEntry> next_;
    std::shared_ptr<const SkeletonData> data_;   // keeps animation_ alive as long as the entry

public:
    CallbackList<TrackEntry*> Start;
    CallbackList<TrackEntry*> Complete;
    CallbackList<TrackEntry*> End;
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData* data() const { return data_.get(); }

    TrackEntryPtr SetAnimation(int trackIndex, std::string_view animationName, bool loop);
    TrackEntryPtr SetAnimation(int trackIndex, const SkeletonClip* animation, bool loop);
    TrackEntryPtr AddAnimation(int trackIndex, std::string_view animationName, bool loop, float delay);
    TrackEntryPtr AddAnimation(int trackIndex, const SkeletonClip* animation, bool loop, float delay);
    // The empty animation: the track shows nothing of its own. No blending here, so mixDuration only
    // keeps the familiar signature.
    TrackEntryPtr SetEmptyAnimation(int trackIndex, float mixDuration = 0.0f);
    TrackEntryPtr AddEmptyAnimation(int trackIndex, float mixDuration, float delay);
    void ClearTrack(int trackIndex);
    void ClearTracks();
    // nullptr when the track plays nothing.
    TrackEntryPtr GetCurrent(int trackIndex) const;
    // The same without a share of the entry, for a look within the caller's own step.
    const TrackEntry* PeekCurrent(int trackIndex) const {
        return trackIndex >= 0 && trackIndex < static_cast<int>(tracks_.size()) ? tracks_[trackIndex].get() : nullptr;
    }
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    float timeScale() const { return timeScale_; }   // multiplies every entry
    void SetTimeScale(float scale) { timeScale_ = scale; }

    // Advances every track by deltaTime seconds (times the state's and each entry's time scale).
    void Update(float deltaTime);
    // Update in two halves: the tracks move on and their events are queued, no handler runs
    // (true when events wait); then the handlers run. Update is the one followed by the other.
    bool AdvanceTracks(float deltaTime);
    void DispatchEvents() { Drain(); }
    // Asks the memory of what the next Update reads to be fetched ahead: the track list (stage 0),
    // then the playing entries (stage 1, once the list is at hand).
    void Prefetch(int stage) const {
        if (stage == 0) {
            __builtin_prefetch(tracks_.data());
        } else {
            for (size_t i = 0; i < tracks_.size() && i < 2; ++i) __builtin_prefetch(tracks_[i].get());
        }
    }
    // Poses the skeleton as the current entries stand.
    void Apply(Skeleton& skeleton) const;

    CallbackList<TrackEntry*> Start;
    CallbackList<TrackEntry*> Complete;
    CallbackList<TrackEntry*> End;

private:
    enum class EventType { Start, Complete, End };
    struct Event {
        EventType type;
        TrackEntryPtr entry;
    };

    TrackEntryPtr NewEntry(int trackIndex, const SkeletonClip* animation, bool loop);
    void EnsureTrack(int trackIndex);
    void SetCurrent(int trackIndex, const TrackEntryPtr& entry);
    void EndEntry(const TrackEntryPtr& entry);
    void DropQueue(const TrackEntryPtr& from);
    void UpdateTrack(int trackIndex, float deltaTime);
    void QueueCompletes(const TrackEntryPtr& entry, float from, float to);
    void Queue(EventType type, const TrackEntryPtr& entry);
    void Drain();

    std::shared_ptr<const SkeletonData> data_;
    RecycledVector<TrackEntryPtr> tracks_;
    RecycledVector<Event> events_;
    float timeScale_ = 1.0f;
    bool draining_ = false;
    std::shared_ptr<bool> alive_ = MakeRecycled<bool>(true);   // lets Drain notice its own destruction
};

// co_await WaitForTrackEntry(entry): resumes in the first routine step after the entry completed
// its animation once or ended (at once when that already happened or there is no entry).
struct WaitForTrackEntry : WaitUntil {
    explicit WaitForTrackEntry(TrackEntryPtr e);
    bool await_ready() const;
    TrackEntryPtr entry;
};

}  // namespace engine

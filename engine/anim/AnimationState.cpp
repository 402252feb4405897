#include "engine/anim/AnimationState.h"

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Room for a few plays' events from the start, so the first plays of a pooled figure allocate nothing.
constexpr size_t RESERVED_EVENTS = 8;
constexpr size_t RESERVED_TRACKS = 4;

// Frame steps summed over an animation land a hair short of its end, by more the longer it runs
// and the more steps it takes: an end counts as reached within this share of the time, and at
// least TIME_EPSILON. So an animation sped up to fill exactly one attack period hands over to the
// entry queued behind it in the frame in which that period ends, not one frame later.
constexpr float TIME_EPSILON = 1e-5f;
constexpr float RELATIVE_TIME_EPSILON = 1e-4f;
constexpr int MAX_EVENTS_PER_STEP = 64;  // loop completions reported for one huge step at most
constexpr int MAX_SWITCHES_PER_STEP = 64;
constexpr long MAX_REMEMBERED_LOOP = 1L << 20;
constexpr float LOOP_MARGIN = 2e-6f;

const SkeletonClip& EmptyClip() {
    static const SkeletonClip clip = [] {
        SkeletonClip c;
        c.name = "<empty>";
        c.duration = 0.0f;
        return c;
    }();
    return clip;
}

// std::fmod(t, d) for t >= 0 and d > 0, to the bit (fmod is exact), mostly without dividing:
// t - n·d is exact in double for a whole n < 2^24, and it is the remainder exactly when it lies in
// [0, d). `loop` is the n of the last call, tried first: while a loop plays it still holds.
float WrappedTime(float t, float d, double& loop) {
    const double time = t;
    const double length = d;
    double r = time - loop * length;
    if (r >= 0.0 && r < length) return static_cast<float>(r);
    const double n = std::floor(time / length);
    if (n < 16777216.0) {
        r = time - n * length;
        if (r >= 0.0 && r < length) {
            loop = n;
            return static_cast<float>(r);
        }
    }
    return std::fmod(t, d);
}

// How close to a point of track time counts as having reached it.
float ReachTolerance(float at) { return std::max(TIME_EPSILON, std::fabs(at) * RELATIVE_TIME_EPSILON); }

}  // namespace

// -- TrackEntry --

const std::string& TrackEntry::animationName() const { return animation_->name; }
float TrackEntry::animationDuration() const { return animation_->duration; }
bool TrackEntry::IsEmptyAnimation() const { return animation_ == &EmptyClip(); }

float TrackEntry::animationTime() const {
    const float d = animation_->duration;
    const float t = std::max(0.0f, trackTime_);
    if (d <= 0.0f) return 0.0f;
    if (loop_) return WrappedTime(t, d, wrapLoop_);
    return std::min(t, d);
}

long TrackEntry::LoopsAt(float time, float duration) {
    if (time >= loopLow_ && time < loopHigh_) return loopIndex_;
    const long loops = static_cast<long>(std::floor(time / duration));
    if (loops >= 0 && loops < MAX_REMEMBERED_LOOP) {
        // A relative margin well over the float rounding of the division and of these bounds.
        const float k = static_cast<float>(loops);
        loopIndex_ = loops;
        loopLow_ = k * duration * (1.0f + LOOP_MARGIN);
        loopHigh_ = (k + 1.0f) * duration * (1.0f - LOOP_MARGIN);
    }
    return loops;
}

// -- AnimationState --

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    events_.reserve(RESERVED_EVENTS);
    tracks_.reserve(RESERVED_TRACKS);
}

AnimationState::~AnimationState() { *alive_ = false; }

TrackEntryPtr AnimationState::NewEntry(int trackIndex, const SkeletonClip* animation, bool loop) {
    auto entry = MakeRecycled<TrackEntry>();   // one per play: recycled memory
    entry->data_ = data_;
    entry->animation_ = animation;
    entry->trackIndex_ = trackIndex;
    entry->loop_ = loop;
    return entry;
}

void AnimationState::EnsureTrack(int trackIndex) {
    if (trackIndex >= static_cast<int>(tracks_.size())) tracks_.resize(static_cast<size_t>(trackIndex) + 1);
}

TrackEntryPtr AnimationState::SetAnimation(int trackIndex, std::string_view animationName, bool loop) {
    return SetAnimation(trackIndex, data_ ? data_->FindAnimation(animationName) : nullptr, loop);
}

TrackEntryPtr AnimationState::SetAnimation(int trackIndex, const SkeletonClip* animation, bool loop) {
    if (animation == nullptr || trackIndex < 0) return nullptr;
    EnsureTrack(trackIndex);
    TrackEntryPtr entry = NewEntry(trackIndex, animation, loop);
    SetCurrent(trackIndex, entry);
    Drain();
    return entry;
}

TrackEntryPtr AnimationState::AddAnimation(int trackIndex, std::string_view animationName, bool loop, float delay) {
    return AddAnimation(trackIndex, data_ ? data_->FindAnimation(animationName) : nullptr, loop, delay);
}

TrackEntryPtr AnimationState::AddAnimation(int trackIndex, const SkeletonClip* animation, bool loop, float delay) {
    if (animation == nullptr || trackIndex < 0) return nullptr;
    EnsureTrack(trackIndex);
    TrackEntryPtr entry = NewEntry(trackIndex, animation, loop);
    TrackEntryPtr last = tracks_[trackIndex];
    if (!last) {
        // Nothing plays: it starts at once, after a positive delay.
        entry->delay_ = std::max(0.0f, delay);
        SetCurrent(trackIndex, entry);
        Drain();
        return entry;
    }
    while (last->next_) last = last->next_;
    last->next_ = entry;
    if (delay <= 0.0f) {
        // At the end of the previous entry, counted in its own track time (for a loop, the end of its
        // current loop).
        const float d = last->animation_->duration;
        if (d > 0.0f) {
            delay = last->loop_ ? d * (1.0f + std::floor((last->trackTime_ + TIME_EPSILON) / d))
                                : std::max(d, last->trackTime_);
        } else {
            delay = last->trackTime_;
        }
    }
    entry->delay_ = delay;
    return entry;
}

TrackEntryPtr AnimationState::SetEmptyAnimation(int trackIndex, float) {
    return SetAnimation(trackIndex, &EmptyClip(), false);
}

TrackEntryPtr AnimationState::AddEmptyAnimation(int trackIndex, float, float delay) {
    return AddAnimation(trackIndex, &EmptyClip(), false, delay);
}

void AnimationState::ClearTrack(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size()) || !tracks_[trackIndex]) return;
    TrackEntryPtr current = std::move(tracks_[trackIndex]);
    tracks_[trackIndex] = nullptr;
    EndEntry(current);
    Drain();
}

void AnimationState::ClearTracks() {
    for (auto& slot : tracks_) {
        if (!slot) continue;
        TrackEntryPtr current = std::move(slot);
        slot = nullptr;
        EndEntry(current);
    }
    Drain();
}

TrackEntryPtr AnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[trackIndex];
}

void AnimationState::SetCurrent(int trackIndex, const TrackEntryPtr& entry) {
    TrackEntryPtr old = tracks_[trackIndex];
    tracks_[trackIndex] = entry;
    if (old) EndEntry(old);
    Queue(EventType::Start, entry);
}

void AnimationState::EndEntry(const TrackEntryPtr& entry) {
    DropQueue(entry);
    if (entry->ended_) return;
    entry->ended_ = true;
    Queue(EventType::End, entry);
}

void AnimationState::DropQueue(const TrackEntryPtr& from) {
    TrackEntryPtr next = std::move(from->next_);
    from->next_ = nullptr;
    while (next) {
        next->dropped_ = true;
        TrackEntryPtr after = std::move(next->next_);
        next->next_ = nullptr;
        next = std::move(after);
    }
}

void AnimationState::Update(float deltaTime) {
    if (AdvanceTracks(deltaTime)) Drain();
}

bool AnimationState::AdvanceTracks(float deltaTime) {
    const float delta = deltaTime * timeScale_;
    if (delta <= 0.0f) return false;   // frozen
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) UpdateTrack(i, delta);
    return !events_.empty();
}

void AnimationState::UpdateTrack(int trackIndex, float delta) {
    TrackEntry* playing = tracks_[trackIndex].get();
    if (playing == nullptr) return;
    if (playing->delay_ > 0.0f) {   // a first entry still waiting for its delay
        playing->delay_ -= delta;
        if (playing->delay_ > 0.0f) return;
        delta = -playing->delay_;
        playing->delay_ = 0.0f;
    }
    // Most steps only move the playing entry on: no entry changes hands, so none is shared here.
    {
        const float scale = std::max(0.0f, playing->timeScale_);
        const float from = playing->trackTime_;
        const float to = from + delta * scale;
        const TrackEntry* next = playing->next_.get();
        if (!(next && to + ReachTolerance(next->delay_) >= next->delay_)) {
            QueueCompletes(tracks_[trackIndex], from, to);
            playing->trackTime_ = to;
            return;
        }
    }
    TrackEntryPtr current = tracks_[trackIndex];
    for (int switches = 0; current && switches < MAX_SWITCHES_PER_STEP; ++switches) {
        const float scale = std::max(0.0f, current->timeScale_);
        const float from = current->trackTime_;
        const float to = from + delta * scale;
        const TrackEntryPtr next = current->next_;
        if (next && to + ReachTolerance(next->delay_) >= next->delay_) {
            // The follower takes over at its delay; the rest of the step is its own.
            const float switchAt = std::max(from, next->delay_);
            QueueCompletes(current, from, switchAt);
            current->trackTime_ = switchAt;
            const float leftover = scale > 0.0f ? std::max(0.0f, to - switchAt) / scale : 0.0f;
            current->next_ = nullptr;   // the follower keeps its own queue
            next->delay_ = 0.0f;
            SetCurrent(trackIndex, next);
            current = next;
            delta = leftover;
            continue;
        }
        QueueCompletes(current, from, to);
        current->trackTime_ = to;
        return;
    }
}

void AnimationState::QueueCompletes(const TrackEntryPtr& entry, float from, float to) {
    const float d = entry->animation_->duration;
    if (!entry->loop_) {
        if (entry->completeCount_ == 0 && to + ReachTolerance(d) >= d) {
            ++entry->completeCount_;
            Queue(EventType::Complete, entry);
        }
        return;
    }
    if (d <= 0.0f) {
        if (to > from) {
            ++entry->completeCount_;
            Queue(EventType::Complete, entry);
        }
        return;
    }
    const long before = entry->LoopsAt(from + TIME_EPSILON, d);
    const long after = entry->LoopsAt(to + TIME_EPSILON, d);
    const long cycles = std::min<long>(after - before, MAX_EVENTS_PER_STEP);
    for (long k = 0; k < cycles; ++k) {
        ++entry->completeCount_;
        Queue(EventType::Complete, entry);
    }
}

void AnimationState::Queue(EventType type, const TrackEntryPtr& entry) { events_.push_back({type, entry}); }

void AnimationState::Drain() {
    // Nothing queued, or the running drain reaches events queued by its handlers.
    if (draining_ || events_.empty()) return;
    draining_ = true;
    const std::shared_ptr<bool> alive = alive_;
    for (size_t i = 0; i < events_.size(); ++i) {
        const Event ev = events_[i];
        TrackEntry* e = ev.entry.get();
        switch (ev.type) {
            case EventType::Start:
                e->Start.Invoke(e);
                if (*alive) Start.Invoke(e);
                break;
            case EventType::Complete:
                e->Complete.Invoke(e);
                if (*alive) Complete.Invoke(e);
                break;
            case EventType::End:
                e->End.Invoke(e);
                if (*alive) End.Invoke(e);
                break;
        }
        if (!*alive) return;   // a handler destroyed the owner; nothing here may be touched
    }
    events_.clear();
    draining_ = false;
}

void AnimationState::Apply(Skeleton& skeleton) const {
    bool any = false;
    for (const TrackEntryPtr& e : tracks_) any = any || static_cast<bool>(e);
    if (!any) return;   // a cleared track leaves the pose as it was
    // The same entries as last time, only further on: their sources are moved on in place.
    size_t count = 0;
    bool same = true;
    for (const TrackEntryPtr& e : tracks_) {
        if (!e || e->delay_ > 0.0f) continue;
        if (!skeleton.HoldsMotionSource(count, *e->animation_, e.get())) {
            same = false;
            break;
        }
        ++count;
    }
    if (same && count == skeleton.MotionSourceCount()) {
        size_t track = 0;
        skeleton.RetimeMotionSources([&](size_t) {
            while (!tracks_[track] || tracks_[track]->delay_ > 0.0f) ++track;
            return tracks_[track++]->animationTime();
        });
        return;
    }
    skeleton.ClearMotionSources();
    for (const TrackEntryPtr& e : tracks_) {
        if (!e || e->delay_ > 0.0f) continue;
        skeleton.AddMotionSource(*e->animation_, e->animationTime(), e);
    }
}

// -- awaiting --

namespace {
bool EntryDone(const TrackEntryPtr& e) { return !e || e->IsComplete() || e->hasEnded() || !e->IsActive(); }
}  // namespace

WaitForTrackEntry::WaitForTrackEntry(TrackEntryPtr e) : WaitUntil([e] { return EntryDone(e); }), entry(std::move(e)) {}

bool WaitForTrackEntry::await_ready() const { return EntryDone(entry); }

}  // namespace engine

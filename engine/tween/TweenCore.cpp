/*
 * Turns frame time into property writes. The runner's stage hook calls Advance on root tweens,
 * which applies pause, link, target, time scale and delay and hands a position to Step; Step works
 * out loop and progress and calls the virtual Apply. For a sequence, Apply moves a timeline that
 * calls Goto on its children, so nested tweens go through the same Step. Callbacks run in the
 * middle of all this and may kill the root, so the bool results mean "still alive" and a false
 * must unwind at once. Killing or nesting just sets a mark and raises a shared counter; the runner
 * drops such tweens after its walk.
 */
#include "engine/tween/TweenCore.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine::tweening {

namespace {
constexpr double ENDLESS_SECONDS = 1.0e12;   // stands in for the length of an endless tween
constexpr int MAX_LOOPS_PER_STEP = 10000;    // a zero-length looping child must not spin a frame for ever
constexpr double TIME_EPSILON = 1e-6;        // float frame steps summed over a tween land a hair short of its end
// A position this far (relatively) inside the loop of the last step is in that loop still, however
// the division rounds.
constexpr double LOOP_GUESS_MARGIN = 1e-12;
// Room the runner's lists start with, so a busy board's tweens come and go without growing them
// (a full board runs about a thousand at once).
constexpr size_t ACTIVE_ROOM = 1024;
constexpr size_t PENDING_ROOM = 128;

// One counter for all runners. They compare it for inequality alone, so an edit elsewhere costs a
// needless compaction at worst.
uint64_t g_listEdits = 0;
}  // namespace

uint64_t ListEdits() { return g_listEdits; }

// -- TweenCore --

double TweenCore::FullDuration() const {
    // A finite number keeps sums and clamps ordinary; callers that care about the end ask
    // Endless() first.
    if (Endless()) return ENDLESS_SECONDS;
    return static_cast<double>(std::max(0.0f, duration)) * loops;
}

TweenCore& TweenCore::Root() {
    TweenCore* t = this;
    while (t->parent != nullptr) t = t->parent;
    return *t;
}

// Needs a parent: RootKilled tests for one before calling, which keeps the common root case a
// single flag read.
bool TweenCore::RootKilledAbove() const {
    const TweenCore* t = parent;
    while (t->parent != nullptr) t = t->parent;
    return t->killed;
}

bool TweenCore::LinkSaysKill() const {
    if (!linkToken) return false;
    // The token is asked before `link` is touched, because the raw pointer may dangle once the
    // object is destroyed.
    if (!linkToken->alive) return true;
    return linkBehaviour == LinkBehaviour::KillOnDisable && !link->activeInHierarchy();
}

// Judges the root's kill flag, link and target. A nested tween is therefore active as long as its
// outermost sequence is, even if its own target died.
bool TweenCore::IsActive() const {
    const TweenCore* t = this;
    while (t->parent != nullptr) t = t->parent;
    return !t->killed && !t->LinkSaysKill() && t->TargetAlive();
}

TweenCore::Callbacks& TweenCore::EditCallbacks() {
    if (!callbacks) callbacks = std::make_unique<Callbacks>();
    return *callbacks;
}

SharedCallback ShareCallback(std::function<void()> callback) {
    // Empty functions become null, so the rest of the code tests the pointer and never calls an
    // empty function.
    if (!callback) return nullptr;
    return std::allocate_shared<const std::function<void()>>(engine::RecyclingAllocator<std::function<void()>>(),
                                                              std::move(callback));
}


bool TweenCore::Fire(SharedCallback Callbacks::*which) {
    return callbacks ? Fire(callbacks.get()->*which) : !RootKilled();
}

bool TweenCore::Fire(const SharedCallback& callback) {
    if (callback) {
        // The local copy keeps the function and its captures alive while it runs, even if the
        // callback replaces or clears its own slot.
        const SharedCallback held = callback;
        (*held)();
    }
    return !RootKilled();
}

void TweenCore::Advance(float scaledDelta, float unscaledDelta) {
    if (killed || paused) return;
    // Tested before the target, so when the linked object is also the target, OnKill still runs.
    if (LinkSaysKill()) {
        KillNow(true);
        return;
    }
    if (!TargetAlive()) {
        LoseTarget();   // the object it changed is gone; its callbacks would only find it missing
        return;
    }
    // A negative time scale counts as zero: a root tween stands still rather than running
    // backwards.
    double dt = static_cast<double>(unscaled ? unscaledDelta : scaledDelta) * std::max(0.0f, timeScale);
    if (dt <= 0.0) return;   // frozen
    if (delayElapsed < delay) {
        delayElapsed += dt;
        if (delayElapsed < delay) return;
        // Time beyond the delay goes into the first step. With a delay of 0.5, 0.4 waited and a
        // frame of 0.2, the tween starts at 0.1, so long frames do not make it late.
        dt = delayElapsed - delay;
        delayElapsed = delay;
    }
    // The first step comes from -1, which marks "not stepped yet" and must not be added to.
    const double from = position < 0.0 ? 0.0 : position;
    if (!Step(from + dt)) return;   // a root that is alive, its target too: what Goto checks first
    // Killed after Step has returned, so OnKill follows OnComplete.
    if (complete) KillNow(true);
}

// Ignores pause and delay; those belong to Advance. A lost target answers true, because the parent
// sequence is alive and should carry on with its other entries.
bool TweenCore::Goto(double fullPosition) {
    if (RootKilled()) return false;
    if (targetLost) return true;
    if (!TargetAlive()) return LoseTarget();
    return Step(fullPosition);
}

bool TweenCore::LoseTarget() {
    if (parent != nullptr) {
        targetLost = true;
        return true;
    }
    // The root ends without OnKill here, unlike a kill through its link.
    KillNow(false);
    return false;
}

bool TweenCore::Step(double fullPosition) {
    if (!started) {
        // Set before Startup and OnStart, so a callback that completes this tween re-enters Step
        // without starting it twice.
        started = true;
        Startup();
        if (!Fire(&Callbacks::onStart)) return false;
        // A start callback may have destroyed the target: nothing is written to it then.
        if (!TargetAlive()) return LoseTarget();
    }
    const double full = FullDuration();
    double pos = std::max(0.0, fullPosition);
    // With a full length of 1.0, a position of 0.9999995 counts as the end and is snapped to 1.0.
    // MoveTimeline relies on that exact value when it compares a child's position with its full
    // length.
    const bool reachedEnd = !Endless() && pos + TIME_EPSILON >= full;
    if (reachedEnd) pos = full;
    position = pos;

    int loopIndex = 0;
    double fraction = 1.0;
    if (duration <= 0.0f) {
        // The last loop's index decides where a zero-length yoyo lands: two loops give index 1,
        // whose fraction 1 is turned to 0, the start value.
        loopIndex = Endless() ? 0 : std::max(0, loops - 1);
        completedLoops = Endless() ? 0 : loops;
    } else if (reachedEnd) {
        // Dividing at the very end would give one loop too many: 1.5 / 0.5 is 3, while the last of
        // three loops has index 2.
        loopIndex = loops - 1;
        completedLoops = loops;
    } else if (std::isinf(duration)) {
        // Handled apart because the loop arithmetic below would multiply zero by infinity and
        // yield NaN.
        fraction = 0.0;   // never gets anywhere
        completedLoops = 0;
    } else {
        const double length = duration;
        double loopsDone = loopGuess_;
        // With loops of 0.5 s and a guess of 2, position 1.2 lies between 1.0 and 1.5, so the
        // guess holds and the fraction is 0.4. Near a boundary the margin rejects the guess and
        // the division decides.
        if (!(pos >= loopsDone * length * (1.0 + LOOP_GUESS_MARGIN) &&
              pos < (loopsDone + 1.0) * length * (1.0 - LOOP_GUESS_MARGIN))) {
            loopsDone = std::floor(pos / length);
            loopGuess_ = loopsDone;
        }
        // Capped before the cast, since converting a double too large for int is undefined and an
        // endless tween can count very far.
        loopIndex = static_cast<int>(std::min(loopsDone, 2.0e9));
        fraction = (pos - loopsDone * duration) / duration;
        completedLoops = loopIndex;
    }
    // Turned around before easing, so a backward loop retraces the same curve: 0.25 into loop 1 is
    // eased as 0.75.
    if (loopType == LoopType::Yoyo && loopIndex % 2 == 1) fraction = 1.0 - fraction;
    const float f = static_cast<float>(fraction);
    Apply(loopIndex, f, EaseCurve::Evaluate(EaseInUse(), f, overshoot));
    // Apply may have run children's callbacks, and those can kill the root.
    if (RootKilled()) return false;
    if (callbacks && callbacks->onUpdate && !Fire(&Callbacks::onUpdate)) return false;   // else only RootKilled again
    if (reachedEnd) {
        if (!complete) {
            // Set before the callback, so a Kill(true) from OnComplete does not jump to the end
            // again.
            complete = true;
            if (!Fire(&Callbacks::onComplete)) return false;
        }
    } else {
        // Leaving the end, as when a parent plays backwards, arms OnComplete for the next arrival.
        complete = false;
    }
    return true;
}

// `started` stays true, so the start values read the first time are kept and OnStart does not run
// again.
void TweenCore::Rewind() {
    if (!started || targetLost || !TargetAlive()) return;
    position = 0.0;
    complete = false;
    Apply(0, 0.0f, EaseCurve::Evaluate(EaseInUse(), 0.0f, overshoot));
}

void TweenCore::Kill(bool completeFirst) {
    if (parent != nullptr) {
        Log::Warning("A tween inside a sequence cannot be killed on its own; kill its sequence");
        return;
    }
    if (killed) return;
    // Jumping to the end writes the property and calls back, so it is skipped when the target or
    // the link is already gone.
    if (completeFirst && !complete && TargetAlive() && !LinkSaysKill()) {
        if (Endless()) {
            // An endless tween has no end to jump to: it stops where it is.
        } else if (!Goto(FullDuration())) {
            return;   // a callback killed it already
        }
    }
    if (!killed) KillNow(true);
}

void TweenCore::KillNow(bool callOnKill) {
    if (killed) return;
    // Marked before OnKill runs, so a Kill from inside that callback returns at once. The tween
    // stays in the runner's list until Compact.
    killed = true;
    ++g_listEdits;
    if (callOnKill && callbacks && callbacks->onKill) {
        const SharedCallback held = callbacks->onKill;
        (*held)();
    }
}

void TweenCore::ClearCallbacks() {
    if (!callbacks) return;
    callbacks->onStart = nullptr;
    callbacks->onUpdate = nullptr;
    callbacks->onComplete = nullptr;
    callbacks->onKill = nullptr;
}

// -- SequenceCore --

bool SequenceCore::CanEdit() const {
    // Once the timeline moves, `settled_` holds an index into the entries and progress is measured
    // against `duration`; an insertion would upset both.
    if (started || killed || position >= 0.0) {
        Log::Warning("A sequence cannot change once it has started or was killed");
        return false;
    }
    return true;
}

void SequenceCore::Insert(Entry entry) {
    // upper_bound places a new entry behind those of equal time: 1.0 added to 0, 1.0, 2.0 goes to
    // index 2.
    auto it = std::upper_bound(entries.begin(), entries.end(), entry.at,
                               [](double at, const Entry& e) { return at < e.at; });
    entries.insert(it, std::move(entry));
}

void SequenceCore::AddTween(double at, const std::shared_ptr<TweenCore>& tween, bool updateJoinPoint) {
    if (!tween || !CanEdit()) return;
    if (tween.get() == this || tween->parent != nullptr) {
        Log::Warning("A tween can be put into one sequence only");
        return;
    }
    // A cycle of parents would make the walks up to the root endless.
    for (TweenCore* p = this; p != nullptr; p = p->parent) {
        if (p == tween.get()) {
            Log::Warning("A sequence cannot contain itself");
            return;
        }
    }
    if (tween->killed || tween->started || tween->position >= 0.0) {
        Log::Warning("A tween that already started or was killed cannot join a sequence");
        return;
    }
    if (tween->Endless()) {
        Log::Warning("An endless tween plays one loop inside a sequence");
        tween->loops = 1;
    }
    // From here the runner passes the tween over, and the entry's shared pointer keeps it alive.
    // Its own time scale, pause and link no longer act, since they are read for roots.
    tween->parent = this;
    ++g_listEdits;
    // The delay becomes part of the start time because Goto knows no delay. Added at 1.0 with a
    // delay of 0.5, the tween starts at 1.5, while the join point stays 1.0.
    const double start = std::max(0.0, at) + std::max(0.0f, tween->delay);
    tween->delay = 0.0f;
    if (updateJoinPoint) joinPoint = std::max(0.0, at);
    duration = std::max(duration, static_cast<float>(start + tween->FullDuration()));
    Insert(Entry{start, tween, nullptr});
}

void SequenceCore::AddCallback(double at, std::function<void()> callback) {
    if (!callback || !CanEdit()) return;
    at = std::max(0.0, at);
    // A callback past the end lengthens the sequence; otherwise the timeline would never reach it.
    duration = std::max(duration, static_cast<float>(at));
    Insert(Entry{at, nullptr, ShareCallback(std::move(callback))});
}

void SequenceCore::Shift(double seconds) {
    if (seconds <= 0.0) return;
    // Moving all entries by the same amount keeps them sorted. CanEdit is not asked here.
    for (Entry& e : entries) e.at += seconds;
    duration += static_cast<float>(seconds);
}

void SequenceCore::Apply(int loopIndex, float fraction, float eased) {
    const double length = std::max(0.0f, duration);
    // Clamped, so an ease that overshoots cannot push the timeline past either end.
    const double target = std::clamp(static_cast<double>(eased), 0.0, 1.0) * length;
    if (loopIndex < lastLoop_) lastLoop_ = loopIndex;   // a parent played backwards across our loops
    int guard = 0;
    // Finishes every loop passed since the last step, so a long frame skips no callbacks. Going
    // from 0.8 in loop 0 to 0.3 in loop 2 of a restarting 1 s sequence plays to 1, rewinds, plays
    // to 1, rewinds, then plays to 0.3.
    while (lastLoop_ < loopIndex) {
        const bool wasBackward = loopType == LoopType::Yoyo && lastLoop_ % 2 == 1;
        if (!MoveTimeline(wasBackward ? 0.0 : length)) return;
        ++lastLoop_;
        if (loopType == LoopType::Restart) {
            // Last to first, so where several tweens change one property, the earliest one's start
            // value is written last and stands.
            for (size_t i = entries.size(); i-- > 0;) {
                if (entries[i].tween) entries[i].tween->Rewind();
            }
            // Below zero rather than at it, so callbacks placed at time 0 run again in the new
            // loop.
            timeline_ = -1.0;
            settled_ = 0;
        }
        // At the limit the remaining loops are skipped, callbacks included, and the loop ends.
        if (++guard >= MAX_LOOPS_PER_STEP) lastLoop_ = loopIndex;
    }
    MoveTimeline(target);
}

bool SequenceCore::MoveTimeline(double to) {
    const double from = timeline_;
    if (to == from) return true;
    if (to > from) {
        // Entries before `settled_` are behind the timeline for good while it only moves on: their
        // callbacks ran, their tweens stand at their end. Entries are sorted by time, so the first
        // one still ahead of `to` ends the walk.
        size_t settled = settled_;
        bool settling = true;
        for (size_t i = settled_; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // Both forms of the time test are asked because they can round differently; the walk
            // stops when neither the callback nor the tween check below would accept the entry.
            if (to - e.at < -TIME_EPSILON && !(e.at <= to + TIME_EPSILON)) break;
            if (e.callback) {
                // Both ends allow for rounding, so a callback at a frame boundary runs exactly once.
                if (e.at > from + TIME_EPSILON && e.at <= to + TIME_EPSILON && !Fire(e.callback)) return false;
                // `settled` covers an unbroken run from the front, so the first unfinished entry
                // stops it growing even if later ones are done.
                if (settling && e.at <= to + TIME_EPSILON) {
                    settled = i + 1;
                } else {
                    settling = false;
                }
                continue;
            }
            TweenCore& child = *e.tween;
            const double local = to - e.at;
            if (local < -TIME_EPSILON) {
                settling = false;
                continue;
            }
            const double full = child.FullDuration();
            // A child at 1.0 lasting 0.5 gets 0.5 when the timeline jumps to 2.0, so a long frame
            // still lands it on its end.
            const double childTo = std::clamp(local, 0.0, full);
            // A child already in place is not stepped again, which spares its OnUpdate.
            if (!(child.started && child.position == childTo) && !child.Goto(childTo)) return false;
            if (settling && childTo == full && child.started && child.position == full) {
                settled = i + 1;
            } else {
                settling = false;
            }
        }
        settled_ = settled;
    } else {
        // Going back brings finished entries into play again, so the next forward walk must begin
        // at the first.
        settled_ = 0;
        for (size_t i = entries.size(); i-- > 0;) {
            const Entry& e = entries[i];
            if (e.callback) {
                // The mirrored window: moving from 2.0 to 1.0 runs a callback at 1.0 but not one
                // at 2.0, which ran on arrival there.
                if (e.at >= to - TIME_EPSILON && e.at < from - TIME_EPSILON && !Fire(e.callback)) return false;
                continue;
            }
            TweenCore& child = *e.tween;
            // A child never reached has no start value to return to.
            if (!child.started) continue;
            const double childTo = std::clamp(to - e.at, 0.0, child.FullDuration());
            if (child.position == childTo) continue;
            if (!child.Goto(childTo)) return false;
        }
    }
    timeline_ = to;
    return true;
}

// Resets the fields directly instead of going through Apply, which would move the timeline and run
// callbacks.
void SequenceCore::Rewind() {
    if (!started) return;
    for (size_t i = entries.size(); i-- > 0;) {
        if (entries[i].tween) entries[i].tween->Rewind();
    }
    timeline_ = -1.0;
    settled_ = 0;
    lastLoop_ = 0;
    position = 0.0;
    complete = false;
}

void SequenceCore::ClearCallbacks() {
    TweenCore::ClearCallbacks();
    for (Entry& e : entries) {
        e.callback = nullptr;
        if (e.tween) e.tween->ClearCallbacks();
    }
}

// -- TweenManager --

TweenManager::TweenManager(World& world) : world_(world) {
    active_.reserve(ACTIVE_ROOM);
    pending_.reserve(PENDING_ROOM);
    // The hook captures `this`, so the destructor must remove it.
    hookId_ = world_.AddStageHook(FrameStage::Tweens,
                                  [this] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

TweenManager::~TweenManager() {
    world_.RemoveStageHook(hookId_);
    // A callback may hold a handle to its own tween; dropping it breaks that cycle so the tween
    // can be freed.
    for (auto& t : active_) t->ClearCallbacks();
    for (auto& t : pending_) t->ClearCallbacks();
}

TweenManager* TweenManager::Current() {
    World* world = World::Current();
    return world != nullptr ? &world->Service<TweenManager>() : nullptr;
}

// Holding new tweens back during an update keeps `active_` from reallocating under the walk.
void TweenManager::Add(const std::shared_ptr<TweenCore>& tween) {
    (updating_ ? pending_ : active_).push_back(tween);
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    updating_ = true;
    const size_t n = active_.size();   // tweens made meanwhile wait in pending_ until the next frame
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = active_[i].get();
        if (t->parent == nullptr) t->Advance(scaledDelta, unscaledDelta);
    }
    updating_ = false;
    // Without a kill or a nesting since the last compaction there is nothing to drop, so quiet
    // frames skip the pass.
    if (compactedAt_ != g_listEdits) {
        Compact();
        compactedAt_ = g_listEdits;
    }
    if (!pending_.empty()) {
        active_.insert(active_.end(), pending_.begin(), pending_.end());
        pending_.clear();
        // The inverted counter cannot equal the counter itself. It is needed because a pending
        // tween may have been killed or nested already, an edit counted above.
        compactedAt_ = ~g_listEdits;   // they were not looked at: the next update compacts
    }
}

void TweenManager::Compact() {
    size_t out = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        std::shared_ptr<TweenCore>& t = active_[i];
        // Its callbacks are kept, unlike those of a killed tween, because the sequence still calls
        // them.
        if (t->parent != nullptr) continue;   // the sequence runs it now
        if (t->killed) {
            t->ClearCallbacks();
            continue;
        }
        if (out != i) active_[out] = std::move(t);
        ++out;
    }
    active_.resize(out);
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    // Tweens without a target hold null and would otherwise all match.
    if (target == nullptr) return 0;
    int count = 0;
    for (auto* list : {&active_, &pending_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            // The copy keeps the tween alive through its callbacks, and the index survives a
            // reallocation. The size is read again each round, so tweens a callback adds for this
            // target are killed too.
            const std::shared_ptr<TweenCore> t = (*list)[i];   // a callback may add tweens
            if (t->parent != nullptr || t->killed || t->target != target) continue;
            t->Kill(complete);
            ++count;
        }
    }
    return count;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (target == nullptr) return false;
    for (const auto* list : {&active_, &pending_}) {
        for (const auto& t : *list) {
            // A tween still waiting out its delay counts as tweening; a paused one does not.
            if (t->parent == nullptr && t->target == target && t->IsActive() && !t->paused) return true;
        }
    }
    return false;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    for (auto* list : {&active_, &pending_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            const std::shared_ptr<TweenCore> t = (*list)[i];
            if (t->parent != nullptr || t->killed) continue;
            t->Kill(complete);
            ++count;
        }
    }
    return count;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (const auto* list : {&active_, &pending_}) {
        // Reads the kill flag alone, so a tween whose linked object is gone still counts until an
        // update kills it.
        for (const auto& t : *list) count += (t->parent == nullptr && !t->killed) ? 1 : 0;
    }
    return count;
}

}  // namespace engine::tweening

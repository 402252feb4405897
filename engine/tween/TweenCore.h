#pragma once
// Engine side of the tween engine: the state machine every tween kind shares, the sequence
// timeline and the world's tween runner. Game code uses Tween.h and Sequence.h.

#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::tweening {

class SequenceCore;

// Goes up whenever a tween is killed or put into a sequence: a runner whose list saw no such change
// has nothing to compact.
uint64_t ListEdits();

// A callback as tweens keep it: shared, so a call holds it alive (it may replace or drop itself)
// by a count, without copying what it captured.
using SharedCallback = std::shared_ptr<const std::function<void()>>;
SharedCallback ShareCallback(std::function<void()> callback);   // nullptr for an empty one

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Fields read by every step come first and the callbacks live apart, so a step touches few
    // cache lines.
    // -- settings --
    float duration = 0.0f;   // one loop
    float delay = 0.0f;
    Ease ease = Ease::Unset;
    float overshoot = EaseCurve::DEFAULT_OVERSHOOT;
    int loops = 1;           // < 0: endless
    LoopType loopType = LoopType::Restart;
    float timeScale = 1.0f;
    bool unscaled = false;
    LinkBehaviour linkBehaviour = LinkBehaviour::KillOnDestroy;

    // -- state --
    bool killed = false;
    bool paused = false;
    bool started = false;             // start values read, OnStart called
    bool complete = false;
    bool targetLost = false;          // nested and its target died: skipped from then on
    int completedLoops = 0;
    SequenceCore* parent = nullptr;   // set once nested
    double delayElapsed = 0.0;
    double position = -1.0;           // seconds since the start, loops included; -1 before the first step

    // -- settings, continued --
    std::shared_ptr<LifeToken> targetToken;
    std::shared_ptr<LifeToken> linkToken;
    struct Callbacks {
        static void* operator new(size_t size) { return TakeBlock(size); }
        static void operator delete(void* block, size_t size) { GiveBlock(block, size); }
        SharedCallback onStart;
        SharedCallback onUpdate;
        SharedCallback onComplete;
        SharedCallback onKill;
    };
    std::unique_ptr<Callbacks> callbacks;   // made when the first one is set
    const Object* target = nullptr;
    const GameObject* link = nullptr;

    Callbacks& EditCallbacks();
    bool Endless() const { return loops < 0; }
    double FullDuration() const;      // a large number when endless
    Ease DefaultEase() const { return defaultEase_; }
    Ease EaseInUse() const { return ease == Ease::Unset ? defaultEase_ : ease; }
    TweenCore& Root();
    bool RootKilled() const { return killed || (parent != nullptr && RootKilledAbove()); }
    bool IsActive() const;
    bool TargetAlive() const { return !targetToken || targetToken->alive; }
    bool LinkSaysKill() const;

    // Root tweens: one frame's step; a completed tween is killed.
    void Advance(float scaledDelta, float unscaledDelta);
    // Moves to `fullPosition` seconds from the start, calling back; false once the root was killed.
    bool Goto(double fullPosition);
    // Back to the start value without callbacks (a restarting parent sequence).
    virtual void Rewind();
    // The handle's Kill: refuses nested tweens.
    void Kill(bool completeFirst);
    void KillNow(bool callOnKill);
    // Drops every callback (after the tween is gone, so captured handles cannot keep it alive).
    virtual void ClearCallbacks();

protected:
    // Reads the start values; called once, when the tween first plays.
    virtual void Startup() {}
    // Sets the property for this moment: `fraction` is the linear progress within the loop (already
    // turned around on a backward yoyo loop), `eased` the eased one.
    virtual void Apply(int loopIndex, float fraction, float eased) = 0;
    // Calls a callback (held for the call, so it may replace itself); false when that killed the root.
    bool Fire(SharedCallback Callbacks::*which);
    bool Fire(const SharedCallback& callback);

    Ease defaultEase_ = Ease::OutQuad;

private:
    bool RootKilledAbove() const;
    // Goto once the tween is known to be alive and its target too.
    bool Step(double fullPosition);
    // The target is gone: inside a sequence the tween is passed over from now on, a root one ends
    // quietly. Answers as Goto does then.
    bool LoseTarget();

    double loopGuess_ = 0.0;   // the loop of the last step: saves a division while it still holds
};

class SequenceCore : public TweenCore {
public:
    struct Entry {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween;     // or
        SharedCallback callback;
    };

    SequenceCore() { defaultEase_ = Ease::Linear; }
    // False with a warning when the sequence already started or was killed.
    bool CanEdit() const;
    void AddTween(double at, const std::shared_ptr<TweenCore>& tween, bool updateJoinPoint);
    void AddCallback(double at, std::function<void()> callback);
    void Shift(double seconds);   // moves every entry later
    double EntryLength(const TweenCore& tween) const { return tween.delay + tween.FullDuration(); }

    std::vector<Entry, RecyclingAllocator<Entry>> entries;   // sorted by `at`; equal times keep the order they were added
    double joinPoint = 0.0;       // where Join puts a tween: the start of the last one added

    void Rewind() override;
    void ClearCallbacks() override;

protected:
    void Apply(int loopIndex, float fraction, float eased) override;

private:
    bool MoveTimeline(double to);
    void Insert(Entry entry);

    double timeline_ = -1.0;   // where the timeline stands; -1 before the start
    size_t settled_ = 0;       // entries the timeline has left behind for good while it moves forward
    int lastLoop_ = 0;
};

// The world's tween runner; the Tweens stage steps it once per frame.
class TweenManager : public WorldService {
public:
    explicit TweenManager(World& world);
    ~TweenManager() override;

    // The current world's runner (made on first use); nullptr without a world.
    static TweenManager* Current();

    void Add(const std::shared_ptr<TweenCore>& tween);
    void Update(float scaledDelta, float unscaledDelta);

    int KillTweensOf(const Object* target, bool complete);
    bool IsTweening(const Object* target) const;
    int KillAll(bool complete);
    int ActiveCount() const;

private:
    void Compact();

    World& world_;
    int hookId_ = 0;
    std::vector<std::shared_ptr<TweenCore>> active_;
    std::vector<std::shared_ptr<TweenCore>> pending_;   // made during an update; they start next frame
    bool updating_ = false;
    uint64_t compactedAt_ = ~uint64_t{0};   // ListEdits() when the list last was compacted, unless new tweens came in
};

}  // namespace engine::tweening

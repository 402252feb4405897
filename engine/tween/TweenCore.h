#pragma once
// Engine side of the tween engine: the state machine every tween kind shares, the sequence
// timeline and the world's tween runner. Game code uses Tween.h and Sequence.h.

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::tweening {

class SequenceCore;

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // -- settings --
    float duration = 0.0f;   // one loop
    float delay = 0.0f;
    Ease ease = Ease::Unset;
    float overshoot = EaseCurve::DEFAULT_OVERSHOOT;
    int loops = 1;           // < 0: endless
    LoopType loopType = LoopType::Restart;
    float timeScale = 1.0f;
    bool unscaled = false;
    const Object* target = nullptr;
    std::shared_ptr<LifeToken> targetToken;
    const GameObject* link = nullptr;
    std::shared_ptr<LifeToken> linkToken;
    LinkBehaviour linkBehaviour = LinkBehaviour::KillOnDestroy;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    // -- state --
    SequenceCore* parent = nullptr;   // set once nested
    bool killed = false;
    bool paused = false;
    bool started = false;             // start values read, OnStart called
    bool complete = false;
    bool targetLost = false;          // nested and its target died: skipped from then on
    double delayElapsed = 0.0;
    double position = -1.0;           // seconds since the start, loops included; -1 before the first step
    int completedLoops = 0;

    bool Endless() const { return loops < 0; }
    double FullDuration() const;      // a large number when endless
    virtual Ease DefaultEase() const { return Ease::OutQuad; }
    Ease EaseInUse() const { return ease == Ease::Unset ? DefaultEase() : ease; }
    TweenCore& Root();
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
    // Calls a callback (a copy, so it may replace itself); false when that killed the root.
    bool Fire(const std::function<void()>& callback);
};

class SequenceCore : public TweenCore {
public:
    struct Entry {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween;     // or
        std::function<void()> callback;
    };

    Ease DefaultEase() const override { return Ease::Linear; }
    // False with a warning when the sequence already started or was killed.
    bool CanEdit() const;
    void AddTween(double at, const std::shared_ptr<TweenCore>& tween, bool updateJoinPoint);
    void AddCallback(double at, std::function<void()> callback);
    void Shift(double seconds);   // moves every entry later
    double EntryLength(const TweenCore& tween) const { return tween.delay + tween.FullDuration(); }

    std::vector<Entry> entries;   // sorted by `at`; equal times keep the order they were added
    double joinPoint = 0.0;       // where Join puts a tween: the start of the last one added

    void Rewind() override;
    void ClearCallbacks() override;

protected:
    void Apply(int loopIndex, float fraction, float eased) override;

private:
    bool MoveTimeline(double to);
    void Insert(Entry entry);

    double timeline_ = -1.0;   // where the timeline stands; -1 before the start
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
};

}  // namespace engine::tweening

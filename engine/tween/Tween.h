#pragma once
// Tweens: a timed change of one value, from what it is when the tween starts to an end value.
// Make them with the factories of `Tween` (transform moves, rotations, scales, a punch, a jump, a
// path) or plug any property in through a getter and a setter with `Tween::To`; put them on a
// timeline with `Sequence` (Sequence.h). A new tween plays by itself: it first advances in the
// Tweens stage of the frame it was made in (after Update and the routines), or of the next frame
// when it was made inside a tween callback. Start values are read when the tween starts (after
// its delay); inside a sequence, when the sequence reaches it.
//
//   Tween::Move(transform(), target, 0.3f).SetEase(Ease::OutQuad).SetLink(gameObject())
//       .OnComplete([self = Ref<Item>(this)] { if (self) self->Landed(); });
//   co_await WaitForCompletion(tween);   // in a routine: resumes once it completed or was killed
//
// A Tween is a cheap handle; copies refer to the same tween, and a handle stays valid after the
// tween ends (IsActive() then answers false). Callbacks run on the main thread inside the tween
// update; a killed tween never calls back again, and killing any tween (its own included) from a
// callback is safe. A tween whose target object (the transform of the factories, or SetTarget) is
// destroyed stops silently; a linked object (SetLink) kills it, OnKill included. Without a World
// the factories return an empty handle on which every call does nothing.

#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GameObject;
class Object;
class Transform;

namespace tweening {
class TweenCore;
}

enum class LoopType {
    Restart,   // each loop plays from the start again
    Yoyo,      // every second loop plays backwards
};

enum class LinkBehaviour {
    KillOnDestroy,   // killed when the linked object is destroyed
    KillOnDisable,   // killed when it is deactivated or destroyed
};

class Tween {
public:
    Tween() = default;

    // -- settings (chainable; set them before the tween starts, except time scale and pause) --
    Tween& SetEase(Ease ease, float overshoot = EaseCurve::DEFAULT_OVERSHOOT);
    Tween& SetDelay(float seconds);
    // loops < 0 plays for ever; inside a sequence an endless tween counts as one loop.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Multiplies the tween's own speed; may change while it runs.
    Tween& SetTimeScale(float scale);
    // true: runs on unscaled time (menus while the game is paused).
    Tween& SetUpdate(bool independentOfTimeScale);
    // Kills the tween (OnKill included) with the object, per the behaviour.
    Tween& SetLink(const GameObject* object, LinkBehaviour behaviour = LinkBehaviour::KillOnDestroy);
    // The object the tween changes: KillTweensOf finds it by it, and it stops when the object dies.
    Tween& SetTarget(const Object* target);
    Tween& OnStart(std::function<void()> callback);      // once, when it starts after its delay
    Tween& OnUpdate(std::function<void()> callback);     // after every step that changed it
    Tween& OnComplete(std::function<void()> callback);   // when its last loop ends
    Tween& OnKill(std::function<void()> callback);       // when it is killed, after completion too
    // The same with a callback made once (Shared) and handed to many tweens: nothing is copied
    // or made per tween, for tweens started every attack.
    using SharedCallback = std::shared_ptr<const std::function<void()>>;
    static SharedCallback Shared(std::function<void()> callback);
    Tween& OnStart(const SharedCallback& callback);
    Tween& OnUpdate(const SharedCallback& callback);
    Tween& OnComplete(const SharedCallback& callback);
    Tween& Play();
    Tween& Pause();

    // -- control --
    // Stops it for good; with complete, first jumps to the end (end value and OnComplete).
    void Kill(bool complete = false);
    // Jumps to the end, calls OnComplete and ends the tween.
    void Complete();

    // -- queries --
    explicit operator bool() const { return core_ != nullptr; }   // refers to a tween at all
    bool IsActive() const;     // made and not killed (completing kills it)
    bool IsComplete() const;   // reached its end; stays true once ended
    bool IsPlaying() const;    // active and not paused
    float Duration(bool includeLoops = true) const;   // seconds without the delay; -1 when endless
    float Elapsed(bool includeLoops = true) const;
    float timeScale() const;
    int CompletedLoops() const;
    void Reset() { core_.reset(); }   // forget the tween (it keeps running)
    bool operator==(const Tween& other) const { return core_ == other.core_; }

    // -- factories; the transform is the target and must exist --
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& end,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end, float duration);
    // Changes only the alpha of a colour property (a fade); the colour's other channels stay live.
    static Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                         float duration);
    // Calls `onValue` with a value going from `from` to `to`.
    static Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue);

    static Tween Move(Transform* transform, const Vector3& end, float duration);
    static Tween MoveX(Transform* transform, float endX, float duration);
    static Tween MoveY(Transform* transform, float endY, float duration);
    static Tween LocalMove(Transform* transform, const Vector3& end, float duration);
    static Tween LocalMoveX(Transform* transform, float endX, float duration);
    static Tween LocalMoveY(Transform* transform, float endY, float duration);
    // Straight segments from the start position through the waypoints at constant speed.
    static Tween Path(Transform* transform, std::vector<Vector3> waypoints, float duration);
    static Tween LocalPath(Transform* transform, std::vector<Vector3> waypoints, float duration);
    // numJumps arcs of height jumpPower on the way to `end` (world space).
    static Tween Jump(Transform* transform, const Vector3& end, float jumpPower, int numJumps, float duration);
    // Euler angles in degrees; each axis turns the short way (so z turns at most 180 degrees).
    static Tween Rotate(Transform* transform, const Vector3& endEuler, float duration);
    static Tween LocalRotate(Transform* transform, const Vector3& endEuler, float duration);
    static Tween RotateQuaternion(Transform* transform, const Quaternion& end, float duration);
    static Tween LocalRotateQuaternion(Transform* transform, const Quaternion& end, float duration);
    // Local scale.
    static Tween Scale(Transform* transform, const Vector3& end, float duration);
    static Tween Scale(Transform* transform, float end, float duration);
    static Tween ScaleX(Transform* transform, float endX, float duration);
    static Tween ScaleY(Transform* transform, float endY, float duration);
    // Kicks the scale by `punch` and springs back to where it started; `vibrato` swings per
    // second, `elasticity` 0..1 how far each swing goes back past the start.
    static Tween PunchScale(Transform* transform, const Vector3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);

    // -- every tween of a target, or all --
    // Kills the tweens (not nested in a sequence) whose target is `target`; returns how many.
    static int KillTweensOf(const Object* target, bool complete = false);
    static int CompleteTweensOf(const Object* target);
    static bool IsTweening(const Object* target);   // an active tween of it plays
    static int KillAll(bool complete = false);
    static int ActiveCount();   // active tweens outside sequences, paused ones included

    // -- engine side --
    explicit Tween(std::shared_ptr<tweening::TweenCore> core) : core_(std::move(core)) {}
    const std::shared_ptr<tweening::TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<tweening::TweenCore> core_;
};

// co_await WaitForCompletion(tween): resumes in the first routine step after the tween completed or
// was killed (at once when that already happened or there is no tween).
struct WaitForCompletion : WaitUntil {
    explicit WaitForCompletion(Tween t);
    bool await_ready() const;
    Tween tween;
};

}  // namespace engine

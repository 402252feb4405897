/*
 * Implements the tween handle and the kinds of tween behind it. A factory makes a core of the
 * right kind, registers it with the current TweenManager, fills in the end values and wraps it in
 * a Tween. Each kind then works in two steps: Startup reads the start value, where one is needed,
 * and Apply writes the value for the eased fraction. The settings and queries go through the
 * shared core and accept an empty handle, which is what a factory returns without a manager or a
 * transform.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

namespace engine {

using tweening::TweenCore;
using tweening::TweenManager;

namespace {

// Bits of the axis mask, one per component, so that a tween can drive some axes and leave the
// others alone.
constexpr int AXIS_X = 1;
constexpr int AXIS_Y = 2;
constexpr int AXIS_Z = 4;
constexpr int AXIS_ALL = AXIS_X | AXIS_Y | AXIS_Z;

// The fraction is not clamped here, so a curve that overshoots carries the value past its end:
// from 0 to 100, an eased 1.1 gives 110.
float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
Vector2 LerpValue(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
Vector3 LerpValue(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Color LerpValue(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Axes outside the mask keep the transform's present value rather than the one from the start.
// That lets one tween move x while another moves y on the same transform.
Vector3 Masked(const Vector3& current, const Vector3& wanted, int axes) {
    return {(axes & AXIS_X) ? wanted.x : current.x, (axes & AXIS_Y) ? wanted.y : current.y,
            (axes & AXIS_Z) ? wanted.z : current.z};
}

// A property reached through a getter and a setter.
template <class T>
class ValueTweener final : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end{};

    // Lets go of the getter and setter together with whatever they capture. Startup and Apply test
    // them first, so both do nothing afterwards.
    void ClearCallbacks() override {
        TweenCore::ClearCallbacks();
        getter = nullptr;
        setter = nullptr;
    }

protected:
    // The start is read here and not in the factory, so changes made to the property between
    // creation and start are respected. Without a getter the start stays at the default value of
    // T.
    void Startup() override {
        if (getter) start = getter();
    }
    void Apply(int, float, float eased) override {
        if (setter) setter(LerpValue(start, end, eased));
    }
};

// The alpha of a colour property; the other channels are read fresh at every step.
class AlphaTweener final : public TweenCore {
public:
    std::function<Color()> getter;
    std::function<void(Color)> setter;
    float start = 1.0f;
    float end = 0.0f;

    void ClearCallbacks() override {
        TweenCore::ClearCallbacks();
        getter = nullptr;
        setter = nullptr;
    }

protected:
    void Startup() override {
        if (getter) start = getter().a;
    }
    void Apply(int, float, float eased) override {
        if (!getter || !setter) return;
        // The whole colour is read again so that red, green and blue changed by other code since
        // the last step are not overwritten with old values.
        Color c = getter();
        c.a = LerpValue(start, end, eased);
        setter(c);
    }
};

// Runs between two numbers given up front and hands each one to a callback. It has no Startup,
// since there is no property to read a start from.
class VirtualTweener final : public TweenCore {
public:
    float from = 0.0f;
    float to = 1.0f;
    std::function<void(float)> onValue;

    void ClearCallbacks() override {
        TweenCore::ClearCallbacks();
        onValue = nullptr;
    }

protected:
    void Apply(int, float, float eased) override {
        if (onValue) onValue(LerpValue(from, to, eased));
    }
};

// Base of the transform kinds; the transform is also the target, so it is never touched once gone.
class TransformTweener : public TweenCore {
public:
    Transform* transform = nullptr;
    // Chooses between the local and the world position or rotation. The scale kinds work on the
    // local scale and the jump on the world position, whatever this says.
    bool local = false;
};

class MoveTweener final : public TransformTweener {
public:
    Vector3 start;
    Vector3 end;
    int axes = AXIS_ALL;

protected:
    void Startup() override { start = local ? transform->localPosition() : transform->position(); }
    void Apply(int, float, float eased) override {
        const Vector3 wanted = LerpValue(start, end, eased);
        if (local) {
            // With a partial mask the position is read back at every step, because the unmasked
            // components must be written with their current values.
            transform->SetLocalPosition(axes == AXIS_ALL ? wanted : Masked(transform->localPosition(), wanted, axes));
        } else {
            transform->SetPosition(axes == AXIS_ALL ? wanted : Masked(transform->position(), wanted, axes));
        }
    }
};

class ScaleTweener final : public TransformTweener {
public:
    Vector3 start;
    Vector3 end;
    int axes = AXIS_ALL;

protected:
    void Startup() override { start = transform->localScale(); }
    void Apply(int, float, float eased) override {
        const Vector3 wanted = LerpValue(start, end, eased);
        transform->SetLocalScale(axes == AXIS_ALL ? wanted : Masked(transform->localScale(), wanted, axes));
    }
};

class RotateEulerTweener final : public TransformTweener {
public:
    Vector3 start;
    Vector3 end;   // the asked angles; turned into the nearest equivalent at the start

protected:
    // Interpolating raw angles could take the long way round. From 350 to an asked 10 the
    // difference is +20, so the end becomes 370 and the turn goes forward through 360 instead of
    // back through 340 degrees. It follows that no axis turns by more than half a circle.
    void Startup() override {
        start = local ? transform->localEulerAngles() : transform->eulerAngles();
        end = {start.x + Mathf::DeltaAngle(start.x, end.x), start.y + Mathf::DeltaAngle(start.y, end.y),
               start.z + Mathf::DeltaAngle(start.z, end.z)};
    }
    void Apply(int, float, float eased) override {
        const Quaternion q = Quaternion::Euler(LerpValue(start, end, eased));
        if (local) {
            transform->SetLocalRotation(q);
        } else {
            transform->SetRotation(q);
        }
    }
};

// Blends whole orientations instead of three separate angles, so it needs no adjustment of the end
// at the start.
class RotateQuaternionTweener final : public TransformTweener {
public:
    Quaternion start;
    Quaternion end;

protected:
    void Startup() override { start = local ? transform->localRotation() : transform->rotation(); }
    void Apply(int, float, float eased) override {
        const Quaternion q = Quaternion::Slerp(start, end, eased);
        if (local) {
            transform->SetLocalRotation(q);
        } else {
            transform->SetRotation(q);
        }
    }
};

// Moves in a straight line to the end and adds a row of equal hops to the world y.
class JumpTweener final : public TransformTweener {
public:
    Vector3 start;
    Vector3 end;
    float power = 1.0f;
    int jumps = 1;

protected:
    void Startup() override { start = transform->position(); }
    void Apply(int, float, float eased) override {
        Vector3 p = LerpValue(start, end, eased);
        // Each jump is a parabola over its share of the (eased) time: up with out-quad, down with in-quad.
        const float e = Mathf::Clamp01(eased) * static_cast<float>(jumps);
        // The fractional part is the progress within the current hop. With 2 jumps and an eased
        // 0.25, e is 0.5 and phase 0.5, the top of the first hop, where the added height is power
        // * 4 * 0.25 = power. At an eased 1, e is a whole number and phase 0, so the transform
        // lands on the end.
        const float phase = e - std::floor(e);
        p.y += power * 4.0f * phase * (1.0f - phase);
        transform->SetPosition(p);
    }
};

// Follows straight segments through the waypoints. The eased fraction is a share of the total
// distance, not of the number of waypoints, so long and short segments are travelled at the same
// pace.
class PathTweener final : public TransformTweener {
public:
    std::vector<Vector3> waypoints;

protected:
    void Startup() override {
        points_.clear();
        // The present position becomes the first point, so the path leads from wherever the
        // transform stands to the first waypoint.
        points_.push_back(local ? transform->localPosition() : transform->position());
        points_.insert(points_.end(), waypoints.begin(), waypoints.end());
        // Running totals: segments of length 3 and 4 give 0, 3, 7. They never decrease, which the
        // binary search in Apply depends on.
        lengths_.assign(points_.size(), 0.0f);
        for (size_t i = 1; i < points_.size(); ++i) {
            lengths_[i] = lengths_[i - 1] + Vector3::Distance(points_[i - 1], points_[i]);
        }
    }
    void Apply(int, float, float eased) override {
        if (points_.size() < 2) return;   // an empty path only takes its time
        const float total = lengths_.back();
        // Used as it stands when all points practically coincide and there is no distance to
        // divide by.
        Vector3 p = points_.back();
        if (total > 1e-6f) {
            const float distance = Mathf::Clamp01(eased) * total;
            // Finds the first point lying beyond the distance. The index is at least 1, because
            // the first length is 0 and the distance is not negative, so i - 1 is valid. At the
            // full distance the search runs off the end, and the min brings it back to the last
            // point. With lengths 0, 3, 7 and distance 5, i is 2 and t is (5 - 3) / 4 = 0.5.
            auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
            const size_t i = std::min(static_cast<size_t>(it - lengths_.begin()), points_.size() - 1);
            const float segment = lengths_[i] - lengths_[i - 1];
            // A segment of no length can be picked at the very end, when the last waypoint is
            // repeated; t = 1 then gives that point without dividing by zero.
            const float t = segment > 1e-9f ? (distance - lengths_[i - 1]) / segment : 1.0f;
            p = LerpValue(points_[i - 1], points_[i], t);
        }
        if (local) {
            transform->SetLocalPosition(p);
        } else {
            transform->SetPosition(p);
        }
    }

private:
    std::vector<Vector3> points_;
    std::vector<float> lengths_;   // path distance to each point
};

// A kick that swings back and forth around the start scale, each swing weaker, ending at the start.
class PunchScaleTweener final : public TransformTweener {
public:
    // Works out the whole swing table in advance: offsets_ holds the scale offset at each turning
    // point and ends_ the fraction at which it is reached. Both begin with a zero entry for the
    // rest position, so swing i runs from entry i to entry i + 1.
    void Build(const Vector3& punch, float seconds, int vibrato, float elasticity) {
        // The vibrato is a count per second: 10 over half a second gives 5 swings. Two is the
        // least that can go out and come back.
        const int swings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * seconds));
        const float strength = punch.Magnitude();
        const Vector3 dir = strength > 0.0f ? punch / strength : Vector3::zero();
        elasticity = Mathf::Clamp01(elasticity);
        offsets_.assign(1, Vector3::zero());
        ends_.assign(1, 0.0f);
        float sum = 0.0f;
        // The swings take shares of 1, 2, 3 and so on of the time. Five of them sum to 15 and end
        // at 1/15, 3/15, 6/15, 10/15 and 1.
        for (int i = 0; i < swings; ++i) sum += static_cast<float>(i + 1);
        float t = 0.0f;
        for (int i = 0; i < swings; ++i) {
            // The reach falls evenly: five swings of strength 1 have reaches 1, 0.8, 0.6, 0.4 and
            // 0.2. Odd swings go to the opposite side, scaled by the elasticity, so at elasticity
            // 0 they only return to the start scale. The last swing keeps the zero offset, which
            // is what brings the scale back.
            const float reach = strength * (1.0f - static_cast<float>(i) / static_cast<float>(swings));
            Vector3 offset = Vector3::zero();
            if (i == 0) {
                offset = punch;
            } else if (i < swings - 1) {
                offset = (i % 2 != 0) ? dir * (-reach * elasticity) : dir * reach;
            }
            offsets_.push_back(offset);
            t += static_cast<float>(i + 1) / sum;   // later swings last longer, as a spring settles
            ends_.push_back(t);
        }
        // The added shares may miss 1 by rounding; setting it makes the last swing finish with the
        // tween.
        ends_.back() = 1.0f;
    }

protected:
    void Startup() override { start_ = transform->localScale(); }
    // Takes the plain fraction, not the eased one, because the ease is applied within each swing
    // further down. Easing the whole as well would distort the timing of the table.
    void Apply(int, float fraction, float) override {
        const float f = Mathf::Clamp01(fraction);
        // Starts at 1 because entry 0 is the rest position, and stops at the last entry at the
        // latest. With five swings and f = 0.3, i is 3: that swing runs from 0.2 to 0.4, so local
        // is 0.5.
        size_t i = 1;
        while (i + 1 < ends_.size() && f > ends_[i]) ++i;
        const float span = ends_[i] - ends_[i - 1];
        const float local = span > 0.0f ? (f - ends_[i - 1]) / span : 1.0f;
        const float k = EaseCurve::Evaluate(EaseInUse(), local, overshoot);
        transform->SetLocalScale(start_ + LerpValue(offsets_[i - 1], offsets_[i], k));
    }

private:
    Vector3 start_;
    std::vector<Vector3> offsets_;
    std::vector<float> ends_;   // where each swing ends, as a fraction of the tween
};

// Makes a core and registers it before the caller has set the fields of its kind, so a factory
// must fill those in straight away, before the next tween update. Returns null when there is no
// manager.
template <class T>
std::shared_ptr<T> Make(float duration, const Object* target) {
    TweenManager* manager = TweenManager::Current();
    if (manager == nullptr) return nullptr;
    auto t = MakeRecycled<T>();
    // This has to come before the max below: std::max(0.0f, NaN) yields 0, which would turn an
    // invalid duration into an instant tween.
    if (std::isnan(duration)) {
        // A length worked out from a zero speed: better to stand still than to jump to the end.
        Log::Warning("A tween was given no valid duration; it will not move");
        duration = INFINITY;
    }
    t->duration = std::max(0.0f, duration);
    if (target != nullptr) {
        t->target = target;
        t->targetToken = target->lifeToken();
    }
    manager->Add(t);
    return t;
}

// Passes the transform on as the target as well, which ties the tween to its life token. A missing
// transform is logged and gives null, from which the factories make an empty handle.
template <class T>
std::shared_ptr<T> MakeForTransform(Transform* transform, float duration, bool local) {
    if (transform == nullptr) {
        Log::Warning("A tween was asked for a missing transform");
        return nullptr;
    }
    auto t = Make<T>(duration, transform);
    if (t) {
        t->transform = transform;
        t->local = local;
    }
    return t;
}

template <class V>
Tween MakeValue(std::function<V()> getter, std::function<void(V)> setter, const V& end, float duration) {
    auto t = Make<ValueTweener<V>>(duration, nullptr);
    if (!t) return {};
    t->getter = std::move(getter);
    t->setter = std::move(setter);
    t->end = end;
    return Tween(t);
}

Tween MakeMove(Transform* transform, const Vector3& end, float duration, bool local, int axes) {
    auto t = MakeForTransform<MoveTweener>(transform, duration, local);
    if (!t) return {};
    t->end = end;
    t->axes = axes;
    return Tween(t);
}

Tween MakeScale(Transform* transform, const Vector3& end, float duration, int axes) {
    auto t = MakeForTransform<ScaleTweener>(transform, duration, true);
    if (!t) return {};
    t->end = end;
    t->axes = axes;
    return Tween(t);
}

// For the calls that concern all tweens. A missing world or manager counts as having no tweens, so
// those calls answer 0 or false.
TweenManager* ExistingManager() {
    World* world = World::Current();
    return world != nullptr ? world->FindService<TweenManager>() : nullptr;
}

}  // namespace

// -- settings --

Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (core_) {
        core_->ease = ease;
        core_->overshoot = overshoot;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (core_) core_->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_) {
        // Any negative count means endless and is stored as -1; 0 becomes 1, so a tween plays at
        // least once.
        core_->loops = loops < 0 ? -1 : std::max(1, loops);
        core_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    if (core_) core_->timeScale = std::max(0.0f, scale);
    return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
    if (core_) core_->unscaled = independentOfTimeScale;
    return *this;
}

Tween& Tween::SetLink(const GameObject* object, LinkBehaviour behaviour) {
    if (core_) {
        core_->link = object;
        // A null object clears an earlier link, pointer and token together.
        core_->linkToken = object != nullptr ? object->lifeToken() : nullptr;
        core_->linkBehaviour = behaviour;
    }
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (core_) {
        core_->target = target;
        core_->targetToken = target != nullptr ? target->lifeToken() : nullptr;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    // A killed tween takes no new callbacks, so a handle kept after the kill cannot load a
    // finished core with fresh captures. The other callback setters follow the same rule.
    if (core_ && !core_->killed) core_->EditCallbacks().onStart = tweening::ShareCallback(std::move(callback));
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (core_ && !core_->killed) core_->EditCallbacks().onUpdate = tweening::ShareCallback(std::move(callback));
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (core_ && !core_->killed) core_->EditCallbacks().onComplete = tweening::ShareCallback(std::move(callback));
    return *this;
}

// Wraps a callback once so that the same one can be given to several tweens; the overloads taking
// a std::function wrap theirs at each call.
Tween::SharedCallback Tween::Shared(std::function<void()> callback) { return tweening::ShareCallback(std::move(callback)); }

Tween& Tween::OnStart(const SharedCallback& callback) {
    if (core_ && !core_->killed) core_->EditCallbacks().onStart = callback;
    return *this;
}

Tween& Tween::OnUpdate(const SharedCallback& callback) {
    if (core_ && !core_->killed) core_->EditCallbacks().onUpdate = callback;
    return *this;
}

Tween& Tween::OnComplete(const SharedCallback& callback) {
    if (core_ && !core_->killed) core_->EditCallbacks().onComplete = callback;
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (core_ && !core_->killed) core_->EditCallbacks().onKill = tweening::ShareCallback(std::move(callback));
    return *this;
}

Tween& Tween::Play() {
    if (core_) core_->paused = false;
    return *this;
}

Tween& Tween::Pause() {
    if (core_) {
        if (core_->parent != nullptr) {
            Log::Warning("A tween inside a sequence cannot be paused on its own; pause its sequence");
        } else {
            core_->paused = true;
        }
    }
    return *this;
}

// -- control and queries --

void Tween::Kill(bool complete) {
    if (core_) core_->Kill(complete);
}

void Tween::Complete() {
    // Completing is a kill with the complete flag set, so it goes through the same path as
    // Kill(true).
    if (core_) core_->Kill(true);
}

bool Tween::IsActive() const { return core_ && core_->IsActive(); }
bool Tween::IsComplete() const { return core_ && core_->complete; }
// Asks the root for the pause, since a tween inside a sequence is paused through its sequence and
// not by a flag of its own.
bool Tween::IsPlaying() const { return IsActive() && !core_->Root().paused; }

float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (!includeLoops) return core_->duration;
    // An endless tween has no full length; -1 marks it, so callers must test for that before
    // calculating with the result.
    return core_->Endless() ? -1.0f : static_cast<float>(core_->FullDuration());
}

float Tween::Elapsed(bool includeLoops) const {
    // A position below zero counts as nothing elapsed.
    if (!core_ || core_->position < 0.0) return 0.0f;
    if (includeLoops) return static_cast<float>(core_->position);
    // Takes off the loops already done: at position 5 with a duration of 2 and 2 completed loops,
    // 1 second of the current loop has passed.
    return static_cast<float>(core_->position - static_cast<double>(core_->completedLoops) * core_->duration);
}

float Tween::timeScale() const { return core_ ? core_->timeScale : 1.0f; }
int Tween::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }

// -- factories --

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return MakeValue<float>(std::move(getter), std::move(setter), end, duration);
}

Tween Tween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration) {
    return MakeValue<Vector2>(std::move(getter), std::move(setter), end, duration);
}

Tween Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& end,
                float duration) {
    return MakeValue<Vector3>(std::move(getter), std::move(setter), end, duration);
}

Tween Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end, float duration) {
    return MakeValue<Color>(std::move(getter), std::move(setter), end, duration);
}

Tween Tween::ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                     float duration) {
    auto t = Make<AlphaTweener>(duration, nullptr);
    if (!t) return {};
    t->getter = std::move(getter);
    t->setter = std::move(setter);
    t->end = endAlpha;
    return Tween(t);
}

Tween Tween::Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
    auto t = Make<VirtualTweener>(duration, nullptr);
    if (!t) return {};
    t->from = from;
    t->to = to;
    t->onValue = std::move(onValue);
    return Tween(t);
}

Tween Tween::Move(Transform* transform, const Vector3& end, float duration) {
    return MakeMove(transform, end, duration, false, AXIS_ALL);
}
Tween Tween::MoveX(Transform* transform, float endX, float duration) {
    // The zeros are only fillers; the mask keeps them from reaching the transform. The other
    // single-axis factories work the same way.
    return MakeMove(transform, {endX, 0.0f, 0.0f}, duration, false, AXIS_X);
}
Tween Tween::MoveY(Transform* transform, float endY, float duration) {
    return MakeMove(transform, {0.0f, endY, 0.0f}, duration, false, AXIS_Y);
}
Tween Tween::LocalMove(Transform* transform, const Vector3& end, float duration) {
    return MakeMove(transform, end, duration, true, AXIS_ALL);
}
Tween Tween::LocalMoveX(Transform* transform, float endX, float duration) {
    return MakeMove(transform, {endX, 0.0f, 0.0f}, duration, true, AXIS_X);
}
Tween Tween::LocalMoveY(Transform* transform, float endY, float duration) {
    return MakeMove(transform, {0.0f, endY, 0.0f}, duration, true, AXIS_Y);
}

Tween Tween::Path(Transform* transform, std::vector<Vector3> waypoints, float duration) {
    auto t = MakeForTransform<PathTweener>(transform, duration, false);
    if (!t) return {};
    t->waypoints = std::move(waypoints);
    return Tween(t);
}

Tween Tween::LocalPath(Transform* transform, std::vector<Vector3> waypoints, float duration) {
    auto t = MakeForTransform<PathTweener>(transform, duration, true);
    if (!t) return {};
    t->waypoints = std::move(waypoints);
    return Tween(t);
}

Tween Tween::Jump(Transform* transform, const Vector3& end, float jumpPower, int numJumps, float duration) {
    auto t = MakeForTransform<JumpTweener>(transform, duration, false);
    if (!t) return {};
    t->end = end;
    t->power = jumpPower;
    // With 0 jumps the phase would stay at 0 and the transform would slide to the end without
    // leaving the line.
    t->jumps = std::max(1, numJumps);
    return Tween(t);
}

Tween Tween::Rotate(Transform* transform, const Vector3& endEuler, float duration) {
    // The angles name an orientation, not an amount to turn: asking for 360 from 0 does not move
    // at all, as the nearest equivalent is 0.
    auto t = MakeForTransform<RotateEulerTweener>(transform, duration, false);
    if (!t) return {};
    t->end = endEuler;
    return Tween(t);
}

Tween Tween::LocalRotate(Transform* transform, const Vector3& endEuler, float duration) {
    auto t = MakeForTransform<RotateEulerTweener>(transform, duration, true);
    if (!t) return {};
    t->end = endEuler;
    return Tween(t);
}

Tween Tween::RotateQuaternion(Transform* transform, const Quaternion& end, float duration) {
    auto t = MakeForTransform<RotateQuaternionTweener>(transform, duration, false);
    if (!t) return {};
    t->end = end;
    return Tween(t);
}

Tween Tween::LocalRotateQuaternion(Transform* transform, const Quaternion& end, float duration) {
    auto t = MakeForTransform<RotateQuaternionTweener>(transform, duration, true);
    if (!t) return {};
    t->end = end;
    return Tween(t);
}

Tween Tween::Scale(Transform* transform, const Vector3& end, float duration) {
    return MakeScale(transform, end, duration, AXIS_ALL);
}
Tween Tween::Scale(Transform* transform, float end, float duration) {
    return MakeScale(transform, {end, end, end}, duration, AXIS_ALL);
}
Tween Tween::ScaleX(Transform* transform, float endX, float duration) {
    return MakeScale(transform, {endX, 0.0f, 0.0f}, duration, AXIS_X);
}
Tween Tween::ScaleY(Transform* transform, float endY, float duration) {
    return MakeScale(transform, {0.0f, endY, 0.0f}, duration, AXIS_Y);
}

Tween Tween::PunchScale(Transform* transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
    auto t = MakeForTransform<PunchScaleTweener>(transform, duration, true);
    if (!t) return {};
    // The swing count depends on the duration, so the table is built here and not in Startup. A
    // NaN duration becomes 0 in this max, which gives the minimum of two swings.
    t->Build(punch, std::max(0.0f, duration), vibrato, elasticity);
    return Tween(t);
}

// -- every tween of a target --

int Tween::KillTweensOf(const Object* target, bool complete) {
    // For the transform factories the target is the Transform itself, while value tweens have none
    // until SetTarget is called.
    TweenManager* manager = ExistingManager();
    return manager != nullptr ? manager->KillTweensOf(target, complete) : 0;
}

int Tween::CompleteTweensOf(const Object* target) { return KillTweensOf(target, true); }

bool Tween::IsTweening(const Object* target) {
    const TweenManager* manager = ExistingManager();
    return manager != nullptr && manager->IsTweening(target);
}

int Tween::KillAll(bool complete) {
    TweenManager* manager = ExistingManager();
    return manager != nullptr ? manager->KillAll(complete) : 0;
}

int Tween::ActiveCount() {
    const TweenManager* manager = ExistingManager();
    return manager != nullptr ? manager->ActiveCount() : 0;
}

// -- awaiting --

namespace {
// An empty or killed handle is not active and so counts as done; otherwise a coroutine awaiting it
// would never resume.
bool TweenDone(const Tween& t) { return !t.IsActive() || t.IsComplete(); }
}  // namespace

// The order matters: the base is initialised first and its lambda copies t, and only then is t
// moved into the member.
WaitForCompletion::WaitForCompletion(Tween t) : WaitUntil([t] { return TweenDone(t); }), tween(std::move(t)) {}

// A tween that is already done lets the coroutine carry on without suspending.
bool WaitForCompletion::await_ready() const { return TweenDone(tween); }

}  // namespace engine

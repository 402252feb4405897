#pragma once
// A timeline of tweens, intervals and callbacks that plays as one tween. Build it right after
// Create, before it starts (its first tween update); a tween put into a sequence must not have
// started yet and belongs to the sequence from then on: its delay shifts its place on the timeline,
// its own ease, loops and callbacks still apply, but only the sequence can be paused or killed,
// and only the sequence's link, update mode and time scale count. A sequence of nothing completes
// at its first update. Sequences may nest. The ease of a sequence (Linear unless set) bends its
// whole timeline.
//
//   Sequence s = Sequence::Create();
//   s.Append(Tween::LocalMoveY(tip, y + 60, d).SetEase(Ease::OutCubic))
//    .Insert(0.3f * d, Tween::To(getAlpha, setAlpha, 0.0f, 0.7f * d))
//    .SetUpdate(true).SetLink(owner).OnComplete(...);

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;
    // A new, empty sequence (an empty handle without a World).
    static Sequence Create();

    Sequence& Append(const Tween& tween);                 // after the current end
    Sequence& Prepend(const Tween& tween);                // at 0, moving everything later
    Sequence& Join(const Tween& tween);                   // at the start of the last added tween
    Sequence& Insert(float atPosition, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& PrependCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);

    // The settings of Tween, returning the sequence for chaining.
    Sequence& SetEase(Ease ease, float overshoot = EaseCurve::DEFAULT_OVERSHOOT) { Tween::SetEase(ease, overshoot); return *this; }
    Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
    Sequence& SetTimeScale(float scale) { Tween::SetTimeScale(scale); return *this; }
    Sequence& SetUpdate(bool independentOfTimeScale) { Tween::SetUpdate(independentOfTimeScale); return *this; }
    Sequence& SetLink(const GameObject* object, LinkBehaviour behaviour = LinkBehaviour::KillOnDestroy) {
        Tween::SetLink(object, behaviour);
        return *this;
    }
    Sequence& SetTarget(const Object* target) { Tween::SetTarget(target); return *this; }
    Sequence& OnStart(std::function<void()> callback) { Tween::OnStart(std::move(callback)); return *this; }
    Sequence& OnUpdate(std::function<void()> callback) { Tween::OnUpdate(std::move(callback)); return *this; }
    Sequence& OnComplete(std::function<void()> callback) { Tween::OnComplete(std::move(callback)); return *this; }
    Sequence& OnKill(std::function<void()> callback) { Tween::OnKill(std::move(callback)); return *this; }
    Sequence& OnComplete(const SharedCallback& callback) { Tween::OnComplete(callback); return *this; }
    Sequence& Play() { Tween::Play(); return *this; }
    Sequence& Pause() { Tween::Pause(); return *this; }

private:
    explicit Sequence(std::shared_ptr<tweening::TweenCore> core) : Tween(std::move(core)) {}
};

}  // namespace engine

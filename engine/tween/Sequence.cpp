/*
 * Builds a timeline by placing tweens, gaps and callbacks at positions on one SequenceCore, which
 * Create registers with the tween manager. Appending takes the current duration as the position,
 * Join takes joinPoint, and prepending a tween or an interval first shifts what is already there.
 * On an empty handle every edit does nothing and still returns the handle for chaining.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenCore.h"

namespace engine {

using tweening::SequenceCore;
using tweening::TweenManager;

namespace {
// The cast is unchecked: it relies on Create, which gives a Sequence handle a SequenceCore and
// nothing else.
SequenceCore* AsSequence(const std::shared_ptr<tweening::TweenCore>& core) {
    return static_cast<SequenceCore*>(core.get());
}
}  // namespace

Sequence Sequence::Create() {
    TweenManager* manager = TweenManager::Current();
    if (manager == nullptr) return {};
    auto core = MakeRecycled<SequenceCore>();
    manager->Add(core);
    return Sequence(core);
}

Sequence& Sequence::Append(const Tween& tween) {
    if (core_) AsSequence(core_)->AddTween(core_->duration, tween.core(), true);
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (!core_ || !tween.core()) return *this;
    SequenceCore* s = AsSequence(core_);
    // These cases must be caught before Shift, or a refused tween would still push the whole
    // timeline later.
    if (!s->CanEdit() || tween.core()->parent != nullptr || tween.core()->started) {
        s->AddTween(0.0, tween.core(), true);   // refuses with the reason
        return *this;
    }
    s->Shift(s->EntryLength(*tween.core()));
    s->AddTween(0.0, tween.core(), true);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (core_) AsSequence(core_)->AddTween(AsSequence(core_)->joinPoint, tween.core(), false);
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const Tween& tween) {
    if (core_) AsSequence(core_)->AddTween(atPosition, tween.core(), true);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // An interval has no entry of its own; it only moves the end at which the next Append lands.
    if (core_ && seconds > 0.0f && AsSequence(core_)->CanEdit()) core_->duration += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (core_ && seconds > 0.0f && AsSequence(core_)->CanEdit()) AsSequence(core_)->Shift(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (core_) AsSequence(core_)->AddCallback(core_->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    if (core_) AsSequence(core_)->AddCallback(0.0, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    if (core_) AsSequence(core_)->AddCallback(atPosition, std::move(callback));
    return *this;
}

}  // namespace engine

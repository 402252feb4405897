#pragma once
// The one-shot effect a weapon shows on a child skeleton when it triggers (ChaseWindSword,
// FireTipSpear, GodWhip, FlameHalberd). Play shows the effect and starts the animation once on
// track 0; when that entry completes the effect hides again. Only the entry started last counts:
// a completion of an older entry, or one after Forget, changes nothing.

#include "engine/anim/AnimationState.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>

namespace engine {
class Component;
class SkeletonAnimation;
}  // namespace engine

namespace game {

class WeaponEffectAnimation {
public:
    WeaponEffectAnimation() = default;
    // The completion handler points back here: a helper that ends takes it off its entry.
    ~WeaponEffectAnimation() { Forget(); }
    WeaponEffectAnimation(const WeaponEffectAnimation&) = delete;
    WeaponEffectAnimation& operator=(const WeaponEffectAnimation&) = delete;

    // Creation step: an unset effect becomes the first skeleton among the weapon's children
    // (inactive ones included); a found effect is hidden.
    static void FindAndHide(engine::Component& weapon, engine::Ref<engine::SkeletonAnimation>& effect);
    // Shows or hides the effect's object (the component alone when it sits on the weapon's object).
    static void SetShown(engine::Component& weapon, engine::SkeletonAnimation& effect, bool shown);
    // Turns the effect toward `offset` in the board plane from its `baseScale`: facing left mirrors
    // it and turns it back by half a turn, so it never shows upside down. An offset too short to
    // give a direction keeps its facing.
    static void FaceMirrored(engine::SkeletonAnimation& effect, const engine::Vector3& baseScale,
                             const engine::Vector3& offset);

    // Shows the effect and plays animationName once on track 0. A missing animation logs a
    // warning opened by tag and hides the effect. Nothing without an effect.
    void Play(engine::Component& weapon, engine::SkeletonAnimation* effect, std::string_view animationName,
              const std::string& tag);
    // Detaches the completion handler from the stored entry and forgets it.
    void Forget();
    // The completion handler: for the stored entry only, forgets it and hides the effect.
    void HandleCompleted(engine::TrackEntry* entry);

    const engine::TrackEntryPtr& ActiveEntry() const { return entry_; }

private:
    engine::TrackEntryPtr entry_;
    engine::CallbackList<engine::TrackEntry*>::Callback handler_;
    engine::Ref<engine::Component> weapon_;
    engine::Ref<engine::SkeletonAnimation> effect_;
};

}  // namespace game

#pragma once
// NeZha, a Fire hero. Its normal attack is an instant strike on the monster in range furthest along
// the road, between the weapon's OnAttackStarted and OnAttackFinished, whatever its weapon's type:
// no routine of the type, no replacement attack, no pre-delay, no projectile. The strike count
// never resets; every 5th strike plays the skill animation instead of the attack animation and
// releases a fire wheel skillEffectDelay seconds later (scaled time), only while the hero stands on
// the board. While a wheel is pending, a 5th strike plays the attack animation instead.

#include "game/heroes/YingLing.h"

#include "engine/core/Object.h"
#include "engine/time/Routine.h"
#include "engine/core/RecycledBlocks.h"

#include <string>

namespace engine {
class Transform;
}

namespace game {

class GirdRoadPath;
class Monster;

class YingLing_NeZha : public YingLing {
public:
    // Every this many strikes a fire wheel is cast.
    static constexpr int StrikesPerFireWheel = 5;

    // -- template values --
    engine::RecycledString fireWheelPrefab;         // NeZhaFireWheel template path
    engine::Ref<engine::Transform> firePoint;       // where the wheel starts; the hero when unset
    float projectileSpeed = 12.0f;                  // world units per second
    float projectileHitRadius = 0.25f;
    float skillEffectDelay = 0.8f;                  // seconds from the cast to the release
    // The scene's road builder, found at creation.
    engine::Ref<GirdRoadPath> roadPath;

    HeroElement Element() const override { return HeroElement::Fire; }
    // Strikes made so far.
    int AttackCount() const { return attackCount_; }
    bool IsFireWheelSkillPending() const { return isFireWheelSkillPending_; }
    // The in-range monster on the road cell furthest along the side's road (the first met on a tie;
    // never one off the road); without the road or anyone on it, the first of the in-range list.
    // nullptr with no monster in range.
    Monster* FindFrontMostEnemy();

protected:
    void Awake() override;
    void OnDisable() override;
    void AttackOnce() override;

private:
    // False when a cast is pending or no monster is in range.
    bool TryCastFireWheel();
    engine::Routine ReleaseFireWheel();

    int attackCount_ = 0;
    bool isFireWheelSkillPending_ = false;
};

}  // namespace game

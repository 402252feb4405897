#pragma once
// The sandstorm debuff on an attacking unit: a multiplier on the unit's attack damage (what
// mythological heroes deal; the whole-number level damage of soldiers ignores it) and a swirling
// "风沙" visual over the unit. Several sandstorms keep the strongest reduction; they never stack.
// Added by CommonAndHeChengBase::ApplySandstormAttackReduction, removed by its level gain.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
class SkeletonAnimation;
class SkeletonData;
}  // namespace engine

namespace game {

class SandstormStatus : public engine::Component {
public:
    static constexpr const char* VisualName = "风沙";
    static constexpr const char* VisualAnimation = "xuanfeng";

    // 1 while no sandstorm holds; only falls while the status lives.
    float AttackMultiplier() const { return attackMultiplier_; }
    // The swirl under the unit; nullptr when none shows.
    engine::GameObject* Visual() const { return visual_.get(); }

    // Keeps the lower of the multipliers (1 − percent / 100, clamped to 0..1), then shows the swirl
    // unless one shows: the effect template under the unit, else a skeleton of the fallback data.
    // False (with an error line) when no swirl could be made; the reduction holds even then.
    bool Apply(float reductionPercent, const std::string& effectPrefab,
               std::shared_ptr<const engine::SkeletonData> fallbackSkeleton);
    // Hides and destroys the swirl.
    void ClearVisual();
    // Multiplier back to 1, the swirl gone, and the status removes itself.
    void Clear();

private:
    engine::GameObject* CreateVisual(const std::string& effectPrefab,
                                     const std::shared_ptr<const engine::SkeletonData>& fallbackSkeleton);
    // The swirl's larger side 0.9 world units, its bounds centred on the unit, drawn above it.
    void FitVisual(engine::SkeletonAnimation& skeleton) const;

    float attackMultiplier_ = 1.0f;
    engine::Ref<engine::GameObject> visual_;
};

}  // namespace game

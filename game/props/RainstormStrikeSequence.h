#pragma once
// 陨石's rainstorm: strikes a road backwards, one point after another, from the point before the
// road's end: each strike shows its effect there and hits every monster of its side whose nearest
// road point it is. Runs in match time on an object of its own, which goes after the last strike.

#include "game/match/GridFaction.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class SkeletonData;
}

namespace game {

class Monster;

class RainstormStrikeSequence : public engine::Component {
public:
    // Sorting order of the strike effects.
    static constexpr int EffectSortingOrder = 100;

    // Arms the sequence with its own copy of the road and starts the strikes: count at least 1,
    // interval at least 0 (0 strikes everything at once), damage at least 1. The effect data may
    // be missing (no effect is shown).
    void Init(const std::vector<engine::Vector3>& road, GridFaction side, std::shared_ptr<const engine::SkeletonData> skeleton,
              const std::string& animation, int count, float intervalSeconds, int strikeDamage);

    const std::vector<engine::Vector3>& Path() const { return path; }
    GridFaction TargetFaction() const { return targetFaction; }
    int StrikeCount() const { return strikeCount; }
    float Interval() const { return interval; }
    int Damage() const { return damage; }

private:
    engine::Routine Strikes();
    // Every active monster of the side whose nearest path point is that index takes the damage;
    // the monsters are chosen before the first hit, so a death does not change who else is hit.
    void DamageAt(int pointIndex);
    void ShowStrikeEffect(int sequenceNumber, const engine::Vector3& point) const;

    std::vector<engine::Vector3> path;
    GridFaction targetFaction = GridFaction::Player;
    std::shared_ptr<const engine::SkeletonData> effectSkeleton;
    std::string animationName;
    int strikeCount = 1;
    float interval = 0.0f;
    int damage = 1;
    std::vector<engine::Ref<Monster>> struck_;   // reused by each strike
};

}  // namespace game

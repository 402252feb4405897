#pragma once
// The lightning dragon of 方天画戟: runs a copy of its side's road point by point at its speed,
// facing where it moves, and every monster of its summoner's side that its head passes within
// hitRadius takes the fixed damage once, the summoner named as killer. No hit is reported. It
// goes at the road's end; without a summoner, damage or road it goes at once.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <vector>

namespace game {

class CommonAndHeChengBase;
class Monster;

class FangTianPaintedHalberdDragon : public engine::Component {
public:
    // Speed at least 0.01, radius and damage at least 0.
    void Play(CommonAndHeChengBase* attackOwner, const std::vector<engine::Vector3>& path, float moveSpeed,
              float headHitRadius, float hitDamage);
    // Damages the monsters touched by the step start → end that were not damaged before.
    void DamageTouchedMonsters(const engine::Vector3& start, const engine::Vector3& end);

    CommonAndHeChengBase* Owner() const { return owner_.get(); }
    float Speed() const { return speed_; }
    float HitRadius() const { return hitRadius_; }
    float Damage() const { return damage_; }
    const std::vector<engine::Ref<Monster>>& DamagedMonsters() const { return damagedMonsters_; }

private:
    engine::Routine MoveAlongPath(std::vector<engine::Vector3> path);

    engine::Ref<CommonAndHeChengBase> owner_;
    float speed_ = 0.0f;
    float hitRadius_ = 0.0f;
    float damage_ = 0.0f;
    std::vector<engine::Ref<Monster>> damagedMonsters_;
    std::vector<engine::Ref<Monster>> sweepSnapshot_;   // the live list; a kill shrinks it mid-sweep
};

}  // namespace game

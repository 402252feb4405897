#pragma once
// The bow soldier's projectile: flies a quadratic arc to its target in flightDuration seconds,
// following the target as it moves, and deals its damage on arrival (a living target is always
// hit). On arrival it goes back to the bow that made it for the next shot, or destroys itself
// when that bow is gone (it outlives the bow that shot it).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace game {

class Gong;
class Monster;

class Arrow : public engine::Component {
public:
    float flightDuration = 0.4f;   // seconds from launch to arrival
    float arcHeight = 1.0f;        // the arc's control point above the midpoint, world units

    // Stores the target and the damage fixed now, moves to the start and begins the flight.
    void Launch(Monster* target, int attackDamage, const engine::Vector3& startPosition);

    Monster* TargetMonster() const { return targetMonster_.get(); }
    int Damage() const { return damage_; }

private:
    engine::Routine Fly();

    engine::Ref<Monster> targetMonster_;
    int damage_ = 0;
    engine::RoutineHandle flyCoroutine_;
    engine::Ref<Gong> bow_;   // the bow that made it and takes it back; none for a lone arrow

    friend class Gong;
};

}  // namespace game

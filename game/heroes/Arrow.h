#pragma once
// The bow soldier's projectile: flies a quadratic arc to its target in flightDuration seconds,
// following the target as it moves, and deals its damage on arrival (a living target is always
// hit). On arrival it goes back to the bow that made it for the next shot, or destroys itself
// when that bow is gone (it outlives the bow that shot it).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <string>
#include <string_view>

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

    // An arrow of the template made on a kept shell (the objects of an arrow that ended, kept
    // without their Arrow): a new Arrow as the template adds one, at start, unturned and active,
    // its parts sorting as a new copy's; nullptr when no shell waits.
    static Arrow* FromShell(std::string_view prefab, const engine::Vector3& start);
    // Marks an arrow just made from the template, so it ends as a shell of it.
    void MadeFrom(std::string_view prefab);
    // Makes shells of the template ahead until `count` wait.
    static void PrewarmShells(const std::string& prefab, int count);
    // Ends the arrow as a destroy would, and keeps its objects as a shell of its template when it
    // was made from one; otherwise the objects are destroyed too.
    void EndAsShell();

private:
    engine::Routine Fly();
    // The end-of-frame hooks that keep the objects of an ended arrow as a shell.
    static bool AcceptShell(engine::GameObject& object, engine::Object& keeper);
    static void KeepShell(engine::GameObject& object, engine::Object& keeper);

    engine::Ref<Monster> targetMonster_;
    int damage_ = 0;
    engine::RoutineHandle flyCoroutine_;
    engine::Ref<Gong> bow_;   // the bow that made it and takes it back; none for a lone arrow
    const std::string* prefab_ = nullptr;   // the pool's key of the template it was made from

    friend class Gong;
};

}  // namespace game

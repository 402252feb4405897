/*
 * Runs a lightning dragon along a list of points and hurts what it passes. Play checks and stores
 * the values, then starts MoveAlongPath, which moves the object once per frame and hands the
 * segment just covered to DamageTouchedMonsters. The list damagedMonsters_ lives across those
 * calls, which is how a monster touched by several steps is hurt only once.
 */
#include "game/heroes/FangTianPaintedHalberdDragon.h"

#include "game/enemies/Monster.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/HeroEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

// With no speed at all the dragon would never reach its next point and the routine would never
// end.
constexpr float MIN_SPEED = 0.01f;
// The dragon has reached a point this close to it (three axes), and only turns after a move this long.
constexpr float ARRIVAL_DISTANCE = 0.01f;

}  // namespace

void FangTianPaintedHalberdDragon::Play(CommonAndHeChengBase* attackOwner, const std::vector<engine::Vector3>& path,
                                        float moveSpeed, float headHitRadius, float hitDamage) {
    owner_ = attackOwner;
    speed_ = std::max(MIN_SPEED, moveSpeed);
    hitRadius_ = std::max(0.0f, headHitRadius);
    damage_ = std::max(0.0f, hitDamage);
    damagedMonsters_.clear();
    // The clamped damage is tested, so a negative hitDamage ends here too. A single point gives no
    // leg to travel.
    if (attackOwner == nullptr || path.size() < 2 || damage_ == 0.0f) {
        engine::Object::Destroy(gameObject());
        return;
    }
    transform()->SetPosition(path.front());
    // A second Play on the same object must not leave two routines moving it.
    StopAllRoutines();
    StartRoutine(MoveAlongPath(path));
}

// The path is taken by value: the routine outlives the call to Play, and the caller's vector may
// be gone by the next frame.
engine::Routine FangTianPaintedHalberdDragon::MoveAlongPath(std::vector<engine::Vector3> path) {
    for (size_t i = 1; i < path.size(); ++i) {
        const engine::Vector3 point = path[i];
        while ((transform()->position() - point).Magnitude() > ARRIVAL_DISTANCE) {
            const engine::Vector3 from = transform()->position();
            const engine::Vector3 to =
                YingLingWeaponProjectile::MoveTowardsStep(from, point, speed_, engine::Time::deltaTime());
            transform()->SetPosition(to);
            const engine::Vector3 moved = to - from;
            if (moved.Magnitude() > ARRIVAL_DISTANCE) {
                transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, engine::Mathf::Atan2Deg(moved.y, moved.x)));
            }
            DamageTouchedMonsters(from, to);
            co_await engine::NextFrame();
        }
    }
    engine::Object::Destroy(gameObject());
}

void FangTianPaintedHalberdDragon::DamageTouchedMonsters(const engine::Vector3& start, const engine::Vector3& end) {
    CommonAndHeChengBase* owner = owner_.get();
    if (owner == nullptr) return;
    // The killer is asked from the Ref at each hit, because a hit may have effects that remove the
    // owner in mid-sweep.
    const engine::Ref<CommonAndHeChengBase> killer(owner);
    HeroEffects::SweepStep(owner->Faction, start, end, hitRadius_, damagedMonsters_, sweepSnapshot_,
                           [&](Monster& monster) { monster.TakeDamage(damage_, killer.get()); });
}

}  // namespace game

/*
 * Carries a thrown mace through a chain of hits and back to its hero. Launch stores the owner and
 * speed and starts Ricochet, which awaits FlyToTarget for a hop, applies HitTarget, asks
 * FindNextTarget where to go next, and finally awaits FlyToPosition and destroys the object. These
 * steps share owner_ and hitTargets_. Hero and monsters can vanish between frames, so they are
 * held as references and tested again after a wait.
 */
#include "game/heroes/DoubleMacesProjectile.h"

#include "game/enemies/Monster.h"
#include "game/heroes/HeroEffects.h"
#include "game/heroes/WeaponRules.h"
#include "game/heroes/YingLing.h"
#include "game/match/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

constexpr float MIN_SPEED = 0.01f;
// Raises a zero or negative attack value, so a landing still passes a positive amount to
// TakeDamage.
constexpr float MIN_HIT_DAMAGE = 0.01f;
// The mace has reached a point when it is this close in the board plane.
constexpr float ARRIVAL_DISTANCE_SQR = 0.0001f;

// Squared distance with z left out. MoveAndRotateTowards keeps the mace's own depth, so a distance
// that included z might never fall to the arrival limit.
float PlaneSqr(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

void DoubleMacesProjectile::Launch(YingLing* attackOwner, Monster* firstTarget, int ricochetCount, float ricochetRadius,
                                   float speed) {
    owner_ = attackOwner;
    moveSpeed_ = std::max(MIN_SPEED, speed);
    if (attackOwner != nullptr) transform()->SetPosition(attackOwner->transform()->position());
    // Ends an earlier Ricochet before the new one clears hitTargets_; two running together would
    // share that list and pull the same transform.
    StopAllRoutines();
    StartRoutine(Ricochet(engine::Ref<Monster>(firstTarget), std::max(1, ricochetCount), std::max(0.0f, ricochetRadius)));
}

Monster* DoubleMacesProjectile::FindNearestTarget(const engine::Vector3& origin, float radius, GridFaction faction) {
    return WeaponRules::NearestWaveMonster(origin, radius, faction);
}

Monster* DoubleMacesProjectile::FindNextTarget(const engine::Vector3& origin, float radius,
                                               const std::vector<engine::Ref<Monster>>& hitTargets,
                                               const Monster* currentTarget) const {
    const YingLing* owner = owner_.get();
    const GameManager* manager = GameManager::Instance();
    if (owner == nullptr || manager == nullptr) return nullptr;
    // One pass keeps the best of two groups, and the group outranks the distance: with radius 2.5,
    // a fresh monster at 2 is chosen over an already hit one at 1. The strict comparison keeps the
    // earlier entry on a tie.
    Monster* freshNearest = nullptr;
    float freshSqr = 0.0f;
    Monster* hitNearest = nullptr;
    float hitSqr = 0.0f;
    for (const engine::Ref<Monster>& entry : manager->currentWaveMonsters) {
        Monster* monster = entry.get();
        if (monster == nullptr || monster == currentTarget || monster->Faction != owner->Faction) continue;
        const float sqr = PlaneSqr(monster->transform()->position(), origin);
        if (sqr > radius * radius) continue;
        if (HeroEffects::Contains(hitTargets, monster)) {
            if (hitNearest == nullptr || sqr < hitSqr) {
                hitNearest = monster;
                hitSqr = sqr;
            }
        } else if (freshNearest == nullptr || sqr < freshSqr) {
            freshNearest = monster;
            freshSqr = sqr;
        }
    }
    if (freshNearest != nullptr) return freshNearest;
    if (hitNearest != nullptr) return hitNearest;
    // Reached when no other monster qualifies, which lets a lone monster in reach take bounce
    // after bounce.
    if (currentTarget != nullptr && PlaneSqr(currentTarget->transform()->position(), origin) <= radius * radius) {
        return const_cast<Monster*>(currentTarget);
    }
    return nullptr;
}

void DoubleMacesProjectile::MoveAndRotateTowards(const engine::Vector3& destination) {
    const float deltaTime = engine::Time::deltaTime();
    const engine::Vector3 from = transform()->position();
    const engine::Vector3 flat(destination.x, destination.y, from.z);
    transform()->SetPosition(YingLingWeaponProjectile::MoveTowardsStep(from, flat, moveSpeed_, deltaTime));
    transform()->SetRotation(transform()->rotation() * engine::Quaternion::Euler(0.0f, 0.0f, rotationSpeed * deltaTime));
}

// Ends either on arrival or because the monster is gone. The await does not tell which, so
// Ricochet tests its target again before hitting.
engine::Routine DoubleMacesProjectile::FlyToTarget(engine::Ref<Monster> target) {
    while (Monster* monster = target.get()) {
        const engine::Vector3 destination = monster->transform()->position();
        if (PlaneSqr(transform()->position(), destination) <= ARRIVAL_DISTANCE_SQR) co_return;
        MoveAndRotateTowards(destination);
        co_await engine::NextFrame();
    }
}

engine::Routine DoubleMacesProjectile::FlyToPosition(engine::Vector3 destination, bool followOwner) {
    while (true) {
        // The destination is refreshed while the hero exists; once the hero is gone, the mace
        // finishes its flight to the last position seen.
        if (followOwner) {
            if (const YingLing* owner = owner_.get()) destination = owner->transform()->position();
        }
        if (PlaneSqr(transform()->position(), destination) <= ARRIVAL_DISTANCE_SQR) co_return;
        MoveAndRotateTowards(destination);
        co_await engine::NextFrame();
    }
}

// Requires a live owner, which Ricochet checks just before the call. The damage can remove the
// monster or the hero, so both are looked up again through references before the hit is reported.
void DoubleMacesProjectile::HitTarget(Monster& target) {
    YingLing* owner = owner_.get();
    const engine::Ref<Monster> struck(&target);
    target.TakeDamage(std::max(owner->GetAttackDamage(&target), MIN_HIT_DAMAGE), owner);
    if (Monster* monster = struck.get(); monster != nullptr && owner_) owner_->NotifyMonsterHit(monster);
    hitTargets_.push_back(struck);
}

engine::Routine DoubleMacesProjectile::Ricochet(engine::Ref<Monster> firstTarget, int hitCount, float radius) {
    hitTargets_.clear();
    engine::Ref<Monster> target = firstTarget;
    // hitCount limits the passes, not the hits dealt: a target that vanishes during the flight
    // uses up its pass without damage, and the next pass searches from where the mace is.
    for (int hitIndex = 0; hitIndex < hitCount; ++hitIndex) {
        if (!target) {
            target = FindNextTarget(transform()->position(), radius, hitTargets_, nullptr);
            if (!target) break;
        }
        co_await FlyToTarget(target);
        if (target && owner_) {
            HitTarget(*target);
            if (hitIndex + 1 < hitCount) {
                Monster* next = FindNextTarget(transform()->position(), radius, hitTargets_, target.get());
                // When the search finds nothing, the mace turns back to the first target if it
                // still exists, with no radius check. Otherwise target becomes null and the next
                // pass searches once more or ends the chain.
                if (next == nullptr && firstTarget) next = firstTarget.get();
                target = next;
            }
        }
        co_await engine::NextFrame();
    }
    if (owner_) co_await FlyToPosition(owner_->transform()->position(), true);
    engine::Object::Destroy(gameObject());
}

}  // namespace game

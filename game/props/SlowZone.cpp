#include "game/props/SlowZone.h"

#include "game/enemies/Monster.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>

namespace game {

void SlowZone::Init(GridFaction side, float percent, float zoneSeconds, float slowSeconds) {
    ownerFaction = side;
    slowPercent = std::clamp(percent, 0.0f, 100.0f);
    zoneDuration = std::max(0.0f, zoneSeconds);
    slowDuration = std::max(0.0f, slowSeconds);
    engine::Object::Destroy(gameObject(), zoneDuration);
}

bool SlowZone::HasAffected(const Monster* monster) const {
    return std::any_of(affectedMonsters.begin(), affectedMonsters.end(),
                       [monster](const engine::Ref<Monster>& affected) { return affected == monster; });
}

// Only a slow that took effect is undone, and by what it took: the monster's floor may have
// kept the multiplier above old × factor, and a monster that stands still is not slowed at all.
void SlowZone::TrySlow(engine::Collider2D* other) {
    Monster* monster = other != nullptr ? other->gameObject()->GetComponentInParent<Monster>(true) : nullptr;
    if (monster == nullptr || monster->Faction != ownerFaction || HasAffected(monster)) return;
    affectedMonsters.emplace_back(monster);
    const float before = monster->MoveSpeedMultiplier();
    monster->ScaleMoveSpeedMultiplier(1.0f - slowPercent / 100.0f);
    const float after = monster->MoveSpeedMultiplier();
    if (!(after < before) || !(after > 0.0f)) return;
    if (monster->gameObject()->activeInHierarchy()) {
        monster->StartRoutine(RestoreAfter(engine::Ref<Monster>(monster), slowDuration, before / after));
    }
}

engine::Routine SlowZone::RestoreAfter(engine::Ref<Monster> monster, float seconds, float restoreFactor) {
    co_await engine::WaitSeconds(seconds);
    if (monster) monster->ScaleMoveSpeedMultiplier(restoreFactor);
}

}  // namespace game

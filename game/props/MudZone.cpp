/*
 * Slows matching monsters through one shared path for enter and stay, where the list of earlier
 * victims keeps repeated callbacks from stacking the reduction.
 */
#include "game/props/MudZone.h"

#include "game/enemies/Monster.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>

namespace game {

void MudZone::Init(GridFaction side, float percent) {
    targetFaction = side;
    // A percent of 130 is stored as 100 and -5 as 0.
    slowPercent = std::clamp(percent, 0.0f, 100.0f);
}

bool MudZone::HasAffected(const Monster* monster) const {
    return std::any_of(affectedMonsters.begin(), affectedMonsters.end(),
                       [monster](const engine::Ref<Monster>& affected) { return affected == monster; });
}

void MudZone::TrySlow(engine::Collider2D* other) {
    // The collider may sit on a child object, so the search goes up through its parents.
    Monster* monster = other != nullptr ? other->gameObject()->GetComponentInParent<Monster>(true) : nullptr;
    if (monster == nullptr || monster->Faction != targetFaction || HasAffected(monster)) return;
    // Monsters that are gone can never come back, so their entries only cost time on each stay.
    std::erase_if(affectedMonsters, [](const engine::Ref<Monster>& affected) { return !affected; });
    affectedMonsters.emplace_back(monster);
    monster->ReduceMoveSpeedPercent(slowPercent);
}

}  // namespace game

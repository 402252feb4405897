/*
 * Finds the closest monster in one pass over the current wave, keeping the best so far and
 * comparing squared distances to avoid square roots.
 */
#include "game/heroes/WeaponRules.h"

#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"

#include "engine/core/Transform.h"

namespace game::WeaponRules {

Monster* NearestWaveMonster(const engine::Vector3& origin, float radius, GridFaction faction) {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return nullptr;
    Monster* nearest = nullptr;
    float nearestSqr = 0.0f;
    for (const engine::Ref<Monster>& entry : manager->currentWaveMonsters) {
        Monster* monster = entry.get();
        if (monster == nullptr || monster->Faction != faction) continue;
        const engine::Vector3 offset = monster->transform()->position() - origin;
        const float sqr = offset.x * offset.x + offset.y * offset.y;
        // A monster exactly on the edge counts: radius 2 and offset (0, 2) give 4, which is not
        // above 4.
        if (sqr > radius * radius || (nearest != nullptr && sqr >= nearestSqr)) continue;
        nearest = monster;
        nearestSqr = sqr;
    }
    return nearest;
}

}  // namespace game::WeaponRules

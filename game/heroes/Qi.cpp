#include "game/heroes/Qi.h"

#include "game/enemies/Monster.h"

namespace game {

void Qi::AttackOnce() {
    const std::vector<engine::Ref<Monster>> inRange = FindEnemiesInRange();
    if (inRange.empty()) return;
    const int damage = CurrentAttackDamage();
    for (const engine::Ref<Monster>& monster : inRange) {
        if (monster) monster->TakeDamage(damage);
    }
    PlaySpineAttackAnimation();
}

}  // namespace game

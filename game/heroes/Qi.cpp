#include "game/heroes/Qi.h"

#include "game/enemies/Monster.h"

namespace game {

Qi::Qi() { strikeTargets_.reserve(Monster::LIST_RESERVE); }

void Qi::AttackOnce() {
    // A copy, as a kill changes the list; the unit's own one serves unless a hit leads back here.
    MonsterList nested;
    MonsterList& inRange = striking_ ? nested : strikeTargets_;
    const MonsterList& live = EnemiesInRange();
    inRange.assign(live.begin(), live.end());
    if (inRange.empty()) return;
    const bool outermost = !striking_;
    striking_ = true;
    const int damage = CurrentAttackDamage();
    for (const engine::Ref<Monster>& monster : inRange) {
        if (monster) monster->TakeDamage(damage);
    }
    if (outermost) {
        striking_ = false;
        inRange.clear();
    }
    PlaySpineAttackAnimation();
}

}  // namespace game

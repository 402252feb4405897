/*
 * Deals one attack's damage to the front monster of the in-range list, logs it when info logging
 * is on, then starts the attack animation; an empty list or a null front entry skips all of it,
 * the animation included.
 */
#include "game/heroes/Dao.h"

#include "game/enemies/Monster.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace game {

void Dao::AttackOnce() {
    const MonsterList& inRange = EnemiesInRange();   // only its first is read
    if (inRange.empty() || !inRange.front()) return;
    Monster* target = inRange.front().get();
    const int damage = CurrentAttackDamage();
    target->TakeDamage(damage);
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(
            "刀 " + name() + " 攻击怪物 " + target->name() + "，" + engine::Format("造成 {0} 点伤害", damage), this);
    }
    PlaySpineAttackAnimation();
}

}  // namespace game

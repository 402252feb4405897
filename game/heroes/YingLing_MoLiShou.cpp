/*
 * Counts normal attacks and, when the count is full, sends a summoned beast at one randomly picked
 * monster. The summon follows the base attack within the same call, so it picks from the monsters
 * in range after that attack.
 */
#include "game/heroes/YingLing_MoLiShou.h"

#include "game/enemies/Monster.h"
#include "game/heroes/HeroEffects.h"
#include "game/heroes/HuaHuDiao.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

constexpr float MIN_DAMAGE_PER_SECOND = 0.01f;
constexpr const char* FALLBACK_NAME = "HuaHuDiao";

}  // namespace

void YingLing_MoLiShou::AttackOnce() {
    YingLing::AttackOnce();
    // With the default 8, attacks 1 to 7 return here and the eighth summons.
    if (++attackCount_ < std::max(attacksPerSkill, 1)) return;
    attackCount_ = 0;
    SummonHuaHuDiao();
}

void YingLing_MoLiShou::SummonHuaHuDiao() {
    const MonsterList& inRange = EnemiesInRange();
    if (inRange.empty()) return;
    const int pick = engine::Random::Range(0, static_cast<int>(inRange.size()));
    // The clamp keeps the index inside the list: of 3 monsters, a pick of 3 would become 2.
    Monster* target = inRange[static_cast<size_t>(std::clamp(pick, 0, static_cast<int>(inRange.size()) - 1))].get();
    if (target == nullptr) return;
    PlaySkillSound();
    // The bare beast starts from the world origin; a template's starts at the hero.
    auto* beast = HeroEffects::Spawn<HuaHuDiao>(*this, huaHuDiaoPrefab, transform()->position(), FALLBACK_NAME,
                                                engine::Vector3::zero());
    // A level damage of 10 at the default 1.8 gives 18 per second; the floor keeps the value above
    // zero.
    const float damagePerSecond =
        std::max(MIN_DAMAGE_PER_SECOND, GetCurrentLevelBaseAttackDamage() * damagePerSecondMultiplier);
    beast->Attack(this, target, huaHuDiaoMoveSpeed, biteDuration, damageTickInterval, damagePerSecond);
}

}  // namespace game

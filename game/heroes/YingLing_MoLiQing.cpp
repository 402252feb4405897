/*
 * Counts normal attacks and turns a full count into a delayed projectile. AttackOnce feeds the
 * count and calls CastSwordQi, which fixes the start and direction, raises isSkillPending_ and
 * starts ReleaseSwordQi. That routine waits out the pre-delay, lowers the flag and launches; the
 * path dates from the cast, but damage and flight values are read at the release.
 */
#include "game/heroes/YingLing_MoLiQing.h"

#include "game/enemies/Monster.h"
#include "game/heroes/HeroEffects.h"
#include "game/heroes/MoLiQingSwordQi.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

// A target closer than this to the hero (squared, in the plane) gives no direction to fly.
constexpr float MIN_CAST_OFFSET_SQR = 0.0001f;
constexpr const char* FALLBACK_NAME = "MoLiQingSwordQi";

}  // namespace

// A deactivated hero's routines end, a pending release with them.
void YingLing_MoLiQing::OnDisable() {
    YingLing::OnDisable();
    isSkillPending_ = false;
}

void YingLing_MoLiQing::AttackOnce() {
    // Asked before the base attack, so what that attack does to the monsters cannot change whether
    // it counts.
    const bool hadTarget = HasSkillTargetInRange();
    YingLing::AttackOnce();
    if (!hadTarget) return;
    if (++attackCount_ < std::max(attacksPerSkill, 1)) return;
    // Reset before the cast is tried: with 6 attacks per skill the sixth uses up the count even if
    // CastSwordQi then declines.
    attackCount_ = 0;
    CastSwordQi();
}

void YingLing_MoLiQing::CastSwordQi() {
    const Monster* target = FindFrontMostEnemyInAttackRange();
    if (target == nullptr || isSkillPending_) return;
    const engine::Vector3 start = transform()->position();
    engine::Vector3 offset = target->transform()->position() - start;
    offset.z = 0.0f;
    if (offset.SqrMagnitude() <= MIN_CAST_OFFSET_SQR) return;
    isSkillPending_ = true;
    BeginSkillAnimation();
    StartRoutine(ReleaseSwordQi(start, offset.Normalized()));
}

engine::Routine YingLing_MoLiQing::ReleaseSwordQi(engine::Vector3 start, engine::Vector3 direction) {
    co_await WaitForSkillPreDelay();
    isSkillPending_ = false;
    auto* swordQi = HeroEffects::Spawn<MoLiQingSwordQi>(*this, swordQiPrefab, start, FALLBACK_NAME);
    // An attack damage of 0.3 rounds to 0 and is raised to 1.
    const int damage = std::max(1, engine::Mathf::RoundToInt(GetAttackDamage()));
    swordQi->Launch(this, start, direction, std::max(projectileDistance, GetAttackRadius()), projectileSpeed,
                    projectileHitRadius, damage, knockbackDistance, knockbackDuration);
}

}  // namespace game

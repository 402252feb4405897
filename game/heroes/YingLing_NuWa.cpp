#include "game/heroes/YingLing_NuWa.h"

#include "game/enemies/Monster.h"
#include "game/heroes/WeaponBase.h"
#include "game/heroes/YingLingWeaponProjectile.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

// A target standing on her own spot (squared, in the plane) is not shot at.
constexpr float MIN_AIM_DISTANCE_SQR = 0.0001f;
constexpr float MIN_SHOT_DAMAGE = 1.0f;

}  // namespace

void YingLing_NuWa::AttackOnce() {
    Monster* target = FindFrontMostEnemyInAttackRange();
    if (target == nullptr) return;
    const engine::Vector3 offset = target->transform()->position() - transform()->position();
    if (offset.x * offset.x + offset.y * offset.y <= MIN_AIM_DISTANCE_SQR) return;

    // With the default 5, shots 1–5 are plain and every sixth stuns.
    const bool stunShot = normalAttackCount_ >= std::max(attacksBeforeStun, 1);
    normalAttackCount_ = stunShot ? 0 : normalAttackCount_ + 1;
    PlayNormalAttackSound();
    if (stunShot) PlaySkillSound();

    PlayAttackAnimation();
    if (WeaponBase* weapon = Weapon()) weapon->OnAttackStarted();
    // No target factor: a weapon's bonus against one monster does not apply to her shots.
    const float damage = std::max(MIN_SHOT_DAMAGE, std::nearbyint(GetAttackDamage()));
    CreateProjectile()->LaunchStraightTargeted(this, ThrowingFirePosition(), target, projectileSpeed,
                                               projectileHitRadius, damage, stunShot ? attackStunDuration : 0.0f);
}

}  // namespace game

/*
 * Strikes the front-most monster directly and turns every fifth strike into a delayed fire wheel.
 * AttackOnce makes the strike and asks TryCastFireWheel for the skill, which raises the pending
 * flag and starts ReleaseFireWheel. After the wait the routine picks a target anew and launches a
 * wheel, a kept one when there is one. FindFrontMostEnemy serves all three steps, so each sees the
 * monsters in range at its own moment.
 */
#include "game/heroes/YingLing_NeZha.h"

#include "game/enemies/Monster.h"
#include "game/heroes/HeroEffects.h"
#include "game/heroes/NeZhaFireWheel.h"
#include "game/heroes/WeaponBase.h"
#include "game/match/GirdRoadPath.h"
#include "game/match/GridCell.h"
#include "game/match/GridPoint.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

// A target closer than this to the start (squared, in the plane) gives no direction to fly.
constexpr float MIN_RELEASE_OFFSET_SQR = 0.0001f;
constexpr float FIRE_WHEEL_STUN_SECONDS = 1.0f;
constexpr const char* FALLBACK_NAME = "NeZhaFireWheel";

}  // namespace

void YingLing_NeZha::Awake() {
    YingLing::Awake();
    roadPath = engine::FindObjectOfType<GirdRoadPath>();
}

// A deactivated hero's routines end, a pending release with them.
void YingLing_NeZha::OnDisable() {
    YingLing::OnDisable();
    isFireWheelSkillPending_ = false;
}

Monster* YingLing_NeZha::FindFrontMostEnemy() {
    const MonsterList& inRange = EnemiesInRange();
    if (inRange.empty()) return nullptr;
    if (const GirdRoadPath* road = roadPath.get()) {
        // Each side walks its own road, so progress must be measured on the path of the hero's
        // side.
        const std::vector<GridPoint>& cells = Faction == GridFaction::Enemy ? road->EnemyCellPath() : road->CellPath();
        Monster* frontMost = nullptr;
        long frontIndex = -1;
        for (const engine::Ref<Monster>& entry : inRange) {
            Monster* monster = entry.get();
            const GridCell* cell = monster != nullptr ? monster->CurrentGridCell() : nullptr;
            if (cell == nullptr) continue;
            const auto at = std::find(cells.begin(), cells.end(), GridPoint(cell->x(), cell->y()));
            // A cell off the path gets -1, which cannot beat the starting frontIndex of -1. With
            // indices 4, 7 and 7 the first 7 is kept, as the comparison below is strict.
            const long index = at == cells.end() ? -1 : static_cast<long>(at - cells.begin());
            if (index > frontIndex) {
                frontIndex = index;
                frontMost = monster;
            }
        }
        if (frontMost != nullptr) return frontMost;
    }
    return inRange.front().get();
}

void YingLing_NeZha::AttackOnce() {
    Monster* target = FindFrontMostEnemy();
    if (target == nullptr) return;
    ++attackCount_;
    PlayNormalAttackSound();
    // Strikes 5, 10 and 15 leave no remainder. An attack without a target returned above and is
    // not counted.
    const bool castsFireWheel = attackCount_ % StrikesPerFireWheel == 0;
    if (!castsFireWheel) PlayAttackAnimation();
    if (WeaponBase* weapon = Weapon()) weapon->OnAttackStarted();
    StrikeMonster(target, GetAttackDamage(target));
    if (WeaponBase* weapon = Weapon()) weapon->OnAttackFinished();
    // Tried after the strike, which may have removed the last monster in range. If the cast is
    // refused, the attack animation held back above is played now.
    if (castsFireWheel && !TryCastFireWheel()) PlayAttackAnimation();
}

bool YingLing_NeZha::TryCastFireWheel() {
    if (isFireWheelSkillPending_ || FindFrontMostEnemy() == nullptr) return false;
    isFireWheelSkillPending_ = true;
    BeginSkillAnimation();
    StartRoutine(ReleaseFireWheel());
    return true;
}

engine::Routine YingLing_NeZha::ReleaseFireWheel() {
    co_await engine::WaitSeconds(skillEffectDelay);
    // Lowered before the checks below, so a release that ends early still leaves the hero able to
    // cast again.
    isFireWheelSkillPending_ = false;
    if (!IsPlacedOnMap()) co_return;
    // The target seen at the cast may be gone or overtaken after the wait, so the aim is taken
    // now.
    const Monster* target = FindFrontMostEnemy();
    if (target == nullptr) co_return;
    const engine::Vector3 start = firePoint ? firePoint->position() : transform()->position();
    engine::Vector3 offset = target->transform()->position() - start;
    offset.z = 0.0f;
    if (offset.SqrMagnitude() < MIN_RELEASE_OFFSET_SQR) co_return;
    NeZhaFireWheel* wheel = NeZhaFireWheel::TakeKept(fireWheelPrefab, start);
    if (wheel == nullptr) {
        bool madeFromTemplate = false;
        wheel = HeroEffects::Spawn<NeZhaFireWheel>(*this, fireWheelPrefab, start, FALLBACK_NAME, start,
                                                   &madeFromTemplate);
        // Kept under the same path that TakeKept is asked for; a wheel not made from the template
        // is not marked for keeping.
        if (madeFromTemplate) wheel->KeepAfterFlight(fireWheelPrefab);
    }
    wheel->Launch(this, start, offset.Normalized(), GetAttackRadius(), projectileSpeed, projectileHitRadius,
                  engine::Mathf::RoundToInt(GetAttackDamage()), FIRE_WHEEL_STUN_SECONDS);
}

}  // namespace game

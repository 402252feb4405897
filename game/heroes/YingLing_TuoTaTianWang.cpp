/*
 * Counts normal attacks and, on a full count, places a stun zone after a delay. TryPlaceStunZone
 * fixes the spot and raises isSkillPending_; PlaceStunZoneAfterPreDelay lowers it and creates the
 * zone there, wherever the monster has gone since.
 */
#include "game/heroes/YingLing_TuoTaTianWang.h"

#include "game/enemies/Monster.h"
#include "game/heroes/HeroEffects.h"
#include "game/heroes/TuoTaStunZone.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

constexpr const char* FALLBACK_NAME = "TuoTaStunZone";

}  // namespace

// A deactivated hero's routines end, a pending zone with them.
void YingLing_TuoTaTianWang::OnDisable() {
    YingLing::OnDisable();
    isSkillPending_ = false;
}

void YingLing_TuoTaTianWang::AttackOnce() {
    // Asked before the base attack, which may change who is in range.
    const bool hadTarget = HasSkillTargetInRange();
    YingLing::AttackOnce();
    if (!hadTarget) return;
    if (++attackCount_ < std::max(attacksPerSkill, 1)) return;
    attackCount_ = 0;
    TryPlaceStunZone();
}

void YingLing_TuoTaTianWang::TryPlaceStunZone() {
    const Monster* target = FindFrontMostEnemyInAttackRange();
    if (target == nullptr) return;
    const engine::Vector3 targetPosition = target->transform()->position();
    // The monster gives the place in the plane, the hero the depth.
    const engine::Vector3 point(targetPosition.x, targetPosition.y, transform()->position().z);
    if (isSkillPending_) return;
    isSkillPending_ = true;
    BeginSkillAnimation();
    StartRoutine(PlaceStunZoneAfterPreDelay(point));
}

engine::Routine YingLing_TuoTaTianWang::PlaceStunZoneAfterPreDelay(engine::Vector3 point) {
    co_await WaitForSkillPreDelay();
    isSkillPending_ = false;
    auto* zone = HeroEffects::Spawn<TuoTaStunZone>(*this, stunZonePrefab, point, FALLBACK_NAME);
    // The zone gets the hero's side and its stun values at placement, not at the cast.
    zone->Init(Faction, stunDuration, stunDelay, stunRadius);
}

}  // namespace game

/*
 * Casts a wind once enough normal attacks have been made and the hero is free to use it.
 * AttackOnce only counts; Update checks the count each frame through TryCastBlackWind, which
 * starts ReleaseBlackWind. isCastingBlackWind_ spans the time between the two and holds back both
 * normal attacks and a second cast.
 */
#include "game/heroes/YingLing_ShenGongBao.h"

#include "game/enemies/Monster.h"
#include "game/heroes/ShenGongBaoBlackWind.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <vector>

namespace game {

void YingLing_ShenGongBao::Awake() {
    YingLing::Awake();
    if (!HasBlackWindTemplate()) engine::Log::Error("[申公豹] 必须配置黑风技能特效预制体，技能已禁用。", this);
}

void YingLing_ShenGongBao::Update() {
    // The base step goes first, so a count filled during it can lead to a cast in the same frame.
    YingLing::Update();
    TryCastBlackWind();
}

// A deactivated hero's routines end, the release with them.
void YingLing_ShenGongBao::OnDisable() {
    YingLing::OnDisable();
    // The ended routine cannot lower the flag itself; left raised, it would keep IsCanAttack false
    // after the hero is enabled again.
    isCastingBlackWind_ = false;
}

bool YingLing_ShenGongBao::IsCanAttack() { return !isCastingBlackWind_ && YingLing::IsCanAttack(); }

void YingLing_ShenGongBao::AttackOnce() {
    YingLing::AttackOnce();
    ++normalAttackCount_;
}

bool YingLing_ShenGongBao::HasBlackWindTemplate() const {
    return !blackWindPrefab.empty() && engine::Templates::Exists(blackWindPrefab);
}

// Attacks the timer fires before the cast can happen (it needs the idle body and a monster in
// range) only add to the count; the cast sets it back to 0.
void YingLing_ShenGongBao::TryCastBlackWind() {
    if (isCastingBlackWind_ || normalAttackCount_ < std::max(attacksPerSkill, 1)) return;
    if (!HasBlackWindTemplate() || !IsCanSkill() || !HasSkillTargetInRange()) return;
    const engine::Ref<Monster> target = FindFrontMostEnemyInAttackRange();
    if (!target) return;
    normalAttackCount_ = 0;
    isCastingBlackWind_ = true;
    BeginSkillAnimation();
    // The position is passed by value, so the wind keeps its aim even if the monster dies or moves
    // during the pre-delay.
    StartRoutine(ReleaseBlackWind(target->transform()->position()));
}

engine::Routine YingLing_ShenGongBao::ReleaseBlackWind(engine::Vector3 targetPosition) {
    co_await WaitForSkillPreDelay();
    // Both conditions are checked again because they may have changed during the wait.
    if (IsPlacedOnMap() && HasBlackWindTemplate()) {
        const engine::Vector3 start = transform()->position();
        engine::GameObject* object = engine::Templates::Instantiate(blackWindPrefab, start, engine::Quaternion::identity());
        ShenGongBaoBlackWind* wind = object != nullptr ? object->GetComponent<ShenGongBaoBlackWind>() : nullptr;
        if (wind != nullptr) {
            wind->Initialize(this, start, targetPosition, windSpeed, std::max(0.0f, GetAttackDamage() * damageMultiplier));
        } else {
            engine::Log::Error("[申公豹] 黑风模板 " + std::string(blackWindPrefab) + " 没有 ShenGongBaoBlackWind 组件。", this);
            if (object != nullptr) engine::Object::Destroy(object);
        }
    }
    // Reached with or without a wind, so a failed release does not block normal attacks.
    isCastingBlackWind_ = false;
}

}  // namespace game

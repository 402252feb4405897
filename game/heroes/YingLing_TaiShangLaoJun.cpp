/*
 * Runs a skill in three stages held in separate fields: ready, pending, and a number of throws
 * left. RecordAttackForSkillTrigger sets ready, TryBeginBraceletSkill trades it for pending, and
 * GrantBraceletsAfterPreDelay trades pending for throws. AttackOnce then spends one throw per
 * attack until none are left and the base attack returns.
 */
#include "game/heroes/YingLing_TaiShangLaoJun.h"

#include "game/enemies/Monster.h"
#include "game/heroes/DiamondBracelet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

constexpr float MIN_BRACELET_DAMAGE = 0.01f;

}  // namespace

void YingLing_TaiShangLaoJun::Update() {
    TryBeginBraceletSkill();
    YingLing::Update();
}

// A deactivated hero's routines end, the pre-delay wait with them: that skill is lost.
void YingLing_TaiShangLaoJun::OnDisable() {
    YingLing::OnDisable();
    // Throws already granted and a ready flag not yet used are left as they are.
    isDiamondBraceletSkillPending_ = false;
}

void YingLing_TaiShangLaoJun::TryBeginBraceletSkill() {
    // The skill can become ready again while throws remain; it then waits here until they are
    // spent, so grants never add up.
    if (!isDiamondBraceletSkillReady_ || remainingDiamondBraceletAttacks_ > 0 || isDiamondBraceletSkillPending_) return;
    if (!IsCanSkill() || !HasSkillTargetInRange()) return;
    isDiamondBraceletSkillReady_ = false;
    isDiamondBraceletSkillPending_ = true;
    BeginSkillAnimation();
    StartRoutine(GrantBraceletsAfterPreDelay());
}

// A hero taken off the board during the wait gets no bracelets; ready was cleared already.
engine::Routine YingLing_TaiShangLaoJun::GrantBraceletsAfterPreDelay() {
    co_await WaitForSkillPreDelay();
    isDiamondBraceletSkillPending_ = false;
    // Plain assignment loses nothing: a skill begins only with no throws left, and none are
    // granted while it is pending.
    if (IsPlacedOnMap()) remainingDiamondBraceletAttacks_ = diamondBraceletAttackCount;
}

void YingLing_TaiShangLaoJun::AttackOnce() {
    if (remainingDiamondBraceletAttacks_ <= 0) {
        YingLing::AttackOnce();
        RecordAttackForSkillTrigger();
        return;
    }
    PlayNormalAttackSound();
    PlayAttackAnimation();
    ThrowBracelet();
    // Spent even when ThrowBracelet found no target or template, so the hero cannot stay in this
    // branch for good.
    --remainingDiamondBraceletAttacks_;
    RecordAttackForSkillTrigger();
}

void YingLing_TaiShangLaoJun::RecordAttackForSkillTrigger() {
    ++attackCount_;
    if (attackCount_ < std::max(attacksPerSkill, 1)) return;
    // With the defaults, the 5 throws count as 5 of the next 10 attacks.
    attackCount_ = 0;
    isDiamondBraceletSkillReady_ = true;
}

void YingLing_TaiShangLaoJun::ThrowBracelet() {
    if (diamondBraceletPrefab.empty()) return;
    const engine::Ref<Monster> target = FindFrontMostEnemyInAttackRange();
    if (!target) return;
    // Taken from the throwing point, not from the hero's own position.
    const engine::Vector3 start = ThrowingFirePosition();
    engine::GameObject* object = engine::Templates::Instantiate(diamondBraceletPrefab, start, engine::Quaternion::identity());
    DiamondBracelet* bracelet = object != nullptr ? object->GetComponent<DiamondBracelet>() : nullptr;
    if (bracelet == nullptr) {
        engine::Log::Warning("[太上老君] 金刚镯模板 " + std::string(diamondBraceletPrefab) + " 不存在或没有 DiamondBracelet 组件。", this);
        if (object != nullptr) engine::Object::Destroy(object);
        return;
    }
    object->SetActive(true);
    bracelet->LaunchTargeted(this, start, target.get(), diamondBraceletSpeed,
                             std::max(MIN_BRACELET_DAMAGE, GetAttackDamage() * diamondBraceletDamageMultiplier),
                             diamondBraceletSplashRadius);
}

}  // namespace game

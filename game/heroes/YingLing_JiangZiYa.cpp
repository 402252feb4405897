/*
 * Counts normal attacks and, when the count is full, starts the skill animation, plays the child
 * effect and strikes the monsters in range, all within the same call. The effect is only for show:
 * if it is absent or lacks its animation, the strike still lands. The running effect is tracked by
 * its entry and completion handler, which are replaced together on each play.
 */
#include "game/heroes/YingLing_JiangZiYa.h"

#include "game/enemies/Monster.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

constexpr int EFFECT_TRACK = 0;
constexpr float MIN_DAMAGE = 0.01f;

}  // namespace

void YingLing_JiangZiYa::AttackOnce() {
    YingLing::AttackOnce();
    ++attackCount_;
    // With 8 set, attacks 1 to 7 return here; the 8th zeroes the count and strikes.
    if (attackCount_ < std::max(attacksPerSkill, 1)) return;
    attackCount_ = 0;
    BeginSkillAnimation();
    PlaySkillEffect();
    Strike();
}

// The level damage with the sandstorm factor, but without the weapon; no weapon hit report.
void YingLing_JiangZiYa::Strike() {
    // A level damage of 20 at factor 1.5 gives 30; a product of zero or less still deals 0.01.
    const float amount = std::max(MIN_DAMAGE, GetCurrentLevelBaseAttackDamage() * skillDamageMultiplier);
    EnemiesInRangeCopy copy(*this);
    for (const engine::Ref<Monster>& entry : copy.monsters()) {
        Monster* monster = entry.get();
        if (monster == nullptr) continue;
        monster->TakeDamage(amount, this);
        // The hit may have destroyed the monster, so the Ref is tested again before the raw
        // pointer is used.
        if (entry && !monster->IsDead()) monster->Knockback(knockbackDistance, knockbackDuration);
    }
}

void YingLing_JiangZiYa::PlaySkillEffect() {
    engine::SkeletonAnimation* effect = skillEffect.get();
    if (effect == nullptr) return;
    // Drops the handler of an effect still playing, so its completion cannot hide the one started
    // now.
    DetachSkillEffectHandler();
    effect->gameObject()->SetActive(true);
    effect->Initialize(false);
    engine::AnimationState* state = effect->animationState();
    if (state == nullptr || !effect->HasAnimation(skillEffectAnimationName)) {
        engine::Log::Warning("[姜子牙] 技能特效中找不到动画：" + skillEffectAnimationName, this);
        effect->gameObject()->SetActive(false);
        return;
    }
    state->ClearTrack(EFFECT_TRACK);
    activeSkillEffectEntry_ = state->SetAnimation(EFFECT_TRACK, skillEffectAnimationName, false);
    if (activeSkillEffectEntry_) {
        skillEffectHandler_ =
            activeSkillEffectEntry_->Complete.Add([hero = engine::Ref<YingLing_JiangZiYa>(this)](engine::TrackEntry* e) {
                if (YingLing_JiangZiYa* self = hero.get()) self->OnSkillEffectComplete(e);
            });
    }
}

void YingLing_JiangZiYa::OnSkillEffectComplete(engine::TrackEntry* entry) {
    // A completion from an entry that is no longer the current one must not hide the effect.
    if (activeSkillEffectEntry_.get() != entry) return;
    DetachSkillEffectHandler();
    if (engine::SkeletonAnimation* effect = skillEffect.get()) effect->gameObject()->SetActive(false);
}

void YingLing_JiangZiYa::DetachSkillEffectHandler() {
    if (activeSkillEffectEntry_ && skillEffectHandler_) activeSkillEffectEntry_->Complete.Remove(skillEffectHandler_);
    activeSkillEffectEntry_.reset();
    skillEffectHandler_ = {};
}

}  // namespace game

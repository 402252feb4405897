#include "game/heroes/YingLing_LeiZhenZi.h"

#include "game/enemies/Monster.h"
#include "game/heroes/YingLingWeaponProjectile.h"
#include "game/match/GameManager.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

constexpr int VISUAL_TRACK = 0;
// The visual strikes at twice its size on the hero.
constexpr float STRIKE_SCALE = 2.0f;

}  // namespace

// -- lifecycle --

void YingLing_LeiZhenZi::Awake() {
    YingLing::Awake();
    PlayIdleAnimation();
    HideSkillVisual();
}

void YingLing_LeiZhenZi::Update() {
    TryCastSkill();
    YingLing::Update();
}

// The routine ends with the hero's object; the visual must not stay behind at the scene root.
void YingLing_LeiZhenZi::OnDisable() {
    YingLing::OnDisable();
    EndSkill();
}

void YingLing_LeiZhenZi::OnDestroy() {
    EndSkill();
    YingLing::OnDestroy();
}

void YingLing_LeiZhenZi::EndSkill() {
    if (visualDetached_) {
        ReattachSkillVisual();
        HideSkillVisual();
    }
    isRapidAttacking_ = false;
}

bool YingLing_LeiZhenZi::IsCanAttack() {
    return IsPlacedOnMap() && !isRapidAttacking_ && YingLing::IsCanAttack();
}

// -- the cast --

// While the timer is full every frame rolls again, so a failed roll is retried in the next one.
void YingLing_LeiZhenZi::TryCastSkill() {
    if (!TickSkillCooldown(skillTimer_, skillInterval)) return;
    // The in-range list is kept per frame; the front-most target is looked for only when one is there.
    if (isRapidAttacking_ || !IsCanSkill() || !HasSkillTargetInRange()) return;
    const Monster* target = FindFrontMostEnemyInAttackRange();
    if (target == nullptr) return;
    const engine::Vector3 targetPoint = target->transform()->position();
    if (engine::Random::value() > skillTriggerChance) {
        engine::Log::Info("[雷震子] 技能判定未触发", this);
        return;
    }
    engine::Log::Info("[雷震子] 技能触发：发射并范围攻击三次", this);
    BeginSkillCooldown(skillTimer_);
    ResetAttackTimer();
    StartRoutine(SkillRoutine(targetPoint));
}

engine::Routine YingLing_LeiZhenZi::SkillRoutine(engine::Vector3 targetPoint) {
    isRapidAttacking_ = true;
    ResetAttackTimer();
    co_await WaitForSkillPreDelay();

    const engine::Ref<engine::SkeletonAnimation> visual = skeletonAnimation;
    if (!visual) {
        isRapidAttacking_ = false;
        ResetAttackTimer();
        co_return;
    }
    ShowSkillVisual();
    visual->Initialize(false);
    engine::Transform* visualTransform = visual->transform();
    visualParent_ = visualTransform->parent();
    visualSiblingIndex_ = visualTransform->GetSiblingIndex();
    visualLocalPosition_ = visualTransform->localPosition();
    visualLocalRotation_ = visualTransform->localRotation();
    visualLocalScale_ = visualTransform->localScale();
    targetPoint.z = visualTransform->position().z;
    const engine::Vector3 damageCentre(targetPoint.x + skillDamageAreaOffset.x,
                                       targetPoint.y + skillDamageAreaOffset.y, targetPoint.z);
    visualTransform->SetParent(nullptr, true);
    visualDetached_ = true;
    if (engine::AnimationState* state = visual->animationState()) {
        state->SetAnimation(VISUAL_TRACK, skillEffectLaunchAnimationName, true);
    }

    while (visual && IsPlacedOnMap() && !YingLingWeaponProjectile::HasArrived(visual->transform()->position(), targetPoint)) {
        visual->transform()->SetPosition(YingLingWeaponProjectile::MoveTowardsStep(
            visual->transform()->position(), targetPoint, skillLaunchSpeed, engine::Time::deltaTime()));
        co_await engine::NextFrame();
    }

    const bool launched = visual && IsPlacedOnMap();
    if (launched) {
        visual->transform()->SetPosition(engine::Vector3(targetPoint.x + skillAttackAnimationOffset.x,
                                                         targetPoint.y + skillAttackAnimationOffset.y, targetPoint.z));
        visual->transform()->SetRotation(engine::Quaternion::identity());
        visual->transform()->SetLocalScale(visualLocalScale_ * STRIKE_SCALE);
    }
    engine::TrackEntryPtr lastStrike;
    for (int strike = 1; strike <= StrikeCount && launched && visual && IsPlacedOnMap(); ++strike) {
        engine::Log::Info(engine::Format("[雷震子] 技能连击 {0}/3", strike), this);
        if (engine::AnimationState* state = visual->animationState()) {
            // Set, not queued: no mixing from the previous strike and nothing after it.
            engine::TrackEntryPtr entry = state->SetAnimation(VISUAL_TRACK, skillEffectAttackAnimationName, false);
            if (entry) {
                lastStrike = std::move(entry);
            } else if (strike == 1) {
                engine::Log::Warning("[雷震子] 技能特效中找不到动画：" + skillEffectAttackAnimationName, this);
            }
        }
        DamageStrikeArea(damageCentre);
        if (strike == StrikeCount) break;
        if (rapidAttackInterval > 0.0f) {
            co_await engine::WaitSeconds(rapidAttackInterval);
        } else {
            co_await engine::NextFrame();
        }
    }
    if (lastStrike) co_await engine::WaitForTrackEntry(lastStrike);

    ReattachSkillVisual();
    HideSkillVisual();
    PlayIdleAnimation();
    isRapidAttacking_ = false;
    ResetAttackTimer();
}

// The square stays where the target stood at the roll; a monster that stays in it takes every
// strike. Hits are whole numbers, halves to the even neighbour.
void YingLing_LeiZhenZi::DamageStrikeArea(const engine::Vector3& centre) {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    const int amount = static_cast<int>(std::nearbyint(GetAttackDamage()));
    const float halfSide = skillDamageAreaSize / 2.0f;
    // A hit can kill and so change the live list: the strike walks a copy, in room kept between
    // strikes (and kept by the copy itself should the hero go during the walk).
    const engine::Ref<YingLing_LeiZhenZi> self(this);
    std::vector<engine::Ref<Monster>> snapshot = std::move(strikeSnapshotRoom_);
    snapshot.assign(manager->currentWaveMonsters.begin(), manager->currentWaveMonsters.end());
    for (const engine::Ref<Monster>& entry : snapshot) {
        Monster* monster = entry.get();
        if (monster == nullptr || monster->Faction != Faction) continue;
        const engine::Vector3 position = monster->transform()->position();
        if (std::fabs(position.x - centre.x) > halfSide || std::fabs(position.y - centre.y) > halfSide) continue;
        monster->TakeDamage(amount, this);
        NotifyMonsterHit(monster);
    }
    snapshot.clear();
    if (self) strikeSnapshotRoom_ = std::move(snapshot);
}

// -- the visual --

bool YingLing_LeiZhenZi::HasSeparateVisual() const {
    return skeletonAnimation && skeletonAnimation.get() != characterSkeletonAnimation.get();
}

void YingLing_LeiZhenZi::ShowSkillVisual() {
    if (HasSeparateVisual()) skeletonAnimation->gameObject()->SetActive(true);
}

void YingLing_LeiZhenZi::HideSkillVisual() {
    if (HasSeparateVisual()) skeletonAnimation->gameObject()->SetActive(false);
}

// Back under the remembered parent with the remembered local pose, not the current world pose.
void YingLing_LeiZhenZi::ReattachSkillVisual() {
    if (!visualDetached_) return;
    visualDetached_ = false;
    engine::SkeletonAnimation* visual = skeletonAnimation.get();
    if (visual == nullptr) return;
    engine::Transform* visualTransform = visual->transform();
    engine::Transform* parent = visualParent_.get();
    visualParent_.Reset();
    if (parent != nullptr) {
        visualTransform->SetParent(parent, false);
        visualTransform->SetSiblingIndex(std::clamp(visualSiblingIndex_, 0, std::max(parent->childCount() - 1, 0)));
    }
    visualTransform->SetLocalPosition(visualLocalPosition_);
    visualTransform->SetLocalRotation(visualLocalRotation_);
    visualTransform->SetLocalScale(visualLocalScale_);
}

}  // namespace game

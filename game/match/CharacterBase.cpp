/*
 * Runs a hero that stands on a group of pieces instead of in a slot. Initialize ties it to the
 * group and fixes the centre its attack cells are measured from; from then on Update keeps those
 * cells in step with the range and calls the subclass's AttackOnce at the end of a period.
 * StrikeMonsterOnAttackCells is the ready-made attack for a subclass to call: it picks a target by
 * cell, plays the animation and passes the hit to DealDamage. Until a group is set, Update holds
 * the timer at zero.
 */
#include "game/match/CharacterBase.h"

#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/HeChengGroup.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

// Idle and attack share this track, so starting one replaces the other.
constexpr int BODY_TRACK = 0;

}  // namespace

void CharacterBase::Awake() {
    HeChengCharacter::Awake();
    if (engine::SkeletonAnimation* body = spineAnimation.get()) {
        body->Initialize(false);
        PlayIdleLoop();
        // Only the skeleton shows.
        if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    }
}

// ---- joining the group ----

void CharacterBase::Initialize(const std::shared_ptr<HeChengGroup>& group) {
    // Kept before the checks, so a hero that can't be placed still belongs to its group.
    resultGroup_ = group;
    if (!group || group->Members().empty()) return;
    const HeChengCharacter* first = group->FirstMember();
    GridCell* cell = first != nullptr ? first->CurrentGridCell() : nullptr;
    engine::Vector3 centre;
    if (cell == nullptr || cell->Anchor() == nullptr || !group->TryGetCenterWorldPosition(centre)) return;
    transform()->SetParent(cell->Anchor(), true);
    transform()->SetPosition(centre);
    transform()->SetRotation(engine::Quaternion::identity());
    attackCellsCentre_ = centre;
    // Marks the cells as not yet found, so the refresh below searches around the new centre even
    // if the range is the same as before.
    attackCellsRadius_ = -1.0f;
    RefreshAttackCells();
    engine::Log::Info(gameObject()->name() + " 攻击范围格子数量：" + std::to_string(attackRadiusGridCells_.size()), this);
    ResetAttackTimer();
    heroAttackTimer_ = 0.0f;
}

engine::Vector3 CharacterBase::GetAttackCenterWorldPosition() const {
    engine::Vector3 centre;
    if (resultGroup_ && resultGroup_->TryGetCenterWorldPosition(centre)) return centre;
    return transform()->position();
}

// ---- attack cells ----

// Around the centre the hero was placed at: a member in the middle of a drag moves nothing yet.
void CharacterBase::RefreshAttackCells() {
    const float radius = GetAttackRadius();
    // An exact comparison is enough here: the stored value is an earlier result of the same call,
    // and a tiny difference merely costs another search. It spares a walk over the whole board in
    // the frames where the range stays put.
    if (radius == attackCellsRadius_) return;
    attackCellsRadius_ = radius;
    attackRadiusGridCells_.clear();
    const engine::Vector3 centre = attackCellsCentre_;

    const HeChengCharacter* first = resultGroup_ ? resultGroup_->FirstMember() : nullptr;
    const GridCell* own = first != nullptr ? first->CurrentGridCell() : nullptr;
    const GridMap* board = own != nullptr ? own->GetGridMap() : nullptr;
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    if (map == nullptr) return;
    // Measured in the board plane, as units measure the monsters in range.
    for (int row = 0; row < map->Height(); ++row) {
        for (int column = 0; column < map->Width(); ++column) {
            GridCell* cell = board->GetCellView(column, row);
            if (cell == nullptr || cell->Anchor() == nullptr || cell->CellData().Faction != Faction) continue;
            const engine::Vector3 anchor = cell->Anchor()->position();
            const float dx = anchor.x - centre.x;
            const float dy = anchor.y - centre.y;
            // Compares squares to avoid a root, and the rim counts: with radius 5, an anchor 3
            // across and 4 up gives 9 + 16 = 25 and is in.
            if (dx * dx + dy * dy <= radius * radius) attackRadiusGridCells_.emplace_back(cell);
        }
    }
}

bool CharacterBase::IsAttackCell(const GridCell* cell) const {
    // The null test comes first because a Ref whose cell is gone also yields nullptr, and would
    // otherwise match a monster that stands on no cell.
    return cell != nullptr && std::any_of(attackRadiusGridCells_.begin(), attackRadiusGridCells_.end(),
                                          [cell](const engine::Ref<GridCell>& own) { return own.get() == cell; });
}

// ---- the attack loop ----

// The base loop runs only for units in a board slot, which a hero never enters: its own timer
// runs while its group stands, and the base's keeps the stun countdown.
void CharacterBase::Update() {
    // Read before the base update, which counts the stun down and may end it; a frame that began
    // stunned adds nothing to the timer.
    const bool wasStunned = IsAttackStunned();
    HeChengCharacter::Update();
    if (!resultGroup_ || !resultGroup_->IsActive()) {
        // A group that stops being active loses the time gathered so far, so the hero starts a
        // whole period again when it stands once more.
        heroAttackTimer_ = 0.0f;
        return;
    }
    RefreshAttackCells();
    if (wasStunned || IsAttackTimerPaused()) return;

    heroAttackTimer_ += engine::Time::deltaTime();
    const float speed = GetAttackSpeed();
    // At speed 2 the period is 0.5 seconds. The first test keeps a zero, negative or NaN speed
    // away from the division.
    if (!(speed > 0.0f) || heroAttackTimer_ < 1.0f / speed) return;
    if (IsCanAttack()) AttackOnce();
    // Zeroed whether or not the hero could attack, and without carrying the excess over: a frame
    // brings at most one attack, and a refused one waits a full period.
    heroAttackTimer_ = 0.0f;
}

// The time gathered before the stun is lost, and the idle loop replaces an attack that is still
// playing.
void CharacterBase::OnAttackStunned() {
    heroAttackTimer_ = 0.0f;
    PlayIdleLoop();
}

void CharacterBase::StrikeMonsterOnAttackCells() {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    // A hit can take the monster out of the live list.
    monsterSnapshot_.assign(manager->currentWaveMonsters.begin(), manager->currentWaveMonsters.end());
    for (const engine::Ref<Monster>& entry : monsterSnapshot_) {
        Monster* monster = entry.get();
        // The order of the list decides the target, not the distance; monsters that are gone or
        // stand elsewhere are passed over.
        if (monster == nullptr || !IsAttackCell(monster->CurrentGridCell())) continue;
        // Copied before the hit, because the log line after it needs the name and the monster may
        // be gone by then.
        const std::string monsterName = monster->gameObject()->name();
        PlayAttackAnimation();
        DealDamage(monster);
        engine::Log::Info(gameObject()->name() + " 攻击怪物 " + monsterName + "，" +
                              engine::Format("造成 {0} 点伤害", CurrentAttackDamage()),
                          this);
        break;
    }
    // Drops the references but keeps the vector's memory for the next attack.
    monsterSnapshot_.clear();
}

void CharacterBase::DealDamage(Monster* monster) {
    if (monster != nullptr) monster->TakeDamage(CurrentAttackDamage());
}

// ---- the figure ----

void CharacterBase::PlayIdleLoop() {
    engine::SkeletonAnimation* body = spineAnimation.get();
    if (body == nullptr || body->animationState() == nullptr) return;
    if (!body->animationState()->SetAnimation(BODY_TRACK, spineIdleAnimationName, true)) {
        engine::Log::Warning(ItemName + " 的骨骼动画缺少 " + spineIdleAnimationName + " 动画。", this);
    }
}

void CharacterBase::PlayAttackAnimation() {
    engine::SkeletonAnimation* body = spineAnimation.get();
    if (body == nullptr || body->animationState() == nullptr) return;
    engine::AnimationState* state = body->animationState();
    const engine::TrackEntryPtr attack = state->SetAnimation(BODY_TRACK, spineAttackAnimationName, false);
    if (!attack) {
        // Attacks recur, so a missing animation is reported once per hero; the damage is dealt all
        // the same.
        if (!reportedMissingAttackAnimation_) {
            engine::Log::Warning(ItemName + " 的骨骼动画缺少 " + spineAttackAnimationName + " 动画。", this);
            reportedMissingAttackAnimation_ = true;
        }
        return;
    }
    // Never slower than authored, never longer than one attack period.
    attack->SetTimeScale(GetAttackAnimationTimeScale(attack->animationDuration()));
    // Queued behind the attack, which doesn't loop, so the figure goes back to idle by itself.
    state->AddAnimation(BODY_TRACK, spineIdleAnimationName, true, 0.0f);
}

}  // namespace game

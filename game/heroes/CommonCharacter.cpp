/*
 * Drives a soldier's body through one animation track, and uses what that track plays as the gate
 * for attacks and skills. An attack replaces the idle loop and queues it again behind itself, so
 * the unit counts as busy until idle is back. Renames arriving in between are parked and taken
 * over by a later update once the track is idle. The rest decides where the unit may stand and
 * merge, and shows or hides the previews while it is dragged.
 */
#include "game/heroes/CommonCharacter.h"

#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/IItemSlot.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int BODY_TRACK = 0;
// Keeps the pre-delay finite when an animation is frozen.
constexpr float MIN_TIME_SCALE = 0.0001f;

}  // namespace

void CommonCharacter::Awake() {
    CommonAndHeChengBase::Awake();
    InitializeSpineAnimation();
    ShowLevel();
}

void CommonCharacter::InitializeSpineAnimation() {
    engine::SkeletonAnimation* body = spineAnimation.get();
    // A unit without a body leaves here with its sprite still enabled, since that sprite is all it
    // has to show.
    if (body == nullptr) return;
    body->Initialize(false);
    PlayIdleLoop();
    // Only the skeleton shows.
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
}

void CommonCharacter::PlayIdleLoop() {
    engine::SkeletonAnimation* body = spineAnimation.get();
    if (body == nullptr || body->animationState() == nullptr) return;
    if (!body->animationState()->SetAnimation(BODY_TRACK, spineIdleAnimationName, true)) {
        engine::Log::Warning(ItemName + " 的骨骼动画缺少 " + spineIdleAnimationName + " 动画。", this);
    }
}

void CommonCharacter::Update() {
    // Parked names go in before the idle check, so the check and the base attack loop below both
    // work with the current names.
    ApplyPendingSpineAnimationNames();
    // In the bag or dragged, the body rests.
    if (!IsPlacedOnMap() && !IsSpineIdleAnimationPlaying()) PlayIdleLoop();
    CommonAndHeChengBase::Update();
}

bool CommonCharacter::IsSpineIdleAnimationPlaying() const {
    const engine::SkeletonAnimation* body = spineAnimation.get();
    // No body counts as idle; otherwise a plain sprite unit could never pass IsCanAttack or
    // IsCanSkill.
    if (body == nullptr || body->animationState() == nullptr) return true;
    const engine::TrackEntry* current = body->animationState()->PeekCurrent(BODY_TRACK);
    if (current == nullptr || current->IsEmptyAnimation()) return true;
    return current->animationName() == spineIdleAnimationName;
}

bool CommonCharacter::IsCanAttack() {
    return CommonAndHeChengBase::IsCanAttack() && IsSpineIdleAnimationPlaying();
}

bool CommonCharacter::IsCanSkill() {
    // Does not go through the base rule or IsCanAttack: a seal, being off the map or a busy body
    // blocks a skill, but the attack timer is not consulted here.
    return !IsSealed() && IsPlacedOnMap() && IsSpineIdleAnimationPlaying();
}

// Going straight to idle cuts off a swing in progress instead of letting it play out during the
// stun.
void CommonCharacter::OnAttackStunned() { PlayIdleLoop(); }

void CommonCharacter::PlaySpineAttackAnimation() {
    engine::SkeletonAnimation* body = spineAnimation.get();
    if (body == nullptr || body->animationState() == nullptr) return;
    engine::AnimationState* state = body->animationState();
    const engine::TrackEntryPtr attack = state->SetAnimation(BODY_TRACK, spineAttackAnimationName, false);
    if (!attack) {
        // This runs for attack after attack, so the missing name is logged once per unit and not
        // each time.
        if (!reportedMissingAttackAnimation_) {
            engine::Log::Warning(ItemName + " 的骨骼动画缺少 " + spineAttackAnimationName + " 动画。", this);
            reportedMissingAttackAnimation_ = true;
        }
        return;
    }
    // Never slower than authored, never longer than one attack period.
    attack->SetTimeScale(GetAttackAnimationTimeScale(attack->animationDuration()));
    // Without this queued loop the track would never return to the idle name, and IsCanAttack
    // would stay false after the first swing.
    state->AddAnimation(BODY_TRACK, spineIdleAnimationName, true, 0.0f);
}

void CommonCharacter::ApplyHorizontalFacing(bool faceRight) {
    if (!TryApplySpineHorizontalFacing(spineAnimation.get(), faceRight)) CommonAndHeChengBase::ApplyHorizontalFacing(faceRight);
}

// -- animation names --

void CommonCharacter::SetIdleAnimationName(const std::string& name) {
    if (name.empty()) return;
    // Also true without a body, so the name is then stored directly and PlayIdleLoop does nothing.
    if (IsSpineIdleAnimationPlaying()) {
        spineIdleAnimationName = name;
        // The loop must restart with the rename: the idle test compares the playing animation with
        // the new name and would otherwise report busy.
        PlayIdleLoop();
    } else {
        pendingSpineIdleAnimationName_ = name;
    }
}

void CommonCharacter::SetAttackAnimationName(const std::string& name) {
    if (!name.empty()) pendingSpineAttackAnimationName_ = name;
}

void CommonCharacter::SetSkillAnimationName(const std::string& name) {
    if (!name.empty()) pendingSpineSkillAnimationName_ = name;
}

void CommonCharacter::ApplyPendingSpineAnimationNames() {
    // The skill name is never cleared, so it counts as work only while it differs from the current
    // one; this keeps the usual frame cheap.
    if (pendingSpineIdleAnimationName_.empty() && pendingSpineAttackAnimationName_.empty() &&
        (pendingSpineSkillAnimationName_.empty() || pendingSpineSkillAnimationName_ == spineSkillAnimationName)) {
        return;
    }
    const engine::SkeletonAnimation* body = spineAnimation.get();
    // During a swing everything stays parked, so the idle name that the queued loop was given
    // still matches the idle test when it starts.
    if (body == nullptr || body->animationState() == nullptr || !IsSpineIdleAnimationPlaying()) return;
    bool idleChanged = false;
    // A pending name equal to the current one is no change, which spares the running loop a
    // restart.
    if (!pendingSpineIdleAnimationName_.empty() && pendingSpineIdleAnimationName_ != spineIdleAnimationName) {
        spineIdleAnimationName = pendingSpineIdleAnimationName_;
        idleChanged = true;
    }
    if (!pendingSpineAttackAnimationName_.empty() && pendingSpineAttackAnimationName_ != spineAttackAnimationName) {
        spineAttackAnimationName = pendingSpineAttackAnimationName_;
    }
    // The pending skill name stays for whoever asks for it next.
    if (!pendingSpineSkillAnimationName_.empty()) spineSkillAnimationName = pendingSpineSkillAnimationName_;
    pendingSpineIdleAnimationName_.clear();
    pendingSpineAttackAnimationName_.clear();
    if (idleChanged) PlayIdleLoop();
}

// -- placement and merging --

bool CommonCharacter::CanPlace(GridCell* targetCell) {
    return targetCell != nullptr && targetCell->CellData().Faction == Faction &&
           targetCell->CellData().Type == GridCellType::Buildable;
}

PlaceResult CommonCharacter::Place(GridCell* targetCell) { return PlaceResult::MoveToGridSlot; }

void CommonCharacter::OnPointerClick(engine::PointerEventData& eventData) { PlacedItemBase::OnPointerClick(eventData); }

bool CommonCharacter::CanMergeUpgrade(const CommonCharacter* otherCharacter) const {
    // Two units without an Id never match. With maxLevel 5, two of level 2 merge, while two of
    // level 5 do not.
    return otherCharacter != nullptr && !Id.empty() && !otherCharacter->Id.empty() && Id == otherCharacter->Id &&
           level < maxLevel && level == otherCharacter->level;
}

// The range circle shows the level radius the unit would have there, before weapon and bonuses.
void CommonCharacter::OnDragOverValidSlot(IItemSlot* targetSlot) {
    GameManager* manager = GameManager::Instance();
    const engine::Transform* anchor = targetSlot != nullptr ? targetSlot->Anchor() : nullptr;
    const auto* slotComponent = dynamic_cast<const engine::Component*>(targetSlot);
    if (manager == nullptr || anchor == nullptr) return;
    const engine::Vector3 position = anchor->position();
    // The slot's own rotation is preferred; the anchor's serves when the slot is not a component.
    const engine::Quaternion rotation =
        slotComponent != nullptr ? slotComponent->transform()->rotation() : anchor->rotation();
    const float radius = CurrentAttackRadius();
    if (radius > 0.0f) manager->ShowAttackRangePreview(this, position, rotation, radius);
    manager->ShowFangKuaiPreview(position, rotation);
}

void CommonCharacter::OnDragOverInvalidTarget() { HideDragPreviews(); }

void CommonCharacter::OnDragFinished() { HideDragPreviews(); }

void CommonCharacter::HideDragPreviews() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    manager->HideAttackRangePreview(this);
    manager->HideFangKuaiPreview();
}

engine::Routine CommonCharacter::WaitForAttackPreDelay() {
    const engine::SkeletonAnimation* body = spineAnimation.get();
    if (body == nullptr || body->animationState() == nullptr) co_return;
    // Reads whatever plays at this moment, so the attack animation must already have been started,
    // or the wait is measured on the idle loop.
    const engine::TrackEntryPtr current = body->animationState()->GetCurrent(BODY_TRACK);
    if (!current) co_return;
    const float share = std::clamp(attackPreDelayNormalized, 0.0f, 1.0f);
    // A faster animation reaches its hit sooner: 0.8 s long, share 0.25 and time scale 2 give 0.8
    // × 0.25 / 2 = 0.1 s. The absolute value keeps the wait positive for a negative time scale.
    const float seconds = current->animationDuration() * share / std::max(std::fabs(current->timeScale()), MIN_TIME_SCALE);
    if (seconds > 0.0f) co_await engine::WaitSeconds(seconds);
}

}  // namespace game

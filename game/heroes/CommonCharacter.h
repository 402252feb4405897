#pragma once
// A basic soldier (and the coin producers): an attacking unit with an optional skeletal body that
// plays three named animations on track 0. It attacks only while the body is idle, speeds its
// attack animation up to fit one attack period, stands on its side's buildable cells and merges
// with an equal soldier of the same level.

#include "game/heroes/CommonAndHeChengBase.h"

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <string>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class CommonCharacter : public CommonAndHeChengBase {
public:
    std::string spineIdleAnimationName = "idle";
    std::string spineAttackAnimationName = "atk";
    std::string spineSkillAnimationName = "skill";
    // The body; without one the unit is a plain sprite.
    engine::Ref<engine::SkeletonAnimation> spineAnimation;

    // True without a body or state, when track 0 plays nothing, or when it plays the idle animation.
    virtual bool IsSpineIdleAnimationPlaying() const;
    bool IsCanAttack() override;
    bool IsCanSkill() override;
    void ApplyHorizontalFacing(bool faceRight) override;

    // Plays the attack animation once, sped up to the attack rate, with the idle loop queued behind.
    void PlaySpineAttackAnimation();
    // An empty name is ignored. A new idle name applies at once while idle; other changes wait
    // until the body is idle again.
    void SetIdleAnimationName(const std::string& name);
    void SetAttackAnimationName(const std::string& name);
    void SetSkillAnimationName(const std::string& name);
    const std::string& PendingIdleAnimationName() const { return pendingSpineIdleAnimationName_; }
    const std::string& PendingAttackAnimationName() const { return pendingSpineAttackAnimationName_; }
    const std::string& PendingSkillAnimationName() const { return pendingSpineSkillAnimationName_; }

    // Own side's buildable cells only.
    bool CanPlace(GridCell* targetCell) override;
    PlaceResult Place(GridCell* targetCell) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // Same non-empty Id, same level, and this unit below its maximum level.
    bool CanMergeUpgrade(const CommonCharacter* otherCharacter) const;

    // Waits the attack pre-delay's share of the animation on track 0 (not at all when nothing plays).
    engine::Routine WaitForAttackPreDelay();

protected:
    // Creation: the attacking unit's, then the body starts its idle loop, then the level shows.
    void Awake() override;
    void Update() override;
    void OnAttackStunned() override;
    void OnDragOverValidSlot(IItemSlot* targetSlot) override;
    void OnDragOverInvalidTarget() override;
    void OnDragFinished() override;

    virtual void InitializeSpineAnimation();
    virtual void ApplyPendingSpineAnimationNames();
    void PlayIdleLoop();

private:
    // Hides this unit's range circle and the square marker.
    void HideDragPreviews();
    std::string pendingSpineIdleAnimationName_;
    std::string pendingSpineAttackAnimationName_;
    std::string pendingSpineSkillAnimationName_;
    bool reportedMissingAttackAnimation_ = false;
};

}  // namespace game

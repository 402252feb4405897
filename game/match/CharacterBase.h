#pragma once
// A Three-Kingdoms hero, spelled by a group of name pieces (HeChengGroup). It stands above its
// pieces at their centre, parented under the first piece's cell, is never in a slot, is never
// dragged and never merges. Its attack cells are the cells of its side whose anchors lie within
// its range of the centre (the circle the player sees), kept in step with the range; its attack
// timer runs while its group is active, and a period's end strikes the first live monster that
// stands on one of those cells, with its level damage as a whole number and no killer.

#include "game/match/HeChengCharacter.h"

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class GridCell;
class HeChengGroup;
class Monster;

class CharacterBase : public HeChengCharacter {
public:
    std::string spineIdleAnimationName = "idle";
    std::string spineAttackAnimationName = "atk";
    // The placeholder figure; without one the hero is a plain sprite.
    engine::Ref<engine::SkeletonAnimation> spineAnimation;

    bool CanDrag() const override { return false; }
    // The group's centre, or the hero's own position without a group or centre.
    engine::Vector3 GetAttackCenterWorldPosition() const override;
    engine::Vector3 AttackCenter() const { return GetAttackCenterWorldPosition(); }
    const std::vector<engine::Ref<GridCell>>& AttackRadiusGridCells() const { return attackRadiusGridCells_; }
    HeChengGroup* ResultGroup() const { return resultGroup_.get(); }

    // Joins the hero to its group: under the first piece's cell at the group's centre, unrotated,
    // its attack cells filled and its timer at zero. Without members, a first cell or a centre
    // the hero stays where it was made.
    void Initialize(const std::shared_ptr<HeChengGroup>& group);
    // The monster takes the hero's level damage as a whole number, with no killer.
    virtual void DealDamage(Monster* monster);
    // The hero's own attack timer (the base's stays at zero off the board).
    float HeroAttackTimer() const { return heroAttackTimer_; }

protected:
    void Awake() override;
    void Update() override;
    void OnAttackStunned() override;
    // Each hero kind says how it attacks.
    void AttackOnce() override = 0;
    // The attack of every hero so far: the first live monster, in the match's list, that stands
    // on one of the attack cells takes DealDamage; one monster per attack.
    void StrikeMonsterOnAttackCells();

private:
    // Recomputes the attack cells when the range changed.
    void RefreshAttackCells();
    bool IsAttackCell(const GridCell* cell) const;
    void PlayIdleLoop();
    void PlayAttackAnimation();

    std::shared_ptr<HeChengGroup> resultGroup_;
    std::vector<engine::Ref<GridCell>> attackRadiusGridCells_;
    std::vector<engine::Ref<Monster>> monsterSnapshot_;   // reused by every attack
    float attackCellsRadius_ = -1.0f;       // the range the cells were found for
    engine::Vector3 attackCellsCentre_;     // the group's centre when the hero was placed
    float heroAttackTimer_ = 0.0f;
    bool reportedMissingAttackAnimation_ = false;
};

}  // namespace game

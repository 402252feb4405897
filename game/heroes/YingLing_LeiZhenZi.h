#pragma once
// LeiZhenZi: once skillInterval seconds have passed on the board it rolls skillTriggerChance in
// every frame until a roll succeeds; then its skill visual (the `skeletonAnimation`, a child
// skeleton other than the body) flies to the monster furthest along the road and strikes a square
// there three times. The attack timer stands still and no normal attack is made meanwhile.
//
// The visual leaves the hero for the scene root during the flight and strikes; it comes back
// under its old parent, in its old pose, when the routine ends, and also when the hero is
// disabled or destroyed mid-skill (replaced by a prop, merged away), so it is never left behind.

#include "game/heroes/YingLing.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class YingLing_LeiZhenZi : public YingLing {
public:
    // Strikes per cast.
    static constexpr int StrikeCount = 3;

    // -- template values --
    float skillInterval = 8.0f;                       // seconds on the board before the rolls begin
    float skillTriggerChance = 0.5f;                  // 0–1, against a uniform value in [0, 1]
    std::string skillEffectLaunchAnimationName = "idle3";   // loops in flight
    std::string skillEffectAttackAnimationName = "animation";   // once per strike
    float skillLaunchSpeed = 8.0f;                    // world units per second
    engine::Vector2 skillAttackAnimationOffset;       // where the visual stands for the strikes
    float rapidAttackInterval = 0.28f;                // seconds between strikes
    float skillDamageAreaSize = 1.0f;                 // side of the square strike area
    engine::Vector2 skillDamageAreaOffset;            // the area's centre from the target point

    float SkillTimer() const { return skillTimer_; }
    bool IsRapidAttacking() const { return isRapidAttacking_; }
    bool IsSkillVisualDetached() const { return visualDetached_; }

    bool IsAttackTimerPaused() const override { return isRapidAttacking_; }
    // Off the board or during the skill: false; else the hero's rule.
    bool IsCanAttack() override;

protected:
    // The hero's creation, the body's idle loop, the visual hidden.
    void Awake() override;
    // The skill timer and the roll, then the hero's step.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void TryCastSkill();
    engine::Routine SkillRoutine(engine::Vector3 targetPoint);
    // Damages the monsters of the hero's side inside the square around centre.
    void DamageStrikeArea(const engine::Vector3& centre);
    bool HasSeparateVisual() const;
    void ShowSkillVisual();
    void HideSkillVisual();
    // Puts a detached visual back under its parent in its remembered local pose.
    void ReattachSkillVisual();
    void EndSkill();

    float skillTimer_ = 0.0f;
    bool isRapidAttacking_ = false;
    // The visual's place before the skill took it to the scene root.
    bool visualDetached_ = false;
    engine::Ref<engine::Transform> visualParent_;
    int visualSiblingIndex_ = 0;
    engine::Vector3 visualLocalPosition_;
    engine::Quaternion visualLocalRotation_ = engine::Quaternion::identity();
    engine::Vector3 visualLocalScale_ = engine::Vector3::one();
    std::vector<engine::Ref<Monster>> strikeSnapshotRoom_;   // lent to each strike's walk
};

}  // namespace game

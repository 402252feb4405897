#pragma once
// The spear soldier: thrusts its spear at the nearest monster in range and back. While the spear
// goes out, every monster of its side standing on that monster's cell is hit, each once per thrust,
// newcomers to the cell included; where the spear's tip is plays no part.

#include "game/heroes/CommonCharacter.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

#include <vector>

namespace engine {
class Transform;
}

namespace game {

class GridCell;
class Monster;

class Qiang : public CommonCharacter {
public:
    engine::Ref<engine::Transform> attackPoint;       // the unit itself when unset
    engine::Ref<engine::Transform> weaponTransform;   // the spear's visual; required
    float thrustOutDuration = 0.12f;
    float thrustBackDuration = 0.12f;

    GridCell* AttackTargetCell() const { return attackTargetCell_.get(); }
    bool IsThrustingOut() const { return isThrustingOut_; }
    const engine::Sequence& ThrustSequence() const { return thrustSequence_; }

protected:
    void Awake() override;
    void AttackOnce() override;
    void OnAttackStunned() override;
    void OnLeftSlot(IItemSlot* slot) override;
    void OnDestroy() override;

private:
    bool IsThrustRunning() const;
    void ThrustAt(const engine::Vector3& targetPosition);
    void CheckThrustHits();
    void CancelThrust();
    void RestoreWeaponHomePose();

    engine::Ref<GridCell> attackTargetCell_;
    bool isThrustingOut_ = false;
    MonsterList hitMonstersThisThrust_;
    engine::Sequence thrustSequence_;
    // The thrust's callbacks, made once for every thrust of this spear.
    engine::Tween::SharedCallback thrustOutStarted_;
    engine::Tween::SharedCallback thrustOutStepped_;
    engine::Tween::SharedCallback thrustOutEnded_;
    engine::Tween::SharedCallback thrustEnded_;
    // The monsters a thrust step looks at, kept for the next step; in use while it is walked.
    MonsterList thrustCandidates_;
    bool checkingHits_ = false;
    engine::Vector3 weaponHomeLocalPosition_;
    engine::Quaternion weaponHomeLocalRotation_ = engine::Quaternion::identity();
    bool hasWeaponHomePose_ = false;
};

}  // namespace game

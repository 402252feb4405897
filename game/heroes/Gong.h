#pragma once
// The bow soldier: turns its bow towards the monster in range that has walked furthest along its
// side's road and, when the turn ends, shoots an Arrow at it. A period that ends while the bow is
// still turning is skipped; a stun or leaving the cell breaks the aim off and no arrow flies.
// Its arrows come back to it once they landed, for the next shots.

#include "game/heroes/CommonCharacter.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class Arrow;
class GirdRoadPath;
class Monster;

class Gong : public CommonCharacter {
public:
    engine::Ref<GirdRoadPath> roadPath;   // found at creation
    engine::RecycledString arrowPrefab;   // the Arrow template; without it the bow never shoots
    engine::Ref<engine::Transform> attackPoint;            // where arrows start; the unit when unset
    engine::Ref<engine::Transform> gongSpriteTransform;    // the bow's visual, turned to aim
    float aimRotateDuration = 0.15f;      // seconds of an aiming turn and of the turn home

    // Of the monsters in range that stand on the side's road, the one furthest along it (the
    // earlier entry on a tie); nullptr when none.
    Monster* FindFirstMonsterInAttackRange();
    // The running aiming turn or turn home (empty when none).
    const engine::Tween& AimTween() const { return aimTween_; }
    const engine::Quaternion& OriginalLocalRotation() const { return originalLocalRotation_; }

protected:
    void Awake() override;
    void AttackOnce() override;
    void OnAttackStunned() override;
    void OnLeftSlot(IItemSlot* slot) override;
    void OnDestroy() override;

private:
    bool IsAimTurnRunning() const;
    engine::Tween StartAimTurn(Monster* target);
    void TurnBowHome();
    void BreakOffAim();
    void LaunchArrow(Monster* target);
    // An arrow of this bow that has landed, kept (inactive) for the next shot.
    void TakeBackArrow(Arrow* arrow);
    // A landed arrow back at the start, else a new copy of the template; nullptr (warned) when none.
    Arrow* NextArrow(const engine::Vector3& start);

    engine::Quaternion originalLocalRotation_ = engine::Quaternion::identity();
    engine::Tween aimTween_;
    // The aim's end, made once: shoots at aimedMonster_, the monster of the running aim.
    engine::Tween::SharedCallback aimEnded_;
    engine::Ref<Monster> aimedMonster_;
    engine::RecycledVector<engine::Ref<Arrow>> landedArrows_;

    friend class Arrow;
};

}  // namespace game

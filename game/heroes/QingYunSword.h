#pragma once
// 青云剑: after attacksToTrigger normal attacks the next swordIntentAttackCount attacks are
// sword-intent attacks: until the next attack starts every reported hit (skill hits included)
// throws a sword-qi visual at the monster and adds a bonus that brings the hit to
// swordIntentDamageMultiplier times the owner's damage, with no killer.

#include "game/heroes/WeaponBase.h"

#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class QingYunSword : public WeaponBase {
public:
    QingYunSword();

    int attacksToTrigger = 10;
    int swordIntentAttackCount = 2;
    float swordIntentDamageMultiplier = 3.0f;   // of a whole sword-intent hit
    engine::RecycledString swordQiPrefab;       // QingYunSwordQiEffect template path; bonus only without one
    float swordQiSpeed = 10.0f;                 // world units per second

    void OnAttackStarted() override;
    void OnHitMonster(Monster* monster) override;
    using WeaponBase::OnHitMonster;

    // The bonus of one sword-intent hit, rounded half to even, at least 1.
    int BonusDamage() const;

    int NormalAttackCount() const { return normalAttackCount_; }
    int PendingSwordIntentAttacks() const { return pendingSwordIntentAttacks_; }
    bool IsSwordIntentAttack() const { return isSwordIntentAttack_; }

private:
    void LaunchSwordQi(const Monster& monster) const;

    int normalAttackCount_ = 0;
    int pendingSwordIntentAttacks_ = 0;
    bool isSwordIntentAttack_ = false;
};

}  // namespace game

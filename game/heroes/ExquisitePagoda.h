#pragma once
// 玲珑宝塔: every attacksPerSummon attacks (tuoTaTianWangAttacksPerSummon on "托塔天王") the first
// hit reported after that attack started, whatever reports it, drops one pagoda stun zone on the
// monster hit. Hits that land after the attack (projectiles) still count until the next one starts.

#include "game/heroes/WeaponBase.h"

#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class ExquisitePagoda : public WeaponBase {
public:
    ExquisitePagoda();

    int attacksPerSummon = 6;
    int tuoTaTianWangAttacksPerSummon = 5;
    engine::RecycledString pagodaPrefab;   // ExquisitePagodaStunZone template path; no pagoda without one
    float pagodaDuration = 3.0f;     // seconds
    float pagodaStunRadius = 0.8f;

    void OnInit() override;
    void OnAttackStarted() override;
    void OnHitMonster(Monster* monster) override;
    using WeaponBase::OnHitMonster;

    int AttackCount() const { return attackCount_; }
    bool SummonOnCurrentAttack() const { return summonOnCurrentAttack_; }
    bool SummonedOnCurrentAttack() const { return summonedOnCurrentAttack_; }

private:
    int attackCount_ = 0;
    bool summonOnCurrentAttack_ = false;
    bool summonedOnCurrentAttack_ = false;
};

}  // namespace game

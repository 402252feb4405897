#pragma once
// ShenGongBao: after attacksPerSkill normal attacks, once idle with a monster in range, it casts
// a black wind (ShenGongBaoBlackWind) from its position towards the monster furthest along the
// road. The cast resets the count; between the cast and the release no normal attack is made.
// Without a wind template the skill is off (an error at creation) and normal attacks go on.

#include "game/heroes/YingLing.h"

#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class YingLing_ShenGongBao : public YingLing {
public:
    // -- template values --
    engine::RecycledString blackWindPrefab;   // ShenGongBaoBlackWind template path; required
    int attacksPerSkill = 5;           // below 1 counts as 1
    float windSpeed = 7.5f;            // world units per second
    float damageMultiplier = 1.5f;     // on the attack damage

    int NormalAttackCount() const { return normalAttackCount_; }
    bool IsCastingBlackWind() const { return isCastingBlackWind_; }

    HeroElement Element() const override { return HeroElement::Wind; }
    // False from the cast to the release; else the hero's rule.
    bool IsCanAttack() override;

protected:
    void Awake() override;
    // The hero's step, then the cast when the count is full.
    void Update() override;
    void OnDisable() override;
    // The base normal attack, then the count.
    void AttackOnce() override;

private:
    bool HasBlackWindTemplate() const;
    void TryCastBlackWind();
    engine::Routine ReleaseBlackWind(engine::Vector3 targetPosition);

    int normalAttackCount_ = 0;
    bool isCastingBlackWind_ = false;
};

}  // namespace game

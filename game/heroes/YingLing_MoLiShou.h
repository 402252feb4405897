#pragma once
// MoLiShou: every attacksPerSkill-th normal attack summons a beast (HuaHuDiao) that runs to a random
// monster in range, latches on and bites it in timed ticks worth damagePerSecondMultiplier × the
// level damage per second (sandstorm included, weapon not). No skill animation, no pre-delay: the
// skill sound plays and the beast sets off at once. Several beasts may run at once.

#include "game/heroes/YingLing.h"

#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class YingLing_MoLiShou : public YingLing {
public:
    // -- template values --
    engine::RecycledString huaHuDiaoPrefab;   // HuaHuDiao template path
    float huaHuDiaoMoveSpeed = 8.0f;         // world units per second
    float biteDuration = 3.0f;               // seconds of biting
    float damageTickInterval = 1.0f;         // seconds per damage tick
    int attacksPerSkill = 8;                 // below 1 counts as 1
    float damagePerSecondMultiplier = 1.8f;  // of the level damage

    // Normal attacks since the last summon.
    int AttackCount() const { return attackCount_; }

protected:
    void AttackOnce() override;

private:
    // Nothing with no monster in range; the count stays reset either way.
    void SummonHuaHuDiao();

    int attackCount_ = 0;
};

}  // namespace game

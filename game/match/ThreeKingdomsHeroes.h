#pragma once
// The twelve Three-Kingdoms heroes the name pieces spell, named by the pinyin of their names.
// They differ in their data ("Config/ThreeKingdoms/<Class>") and figure; all strike the same way.

#include "game/match/CharacterBase.h"

namespace game {

// 刘备
class LiuBei : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 关羽
class GuanYu : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 关兴
class GuanXing : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 关平
class GuanPing : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 张飞
class ZhangFei : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 张翼
class ZhangYi : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 张苞
class ZhangBao : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 赵云
class ZhaoYun : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 马超
class MaChao : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 黄忠
class HuangZhong : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 黄盖
class HuangGai : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

// 黄祖
class HuangZu : public CharacterBase {
protected:
    void AttackOnce() override { StrikeMonsterOnAttackCells(); }
};

}  // namespace game

/*
 * Follows a Qiang's thrust from the choice of the nearest monster's cell, through the spear's way
 * out and back, to the damage. The hit belongs to the cell and not to the monster aimed at, so who
 * stands there during the thrust decides who is hurt. Frame counts carry the timing: at speed 1
 * the thrust begins at about frame 64, and the later steps pick a phase of it, so changing a count
 * changes what is tested.
 */
#include "game/heroes/Qiang.h"

#include "game/heroes/SoldierTemplates.h"
#include "tests/game/heroes/UnitTestSupport.h"

using engine::LogLevel;
using game::GridFaction;
using game::Monster;
using game::Qiang;
using unittest::FRAME;

namespace {

class QiangTest : public unittest::UnitTest {
protected:
    // At speed 1 one attack begins within 64 frames, at speed 2 two do. The Qiang stands on (1,
    // 1), one cell from the target cell (2, 1) used throughout.
    Qiang* PlacedQiang(float speed = 1.0f) {
        Qiang* qiang = MakeSoldier<Qiang>(game::SoldierTemplates::QiangSoldier, 10.0f, speed, 2.0f);
        Place(qiang, 1, 1);
        return qiang;
    }
};

TEST_F(QiangTest, AThrustHitsEveryMonsterOfItsSideOnTheNearestMonstersCellOnce) {
    Qiang* qiang = PlacedQiang();
    Monster* nearest = AddMonster("Nearest", 2, 1, GridFaction::Player, 100.0f);
    Monster* beside = AddMonster("Beside", 2, 1, GridFaction::Player, 100.0f, {0.3f, 0.3f, 0.0f});
    Monster* otherSide = AddMonster("OtherSide", 2, 1, GridFaction::Enemy, 100.0f);
    // This cell is also one step from the Qiang. The offset moves the monster farther off, so that
    // Nearest is clearly the closest and its cell is the one chosen.
    Monster* elsewhere = AddMonster("Elsewhere", 1, 2, GridFaction::Player, 100.0f, {0.0f, 0.4f, 0.0f});
    StepFrames(64, FRAME);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "枪 Qiang 向最近的敌人 Nearest 出枪"));
    // The target cell is read while the thrust is still running; the damage is checked 20 frames
    // later, when it is over.
    EXPECT_EQ(qiang->AttackTargetCell(), Cell(2, 1));
    StepFrames(20, FRAME);
    EXPECT_FLOAT_EQ(nearest->HP, 90.0f);
    EXPECT_FLOAT_EQ(beside->HP, 90.0f);
    EXPECT_FLOAT_EQ(otherSide->HP, 100.0f);
    EXPECT_FLOAT_EQ(elsewhere->HP, 100.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "枪 Qiang 刺中 Beside，造成 10 点伤害"));
    // Two hit messages for two monsters show that neither is struck twice in one thrust.
    EXPECT_EQ(logs().CountContaining("刺中"), 2);
}

TEST_F(QiangTest, AMonsterSteppingOntoTheCellDuringTheThrustIsHitToo) {
    PlacedQiang();
    AddMonster("Nearest", 2, 1, GridFaction::Player, 100.0f);
    Monster* latecomer = AddMonster("Latecomer", 3, 1, GridFaction::Player, 100.0f);
    StepFrames(66, FRAME);   // two frames into the outward move
    MoveMonster(latecomer, CellCentre(2, 1));
    StepFrames(20, FRAME);
    EXPECT_FLOAT_EQ(latecomer->HP, 90.0f);
}

TEST_F(QiangTest, TheSpearGoesOutAndComesBackHome) {
    Qiang* qiang = PlacedQiang();
    Monster* target = AddMonster("Target", 2, 1, GridFaction::Player, 100.0f);
    // Read before any frame runs, since the thrust moves the weapon away from this position.
    const engine::Vector3 home = qiang->weaponTransform->localPosition();
    StepFrames(64, FRAME);
    EXPECT_TRUE(qiang->ThrustSequence().IsActive());
    StepFrames(6, FRAME);   // 0.11 s: nearly out
    EXPECT_LT((qiang->weaponTransform->position() - target->transform()->position()).Magnitude(), 0.1f);
    EXPECT_TRUE(qiang->IsThrustingOut());
    // Sixteen frames after the thrust began it must have ended, with the spear back at its resting
    // position and rotation.
    StepFrames(10, FRAME);
    EXPECT_FALSE(qiang->ThrustSequence().IsActive());
    EXPECT_FALSE(qiang->IsThrustingOut());
    EXPECT_EQ(qiang->weaponTransform->localPosition(), home);
    EXPECT_EQ(qiang->weaponTransform->localRotation(), engine::Quaternion::identity());
}

TEST_F(QiangTest, AStunBreaksTheThrustOff) {
    Qiang* qiang = PlacedQiang();
    AddMonster("Nearest", 2, 1, GridFaction::Player, 100.0f);
    Monster* latecomer = AddMonster("Latecomer", 3, 1, GridFaction::Player, 100.0f);
    StepFrames(65, FRAME);
    // The stun comes one frame into the thrust and must end it at once, within the call. With the
    // target cell cleared, the latecomer moved onto that cell afterwards keeps its 100 HP.
    qiang->StunAttack(1.0f);
    EXPECT_FALSE(qiang->ThrustSequence().IsActive());
    EXPECT_EQ(qiang->AttackTargetCell(), nullptr);
    MoveMonster(latecomer, CellCentre(2, 1));
    StepFrames(10, FRAME);
    EXPECT_FLOAT_EQ(latecomer->HP, 100.0f);
    EXPECT_EQ(qiang->weaponTransform->localRotation(), engine::Quaternion::identity());
}

TEST_F(QiangTest, WithoutASpearEveryAttackReportsItAndDealsNothing) {
    Qiang* qiang = PlacedQiang(2.0f);
    // Cleared only after the soldier is built and placed, so the attack itself has to cope with
    // the lack of a spear. Each of the two attacks logs its own message.
    qiang->weaponTransform = nullptr;
    Monster* target = AddMonster("Target", 2, 1, GridFaction::Player, 100.0f);
    StepFrames(64, FRAME);
    EXPECT_EQ(logs().CountContaining("枪 Qiang 没有配置 Weapon Transform。"), 2);
    EXPECT_FLOAT_EQ(target->HP, 100.0f);
}

}  // namespace

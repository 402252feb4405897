/*
 * Lets a Dao on cell (1, 1) attack by itself and checks whom it strikes and how hard. Monsters are
 * added in a chosen order and frames are stepped to the end of an attack period, after which the
 * damage, the log and the current animation are read.
 */
#include "game/heroes/Dao.h"

#include "game/heroes/SoldierTemplates.h"
#include "tests/game/heroes/UnitTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"

using game::Dao;
using game::GridFaction;
using game::Monster;
using unittest::FRAME;

namespace {

using DaoTest = unittest::UnitTest;

// The frame between the two AddMonster calls fixes the order of entry. With the 63 that follow it
// makes 64, one period at speed 1, so there is a single strike. The damage of 7.4 arrives as a
// whole 7, both in the result and in the log.
TEST_F(DaoTest, StrikesOnlyTheMonsterThatEnteredTheRangeFirst) {
    Dao* dao = MakeSoldier<Dao>(game::SoldierTemplates::DaoSoldier, 7.4f, 1.0f, 1.5f);
    Place(dao, 1, 1);
    Monster* first = AddMonster("First", 2, 1, GridFaction::Player, 100.0f);
    StepFrames(1, FRAME);
    Monster* second = AddMonster("Second", 1, 2, GridFaction::Player, 100.0f);
    StepFrames(63, FRAME);
    EXPECT_FLOAT_EQ(first->HP, 93.0f);
    EXPECT_FLOAT_EQ(second->HP, 100.0f);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Info, "刀 Dao 攻击怪物 First，造成 7 点伤害")) << logs().Dump();
    EXPECT_EQ(dao->spineAnimation->animationState()->GetCurrent(0)->animationName(), "atk");
}

TEST_F(DaoTest, DoesNothingWithAnEmptyRange) {
    Dao* dao = MakeSoldier<Dao>(game::SoldierTemplates::DaoSoldier, 7.0f, 1.0f, 1.5f);
    Place(dao, 1, 1);
    Monster* far = AddMonster("Far", 4, 2, GridFaction::Player, 100.0f);
    // This one stands within reach and is passed over only because of its side, while the other is
    // too far away.
    Monster* otherSide = AddMonster("OtherSide", 1, 2, GridFaction::Enemy, 100.0f);
    StepFrames(128, FRAME);
    EXPECT_FLOAT_EQ(far->HP, 100.0f);
    EXPECT_FLOAT_EQ(otherSide->HP, 100.0f);
    EXPECT_EQ(dao->spineAnimation->animationState()->GetCurrent(0)->animationName(), "idle");
}

}  // namespace

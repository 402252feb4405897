/*
 * Places a Qi among monsters, runs 64 frames, which at attack speed 1 is enough for one swing, and
 * reads the result from the monsters' HP. Each monster in range loses the full 6 damage; it is not
 * shared out among them.
 */
#include "game/heroes/Qi.h"

#include "game/heroes/SoldierTemplates.h"
#include "tests/game/heroes/UnitTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"

using game::GridFaction;
using game::Monster;
using game::Qi;
using unittest::FRAME;

namespace {

using QiTest = unittest::UnitTest;

TEST_F(QiTest, StrikesEveryMonsterInRangeWithOneSwing) {
    Qi* qi = MakeSoldier<Qi>(game::SoldierTemplates::QiSoldier, 6.0f, 1.0f, 1.5f);
    Place(qi, 2, 1);
    int swings = 0;
    // Counting the starts of "atk" tells one swing that hits three monsters from three swings that
    // hit one each.
    qi->spineAnimation->animationState()->Start.Add([&swings](engine::TrackEntry* entry) {
        if (entry->animationName() == "atk") ++swings;
    });
    Monster* a = AddMonster("A", 1, 1, GridFaction::Player, 100.0f);
    Monster* b = AddMonster("B", 3, 1, GridFaction::Player, 100.0f);
    Monster* c = AddMonster("C", 2, 2, GridFaction::Player, 100.0f);
    Monster* out = AddMonster("Out", 4, 2, GridFaction::Player, 100.0f);
    StepFrames(64, FRAME);
    EXPECT_FLOAT_EQ(a->HP, 94.0f);
    EXPECT_FLOAT_EQ(b->HP, 94.0f);
    EXPECT_FLOAT_EQ(c->HP, 94.0f);
    EXPECT_FLOAT_EQ(out->HP, 100.0f);
    EXPECT_EQ(swings, 1);
}

TEST_F(QiTest, KeepsSwingingWhenItsBlowKillsPartOfTheRange) {
    Qi* qi = MakeSoldier<Qi>(game::SoldierTemplates::QiSoldier, 6.0f, 1.0f, 1.5f);
    Place(qi, 2, 1);
    // A Ref turns false once its monster is destroyed, where a plain pointer would dangle. The
    // monster's 5 HP is below the 6 damage, so it dies in the same swing that must still reach
    // Strong.
    const engine::Ref<Monster> weak = AddMonster("Weak", 1, 1, GridFaction::Player, 5.0f);
    Monster* strong = AddMonster("Strong", 3, 1, GridFaction::Player, 100.0f);
    StepFrames(64, FRAME);
    EXPECT_FALSE(weak) << "killed and gone";
    EXPECT_FLOAT_EQ(strong->HP, 94.0f);
}

}  // namespace

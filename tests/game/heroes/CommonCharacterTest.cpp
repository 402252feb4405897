/*
 * Checks the behaviour a soldier gets from its common base, with Dao standing in as the concrete
 * class. A test makes a soldier, usually puts it on a cell with Place, and then either calls one
 * method directly or steps frames so that the soldier acts by itself. Results are read from the
 * monster it struck, from the cell, or from track 0 of its animation state. Several effects appear
 * only after a step, so the number of frames between a call and its check is part of what is
 * tested.
 */
#include "game/heroes/CommonCharacter.h"

#include "game/heroes/Dao.h"
#include "game/heroes/SoldierTemplates.h"
#include "tests/game/heroes/UnitTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

#include <string>

using engine::GameObject;
using game::Dao;
using game::GridFaction;
using game::Monster;
using game::SoldierTemplates::DaoSoldier;
using unittest::FRAME;

namespace {

class CommonCharacterTest : public unittest::UnitTest {
protected:
    // Gives "" when track 0 is empty, so a comparison with an expected name fails cleanly instead
    // of dereferencing a null entry.
    std::string BodyAnimation(const game::CommonCharacter* unit) const {
        const engine::TrackEntryPtr current = unit->spineAnimation->animationState()->GetCurrent(0);
        return current ? current->animationName() : "";
    }
};

// The scale is the clip's duration times the attack speed, with 1 as its lower bound, so a clip
// shorter than the period keeps its natural pace.
TEST_F(CommonCharacterTest, TheAttackAnimationIsSpedUpToFitOnePeriodAndNeverSlowedDown) {
    Dao* dao = MakeSoldier<Dao>(DaoSoldier, 5.0f, 1.0f, 1.5f);
    struct Row { float speed; float duration; float scale; };
    // 2 s at speed 1 must shrink into 1 s, giving 2. At speed 0.25 the product is 0.5, which is
    // raised to 1. A zero duration or a zero speed also gives 1.
    for (const Row& row : {Row{1.0f, 2.0f, 2.0f}, Row{0.25f, 2.0f, 1.0f}, Row{1.0f, 0.0f, 1.0f}, Row{0.0f, 2.0f, 1.0f}}) {
        SCOPED_TRACE(row.speed);
        dao->attackSpeed = {row.speed};
        EXPECT_FLOAT_EQ(dao->GetAttackAnimationTimeScale(row.duration), row.scale);
    }

    // Speed 4 leaves a period of 0.25 s, shorter than the 0.35 s clip, so the scale of 1.4 lies
    // above the lower bound and the product itself is tested.
    dao->attackSpeed = {4.0f};
    dao->PlaySpineAttackAnimation();
    engine::AnimationState* state = dao->spineAnimation->animationState();
    const engine::TrackEntryPtr attack = state->GetCurrent(0);
    ASSERT_TRUE(attack);
    EXPECT_EQ(attack->animationName(), "atk");
    EXPECT_FLOAT_EQ(attack->timeScale(), attack->animationDuration() * 4.0f);
    // The idle loop is queued behind the attack at once, so the body returns to it without another
    // call.
    ASSERT_TRUE(attack->next());
    EXPECT_EQ(attack->next()->animationName(), "idle");
    EXPECT_TRUE(attack->next()->loop());
}

// At speed 2 periods end at 0.5, 1.0 and 1.5 s. The swing begun at 0.5 s runs until 1.2 s, so the
// end at 1.0 s gives no hit and the next one comes at 1.5 s, on frame 96.
TEST_F(CommonCharacterTest, APeriodEndingWhileTheAttackAnimationPlaysIsLost) {
    Dao* dao = MakeSoldier<Dao>(DaoSoldier, 5.0f, 2.0f, 1.5f);
    Place(dao, 1, 1);
    Monster* monster = AddMonster("M", 1, 2, GridFaction::Player, 1000.0f);
    // Half speed: the 0.35 s attack lasts 0.7 s, longer than the 0.5 s period.
    dao->spineAnimation->SetTimeScale(0.5f);
    StepFrames(32, FRAME);
    EXPECT_FLOAT_EQ(monster->HP, 995.0f);
    EXPECT_FALSE(dao->IsSpineIdleAnimationPlaying());
    StepFrames(32, FRAME);
    EXPECT_FLOAT_EQ(monster->HP, 995.0f) << "the second period ended mid-swing";
    // The swing ends within these 31 frames, yet no hit follows it directly: the lost period is
    // not made up, and the soldier waits for the next regular end.
    StepFrames(31, FRAME);
    EXPECT_FLOAT_EQ(monster->HP, 995.0f);
    StepFrames(1, FRAME);
    EXPECT_FLOAT_EQ(monster->HP, 990.0f);
}

// Merging needs equal levels, equal non-empty ids and a level below 5. The rows write the fields
// directly and ask CanMergeUpgrade, so nothing is really merged and the same two soldiers serve
// all of them.
TEST_F(CommonCharacterTest, OnlyEqualSoldiersBelowTheirMaximumMerge) {
    Dao* target = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 1.0f);
    Dao* dropped = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 1.0f);
    struct Row { const char* name; int level; int otherLevel; const char* id; const char* otherId; bool merges; };
    const Row rows[] = {
        {"two of level 2", 2, 2, "Dao", "Dao", true},
        {"two of the maximum level", 5, 5, "Dao", "Dao", false},
        {"different levels", 2, 3, "Dao", "Dao", false},
        {"different ids", 1, 1, "Dao", "Qi", false},
        {"empty ids", 1, 1, "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dropped->level = row.level;
        target->level = row.otherLevel;
        dropped->Id = row.id;
        target->Id = row.otherId;
        EXPECT_EQ(dropped->CanMergeUpgrade(target), row.merges);
    }
    EXPECT_FALSE(dropped->CanMergeUpgrade(nullptr));
}

TEST_F(CommonCharacterTest, TwoEqualSoldiersMergeIntoOneOfTheNextLevel) {
    // Both are on the enemy side because cell (1, 4) is buildable for that side only.
    Dao* target = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 1.0f, GridFaction::Enemy);
    Dao* dropped = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 1.0f, GridFaction::Enemy);
    target->SetLevel(2);
    dropped->SetLevel(2);
    Place(target, 1, 4);
    ASSERT_TRUE(dropped->AIPlaceDirect(Cell(1, 4)));
    // The merge is checked after 0.4 s of stepping. By then the dropped soldier is gone, and the
    // one that already stood on the cell has risen from 2 to 3 and still holds it.
    StepSeconds(0.4f);
    EXPECT_EQ(target->level, 3);
    EXPECT_EQ(target->GetComponentInChildren<engine::Text>(true)->text(), "3");
    EXPECT_EQ(Cell(1, 4)->CurrentItem(), target);
    EXPECT_EQ(engine::FindObjectsOfType<Dao>().size(), 1u);

    // At the top level the two stay apart.
    Dao* top = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 1.0f, GridFaction::Enemy);
    top->SetLevel(5);
    target->SetLevel(5);
    EXPECT_FALSE(top->AIPlaceDirect(Cell(1, 4)));
    EXPECT_EQ(target->level, 5);
}

// CanPlace depends on both the kind of cell and the side it belongs to, and a null cell is
// refused. Placing on the empty own cell reports a move to a slot, not a merge.
TEST_F(CommonCharacterTest, ASoldierStandsOnlyOnItsSidesBuildableCells) {
    Dao* dao = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 1.0f);
    struct Row { const char* name; int x; int y; bool accepted; };
    const Row rows[] = {
        {"own buildable", 1, 1, true},
        {"own grass", 0, 1, false},
        {"the other side's buildable", 1, 4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dao->CanPlace(Cell(row.x, row.y)), row.accepted);
    }
    EXPECT_FALSE(dao->CanPlace(nullptr));
    EXPECT_EQ(dao->Place(Cell(1, 1)), game::PlaceResult::MoveToGridSlot);
}

// The attack is started on the board and the soldier is then lifted from its cell. A single frame
// is enough to cut the swing short.
TEST_F(CommonCharacterTest, OffTheBoardTheBodyReturnsToItsIdleLoop) {
    Dao* dao = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(BodyAnimation(dao), "idle");
    Place(dao, 1, 1);
    dao->PlaySpineAttackAnimation();
    Cell(1, 1)->TakeItem();
    StepFrames(1, FRAME);
    EXPECT_EQ(BodyAnimation(dao), "idle");
}

TEST_F(CommonCharacterTest, AStunBreaksOffTheAttackAnimation) {
    Dao* dao = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 1.0f);
    Place(dao, 1, 1);
    dao->PlaySpineAttackAnimation();
    EXPECT_EQ(BodyAnimation(dao), "atk");
    // No frame is stepped before the check, so StunAttack itself must switch the body back to
    // idle.
    dao->StunAttack(1.0f);
    EXPECT_EQ(BodyAnimation(dao), "idle");
}

// A new name that cannot be applied yet is kept as pending, and an empty pending name means that
// nothing waits.
TEST_F(CommonCharacterTest, AnimationNamesChangeOnlyWhileTheBodyIsIdle) {
    Dao* dao = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 1.0f);
    Place(dao, 1, 1);
    // An empty idle name changes nothing: the idle name is still "idle" when it is read further
    // down.
    dao->SetIdleAnimationName("");
    dao->SetAttackAnimationName("skill");
    EXPECT_EQ(dao->spineAttackAnimationName, "atk");
    EXPECT_EQ(dao->PendingAttackAnimationName(), "skill");
    // The attack name is not taken over inside the setter, even with the body idle. The next frame
    // applies it and clears the pending one.
    StepFrames(1, FRAME);
    EXPECT_EQ(dao->spineAttackAnimationName, "skill");
    EXPECT_EQ(dao->PendingAttackAnimationName(), "");

    // Mid-attack, a new idle name waits.
    dao->PlaySpineAttackAnimation();
    dao->SetIdleAnimationName("atk");
    EXPECT_EQ(dao->spineIdleAnimationName, "idle");
    EXPECT_EQ(dao->PendingIdleAnimationName(), "atk");

    // While idle it applies at once and the new loop starts.
    Dao* other = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 1.0f);
    other->SetIdleAnimationName("skill");
    EXPECT_EQ(other->spineIdleAnimationName, "skill");
    EXPECT_EQ(BodyAnimation(other), "skill");
}

TEST_F(CommonCharacterTest, TheBodyMirrorsToFaceItsTarget) {
    // The radius of 3 lets the soldier at column 3 reach the monster at column 1. That monster is
    // to its left, hence the negative horizontal scale.
    Dao* dao = MakeSoldier<Dao>(DaoSoldier, 1.0f, 1.0f, 3.0f);
    Place(dao, 3, 1);
    AddMonster("M", 1, 1);
    StepFrames(1, FRAME);
    EXPECT_LT(dao->spineAnimation->skeleton()->scaleX(), 0.0f);
    EXPECT_EQ(dao->CurrentFacingRight(), false);
}

// The object is built by hand without a skeleton, so damage, speed and radius are set here instead
// of coming from a template.
TEST_F(CommonCharacterTest, WithoutABodyASoldierIsASpriteThatAttacksAndFlips) {
    GameObject* object = GameObject::Create("Plain");
    auto* sprite = object->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(engine::Sprites::Box(50, 50));
    auto* dao = object->AddComponent<Dao>();
    dao->attackDamage = {3.0f};
    dao->attackSpeed = {1.0f};
    dao->attackRadius = {3.0f};
    Place(dao, 3, 1);
    Monster* monster = AddMonster("M", 1, 1, GridFaction::Player, 100.0f);
    // With no body there is no swing to wait for, so the idle query answers true.
    EXPECT_TRUE(dao->IsSpineIdleAnimationPlaying());
    EXPECT_TRUE(sprite->enabled());
    // 64 frames make up one full period at speed 1, which gives exactly one hit of 3: 100 becomes
    // 97.
    StepFrames(64, FRAME);
    EXPECT_FLOAT_EQ(monster->HP, 97.0f);
    EXPECT_TRUE(sprite->flipX());
}

}  // namespace

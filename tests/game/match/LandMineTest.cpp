/*
 * Drives a mine prop through real physics frames and checks who it hits and when. A test makes the
 * mine on the cell at column 2, row 0, brings monsters into contact, and steps until the first
 * contact is recorded. The times asserted afterwards count from that contact: the hit lands
 * between 0.25 and 0.35 s later, and the blast animation then sets how long the mine remains.
 * Checks sit on both sides of each moment, so changing the mine's delays means moving them too.
 */
#include "game/match/LandMine.h"

#include "game/match/BoardPropTemplates.h"
#include "tests/game/match/PropTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"

using engine::LogLevel;
using game::GridFaction;
using game::LandMine;
using game::Monster;
using proptest::FRAME;

namespace {

// Well clear of the mine's cell, so a monster can be fully set up here before it makes contact, or
// be moved here to break contact.
constexpr engine::Vector3 FAR_AWAY{100.0f, 100.0f, 0.0f};

class LandMineTest : public proptest::PropTest {
protected:
    // The returned pointer is good only until the mine destroys itself after its blast; tests that
    // step past that point hold an engine::Ref beside it.
    LandMine* MakeMine(GridFaction side = GridFaction::Player) {
        engine::GameObject* object = engine::Templates::Instantiate(game::BoardPropTemplates::LandMine, CellCentre(2, 0),
                                                                    engine::Quaternion::identity());
        auto* mine = object->GetComponent<LandMine>();
        mine->Init(side);
        return mine;
    }
    // Steps until the mine has seen its first contact; false after a second without one.
    bool StepUntilTriggered(const LandMine* mine) {
        // The check comes before the step, so no frame is added once the contact is seen and later
        // timings start from it. The check after the loop covers a contact made in the 64th step.
        for (int frame = 0; frame < 64; ++frame) {
            if (mine->HasTriggered()) return true;
            StepFrames(1, FRAME);
        }
        return mine->HasTriggered();
    }
    // The collider sits on a child of the monster, so moving the monster moves both colliders,
    // while this one can be disabled on its own.
    static engine::CircleCollider2D* AddSecondCollider(Monster* monster) {
        engine::GameObject* part = engine::GameObject::Create("Shield", monster->gameObject());
        auto* collider = part->AddComponent<engine::CircleCollider2D>();
        collider->SetRadius(0.1f);
        collider->SetIsTrigger(true);
        return collider;
    }
    static std::string CurrentAnimation(const LandMine* mine) {
        const engine::TrackEntryPtr current = mine->skeletonAnimation->animationState()->GetCurrent(0);
        return current ? current->animationName() : "";
    }
};

TEST_F(LandMineTest, ItIdlesUntilAMonsterOfItsSideStepsOnItThenHitsEveryoneOnIt) {
    LandMine* mine = MakeMine();
    // The Ref turns false when the mine is destroyed, which the raw pointer cannot show.
    const engine::Ref<LandMine> alive(mine);
    ASSERT_TRUE(mine->skeletonAnimation);
    EXPECT_EQ(CurrentAnimation(mine), "idle");
    EXPECT_TRUE(mine->skeletonAnimation->animationState()->GetCurrent(0)->loop());

    Monster* first = AddMonster(CellCentre(2, 0));
    ASSERT_TRUE(StepUntilTriggered(mine));
    // Joins after the trigger but before the hit, which shows that the targets are those in
    // contact when the hit lands, not those that set it off.
    Monster* second = AddMonster(CellCentre(2, 0) + engine::Vector3(0.1f, 0.0f, 0.0f));
    StepSeconds(0.25f, FRAME);
    EXPECT_FLOAT_EQ(first->HP, 100.0f);
    EXPECT_EQ(CurrentAnimation(mine), "idle");
    StepSeconds(0.1f, FRAME);
    EXPECT_FLOAT_EQ(first->HP, 95.0f);
    EXPECT_FLOAT_EQ(second->HP, 95.0f) << "joined before the hit";
    EXPECT_EQ(CurrentAnimation(mine), "animation");
    EXPECT_FALSE(mine->skeletonAnimation->animationState()->GetCurrent(0)->loop());
    // Gone once the 0.6 s blast has played.
    StepSeconds(0.5f, FRAME);
    EXPECT_TRUE(alive);
    StepSeconds(0.1f, FRAME);
    EXPECT_FALSE(alive);
    EXPECT_FLOAT_EQ(first->HP, 95.0f) << "one hit only";
}

TEST_F(LandMineTest, MonstersOfTheOtherSideNeitherTriggerItNorAreHit) {
    LandMine* mine = MakeMine(GridFaction::Player);
    Monster* enemy = AddMonster(CellCentre(2, 0), GridFaction::Enemy);
    // Far longer than the 0.35 s a triggered mine needs, so an enemy contact that had counted
    // would show by now.
    StepSeconds(1.0f, FRAME);
    EXPECT_FALSE(mine->HasTriggered());
    EXPECT_EQ(mine->ContactCount(enemy), 0);

    // The enemy is still standing on the mine when the player's monster sets it off, so its full
    // HP shows that the side is respected by the hit as well.
    Monster* player = AddMonster(CellCentre(2, 0), GridFaction::Player);
    ASSERT_TRUE(StepUntilTriggered(mine));
    StepSeconds(0.5f, FRAME);
    EXPECT_FLOAT_EQ(player->HP, 95.0f);
    EXPECT_FLOAT_EQ(enemy->HP, 100.0f);
}

TEST_F(LandMineTest, AMonsterTouchingWithTwoCollidersIsCountedPerColliderAndHitOnce) {
    LandMine* mine = MakeMine();
    // Starting away from the mine lets the second collider be attached first, so both make contact
    // through the same move.
    Monster* monster = AddMonster(FAR_AWAY);
    engine::CircleCollider2D* second = AddSecondCollider(monster);
    monster->transform()->SetPosition(CellCentre(2, 0));
    ASSERT_TRUE(StepUntilTriggered(mine));
    StepFrames(2, FRAME);
    EXPECT_EQ(mine->ContactCount(monster), 2);
    // Disabling a collider ends its contact just as moving away does. The count drops from 2 to 1,
    // and the monster stays in range until it reaches 0.
    second->SetEnabled(false);
    StepFrames(2, FRAME);
    EXPECT_EQ(mine->ContactCount(monster), 1) << "still touching with the other one";
    StepSeconds(0.4f, FRAME);
    EXPECT_FLOAT_EQ(monster->HP, 95.0f);
}

TEST_F(LandMineTest, AMonsterWhoseCollidersAllLeftBeforeTheHitIsSpared) {
    LandMine* mine = MakeMine();
    Monster* runner = AddMonster(FAR_AWAY);
    AddSecondCollider(runner);
    runner->transform()->SetPosition(CellCentre(2, 0));
    ASSERT_TRUE(StepUntilTriggered(mine));
    StepFrames(2, FRAME);
    // One move takes both colliders off the mine before the hit is due, so the count must fall
    // from 2 to 0 and the monster must leave the range list.
    runner->transform()->SetPosition(FAR_AWAY);
    StepFrames(3, FRAME);
    EXPECT_EQ(mine->ContactCount(runner), 0);
    EXPECT_TRUE(mine->MonstersInRange().empty());
    StepSeconds(0.5f, FRAME);
    EXPECT_FLOAT_EQ(runner->HP, 100.0f);
}

TEST_F(LandMineTest, AMissingBlastStillHitsWithAWarningAndGoesAfterHalfASecond) {
    LandMine* mine = MakeMine();
    const engine::Ref<LandMine> alive(mine);
    // Changed before the trigger, because the name is used when the blast starts. The skeleton has
    // no animation of this name, so no blast length is available.
    mine->explosionAnimationName = "boom";
    Monster* monster = AddMonster(CellCentre(2, 0));
    ASSERT_TRUE(StepUntilTriggered(mine));
    StepSeconds(0.35f, FRAME);
    EXPECT_FLOAT_EQ(monster->HP, 95.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[地雷]"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "boom"));
    // The mine exists at 0.75 s and is gone at 0.85 s: the hit at 0.25 to 0.35 s plus a fixed half
    // second in place of the blast's length.
    StepSeconds(0.4f, FRAME);
    EXPECT_TRUE(alive);
    StepSeconds(0.1f, FRAME);
    EXPECT_FALSE(alive);
}

TEST_F(LandMineTest, TheBlastsLengthFollowsTheBodysTimeScaleAndIsZeroWithoutABody) {
    LandMine* mine = MakeMine();
    EXPECT_FLOAT_EQ(mine->PlayAnimation("animation", false), 0.6f);
    // The returned time is the animation's length divided by the time scale: 0.6 / 2 = 0.3. A
    // scale of zero must still give a finite wait, here 60, which equals 0.6 / 0.01.
    mine->skeletonAnimation->SetTimeScale(2.0f);
    EXPECT_FLOAT_EQ(mine->PlayAnimation("animation", false), 0.3f);
    mine->skeletonAnimation->SetTimeScale(0.0f);
    EXPECT_FLOAT_EQ(mine->PlayAnimation("animation", false), 60.0f);

    auto* bare = engine::GameObject::Create("BareMine")->AddComponent<LandMine>();
    // Cleared so that the count below covers just the call on the mine without a skeleton, which
    // is expected to stay silent.
    logs().Clear();
    EXPECT_FLOAT_EQ(bare->PlayAnimation("animation", false), 0.0f);
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0);
}

TEST_F(LandMineTest, AMonsterGoneBeforeTheHitIsSkipped) {
    LandMine* mine = MakeMine();
    Monster* gone = AddMonster(CellCentre(2, 0));
    Monster* stays = AddMonster(CellCentre(2, 0));
    ASSERT_TRUE(StepUntilTriggered(mine));
    StepFrames(2, FRAME);
    EXPECT_EQ(mine->MonstersInRange().size(), 2u);
    // Destroyed between contact and hit, while the mine may still have it on record. The hit has
    // to pass over it and still reach the other monster.
    engine::Object::Destroy(gone->gameObject());
    StepSeconds(0.4f, FRAME);
    EXPECT_FLOAT_EQ(stays->HP, 95.0f);
}

}  // namespace

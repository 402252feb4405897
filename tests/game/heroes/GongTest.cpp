/*
 * Plays a bow soldier on a small board and checks whom it aims at, when its arrow leaves and what
 * becomes of the arrow. When an attack period ends, the bow picks the monster in range that is
 * furthest along its side's road, turns for 0.15 s and shoots; with no target it turns home. A
 * landed arrow goes inactive and is shot again by its bow, while one that outlives its bow loses
 * its Arrow component and leaves its objects to a later bow. Frame counts assume 60 frames a
 * second: at speed 1 the period ends near frame 60 and the arrow leaves about 9 frames later.
 */
#include "game/heroes/Gong.h"

#include "game/heroes/Arrow.h"
#include "game/heroes/HeroEffectPool.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/match/GirdRoadPath.h"
#include "game/match/GridPoint.h"
#include "tests/game/heroes/UnitTestSupport.h"

#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>
#include <memory>
#include <vector>

using engine::GameObject;
using engine::LogLevel;
using engine::Quaternion;
using game::Arrow;
using game::GridFaction;
using game::GridPoint;
using game::Gong;
using game::Monster;
using unittest::FRAME;

namespace {

class GongTest : public unittest::UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        // The road builder publishes the roads one frame after it starts.
        roadPath = board->gameObject()->AddComponent<game::GirdRoadPath>();
        StepFrames(2, FRAME);
    }

    // The soldier has 9 damage and a radius of 3, so one arrow takes a monster from 100 to 91.
    // Speed is attacks per second: 1 gives a period of 60 frames.
    Gong* PlacedGong(float speed = 1.0f) {
        Gong* gong = MakeSoldier<Gong>(game::SoldierTemplates::GongSoldier, 9.0f, speed, 3.0f);
        Place(gong, 2, 1);
        return gong;
    }
    // Counts active arrows. A landed arrow waiting for its next shot is inactive and is left out,
    // so 0 does not mean that no Arrow exists.
    int ArrowCount() const { return static_cast<int>(engine::FindObjectsOfType<Arrow>().size()); }
    // Steps until an arrow flies, for at most two seconds.
    Arrow* StepUntilAnArrowFlies() {
        // The search comes before the step, so the arrow is returned on the first frame it is
        // seen, still close to the bow. An arrow already in flight is returned at once, so the
        // previous one must have landed before this is called.
        for (int i = 0; i < 120; ++i) {
            if (const auto flying = engine::FindObjectsOfType<Arrow>(); !flying.empty()) return flying.front();
            StepFrames(1, FRAME);
        }
        return nullptr;
    }
    // The angle is unsigned and measured in the parent's space, so 0 means home whichever way the
    // bow had turned.
    float BowAngleFromHome(const Gong* gong) const {
        return Quaternion::Angle(gong->gongSpriteTransform->localRotation(), gong->OriginalLocalRotation());
    }

    // Owned by the board's object, which also carries the cells.
    game::GirdRoadPath* roadPath = nullptr;
};

TEST_F(GongTest, ShootsTheMonsterInRangeThatHasWalkedFurthestAlongTheRoad) {
    Gong* gong = PlacedGong();
    // This monster is added first yet must lose: its cell has path index 1 against 4 for Ahead.
    // The one off the road gets index -1 and is no candidate, although it is in range.
    Monster* behind = AddMonster("Behind", 1, 0, GridFaction::Player, 100.0f);
    Monster* ahead = AddMonster("Ahead", 4, 0, GridFaction::Player, 100.0f);
    Monster* offRoad = AddMonster("OffRoad", 2, 2, GridFaction::Player, 100.0f);
    StepFrames(64, FRAME);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[Gong:Gong] 阵营=Player 范围内怪物数=3 activeCellPath长度=6"));
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[Gong:Gong] 怪物=Ahead 格子=(4, 0) pathIndex=4"));
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[Gong:Gong] 怪物=OffRoad 格子=(2, 2) pathIndex=-1"));
    EXPECT_EQ(gong->FindFirstMonsterInAttackRange(), ahead);
    StepFrames(10, FRAME);   // the bow turns for 0.15 s
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "弓 Gong 瞄准 Ahead 后发射箭"));
    ASSERT_EQ(ArrowCount(), 1);
    // The bow's art points away from the shot: it now points along −x towards (4, 0) from (2, 1).
    const engine::Vector3 toTarget = ahead->transform()->position() - gong->transform()->position();
    const float expected = std::atan2(toTarget.y, toTarget.x) * engine::Mathf::Rad2Deg + 180.0f;
    // Comparing rotations instead of raw degrees keeps the check valid when the expected angle
    // passes 180, for 190 and -170 degrees are the same turn.
    EXPECT_LT(Quaternion::Angle(gong->gongSpriteTransform->rotation(), Quaternion::Euler(0.0f, 0.0f, expected)), 0.5f);
    StepFrames(30, FRAME);
    EXPECT_FLOAT_EQ(ahead->HP, 91.0f);
    EXPECT_FLOAT_EQ(behind->HP, 100.0f);
    EXPECT_FLOAT_EQ(offRoad->HP, 100.0f);
    EXPECT_EQ(ArrowCount(), 0) << "the arrow destroys itself on arrival";
}

TEST_F(GongTest, ALandedArrowFliesAgainFromTheBowAtTheNextTarget) {
    Gong* gong = PlacedGong();
    Monster* first = AddMonster("First", 4, 0, GridFaction::Player, 100.0f);
    // The Ref turns false once its arrow is destroyed, so it can be tested later, where a raw
    // pointer would dangle.
    const engine::Ref<Arrow> shot = StepUntilAnArrowFlies();
    ASSERT_TRUE(shot);
    StepFrames(30, FRAME);
    EXPECT_FLOAT_EQ(first->HP, 91.0f);
    EXPECT_EQ(ArrowCount(), 0);
    // With the first monster gone, the next period has to choose the second one, so the reused
    // arrow must take a new target.
    engine::Object::Destroy(first->gameObject());
    Monster* second = AddMonster("Second", 3, 0, GridFaction::Player, 100.0f);

    Arrow* again = StepUntilAnArrowFlies();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, shot.get()) << "the landed arrow is shot again";
    EXPECT_EQ(again->TargetMonster(), second);
    EXPECT_LT(engine::Vector3::Distance(again->transform()->position(), gong->transform()->position()), 0.5f)
        << "it starts at the bow, not where it landed";
    StepFrames(30, FRAME);
    EXPECT_FLOAT_EQ(second->HP, 91.0f);
    EXPECT_EQ(ArrowCount(), 0);
}

TEST_F(GongTest, AnArrowWhoseBowIsGoneDestroysItselfOnArrival) {
    Gong* gong = PlacedGong();
    Monster* target = AddMonster("Target", 4, 0, GridFaction::Player, 100.0f);
    const engine::Ref<Arrow> shot = StepUntilAnArrowFlies();
    ASSERT_TRUE(shot);
    // The bow goes while its arrow is in the air. The arrow must still deal its damage and must
    // not wait for a bow that will not shoot it again.
    engine::Object::Destroy(gong->gameObject());
    StepFrames(30, FRAME);
    EXPECT_FLOAT_EQ(target->HP, 91.0f);
    EXPECT_FALSE(shot);
    // Passing true includes inactive objects, which rules out an arrow that was merely hidden.
    EXPECT_TRUE(engine::FindObjectsOfType<Arrow>(true).empty());
}

TEST_F(GongTest, TheObjectsOfAnArrowWhoseBowIsGoneCarryANewArrowForTheNextBow) {
    Gong* gong = PlacedGong();
    Monster* target = AddMonster("Target", 4, 0, GridFaction::Player, 100.0f);
    const engine::Ref<Arrow> shot = StepUntilAnArrowFlies();
    ASSERT_TRUE(shot);
    // The object outlives its Arrow component, so its address can later show that the same object
    // was taken again.
    const GameObject* kept = shot->gameObject();
    // What a new arrow of the template would not have.
    shot->arcHeight = 3.0f;
    // Removing the bow also frees cell (2, 1), where the next bow is placed.
    engine::Object::Destroy(gong->gameObject());
    StepFrames(30, FRAME);
    ASSERT_FLOAT_EQ(target->HP, 91.0f);
    ASSERT_FALSE(shot);
    ASSERT_TRUE(engine::FindObjectsOfType<Arrow>(true).empty());

    Gong* next = PlacedGong();
    // Its instance id marks a moment: what is made or renumbered for the next shot must have a
    // higher one.
    const GameObject* madeBefore = GameObject::Create("MadeBeforeTheShot");
    Arrow* again = StepUntilAnArrowFlies();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject(), kept) << "made on the kept objects";
    // A fresh copy of the template supplies the expected values, so the check does not repeat them
    // as numbers. The altered arcHeight of 3 would differ if the old component had been reused.
    GameObject* fresh = engine::Templates::Instantiate(game::SoldierTemplates::ArrowProjectile);
    const Arrow* made = fresh->GetComponent<Arrow>();
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(again->arcHeight, made->arcHeight);
    EXPECT_FLOAT_EQ(again->flightDuration, made->flightDuration);
    // The copy is an Arrow too, so it has to go before it can be taken for the one in flight.
    engine::Object::DestroyImmediate(fresh);
    EXPECT_EQ(again->TargetMonster(), target);
    EXPECT_LT(engine::Vector3::Distance(again->transform()->position(), next->transform()->position()), 0.5f);
    // Its parts sort after everything made before the shot, as a new copy's would.
    EXPECT_GT(again->gameObject()->GetInstanceID(), madeBefore->GetInstanceID());
    for (const engine::SpriteRenderer* part : again->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
        EXPECT_GT(part->GetInstanceID(), madeBefore->GetInstanceID()) << part->gameObject()->name();
    }
    StepFrames(30, FRAME);
    // Two arrows of 9 damage have landed by now, one from each bow: 100 - 18 = 82.
    EXPECT_FLOAT_EQ(target->HP, 82.0f);
}

TEST_F(GongTest, ShellsMadeAheadAreMadeAgainWhenTheKeptOnesWentWithTheirScene) {
    const std::string prefab = game::SoldierTemplates::ArrowProjectile;
    game::HeroEffectPool* pool = game::HeroEffectPool::Current();
    ASSERT_NE(pool, nullptr);
    Arrow::PrewarmShells(prefab, 3);
    ASSERT_EQ(pool->IdleCount(prefab), 3);
    // The shells go as a scene load takes them, still on the pool's list.
    std::vector<GameObject*> shells;
    while (GameObject* shell = pool->Take(prefab)) shells.push_back(shell);
    ASSERT_EQ(shells.size(), 3u);
    // The shells go back on the list before they are destroyed, which leaves the pool holding
    // three dead entries.
    for (GameObject* shell : shells) pool->Keep(prefab, *shell);
    for (GameObject* shell : shells) engine::Object::DestroyImmediate(shell);
    // Dead entries do not count as idle. If they did, the next prewarm would find its three shells
    // present and make none.
    EXPECT_EQ(pool->IdleCount(prefab), 0);

    Arrow::PrewarmShells(prefab, 3);
    EXPECT_EQ(pool->IdleCount(prefab), 3);
    // Take is drained and each shell checked for life, so the new count cannot rest on the dead
    // entries.
    int live = 0;
    while (GameObject* shell = pool->Take(prefab)) live += shell->IsAlive() ? 1 : 0;
    EXPECT_EQ(live, 3);
}

TEST_F(GongTest, WithNoMonsterOnTheRoadItShootsNothingAndTurnsItsBowHome) {
    Gong* gong = PlacedGong();
    // The bow starts 90 degrees away from home, otherwise there would be no turn to observe.
    gong->gongSpriteTransform->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    AddMonster("OffRoad", 2, 2, GridFaction::Player, 100.0f);
    StepFrames(64, FRAME);
    // Frame 64 lies a few frames after the period's end, inside the 0.15 s turn; 16 more frames
    // carry it past the end.
    EXPECT_TRUE(gong->AimTween().IsActive()) << "turning home";
    StepFrames(16, FRAME);
    EXPECT_LT(BowAngleFromHome(gong), 0.1f);
    EXPECT_FALSE(gong->AimTween());
    EXPECT_EQ(ArrowCount(), 0);
    EXPECT_FALSE(logs().Contains("后发射箭"));
}

TEST_F(GongTest, APeriodEndingWhileTheBowTurnsIsSkipped) {
    PlacedGong(16.0f);   // a period of 4 frames; the turn takes 0.15 s
    AddMonster("Target", 4, 0, GridFaction::Player, 1000.0f);
    // Periods end near frames 4 and 8, while the turn begun at the first lasts until about frame
    // 13. The log line written by each target search therefore appears once.
    StepFrames(9, FRAME);
    EXPECT_EQ(logs().CountContaining("范围内怪物数"), 1) << "the second period found the bow still turning";
    EXPECT_EQ(ArrowCount(), 0);
    StepFrames(5, FRAME);
    EXPECT_EQ(logs().CountContaining("后发射箭"), 1);
}

TEST_F(GongTest, AStunWhileAimingKeepsTheArrowAndSnapsTheBowHome) {
    Gong* gong = PlacedGong();
    Monster* target = AddMonster("Target", 4, 0, GridFaction::Player, 100.0f);
    StepFrames(68, FRAME);   // mid-turn
    ASSERT_TRUE(gong->AimTween().IsActive());
    gong->StunAttack(2.0f);
    // No frame has passed since the stun, so the bow must have jumped home instead of turning
    // back.
    EXPECT_LT(BowAngleFromHome(gong), 0.1f);
    // These 64 frames would cover the rest of the turn and another full period, yet still fall
    // within the 120 frames of the stun.
    StepFrames(64, FRAME);
    EXPECT_EQ(ArrowCount(), 0);
    EXPECT_FLOAT_EQ(target->HP, 100.0f);
    EXPECT_FALSE(logs().Contains("后发射箭"));
}

TEST_F(GongTest, ABowPickedUpWhileAimingDoesNotShoot) {
    Gong* gong = PlacedGong();
    Monster* target = AddMonster("Target", 4, 0, GridFaction::Player, 100.0f);
    StepFrames(68, FRAME);
    ASSERT_TRUE(gong->AimTween().IsActive());
    // Taking the bow off its cell in the middle of the turn has to cancel the shot that would
    // follow the turn.
    Cell(2, 1)->TakeItem();
    StepFrames(64, FRAME);
    EXPECT_EQ(ArrowCount(), 0);
    EXPECT_FLOAT_EQ(target->HP, 100.0f);
}

TEST_F(GongTest, WithoutARoadPathOrArrowTemplateNoArrowFlies) {
    Gong* gong = PlacedGong();
    gong->arrowPrefab.clear();
    AddMonster("Target", 4, 0, GridFaction::Player, 100.0f);
    // Eighty frames cover the period and the turn, so an arrow would have left by now if there
    // were a template for it.
    StepFrames(80, FRAME);
    EXPECT_EQ(ArrowCount(), 0);

    // Only the road builder goes: the board's object also holds the cells and the bow on them.
    engine::Object::DestroyImmediate(roadPath);
    // The bow keeps its own pointer to the road builder, which has to be cleared along with the
    // destroyed component.
    gong->roadPath = nullptr;
    EXPECT_EQ(gong->FindFirstMonsterInAttackRange(), nullptr);
}

TEST_F(GongTest, AnEnemyBowFollowsTheEnemyRoad) {
    Gong* gong = MakeSoldier<Gong>(game::SoldierTemplates::GongSoldier, 9.0f, 1.0f, 3.0f, GridFaction::Enemy);
    Place(gong, 2, 4);
    // The board's map has no authored enemy road: the player's road mirrored, so (5 − x, 5) in order.
    Monster* early = AddMonster("Early", 4, 5, GridFaction::Enemy, 100.0f);   // mirrored (1, 0): index 1
    Monster* late = AddMonster("Late", 1, 5, GridFaction::Enemy, 100.0f);     // mirrored (4, 0): index 4
    // One frame is far less than a period, so the target is asked for directly and no shot is
    // involved.
    StepFrames(1, FRAME);
    EXPECT_EQ(gong->FindFirstMonsterInAttackRange(), late);
    (void)early;
}

}  // namespace

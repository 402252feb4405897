// Knock-back by a road distance and push-back by road cells on a running walk.

#include "game/enemies/Monster.h"

#include "tests/game/enemies/EnemyTestSupport.h"

using game::Monster;

namespace {

class MonsterKnockbackTest : public enemytest::EnemyTest {
protected:
    // A monster standing on a vertex of the player's road, walking.
    Monster* WalkingAt(int vertex) {
        // The frame after spawning may already have moved the monster, so it is put back on the
        // exact vertex and its walk is restarted from there. The distances in the tests rely on
        // this starting point.
        Monster* monster = SpawnAt(vertex);
        StepFrames(1);
        monster->transform()->SetPosition(PlayerRoad()[static_cast<size_t>(vertex)]);
        monster->ResumePathMovement();
        return monster;
    }
};

TEST_F(MonsterKnockbackTest, AKnockBackMovesBackAlongTheRoadThenWalksOn) {
    Monster* monster = WalkingAt(4);
    const float start = X(monster);
    monster->Knockback(2.0f, 0.3f);
    EXPECT_TRUE(monster->IsBeingPushedBack());
    StepSeconds(0.3f);
    // One more frame lets the finished displacement hand over to the walk.
    StepFrames(1);
    EXPECT_FALSE(monster->IsBeingPushedBack());
    EXPECT_NEAR(X(monster), start - 2.0f, 0.06f);
    // Road vertices lie one unit apart here, so 2 units back from vertex 4 ends in the cell at x =
    // 2.
    EXPECT_EQ(monster->CurrentGridCell()->x(), 2);
    const float landed = X(monster);
    StepSeconds(0.5f);
    // Half a second at the base speed of 2 units per second makes 1 unit.
    EXPECT_NEAR(X(monster) - landed, 1.0f, 0.06f);
}

TEST_F(MonsterKnockbackTest, AKnockBackStopsAtTheRoadsStart) {
    Monster* monster = WalkingAt(1);
    // Only 1 unit of road lies behind vertex 1, so the other 4 units are dropped.
    monster->Knockback(5.0f, 0.2f);
    StepSeconds(0.2f);
    StepFrames(1);
    EXPECT_NEAR(X(monster), PlayerRoad().front().x, 0.05f);
}

TEST_F(MonsterKnockbackTest, AKnockBackAroundACornerFollowsTheCornerVertex) {
    manager->roadPathWorldSpace = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 4, 0}};
    Monster* monster = SpawnAt(0);
    StepFrames(1);
    monster->transform()->SetPosition({2, 1, 0});
    // From (2, 1) the first unit leads back to the corner at (2, 0) and the remaining 0.5 along
    // the first leg to (1.5, 0). At half time the monster is at about (2, 0.25), so x has not
    // changed yet.
    monster->Knockback(1.5f, 0.3f);
    StepSeconds(0.15f);   // halfway, 0.75 of 1.5 units: still before the corner
    EXPECT_NEAR(X(monster), 2.0f, 1e-3f);
    StepSeconds(0.15f);
    EXPECT_NEAR(X(monster), 1.5f, 0.06f);
    EXPECT_NEAR(Y(monster), 0.0f, 0.06f);
}

TEST_F(MonsterKnockbackTest, APushBackMovesAtTheBaseSpeedWithAShortestTime) {
    Monster* monster = WalkingAt(5);
    // At the slowed 0.2 units per second the 2 units would take 10 s, far beyond the 1.1 s stepped
    // here.
    monster->ScaleMoveSpeedMultiplier(0.1f);   // a slow does not slow the push
    monster->PushBackAlongPath(2.0f, false);
    StepSeconds(0.9f);
    EXPECT_GT(X(monster), PlayerRoad()[3].x + 0.01f) << "2 units at 2 per second take 1 s";
    StepSeconds(0.2f);
    EXPECT_NEAR(X(monster), PlayerRoad()[3].x, 1e-3f);
    EXPECT_FALSE(monster->IsBeingPushedBack());
    // Without resume it stands.
    StepSeconds(0.5f);
    EXPECT_NEAR(X(monster), PlayerRoad()[3].x, 1e-3f);

    // A tiny push still lasts 0.12 s.
    monster->PushBackAlongPath(0.1f, false);
    // 0.1 units at 2 per second would take 0.05 s; the floor of 0.12 s keeps the push running at
    // 0.1 s and lets it end before 0.15 s.
    StepSeconds(0.1f);
    EXPECT_TRUE(monster->IsBeingPushedBack());
    StepSeconds(0.05f);
    EXPECT_FALSE(monster->IsBeingPushedBack());
}

TEST_F(MonsterKnockbackTest, APushBackCountsFromTheNearestVertexAndStopsAtTheStart) {
    Monster* monster = WalkingAt(1);
    monster->PushBackAlongPath(3.0f, false, 20.0f);
    StepSeconds(0.2f);
    EXPECT_NEAR(X(monster), PlayerRoad().front().x, 1e-3f);

    Monster* other = WalkingAt(5);
    // Standing 0.2 past vertex 5, the push still counts from vertex 5: 5 - 2.5 = 2.5, midway
    // between vertices 3 and 2. Counting from the real position would end at 2.7.
    other->transform()->SetPosition(PlayerRoad()[5] + engine::Vector3{0.2f, 0, 0});
    other->PushBackAlongPath(2.5f, false, 20.0f);
    StepSeconds(0.3f);
    EXPECT_NEAR(X(other), (PlayerRoad()[3].x + PlayerRoad()[2].x) / 2.0f, 1e-3f);
}

TEST_F(MonsterKnockbackTest, ADisplacementRefusesASecondOneThroughItsResumeDelay) {
    Monster* monster = WalkingAt(5);
    // 1 unit at speed 20 takes 0.05 s, raised to 0.12 s; with the 0.35 s delay the monster stays
    // displaced for 0.47 s.
    monster->PushBackAlongPath(1.0f, true, 20.0f, 0.35f);
    StepSeconds(0.2f);   // pushed (0.12 s), waiting
    EXPECT_TRUE(monster->IsBeingPushedBack());
    const float pushed = X(monster);
    monster->Knockback(2.0f, 0.2f);
    monster->PushBackAlongPath(2.0f);
    StepSeconds(0.1f);
    EXPECT_NEAR(X(monster), pushed, 1e-4f);
    StepSeconds(0.2f);   // 0.12 s of push and 0.35 s of delay have passed
    EXPECT_FALSE(monster->IsBeingPushedBack());
    StepSeconds(0.5f);
    EXPECT_GT(X(monster), pushed + 0.5f) << "walks on after the delay";
}

TEST_F(MonsterKnockbackTest, PushBackAndStunStunsOnceTheWalkResumes) {
    Monster* monster = WalkingAt(5);
    // The push lasts 0.12 s and the delay 0.2 s, so the stun starts at about 0.32 s: not yet at
    // 0.1 s, in force at 0.4 s. It lasts 1 s, which covers the half second of standing still
    // below.
    monster->PushBackAndStunAlongPath(1.0f, 1.0f, true, 20.0f, 0.2f);
    StepSeconds(0.1f);
    EXPECT_FALSE(monster->IsStunned());
    StepSeconds(0.3f);
    EXPECT_TRUE(monster->IsStunned());
    const float held = X(monster);
    StepSeconds(0.5f);
    EXPECT_NEAR(X(monster), held, 1e-4f);
}

TEST_F(MonsterKnockbackTest, AnImmuneMonsterIgnoresBothAndIsOnlyStunned) {
    Monster* monster = WalkingAt(5);
    monster->SetImmuneToKnockback(true);
    monster->Knockback(2.0f, 0.2f);
    monster->PushBackAlongPath(2.0f);
    EXPECT_FALSE(monster->IsBeingPushedBack());
    // With no push to wait for, the stun takes hold within the call; no frame is stepped before
    // the check.
    monster->PushBackAndStunAlongPath(2.0f, 1.0f);
    EXPECT_TRUE(monster->IsStunned());
    EXPECT_FALSE(monster->IsBeingPushedBack());
}

TEST_F(MonsterKnockbackTest, RefusedRequestsChangeNothing) {
    Monster* monster = WalkingAt(5);
    monster->Knockback(0.0f, 0.2f);
    monster->Knockback(1.0f, 0.0f);
    monster->PushBackAlongPath(0.0f);
    monster->PushBackAlongPath(-1.0f);
    EXPECT_FALSE(monster->IsBeingPushedBack());
    // A refused request must also leave the running walk alone, not only skip the displacement.
    EXPECT_TRUE(monster->MoveSequence().IsActive());
}

TEST_F(MonsterKnockbackTest, ABossIsDisplacedButGetsNoRoadWalk) {
    Monster* monster = WalkingAt(5);
    monster->StopMoving();
    // With custom movement on, the end of a displacement must not start the road walk again, or it
    // would compete with the boss's own movement.
    monster->SetUseCustomMovement(true);
    monster->Knockback(1.0f, 0.1f);
    StepSeconds(0.2f);
    EXPECT_FALSE(monster->IsBeingPushedBack());
    EXPECT_FALSE(monster->MoveSequence().IsActive());
}

TEST_F(MonsterKnockbackTest, DeathDuringADisplacementEndsIt) {
    Monster* monster = WalkingAt(5);
    monster->Knockback(2.0f, 1.0f);
    StepSeconds(0.2f);
    // Death clears the displacement at once, 0.8 s before it was due to end and without another
    // frame.
    monster->TakeDamage(100);
    EXPECT_FALSE(monster->IsBeingPushedBack());
}

}  // namespace

/*
 * Tests a barrier that waits on a road vertex until a monster touches it, then walks back along
 * the road to a stop vertex, pushing monsters as it goes, and vanishes when its time is up. The
 * first fixture builds a small straight road where cell x sits at vertex x, so positions can be
 * read as vertex numbers, and steps time in fixed frames. Many tests first place one monster on
 * the shield just to start it, then add the monsters they measure. The last test repeats the
 * behaviour in the loaded battle scene with a real wave.
 */
#include "game/match/ShieldBarrier.h"

#include "game/GameContent.h"
#include "game/enemies/Monster.h"
#include "game/match/ADouController.h"
#include "game/match/BoardPropTemplates.h"
#include "game/match/GameManager.h"
#include "game/match/GridMap.h"
#include "game/match/GridPoint.h"
#include "game/scenes/KORMScene.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using engine::Vector3;
using game::GridFaction;
using game::Monster;
using game::ShieldBarrier;

namespace {

// 1/64 is exact in binary floating point, so 64 frames add up to exactly one second without
// rounding drift.
constexpr float FRAME = 1.0f / 64.0f;
constexpr int ROAD_LENGTH = 20;
constexpr const char* TOUCHING_MONSTER = "Test/ShieldMonster";

std::vector<Vector3> StraightRoute(int count) {
    std::vector<Vector3> route;
    for (int i = 0; i < count; ++i) route.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    return route;
}

// A board of 20 × 2 cells, one unit each: row 0 the player's road from left to right, row 1 the
// enemy's. Monsters from a plain template with a trigger circle and a kinematic body.
class ShieldBarrierTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The trigger lets contacts be reported without a physical collision response, and the
        // kinematic body with no gravity keeps physics from moving the monster, so position
        // changes come from walking and pushes.
        engine::Templates::Register(TOUCHING_MONSTER, [](engine::GameObject& root) {
            auto* collider = root.AddComponent<engine::CircleCollider2D>();
            collider->SetRadius(0.2f);
            collider->SetIsTrigger(true);
            auto* body = root.AddComponent<engine::Rigidbody2D>();
            body->SetIsKinematic(true);
            body->SetGravityScale(0.0f);
            root.AddComponent<Monster>()->SetMoveSpeed(1.0f);
        });
        auto map = boardtest::MakeMap(ROAD_LENGTH, 2, 1);
        std::vector<game::GridPoint> road;
        for (int x = 0; x < ROAD_LENGTH; ++x) {
            map->SetCell(x, 0, game::GridCellType::Road, GridFaction::Player);
            map->SetCell(x, 1, game::GridCellType::Road, GridFaction::Enemy);
            road.emplace_back(x, 0);
        }
        map->SetCellPath(road);
        board = StartBoard(map);
        manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        for (int x = 0; x < ROAD_LENGTH; ++x) {
            Vector3 centre;
            // Taking the centres from the board keeps the road in line with its cells: entry i of
            // the road is cell (i, 0).
            board->TryGetCellWorldPosition(x, 0, centre);
            manager->roadPathWorldSpace.push_back(centre);
        }
    }

    const std::vector<Vector3>& Road() const { return manager->roadPathWorldSpace; }
    // The index must lie between 0 and ROAD_LENGTH - 1; it is not checked.
    Vector3 Vertex(int index) const { return Road()[static_cast<size_t>(index)]; }

    ShieldBarrier* MakeShield(int spawnIndex) {
        engine::GameObject* object = engine::Templates::Instantiate(game::BoardPropTemplates::ShieldBarrier);
        auto* shield = object->GetComponent<ShieldBarrier>();
        shield->Initialize(Road(), spawnIndex);
        return shield;
    }
    // A live Player-side monster at a point; it walks the road unless told to stand.
    Monster* AddMonster(const Vector3& position, bool walks = false, bool withCollider = true) {
        // A bare monster has neither collider nor body, so it can't start a contact. Tests use it
        // when the shield must find a monster by its position.
        engine::GameObject* object =
            withCollider ? engine::Templates::Instantiate(TOUCHING_MONSTER, position, engine::Quaternion::identity())
                         : engine::GameObject::Create("BareMonster");
        if (!withCollider) {
            object->transform()->SetPosition(position);
            object->AddComponent<Monster>()->SetMoveSpeed(1.0f);
        }
        auto* monster = object->GetComponent<Monster>();
        // Custom movement switches off the walk along the road, so a standing monster moves only
        // when something pushes it.
        monster->SetUseCustomMovement(!walks);
        monster->SetHealth(100);
        manager->currentWaveMonsters.emplace_back(monster);
        return monster;
    }
    static float X(const engine::Component* c) { return c->transform()->position().x; }

    game::GridMap* board = nullptr;
    game::GameManager* manager = nullptr;
};

// ---- set-up ----

TEST_F(ShieldBarrierTest, ItStandsOnItsClampedSpawnVertexAndStopsMidwayOnLongRoads) {
    // The expected stops fit the smaller of the clamped spawn index and count / 2 - 2, never below
    // 0. For 20 vertices that gives 8, so spawn 15 stops at 8 while spawn 3 stays at 3; for 8
    // vertices it gives 2, and for 3 it would be negative and becomes 0.
    struct Row {
        const char* name;
        int count, spawn;
        int expectedIndex, expectedStop;
    } rows[] = {
        {"near the start of a long road", 20, 3, 3, 3},
        {"far along a long road", 20, 15, 15, 8},
        {"past the end", 20, 40, 19, 8},
        {"before the start", 20, -5, 0, 0},
        {"a road of three", 3, 2, 2, 0},
        {"a road of four", 4, 3, 3, 0},
        {"a road of eight", 8, 7, 7, 2},
        {"a road of one", 1, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new shield for each row, so no state carries over from the previous route.
        auto* shield = engine::Templates::Instantiate(game::BoardPropTemplates::ShieldBarrier)->GetComponent<ShieldBarrier>();
        const auto route = StraightRoute(row.count);
        shield->Initialize(route, row.spawn);
        EXPECT_EQ(shield->CurrentPathIndex(), row.expectedIndex);
        EXPECT_EQ(shield->StopPathIndex(), row.expectedStop);
        EXPECT_EQ(shield->transform()->position(), route[static_cast<size_t>(row.expectedIndex)]);
        EXPECT_FALSE(shield->IsMoving());
    }
}

TEST_F(ShieldBarrierTest, WithoutARouteItIsDestroyed) {
    // The Ref turns false once its object is destroyed; a raw pointer would dangle and could not
    // be tested afterwards.
    const engine::Ref<ShieldBarrier> shield(
        engine::Templates::Instantiate(game::BoardPropTemplates::ShieldBarrier)->GetComponent<ShieldBarrier>());
    shield->Initialize({}, 3);
    // The destruction is looked for one frame later, not straight after Initialize.
    StepFrames(1);
    EXPECT_FALSE(shield);
}

TEST_F(ShieldBarrierTest, ItsPictureFollowsThePushDirection) {
    ShieldBarrier* shield = MakeShield(0);
    auto* renderer = shield->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sprite(), shield->frontSprite) << "at vertex 0 nothing turns it";
    struct Row {
        const char* name;
        Vector3 direction;
        // A pointer to member lets each row name a picture, which is then read from the shield
        // under test.
        std::shared_ptr<engine::Sprite> ShieldBarrier::*picture;
        bool flipped;
    } rows[] = {
        {"left", {-1.0f, 0.2f, 0.0f}, &ShieldBarrier::sideSprite, false},
        {"right", {1.0f, -0.2f, 0.0f}, &ShieldBarrier::sideSprite, true},
        {"up", {0.0f, 1.0f, 0.0f}, &ShieldBarrier::backSprite, false},
        {"down", {0.3f, -1.0f, 0.0f}, &ShieldBarrier::frontSprite, false},
        {"diagonal up", {0.5f, 0.5f, 0.0f}, &ShieldBarrier::backSprite, false},
        {"too short to count", {0.005f, 0.0f, 0.0f}, &ShieldBarrier::backSprite, false},
    };
    // The rows run on one shield and their order matters. The longer axis picks the picture, and a
    // tie such as (0.5, 0.5) counts as vertical. The last direction is too short to change
    // anything, so it expects the back picture left by the row before it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shield->ApplyDirectionPicture(row.direction);
        EXPECT_EQ(renderer->sprite(), shield->*row.picture);
        EXPECT_EQ(renderer->flipX(), row.flipped);
    }
    // The back picture is still showing from the table, so a left push with no side picture must
    // leave it there.
    shield->sideSprite.reset();
    shield->ApplyDirectionPicture({-1.0f, 0.0f, 0.0f});
    EXPECT_EQ(renderer->sprite(), shield->backSprite) << "no side picture: unchanged";

    // From vertex 5 the way to the road's start points to negative x, which is the unflipped side
    // picture, as in the "left" row.
    ShieldBarrier* along = MakeShield(5);
    EXPECT_EQ(along->GetComponent<engine::SpriteRenderer>()->sprite(), along->sideSprite) << "faces the road's start";
    EXPECT_FALSE(along->GetComponent<engine::SpriteRenderer>()->flipX());
}

// ---- contacts, pushes and the walk ----

TEST_F(ShieldBarrierTest, TheFirstContactPushesOneCellAndSetsItWalkingBackToItsStop) {
    ShieldBarrier* shield = MakeShield(12);
    ASSERT_EQ(shield->StopPathIndex(), 8);
    Monster* monster = AddMonster(Vertex(10), true);
    // Walking 1 unit per second from vertex 10, the monster is near vertex 11 after this second,
    // still short of the shield at 12.
    StepSeconds(1.0f, FRAME);
    EXPECT_FALSE(shield->IsMoving()) << "nothing has reached it yet";

    float before = X(monster);
    // The limit of 128 frames is 2 s, so a contact that never comes ends in the assertion below
    // and not in an endless loop. before keeps the position from just ahead of the contact frame.
    for (int frame = 0; frame < 128 && !shield->IsMoving(); ++frame) {
        before = X(monster);
        StepFrames(1, FRAME);
    }
    ASSERT_TRUE(shield->IsMoving());
    EXPECT_TRUE(monster->IsBeingPushedBack());
    // The push takes about 0.2 s; then it walks on at 1 unit per second.
    StepSeconds(0.23f, FRAME);
    // After the 0.2 s push, the remaining 0.03 s of walking adds about 0.03 units, which the
    // tolerance of 0.06 allows for.
    EXPECT_NEAR(X(monster), Vertex(10).x, 0.06f) << "from vertex 11, where it stood nearest, one cell back";
    EXPECT_LT(X(monster), before);

    // 4 vertices back at 2 units per second.
    StepSeconds(2.0f, FRAME);
    EXPECT_TRUE(shield->HasStoppedAtDestination());
    EXPECT_EQ(shield->CurrentPathIndex(), 8);
    EXPECT_NEAR(X(shield), Vertex(8).x, 0.011f);
    StepSeconds(3.0f, FRAME);
    EXPECT_NEAR(X(shield), Vertex(8).x, 0.011f) << "a wall from now on";
    EXPECT_LT(X(monster), X(shield)) << "the monster is held in front of it";
}

// Monsters held just in front of a shield that walks on the spot: touching it, and never past it.
TEST_F(ShieldBarrierTest, WhileWalkingItPushesMonstersTouchingAtOnceAFifthOfASecondApart) {
    ShieldBarrier* shield = MakeShield(16);
    // With no speed the shield counts as moving but never reaches its stop, so the rules for a
    // walking shield apply for as long as the test needs.
    shield->moveSpeed = 0.0f;
    const Vector3 inFront = Vertex(16) - Vector3(0.55f, 0.0f, 0.0f);
    // This monster uses up the first contact, which sets the shield going, before the measured
    // crowd arrives.
    AddMonster(inFront);
    StepFrames(3, FRAME);
    ASSERT_TRUE(shield->IsMoving());
    ASSERT_FALSE(shield->HasStoppedAtDestination());

    std::vector<Monster*> crowd;
    // Placed on the same point, the three touch the shield at the same time, so any spacing
    // between their pushes is the shield's doing.
    for (int i = 0; i < 3; ++i) crowd.push_back(AddMonster(inFront));
    std::vector<float> pushedAt(3, -1.0f);
    float elapsed = 0.0f;
    for (int frame = 0; frame < 64; ++frame) {
        StepFrames(1, FRAME);
        elapsed += FRAME;
        for (size_t i = 0; i < crowd.size(); ++i) {
            // -1 means not pushed yet, so just the first frame of a monster's push is recorded.
            if (pushedAt[i] < 0.0f && crowd[i]->IsBeingPushedBack()) pushedAt[i] = elapsed;
        }
    }
    // The order in which the three are served doesn't matter, so the times are sorted. A monster
    // that was never pushed keeps -1, sorts to the front and fails the next check.
    std::sort(pushedAt.begin(), pushedAt.end());
    ASSERT_GE(pushedAt[0], 0.0f);
    // 0.2 s is 12.8 frames, and a push can only be seen on a whole frame, so the gap may be off by
    // part of a frame or more; hence the tolerance of 1.5 frames.
    EXPECT_NEAR(pushedAt[1] - pushedAt[0], 0.2f, 1.5f * FRAME);
    EXPECT_NEAR(pushedAt[2] - pushedAt[1], 0.2f, 1.5f * FRAME);
}

TEST_F(ShieldBarrierTest, AMonsterGoneBeforeItsStaggeredPushIsSkipped) {
    ShieldBarrier* shield = MakeShield(16);
    shield->moveSpeed = 0.0f;
    const Vector3 inFront = Vertex(16) - Vector3(0.55f, 0.0f, 0.0f);
    AddMonster(inFront);
    StepFrames(3, FRAME);
    ASSERT_TRUE(shield->IsMoving());
    Monster* first = AddMonster(inFront);
    Monster* second = AddMonster(inFront);
    Monster* third = AddMonster(inFront);
    StepFrames(1, FRAME);
    ASSERT_TRUE(first->IsBeingPushedBack());
    ASSERT_FALSE(second->IsBeingPushedBack()) << "waits its turn";
    // Destroyed while its push is still waiting, so the shield meets a missing monster when that
    // turn comes.
    engine::Object::Destroy(second->gameObject());
    // Half a second is enough for the third's turn, which comes at the latest two gaps of 0.2 s
    // after the first, and for part of its push.
    StepSeconds(0.5f, FRAME);
    EXPECT_LT(X(third), inFront.x - 0.5f) << "the third still gets its push";
}

TEST_F(ShieldBarrierTest, WhileWalkingOneMonsterIsPushedByContactsAtMostEveryQuarterSecond) {
    ShieldBarrier* shield = MakeShield(18);
    shield->moveSpeed = 0.0f;
    const Vector3 inFront = Vertex(18) - Vector3(0.55f, 0.0f, 0.0f);
    Monster* clinging = AddMonster(inFront);
    StepFrames(1, FRAME);
    ASSERT_TRUE(shield->IsMoving());
    std::vector<float> requests;
    // The starting contact has already set a next push time, so this is the baseline and not the
    // first recorded request.
    float last = shield->NextPushTime(clinging);
    for (int frame = 0; frame < 128; ++frame) {
        // It keeps touching the shield, whatever the pushes do.
        clinging->transform()->SetPosition(inFront);
        StepFrames(1, FRAME);
        const float next = shield->NextPushTime(clinging);
        // The time moves on only when another push is granted, so a change marks one, and the
        // differences between changes are the waiting times.
        if (next != last) requests.push_back(next);
        last = next;
    }
    // Three entries give at least two gaps to compare; with fewer the loop below could pass
    // without checking anything.
    ASSERT_GE(requests.size(), 3u);
    for (size_t i = 1; i < requests.size(); ++i) EXPECT_NEAR(requests[i] - requests[i - 1], 0.25f, 1.5f * FRAME);
}

TEST_F(ShieldBarrierTest, AMonsterThatSlippedTwoVerticesPastTheWalkingShieldGoesBackThreeCells) {
    ShieldBarrier* shield = MakeShield(16);
    // Slow, so it does not catch up with the monster it pushes back.
    shield->moveSpeed = 0.2f;
    AddMonster(Vertex(16));
    StepFrames(1, FRAME);
    ASSERT_TRUE(shield->IsMoving());
    // The distance past the shield is counted in vertices from here, so the shield must still be
    // nearest to 16 for vertex 18 to be two beyond.
    ASSERT_EQ(Monster::FindNearestPathIndex(Road(), shield->transform()->position()), 16);
    Monster* slipped = AddMonster(Vertex(18), false, false);
    StepFrames(1, FRAME);
    EXPECT_TRUE(slipped->IsBeingPushedBack());
    EXPECT_NEAR(shield->NextPushTime(slipped), engine::Time::time() + 0.25f, 2.0f * FRAME);
    StepSeconds(1.0f, FRAME);
    // Three cells back from 18 is 15, which puts the monster in front of the shield at 16 again.
    EXPECT_NEAR(X(slipped), Vertex(15).x, 0.01f) << "one vertex behind the shield as it stood";
}

TEST_F(ShieldBarrierTest, AStoppedShieldNudgesMonstersATenthOfACellWithAPause) {
    // At vertex 3 of 20 it never walks: the first contact stops it at once.
    ShieldBarrier* shield = MakeShield(3);
    Monster* first = AddMonster(Vertex(3));
    StepFrames(2, FRAME);
    // IsMoving stays true after the shield has arrived, so it means the shield was set off;
    // HasStoppedAtDestination tells whether it has reached its stop.
    ASSERT_TRUE(shield->IsMoving());
    EXPECT_TRUE(shield->HasStoppedAtDestination());
    StepSeconds(0.5f, FRAME);
    EXPECT_NEAR(X(first), Vertex(2).x, 0.01f) << "the first push is a full cell all the same";

    // Two vertices past the shield, as in the test before, but a stopped shield moves it from 5.0
    // to 4.9 and not three cells.
    Monster* beyond = AddMonster(Vertex(5), false, false);
    StepFrames(1, FRAME);
    EXPECT_TRUE(beyond->IsBeingPushedBack());
    StepSeconds(0.3f, FRAME);
    EXPECT_NEAR(X(beyond), Vertex(5).x - 0.1f, 0.01f);
    // The displacement is over by now, yet the monster still reports being pushed back, so that
    // state covers the pause as well.
    EXPECT_TRUE(beyond->IsBeingPushedBack()) << "waiting out its pause";
}

TEST_F(ShieldBarrierTest, TheSweepCatchesMonstersAlongItsWalkWithinReach) {
    ShieldBarrier* shield = MakeShield(16);
    AddMonster(Vertex(16));
    StepFrames(1, FRAME);
    ASSERT_TRUE(shield->IsMoving());
    // No collider: only the sweep can find it.
    Monster* ahead = AddMonster(Vertex(14), false, false);
    // The shield starts 2 units away and closes in at 2 units per second, so the loop runs for
    // about 0.7 s. A next push time of 0 means that no push has been recorded for this monster.
    while (X(shield) - X(ahead) > 0.65f) {
        EXPECT_EQ(shield->NextPushTime(ahead), 0.0f);
        StepFrames(1, FRAME);
    }
    // Another 0.1 s brings the shield about 0.2 units closer, to a gap near 0.45.
    StepSeconds(0.1f, FRAME);
    EXPECT_GT(shield->NextPushTime(ahead), 0.0f);
}

TEST_F(ShieldBarrierTest, ItLivesFifteenSecondsOfMatchTimeFromItsFirstContact) {
    const engine::Ref<ShieldBarrier> shield(MakeShield(16));
    // Longer than the whole 15 s life, so a clock running from creation would already have
    // destroyed the shield.
    StepSeconds(20.0f, FRAME);
    ASSERT_TRUE(shield) << "no contact, no clock";
    AddMonster(Vertex(16));
    StepFrames(1, FRAME);
    ASSERT_TRUE(shield->IsMoving());
    const float x = X(shield.get());

    // At time scale 0 twice the life goes by without using any of it up and without moving the
    // shield.
    SetTimeScale(0.0f);
    StepSeconds(30.0f, FRAME);
    EXPECT_TRUE(shield);
    EXPECT_FLOAT_EQ(X(shield.get()), x) << "paused";
    SetTimeScale(1.0f);
    // With the frame after the contact this makes about 14.92 s of match time, just under 15; the
    // 0.2 s that follow take it to about 15.12.
    StepSeconds(14.9f, FRAME);
    EXPECT_TRUE(shield);
    StepSeconds(0.2f, FRAME);
    EXPECT_FALSE(shield);
}

TEST_F(ShieldBarrierTest, OnlyLivePlayerMonstersCount) {
    ShieldBarrier* shield = MakeShield(12);
    Monster* enemy = AddMonster(Vertex(12));
    // Changed before any frame runs, so the shield never sees it as a Player monster. It stands
    // right on the shield, where a Player monster would set it off within a frame.
    enemy->Faction = GridFaction::Enemy;
    StepSeconds(1.0f, FRAME);
    EXPECT_FALSE(shield->IsMoving());
    EXPECT_FALSE(enemy->IsBeingPushedBack());
}

// ---- in the battle scene ----

class ShieldBarrierSceneTest : public testsupport::EngineTest {
protected:
    // The loaded scene brings its own board and manager, so this fixture registers the content and
    // builds neither.
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }
};

TEST_F(ShieldBarrierSceneTest, AShieldBeforeTheEscortedHeroHoldsTheWaveBackUntilItsLifeEnds) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    StepFrames(2);
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    // The frame limit turns a battle that never starts into a failed assertion instead of a hang.
    for (int frame = 0; frame < 60 * 30 && !manager->IsBattleStarted(); ++frame) StepFrames(1);
    ASSERT_TRUE(manager->IsBattleStarted());
    game::ADouController* hero = manager->ADou();
    ASSERT_NE(hero, nullptr);
    const auto& road = manager->roadPathWorldSpace;
    const int heroVertex = Monster::FindNearestPathIndex(road, hero->transform()->position());
    // The shield goes one vertex before the hero, so the hero can't stand on vertex 0.
    ASSERT_GT(heroVertex, 0);
    // Nothing defends the enemy half yet: its hero gets the hearts to outlast the wave.
    ASSERT_NE(manager->EnemyADou(), nullptr);
    manager->EnemyADou()->AddMaxHealth(1000);

    engine::GameObject* object = engine::Templates::Instantiate(game::BoardPropTemplates::ShieldBarrier);
    const engine::Ref<ShieldBarrier> shield(object->GetComponent<ShieldBarrier>());
    shield->Initialize(road, heroVertex - 1);
    const int hearts = hero->CurrentHealth();

    // The first wave starts 5 s after the battle; its monsters walk up to the shield.
    for (int frame = 0; frame < 60 * 40 && !shield->IsMoving(); ++frame) StepFrames(1);
    ASSERT_TRUE(shield->IsMoving());
    // Just short of the 15 s life, counted from the first contact, so the shield must still be
    // there. The extra second at the end takes it to 15.5 s.
    StepSeconds(14.5f);
    ASSERT_TRUE(shield);
    EXPECT_TRUE(shield->HasStoppedAtDestination());
    EXPECT_EQ(hero->CurrentHealth(), hearts) << "nothing got past the shield";
    const int stopVertex = Monster::FindNearestPathIndex(road, shield->transform()->position());
    EXPECT_EQ(stopVertex, shield->StopPathIndex());
    int held = 0;
    for (const auto& entry : manager->currentWaveMonsters) {
        const Monster* monster = entry.get();
        // The list can hold empty entries and monsters of the other side; neither says anything
        // about this road.
        if (monster == nullptr || monster->Faction != GridFaction::Player) continue;
        EXPECT_LE(Monster::FindNearestPathIndex(road, monster->transform()->position()), stopVertex);
        ++held;
    }
    // Without this the loop could pass on an empty wave, having compared no monster with the stop
    // vertex.
    EXPECT_GT(held, 0);
    StepSeconds(1.0f);
    EXPECT_FALSE(shield) << "its life is over";
}

}  // namespace

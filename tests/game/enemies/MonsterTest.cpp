/*
 * Drives single monsters by hand to check damage, death, stuns, speed and health, then checks the
 * static road functions against points worked out on paper. A death, whether by damage or by a
 * direct MonsterDead call, is announced once through EventCenter, may drop a fragment and may
 * leave a revival record in the spawner. Tests that look at records or drops therefore create the
 * spawner or the manager before anyone dies. The stun tests step the clock because timed stuns end
 * by it, while the road tests take plain lists of points and use no fixture.
 */
#include "game/enemies/Monster.h"

#include "game/enemies/MapBossController.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/WeaponFragmentPickup.h"
#include "game/match/GameManager.h"
#include "game/match/EventCenter.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <functional>
#include <vector>

using engine::Vector3;
using game::GridFaction;
using game::Monster;

namespace {

class MonsterTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // One listener hears every monster of a test, so deaths is a total and not a number per
        // monster.
        deathListener_ = engine::Delegate<void()>::Lambda([this] { ++deaths; });
        game::EventCenter::Instance()->AddEventListener(game::GameEvent::怪物死亡, deathListener_);
    }
    void TearDown() override {
        game::EventCenter::Instance()->RemoveEventListener(game::GameEvent::怪物死亡, deathListener_);
        EngineTest::TearDown();
    }

    // Sets current and maximum health alike, as no spawner does it here, and a source prefab,
    // which revival records copy. The side stays at its default, which later tests rely on being
    // the player's.
    static Monster* MakeMonster(float health = 10.0f, const std::string& name = "Monster_Player_1") {
        auto* go = engine::GameObject::Create(name);
        auto* monster = go->AddComponent<Monster>();
        monster->HP = health;
        monster->SetMaxHP(health);
        monster->SetSourcePrefab("Monsters/Test");
        return monster;
    }

    int deaths = 0;

private:
    engine::Delegate<void()> deathListener_;
};

TEST_F(MonsterTest, HitsLowerHealthToZeroAndNoFurther) {
    struct Row {
        const char* name;
        std::vector<float> hits;
        float health;
        bool dead;
    };
    // Each row starts with a fresh monster of 10 health. In the last row the first hit takes
    // exactly 10, which already counts as death, so the 5 after it is ignored.
    const Row rows[] = {
        {"one hit", {3.0f}, 7.0f, false},
        {"fractional hits", {2.5f, 0.25f}, 7.25f, false},
        {"zero and negative hits change nothing", {0.0f, -4.0f}, 10.0f, false},
        {"a killing hit stops at 0", {25.0f}, 0.0f, true},
        {"hits after death change nothing", {10.0f, 5.0f}, 0.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Monster* monster = MakeMonster();
        for (float hit : row.hits) monster->TakeDamage(hit);
        EXPECT_FLOAT_EQ(monster->HP, row.health);
        EXPECT_EQ(monster->IsDead(), row.dead);
    }
}

TEST_F(MonsterTest, IntegerAndFloatFormsShareOnePath) {
    Monster* monster = MakeMonster();
    monster->TakeDamage(2);
    monster->TakeDamage(1.5f);
    monster->TakeDamage(1, nullptr);
    monster->TakeDamage(0.5f, nullptr);
    // 10 - 2 - 1.5 - 1 - 0.5 = 5. The log line checked next belongs to the second hit, when 6.5
    // was left. A null source is accepted by both forms.
    EXPECT_FLOAT_EQ(monster->HP, 5.0f);
    EXPECT_TRUE(logs().Contains("Monster_Player_1 受到 1.5 点伤害，剩余生命：6.5"));
}

TEST_F(MonsterTest, DeathIsReportedOnceAndRecordedForRevival) {
    auto* spawner = engine::GameObject::Create("MonsterSpawner")->AddComponent<game::MonsterSpawner>();
    Monster* monster = MakeMonster(12.4f);
    // The Ref can still be asked whether the monster exists once it is destroyed, which a raw
    // pointer cannot.
    const engine::Ref<Monster> ref(monster);
    monster->TakeDamage(20.0f);
    // Both repeats, a direct death call and another hit, must add neither an event nor a record.
    monster->MonsterDead();
    monster->TakeDamage(5.0f);
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(spawner->DeadMonsters(GridFaction::Player).size(), 1u);
    EXPECT_EQ(spawner->DeadMonsters(GridFaction::Player).front().prefab, "Monsters/Test");
    // The record holds a whole number, so a maximum of 12.4 is stored as 12.
    EXPECT_EQ(spawner->DeadMonsters(GridFaction::Player).front().maxHealth, 12);
    // A dead monster stays usable until a frame passes, which is why the calls above may still go
    // through the raw pointer.
    StepFrames(1);
    EXPECT_FALSE(ref);
}

TEST_F(MonsterTest, BossesAndMonstersWithHealthLeftAreNotRecorded) {
    auto* spawner = engine::GameObject::Create("MonsterSpawner")->AddComponent<game::MonsterSpawner>();
    Monster* boss = MakeMonster(10.0f, "Boss");
    // This component is what marks a boss. Its health reaches 0 like that of a recorded monster,
    // yet no record is made.
    boss->gameObject()->AddComponent<game::MapBossController>();
    boss->Faction = GridFaction::Enemy;
    boss->TakeDamage(10.0f);
    EXPECT_TRUE(boss->IsDead());

    Monster* walker = MakeMonster();
    walker->MonsterDead(0.0f, false);   // as at the road's end, health left

    // Both deaths are announced all the same; only the revival record is withheld.
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(spawner->DeadMonsters(GridFaction::Player).empty());
    EXPECT_TRUE(spawner->DeadMonsters(GridFaction::Enemy).empty());
}

TEST_F(MonsterTest, EveryDeathRollsForAFragmentAtItsPlaceForItsSide) {
    game::HeroTemplates::Register();
    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    manager->weaponFragmentDropPrefab = game::HeroTemplates::FragmentPickup;
    // Each roll: the drop chance, the tier's draw, the index in the tier; every one drops.
    ScriptRandom({0.0, 0.0, 0.0, 0.0, 95.0, 2.0, 0.0, 50.0, 1.0});
    // The nine scripted values serve three deaths, three each: 0, 0, 0 here, then 0, 95, 2 for the
    // walker and 0, 50, 1 for the boss. A death that drew more or fewer would shift the values of
    // those after it.
    Monster* killed = MakeMonster();
    killed->transform()->SetPosition({1.0f, 2.0f, 0.0f});
    killed->TakeDamage(100);
    Monster* walker = MakeMonster();
    walker->Faction = GridFaction::Enemy;
    // Dies with health left. That rules out a revival record but not the roll for a fragment.
    walker->MonsterDead(0.0f, false);
    Monster* boss = MakeMonster(10.0f, "Boss");
    boss->gameObject()->AddComponent<game::MapBossController>();
    boss->TakeDamage(100);
    // The boss is already dead, so this hit must not roll again; a fourth pickup would fail the
    // size check below.
    boss->TakeDamage(100);
    const auto pickups = engine::FindObjectsOfType<game::WeaponFragmentPickup>();
    // The indexes below rely on the pickups being returned in the order in which they were
    // dropped.
    ASSERT_EQ(pickups.size(), 3u);
    EXPECT_FLOAT_EQ(pickups[0]->transform()->position().y, 2.0f);
    EXPECT_EQ(pickups[0]->OwnerFaction(), GridFaction::Player);
    EXPECT_EQ(pickups[0]->FragmentItemId(), "蛇骨鞭碎片");
    EXPECT_EQ(pickups[1]->OwnerFaction(), GridFaction::Enemy);
    EXPECT_EQ(pickups[1]->FragmentItemId(), "red_embroidered_ball_fragment");
    EXPECT_EQ(pickups[2]->FragmentItemId(), "qing_yun_sword_fragment");
    // The player's two are the first kill and the boss, whose side was left at its default.
    EXPECT_EQ(manager->WeaponFragmentDropCount(GridFaction::Player), 2);
    EXPECT_EQ(manager->WeaponFragmentDropCount(GridFaction::Enemy), 1);
}

TEST_F(MonsterTest, StunsNeitherStackNorLengthen) {
    Monster* monster = MakeMonster();
    EXPECT_TRUE(monster->AddStunLayer(1.0f));
    StepSeconds(0.5f);
    // Refused while a stun is running, and its 5 s are not added. The first stun still ends at 1.0
    // s, so it is over at 0.5 + 0.55 = 1.05 s.
    EXPECT_FALSE(monster->AddStunLayer(5.0f));
    EXPECT_EQ(monster->StunLayer(), 1);
    StepSeconds(0.55f);
    EXPECT_FALSE(monster->IsStunned());
}

TEST_F(MonsterTest, AnUntimedStunBlocksTimedOnesUntilRemoved) {
    Monster* monster = MakeMonster();
    // Without a duration no timer runs, so 3 s later the stun is still there and only a removal
    // ends it.
    EXPECT_TRUE(monster->AddStunLayer());
    EXPECT_FALSE(monster->AddStunLayer(1.0f));
    StepSeconds(3.0f);
    EXPECT_TRUE(monster->IsStunned());
    monster->RemoveStunLayer();
    EXPECT_FALSE(monster->IsStunned());
    EXPECT_TRUE(monster->AddStunLayer(1.0f));
}

TEST_F(MonsterTest, RemovingATimedStunEndsItAtOnceAndItsTimerFindsNothing) {
    Monster* monster = MakeMonster();
    ASSERT_TRUE(monster->AddStunLayer(1.0f));
    monster->RemoveStunLayer();
    EXPECT_FALSE(monster->IsStunned());
    // A new stun is not cut short by the old timer.
    ASSERT_TRUE(monster->AddStunLayer(2.0f));
    // The first stun's timer would have run out after 1.0 s, within this stretch. The later 0.6 s
    // brings the total to 2.1 s, past the new stun's own 2.0 s.
    StepSeconds(1.5f);
    EXPECT_TRUE(monster->IsStunned());
    StepSeconds(0.6f);
    EXPECT_FALSE(monster->IsStunned());
    // With no layer left, a removal only keeps the count at 0.
    monster->RemoveStunLayer();
    EXPECT_EQ(monster->StunLayer(), 0);
}

TEST_F(MonsterTest, CancelStunEndsEveryLayerAndADeadMonsterCannotBeStunned) {
    Monster* monster = MakeMonster();
    // No time is stepped in this test, so only the cancel can end this stun.
    ASSERT_TRUE(monster->AddStunLayer(10.0f));
    monster->CancelStun();
    EXPECT_FALSE(monster->IsStunned());
    monster->MonsterDead();
    EXPECT_FALSE(monster->AddStunLayer(1.0f));
}

// Makes one call per factor, so the lower limit applies to each step and not just to the final
// product.
void Scale(Monster& monster, const std::vector<float>& factors) {
    for (float factor : factors) monster.ScaleMoveSpeedMultiplier(factor);
}

TEST_F(MonsterTest, SpeedMultiplierTable) {
    struct Row {
        const char* name;
        std::function<void(Monster&)> change;
        float multiplier;
    };
    // The two ways of slowing end differently: scaling never leaves less than 0.01, while a
    // percentage cut may reach 0. That is why 0 scaled by 2 gives 0.01 and not 0.
    const Row rows[] = {
        {"two halvings", [](Monster& m) { Scale(m, {0.5f, 0.5f}); }, 0.25f},
        {"a huge slow floors at 0.01", [](Monster& m) { Scale(m, {0.001f}); }, 0.01f},
        {"a slow and its undo", [](Monster& m) { Scale(m, {0.6f, 1.0f / 0.6f}); }, 1.0f},
        {"a factor of 0 or less is ignored", [](Monster& m) { Scale(m, {0.0f, -2.0f}); }, 1.0f},
        {"a 30 % mud slow", [](Monster& m) { m.ReduceMoveSpeedPercent(30.0f); }, 0.7f},
        {"a 100 % mud slow reaches 0", [](Monster& m) { m.ReduceMoveSpeedPercent(100.0f); }, 0.0f},
        {"more than 100 % stays at 0", [](Monster& m) { m.ReduceMoveSpeedPercent(150.0f); }, 0.0f},
        {"a scale after a full slow floors at 0.01",
         [](Monster& m) {
             m.ReduceMoveSpeedPercent(100.0f);
             Scale(m, {2.0f});
         },
         0.01f},
        {"a dead monster keeps its speed",
         [](Monster& m) {
             m.MonsterDead();
             Scale(m, {0.5f});
         },
         1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Monster* monster = MakeMonster();
        row.change(*monster);
        EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), row.multiplier);
    }
}

TEST_F(MonsterTest, HealthChanges) {
    Monster* monster = MakeMonster();
    // Sets current and maximum health together and raises 0 to 1, so a living monster never gets
    // an empty maximum this way.
    monster->SetHealth(0);
    EXPECT_FLOAT_EQ(monster->HP, 1.0f);
    EXPECT_FLOAT_EQ(monster->MaxHP(), 1.0f);

    monster->SetHealth(10);
    // The share is taken from the maximum and added to both values: 30 % of 10 makes 13 and 13.
    monster->IncreaseHealthPercent(0.3f);
    EXPECT_FLOAT_EQ(monster->HP, 13.0f);
    EXPECT_FLOAT_EQ(monster->MaxHP(), 13.0f);

    monster->SetHealth(10);
    // For a wounded monster the share still comes from the maximum of 10, not from the current 7,
    // so health rises by 3 to 10 while the maximum becomes 13.
    monster->HP = 7.0f;
    monster->IncreaseHealthPercent(0.3f);
    EXPECT_FLOAT_EQ(monster->HP, 10.0f);
    EXPECT_FLOAT_EQ(monster->MaxHP(), 13.0f);

    monster->SetHealth(10);
    monster->HP = 3.0f;
    EXPECT_FLOAT_EQ(monster->AddHealth(5.5f), 5.5f);
    EXPECT_FLOAT_EQ(monster->HP, 8.5f);
    monster->HP = 8.0f;
    // Healing stops at the maximum and returns what was really added: from 8 only 2 of the 5 fit
    // below 10.
    EXPECT_EQ(monster->AddHealth(5), 2);
    EXPECT_FLOAT_EQ(monster->HP, 10.0f);
    EXPECT_FLOAT_EQ(monster->AddHealth(-1.0f), 0.0f);

    monster->MonsterDead();
    // A dead monster cannot be healed, so the amount added is 0.
    EXPECT_FLOAT_EQ(monster->AddHealth(5.0f), 0.0f);
}

// -- road geometry --

TEST(MonsterRoadGeometry, DistancesAndPositionsAlongARoad) {
    // An L: 4 units right, then 2 up, with a repeated vertex that counts as no segment.
    const std::vector<Vector3> road{{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 2, 0}};
    // The distance to a vertex is the sum of the segments before it: 4 for index 1, and 4 + 0 + 2
    // = 6 for index 3.
    EXPECT_FLOAT_EQ(Monster::GetPathDistance(road, 0), 0.0f);
    EXPECT_FLOAT_EQ(Monster::GetPathDistance(road, 1), 4.0f);
    EXPECT_FLOAT_EQ(Monster::GetPathDistance(road, 3), 6.0f);

    struct Row {
        float distance;
        Vector3 expected;
    };
    // A distance of 5 is the whole first leg plus 1 up the second. One of 9 exceeds the road's 6
    // units and stops at its end. The 4 falls on the repeated vertex, whose segment has no length
    // to divide by.
    const Row rows[] = {
        {0.0f, {0, 0, 0}}, {1.5f, {1.5f, 0, 0}}, {4.0f, {4, 0, 0}}, {5.0f, {4, 1, 0}}, {9.0f, {4, 2, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.distance);
        const Vector3 p = Monster::GetPositionAtPathDistance(road, row.distance);
        EXPECT_NEAR(p.x, row.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, row.expected.y, 1e-5f);
    }
}

TEST(MonsterRoadGeometry, NearestVertexPicksTheFirstOnATie) {
    const std::vector<Vector3> road{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
    // At x = 1 vertices 0 and 1 are equally far, so a later vertex must be strictly nearer to win,
    // as vertex 1 is at 1.1. An empty road has no vertex and gives -1.
    EXPECT_EQ(Monster::FindNearestPathIndex(road, {1, 0, 0}), 0);
    EXPECT_EQ(Monster::FindNearestPathIndex(road, {1.1f, 0, 0}), 1);
    EXPECT_EQ(Monster::FindNearestPathIndex(road, {9, 9, 0}), 2);
    EXPECT_EQ(Monster::FindNearestPathIndex({}, {0, 0, 0}), -1);
}

TEST(MonsterRoadGeometry, KnockBackTargetsAndReversePaths) {
    const std::vector<Vector3> straight{{0, 0, 0}, {4, 0, 0}};
    // From the middle of a 4-unit segment, 1.5 back is straight back.
    const Vector3 target = Monster::GetPositionBehindPathByDistance(straight, {2, 0, 0}, 1.5f);
    EXPECT_NEAR(target.x, 0.5f, 1e-5f);
    // The reverse path begins at the present position and ends at the target. No vertex lies
    // between 2 and 0.5, so it has just these two points.
    const auto reverse = Monster::GetReversePathPoints(straight, {2, 0, 0}, 1.5f, target);
    ASSERT_EQ(reverse.size(), 2u);
    EXPECT_NEAR(reverse[1].x, 0.5f, 1e-5f);
    // Past the progress, and at the road start, the target is the first vertex.
    EXPECT_NEAR(Monster::GetPositionBehindPathByDistance(straight, {1, 0, 0}, 3.0f).x, 0.0f, 1e-6f);
    EXPECT_NEAR(Monster::GetPositionBehindPathByDistance(straight, {0, 0, 0}, 1.0f).x, 0.0f, 1e-6f);

    // Across a corner the reverse path goes through the corner vertex.
    const std::vector<Vector3> corner{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    // From (2, 1) the first unit of the 1.5 leads down to the corner at (2, 0), and the remaining
    // 0.5 leads left to (1.5, 0).
    const Vector3 cornerTarget = Monster::GetPositionBehindPathByDistance(corner, {2, 1, 0}, 1.5f);
    EXPECT_NEAR(cornerTarget.x, 1.5f, 1e-5f);
    EXPECT_NEAR(cornerTarget.y, 0.0f, 1e-5f);
    const auto around = Monster::GetReversePathPoints(corner, {2, 1, 0}, 1.5f, cornerTarget);
    ASSERT_EQ(around.size(), 3u);
    EXPECT_NEAR(around[0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(around[1].x, 2.0f, 1e-5f);
    EXPECT_NEAR(around[1].y, 0.0f, 1e-5f);
    EXPECT_NEAR(around[2].x, 1.5f, 1e-5f);
}

TEST(MonsterRoadGeometry, PushBackTargetsCountCellsFromTheNearestVertex) {
    std::vector<Vector3> road;
    // Vertices stand one unit apart, so the expected x is the start index minus the cells, but not
    // below 0: 5 - 2.5 = 2.5, while 1 - 3 stops at 0.
    for (int i = 0; i < 8; ++i) road.push_back({static_cast<float>(i), 0, 0});
    struct Row {
        const char* name;
        int startIndex;
        float cells;
        float expectedX;
    };
    const Row rows[] = {
        {"2.5 cells from vertex 5 lands between 3 and 2", 5, 2.5f, 2.5f},
        {"one cell is the previous vertex", 5, 1.0f, 4.0f},
        {"half a cell", 5, 0.5f, 4.5f},
        {"3 cells from vertex 1 end at the start", 1, 3.0f, 0.0f},
        {"any count from vertex 0 is the start", 0, 3.0f, 0.0f},
        {"exactly back to the start", 3, 3.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(Monster::GetPositionBehindPath(road, row.startIndex, row.cells).x, row.expectedX, 1e-5f);
    }
}

}  // namespace

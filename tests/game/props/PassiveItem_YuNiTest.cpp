/*
 * Checks the prop that lays mud on point 1 of its owner's road, and the mud zone itself, which
 * slows that side's monsters. A copy made before the road exists listens for RoadPathReady and
 * lays its mud then; one made later lays it during OnInit. Teardown takes the mud away, or the
 * listener if the road has not come yet. The zone tests stand monsters on the mud and read their
 * speed multiplier, which must drop once per monster and stay down.
 */
#include "game/props/PassiveItem_YuNi.h"

#include "game/props/MudZone.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include "engine/core/SceneManager.h"

using engine::LogLevel;
using game::GridFaction;

namespace {

class PassiveItem_YuNiTest : public proptest::PassivePropTest {};

// The player's copy is made before the roads exist, so its mud comes with the road-ready event.
TEST_F(PassiveItem_YuNiTest, ThePlayersMudIsLaidOnRoadPointOneWhenTheRoadComes) {
    // The ids must be in place before the scene loads, because the manager makes the player's
    // copies during loading.
    game::PlayerGameInDataSO::Instance()->passiveItemIds = {"淤泥"};
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    manager = game::GameManager::Instance();
    auto* prop = dynamic_cast<game::PassiveItem_YuNi*>(manager->PassiveItems().at(0).get());
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->MudInstance(), nullptr);
    EXPECT_TRUE(prop->IsWaitingForPath());
    // The road becomes ready within these frames, which fires the event the copy is waiting for.
    StepFrames(3);
    ASSERT_NE(prop->MudInstance(), nullptr);
    EXPECT_FALSE(prop->IsWaitingForPath());
    const engine::GameObject* mud = prop->MudInstance();
    EXPECT_EQ(mud->name(), "淤泥_Player");
    EXPECT_NEAR(engine::Vector3::Distance(mud->transform()->position(), manager->roadPathWorldSpace.at(1)), 0.0f, 1e-4f);
    const auto* zone = mud->GetComponent<game::MudZone>();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->targetFaction, GridFaction::Player);
    EXPECT_FLOAT_EQ(zone->slowPercent, 10.0f);
    EXPECT_EQ(engine::FindObjectsOfType<game::MudZone>().size(), 1u) << "laid once";

    // The ids are still set, so the reload makes a new copy that may lay mud of its own. The Ref
    // follows the old mud object alone and is not misled by a new one with the same name.
    const engine::Ref<engine::GameObject> mudRef(prop->MudInstance());
    manager->LoadPlayerItems();
    StepFrames(1);
    EXPECT_FALSE(mudRef) << "the mud goes with its copy";
}

// A copy torn down while it still waits for the road stops listening: the road lays nothing.
TEST_F(PassiveItem_YuNiTest, ACopyGoneBeforeTheRoadLaysNoMudWhenItComes) {
    game::PlayerGameInDataSO::Instance()->passiveItemIds = {"淤泥"};
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    manager = game::GameManager::Instance();
    auto* prop = dynamic_cast<game::PassiveItem_YuNi*>(manager->PassiveItems().at(0).get());
    ASSERT_NE(prop, nullptr);
    ASSERT_TRUE(prop->IsWaitingForPath());
    // Counted while the copy still listens, so one fewer after the reload means that its listener
    // is gone and the others are untouched.
    const size_t listeners = manager->RoadPathReady.Count();
    game::PlayerGameInDataSO::Instance()->passiveItemIds.clear();
    manager->LoadPlayerItems();
    EXPECT_EQ(manager->RoadPathReady.Count(), listeners - 1);
    // The player's hero serves as the sign that the roads are there. The two frames after it give
    // late mud a chance to appear, so that its absence means something.
    for (int i = 0; i < 5 && manager->ADou() == nullptr; ++i) StepFrames(1);
    ASSERT_NE(manager->ADou(), nullptr) << "the roads came";
    StepFrames(2);
    EXPECT_TRUE(engine::FindObjectsOfType<game::MudZone>(true).empty());
    EXPECT_EQ(engine::GameObject::Find("淤泥_Player"), nullptr);
}

// An Enemy copy made once the roads exist lays its mud at once; the percent is clamped.
TEST_F(PassiveItem_YuNiTest, AnAICopyLaysItsMudAtOnceOnTheEnemysRoad) {
    LoadBattleScene();
    // CopyOf leaves OnInit to the test, so the percent can be changed before the mud is laid with
    // it: 140 ends up as 100 in the zone.
    auto prop = CopyOf<game::PassiveItem_YuNi>("淤泥");
    prop->slowPercent = 140.0f;
    Keep(prop);
    prop->OnInit(GridFaction::Enemy);
    ASSERT_NE(prop->MudInstance(), nullptr);
    EXPECT_EQ(prop->MudInstance()->name(), "淤泥_Enemy");
    EXPECT_NEAR(engine::Vector3::Distance(prop->MudInstance()->transform()->position(), manager->enemyRoadPathWorldSpace.at(1)),
                0.0f, 1e-4f);
    const auto* zone = prop->MudInstance()->GetComponent<game::MudZone>();
    EXPECT_EQ(zone->targetFaction, GridFaction::Enemy);
    EXPECT_FLOAT_EQ(zone->slowPercent, 100.0f);
}

TEST_F(PassiveItem_YuNiTest, WithoutATemplateThereIsNoMud) {
    LoadBattleScene();
    auto prop = CopyOf<game::PassiveItem_YuNi>("淤泥");
    prop->mudTemplate.clear();
    Keep(prop);
    // The road already exists here, so the missing template is what keeps the mud away.
    prop->OnInit(GridFaction::Player);
    EXPECT_EQ(prop->MudInstance(), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[淤泥] 没有配置淤泥物体预制体。"));
}

// Sets up a battle whose roads are ready, so the player's copy has its mud laid as soon as it is
// made and the tests can reach the zone through it. The scene must be loaded first, since both the
// mud and the spot come from the manager's road.
class MudZoneTest : public proptest::PassivePropTest {
protected:
    void SetUp() override {
        PassivePropTest::SetUp();
        LoadBattleScene();
        StopWaves();
        prop = Copy<game::PassiveItem_YuNi>("淤泥", GridFaction::Player, false);
        spot = manager->roadPathWorldSpace.at(1);
    }
    // A place 30 units off the mud, used to take a monster out of the zone.
    engine::Vector3 Away() const { return spot + engine::Vector3(0.0f, 30.0f, 0.0f); }
    std::shared_ptr<game::PassiveItem_YuNi> prop;
    // Point 1 of the player's road, where the mud lies.
    engine::Vector3 spot;
};

// Staying, leaving and coming back slow a monster once, and the slow stays after it left.
TEST_F(MudZoneTest, EachMonsterIsSlowedOnceAndForGood) {
    game::Monster* monster = StandingMonster(spot, GridFaction::Player);
    StepFrames(2);
    // The shipped 10 percent gives 1 - 0.1 = 0.9. A second slowing would push the value lower, so
    // the same 0.9 further down shows that it happened once.
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.9f);
    StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.9f) << "staying slows once";
    monster->transform()->SetPosition(Away());
    StepSeconds(5.0f);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.9f) << "nothing is restored";
    // The monster enters the mud again. The zone must still remember it from the first time,
    // although it was away for 5 seconds.
    monster->transform()->SetPosition(spot);
    StepFrames(2);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.9f) << "a second passage changes nothing";

    game::Monster* second = StandingMonster(spot, GridFaction::Player);
    game::Monster* enemy = StandingMonster(spot, GridFaction::Enemy);
    StepFrames(2);
    EXPECT_FLOAT_EQ(second->MoveSpeedMultiplier(), 0.9f);
    EXPECT_FLOAT_EQ(enemy->MoveSpeedMultiplier(), 1.0f) << "only its own side's monsters";
    const auto* zone = prop->MudInstance()->GetComponent<game::MudZone>();
    // The two player monsters are in the set; the enemy one was not slowed and is not recorded.
    EXPECT_EQ(zone->AffectedMonsters().size(), 2u);
}

// A monster that died leaves the set; the set never holds a stale entry that could match a new one.
TEST_F(MudZoneTest, GoneMonstersLeaveTheSetAndNewOnesAreSlowed) {
    game::Monster* first = StandingMonster(spot, GridFaction::Player);
    StepFrames(2);
    // The object goes at the end of the frame, hence the step before the next monster is made.
    // That one may get the same address in memory, so a set of bare pointers could take it for a
    // monster already slowed.
    engine::Object::Destroy(first->gameObject());
    StepFrames(1);
    game::Monster* next = StandingMonster(spot, GridFaction::Player);
    StepFrames(2);
    EXPECT_FLOAT_EQ(next->MoveSpeedMultiplier(), 0.9f);
    const auto* zone = prop->MudInstance()->GetComponent<game::MudZone>();
    ASSERT_EQ(zone->AffectedMonsters().size(), 1u);
    // The remaining entry is the new monster, so the dead one was dropped and not merely skipped.
    EXPECT_EQ(zone->AffectedMonsters().front().get(), next);
}

TEST_F(MudZoneTest, InitSetsTheSideAndClampsThePercent) {
    struct Row {
        GridFaction side;
        float percent;
        float expected;
    };
    // The percent is held between 0 and 100: -5 becomes 0, 250 becomes 100, and 35 stays as it is.
    const Row rows[] = {{GridFaction::Enemy, -5.0f, 0.0f}, {GridFaction::Player, 250.0f, 100.0f}, {GridFaction::Enemy, 35.0f, 35.0f}};
    // One zone is used for the whole table, so each Init must replace the side and percent set by
    // the row before.
    auto* zone = prop->MudInstance()->GetComponent<game::MudZone>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percent);
        zone->Init(row.side, row.percent);
        EXPECT_EQ(zone->targetFaction, row.side);
        EXPECT_FLOAT_EQ(zone->slowPercent, row.expected);
    }
}

}  // namespace

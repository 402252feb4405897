/*
 * Pours ink from a prop onto the owner's road and checks the slowing zone it leaves, for the
 * player's drop and for the AI's use. A plain test first covers the progress measure along a road,
 * a fraction from 0 to 1. The scene tests then follow a drop through its stages: the target is
 * validated, the cooldown starts, the pouring plays, and the zone appears when it ends. Both
 * stages are found by object name, so leftovers from an earlier drop must have expired before the
 * next one is checked.
 */
#include "game/props/ActiveItem_YanTai.h"

#include "game/enemies/Monster.h"
#include "game/match/ADouController.h"
#include "game/match/GirdRoadPath.h"
#include "game/props/SlowZone.h"
#include "tests/game/props/PropTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::GridCellType;
using game::GridFaction;

namespace {

TEST(ActiveItem_YanTaiRoadProgress, MeasuresAlongTheNearestSegment) {
    using game::ActiveItem_YanTai;
    const std::vector<Vector3> road{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    struct Row {
        const char* name;
        std::vector<Vector3> road;
        Vector3 point;
        float expected;
    };
    // The road is 4 long, two segments of 2. The point (1, 0.4) projects to 1 on the first
    // segment, giving 1/4 = 0.25; (2.3, 1) projects to 1 on the second, giving (2 + 1)/4 = 0.75.
    // Points beyond either end are clamped to 0 or 1. Repeated points form segments of zero length
    // that add nothing, so (1, 0, 0) on the road from 0 to 4 is again 0.25. A road with no length
    // yields 0.
    const Row rows[] = {
        {"start", road, {0, 0, 0}, 0.0f},
        {"middle of the first segment", road, {1, 0.4f, 0}, 0.25f},
        {"on the corner, the earlier segment wins", road, {2, 0, 0}, 0.5f},
        {"middle of the second segment", road, {2.3f, 1, 0}, 0.75f},
        {"past the end", road, {2, 5, 0}, 1.0f},
        {"before the start", road, {-3, 0, 0}, 0.0f},
        {"repeated points", {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}}, {1, 0, 0}, 0.25f},
        {"repeated points at the start", {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}}, {0, 0, 0}, 0.0f},
        {"no length", {{1, 1, 0}, {1, 1, 0}}, {5, 5, 0}, 0.0f},
        {"one point", {{1, 1, 0}}, {5, 5, 0}, 0.0f},
        {"empty", {}, {5, 5, 0}, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const float progress = ActiveItem_YanTai::RoadProgress(row.road, row.point);
        // Dividing by a zero segment length or a zero road length would give NaN or infinity,
        // which this line reports on its own.
        EXPECT_TRUE(std::isfinite(progress));
        EXPECT_NEAR(progress, row.expected, 1e-5f);
    }
}

class ActiveItem_YanTaiTest : public proptest::PropSceneTest {
protected:
    void SetUp() override {
        PropSceneTest::SetUp();
        LoadBattleScene({"砚台"});
        prop = PlayerProp<game::ActiveItem_YanTai>();
        ASSERT_NE(prop, nullptr);
        // Keeps wave monsters out, so the AI test starts with an empty road and counts just the
        // monsters it spawns.
        StopWaves();
    }
    game::GridCell* RoadCell(size_t index) const {
        // Index 0 is the start of the road. The at() calls throw on an index past the end instead
        // of reading beyond the path.
        const auto& road = engine::FindObjectOfType<game::GirdRoadPath>()->CellPath();
        return board->GetCellView(road.at(index).x, road.at(index).y);
    }
    static engine::GameObject* Ink() { return engine::GameObject::Find("砚台_泼墨动画"); }
    static engine::GameObject* ZoneObject() { return engine::GameObject::Find("砚台_墨水减速区域"); }
    game::ActiveItem_YanTai* prop = nullptr;
};

// The zone lies where the pointer was, not on the cell's centre, once the pouring has played.
TEST_F(ActiveItem_YanTaiTest, InkDroppedOnTheRoadLeavesAZoneAtThePointer) {
    // The offset is far larger than the 0.01 tolerance below, so a zone snapped to the cell's
    // centre would fail.
    const Vector3 point = CellCentre(RoadCell(3)) + Vector3(0.3f, -0.2f, 0.0f);
    Vector3 guide;
    ASSERT_TRUE(prop->TryGetDragGuideTarget(Screen(point), guide));
    EXPECT_NEAR(guide.x, point.x, 0.01f);
    EXPECT_NEAR(guide.y, point.y, 0.01f);
    EXPECT_EQ(guide.z, 0.0f);
    EXPECT_EQ(prop->DragVisualTemplate(), "UI/Props/YanTaiBrush");
    prop->TriggerDragEnd(Screen(point));
    EXPECT_TRUE(prop->IsCoolingDown());
    EXPECT_NE(Ink(), nullptr);
    EXPECT_EQ(ZoneObject(), nullptr) << "the zone follows the pouring";
    // Long enough for the pouring to finish, after which its object is gone and the zone has taken
    // over.
    StepSeconds(0.6f);
    EXPECT_EQ(Ink(), nullptr);
    engine::GameObject* zoneObject = ZoneObject();
    ASSERT_NE(zoneObject, nullptr);
    EXPECT_NEAR(zoneObject->transform()->position().x, point.x, 0.01f);
    EXPECT_NEAR(zoneObject->transform()->position().y, point.y, 0.01f);
    auto* zone = zoneObject->GetComponent<game::SlowZone>();
    EXPECT_EQ(zone->OwnerFaction(), GridFaction::Player);
    EXPECT_EQ(zone->SlowPercent(), 10.0f);
    EXPECT_EQ(zone->ZoneDuration(), 5.0f);
    EXPECT_EQ(zone->SlowDuration(), 3.0f);
    const auto* puddle = zoneObject->GetComponentInChildren<engine::SkeletonAnimation>(true);
    ASSERT_NE(puddle->animationState()->GetCurrent(0), nullptr);
    // The puddle must loop, because the zone stays for 5 seconds and a single run could end before
    // that.
    EXPECT_EQ(puddle->animationState()->GetCurrent(0)->animationName(), "animation2");
    EXPECT_TRUE(puddle->animationState()->GetCurrent(0)->loop());
    EXPECT_EQ(UnexpectedWarnings(), 0) << logs().Dump();
}

TEST_F(ActiveItem_YanTaiTest, InkOffTheOwnRoadOrOnTheHerosCellDoesNothing) {
    // The heroes must have reached their ends first, so that the player's hero stands on a road
    // cell that would otherwise accept ink.
    WalkHeroesToTheirEnds();
    const game::GridCell* heroCell = manager->ADou()->CurrentGridCell();
    ASSERT_NE(heroCell, nullptr);
    const game::GridCell* enemyRoad = FirstCell(GridCellType::Road, GridFaction::Enemy);
    const game::GridCell* grass = FirstCell(GridCellType::Grass, GridFaction::Player);
    // The three cells are refused for different reasons: the hero stands on the first, the second
    // is the other side's road, and the third is no road at all.
    for (const game::GridCell* cell : {heroCell, enemyRoad, grass}) {
        SCOPED_TRACE(std::to_string(cell->x()) + "," + std::to_string(cell->y()));
        Vector3 guide;
        EXPECT_FALSE(prop->TryGetDragGuideTarget(Screen(CellCentre(cell)), guide));
        prop->TriggerDragEnd(Screen(CellCentre(cell)));
        EXPECT_FALSE(prop->IsCoolingDown());
        EXPECT_EQ(Ink(), nullptr);
    }
    const auto preview = prop->GetDragPreviewPositions();
    // The preview covers the whole path except the hero's cell, hence the size minus one. Its
    // pairs hold y first and then x, the reverse of the order GetCellView takes, so the expected
    // pairs are built as (y, x).
    EXPECT_EQ(preview.size(), engine::FindObjectOfType<game::GirdRoadPath>()->CellPath().size() - 1);
    EXPECT_EQ(std::count(preview.begin(), preview.end(), std::pair<int, int>{heroCell->y(), heroCell->x()}), 0);
    EXPECT_EQ(preview.front(), (std::pair<int, int>{RoadCell(0)->y(), RoadCell(0)->x()}));
}

TEST_F(ActiveItem_YanTaiTest, MissingPartsAreWarnedAndOnlyAMissingZoneStopsTheProp) {
    const Vector3 point = CellCentre(RoadCell(2));
    // Without a zone the prop would have no effect, so the drop is refused before the cooldown
    // starts or any pouring appears.
    prop->slowZoneTemplate.clear();
    prop->TriggerDragEnd(Screen(point));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[砚台] 没有配置减速区域预制体。"));
    EXPECT_FALSE(prop->IsCoolingDown());
    EXPECT_EQ(Ink(), nullptr);

    prop->slowZoneTemplate = "Effects/Props/YanTaiSlowZone";
    // Two parts are broken at once, and neither stops the prop: with no pouring to wait for, the
    // zone is made during the drop, and an unknown puddle animation costs no more than a warning.
    prop->inkSpawnEffectTemplate.clear();
    prop->inkZoneAnimationName = "nope";
    prop->TriggerDragEnd(Screen(point));
    EXPECT_TRUE(prop->IsCoolingDown());
    EXPECT_NE(ZoneObject(), nullptr) << "without a pouring the zone comes at once";
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[砚台] 墨水减速预制体中找不到动画：nope"));

    prop->ResetCooldown();
    prop->inkSpawnEffectTemplate = "Effects/Props/YanTai";
    prop->inkSpawnAnimationName = "nope";
    // The zone from the previous drop lasts 5 seconds. It must be gone first, or the lookup by
    // name would find it and the check after the next drop would prove nothing.
    StepSeconds(5.1f);
    ASSERT_EQ(ZoneObject(), nullptr);
    prop->TriggerDragEnd(Screen(point));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[砚台] 泼墨预制体中找不到动画：nope"));
    EXPECT_NE(ZoneObject(), nullptr);
    // The pouring object was created before its animation proved to be missing, so it is looked
    // for after a frame, when its removal has taken effect.
    StepFrames(1);
    EXPECT_EQ(Ink(), nullptr);
}

// The AI pours where the monster furthest along its road stands; on equal progress the earlier.
TEST_F(ActiveItem_YanTaiTest, TheAIPoursInkAtTheMonsterFurthestAlongItsRoad) {
    auto enemy = EnemyCopy<game::ActiveItem_YanTai>("砚台");
    EXPECT_FALSE(enemy->CanAIUse()) << "no monster on its road";
    const auto& road = manager->enemyRoadPathWorldSpace;
    // The monsters below stand at index 5, which needs at least six points.
    ASSERT_GE(road.size(), 6u);
    const auto spawn = [](const Vector3& at, GridFaction side) {
        auto* monster = engine::Templates::Instantiate("Monsters/XiaoBing", at, engine::Quaternion::identity())
                            ->GetComponent<game::Monster>();
        monster->Faction = side;
        monster->SetUseCustomMovement(true);
        return monster;
    };
    // The expected target is road[5], ahead of road[2]. The last monster stands at the very end of
    // its road, the furthest possible, but belongs to the player's side, so it must not draw the
    // ink.
    spawn(road[2], GridFaction::Enemy);
    spawn(road[5], GridFaction::Enemy);
    spawn(road[5], GridFaction::Enemy);
    spawn(manager->roadPathWorldSpace.back(), GridFaction::Player);
    EXPECT_TRUE(enemy->AIUse());
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{"敌方使用：砚台"}));
    StepSeconds(0.6f);
    engine::GameObject* zoneObject = ZoneObject();
    ASSERT_NE(zoneObject, nullptr);
    EXPECT_NEAR(zoneObject->transform()->position().x, road[5].x, 0.01f);
    EXPECT_NEAR(zoneObject->transform()->position().y, road[5].y, 0.01f);
    EXPECT_EQ(zoneObject->GetComponent<game::SlowZone>()->OwnerFaction(), GridFaction::Enemy);

    // With the cooldown cleared and the monsters still present, the missing template is what makes
    // the AI decline.
    enemy->ResetCooldown();
    enemy->slowZoneTemplate.clear();
    EXPECT_FALSE(enemy->CanAIUse()) << "no zone template";
}

}  // namespace

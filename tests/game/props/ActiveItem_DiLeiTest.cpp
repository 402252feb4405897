/*
 * Checks where a mine may be laid: on a road cell of the prop's own side, except the one its hero
 * stands on. SetUp first walks the heroes to the ends of their roads, so the excluded cell stays
 * put during a test. For the player, the drag guide, the drop and the preview must agree on the
 * cells; for the AI, AIUse picks the cell itself. Mines are counted across the scene, whichever
 * side owns them.
 */
#include "game/props/ActiveItem_DiLei.h"

#include "game/match/ADouController.h"
#include "game/match/GirdRoadPath.h"
#include "game/match/LandMine.h"
#include "game/props/PropEffects.h"
#include "tests/game/props/PropTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;

namespace {

class ActiveItem_DiLeiTest : public proptest::PropSceneTest {
protected:
    void SetUp() override {
        PropSceneTest::SetUp();
        LoadBattleScene({"地雷"});
        prop = PlayerProp<game::ActiveItem_DiLei>();
        ASSERT_NE(prop, nullptr);
        WalkHeroesToTheirEnds();
    }
    game::GridCell* RoadCell(size_t index) const {
        // The index follows the road, not the board; at() throws if the path is shorter than a
        // test expects.
        const auto& road = engine::FindObjectOfType<game::GirdRoadPath>()->CellPath();
        return board->GetCellView(road.at(index).x, road.at(index).y);
    }
    static std::vector<game::LandMine*> Mines() { return engine::FindObjectsOfType<game::LandMine>(); }
    game::ActiveItem_DiLei* prop = nullptr;
};

TEST_F(ActiveItem_DiLeiTest, AMineGoesOnAnOwnRoadCellAboveItAndTwoMayShareOne) {
    game::GridCell* cell = RoadCell(2);
    engine::Vector3 guide;
    // The 0.3 offset on both axes stays inside the cell, so the guide must snap to the centre and
    // not follow the pointer.
    ASSERT_TRUE(prop->TryGetDragGuideTarget(Screen(CellCentre(cell) + engine::Vector3(0.3f, 0.3f, 0.0f)), guide));
    EXPECT_EQ(guide, CellCentre(cell)) << "the guide ends on the cell's centre";
    prop->TriggerDragEnd(Screen(CellCentre(cell)));
    ASSERT_EQ(Mines().size(), 1u);
    game::LandMine* mine = Mines()[0];
    EXPECT_EQ(mine->transform()->position(), CellCentre(cell));
    EXPECT_EQ(mine->OwnerFaction(), GridFaction::Player);
    std::string cellLayer, mineLayer;
    int cellOrder = 0, mineOrder = 0;
    ASSERT_TRUE(game::PropEffects::TryGetDrawOrder(*cell->gameObject(), cellLayer, cellOrder));
    ASSERT_TRUE(game::PropEffects::TryGetDrawOrder(*mine->gameObject(), mineLayer, mineOrder));
    // The mine is drawn one step above its cell: a cell at order 4 would carry its mine at 5.
    EXPECT_EQ(mineOrder, cellOrder + 1);
    EXPECT_EQ(mineLayer, cellLayer);
    EXPECT_TRUE(prop->IsCoolingDown());
    prop->TriggerDragEnd(Screen(CellCentre(cell)));
    EXPECT_EQ(Mines().size(), 1u) << "cooling down";
    // Clears the cooldown begun by the first drop, so the third one tests only whether an occupied
    // cell accepts another mine.
    prop->ResetCooldown();
    prop->TriggerDragEnd(Screen(CellCentre(cell)));
    EXPECT_EQ(Mines().size(), 2u);
}

TEST_F(ActiveItem_DiLeiTest, NoMineOnTheHerosCellOnGrassOrOnTheOtherRoad) {
    const game::GridCell* heroCell = manager->ADou()->CurrentGridCell();
    ASSERT_NE(heroCell, nullptr);
    const std::vector<const game::GridCell*> refused{heroCell, FirstCell(GridCellType::Grass, GridFaction::Player),
                                                      FirstCell(GridCellType::Road, GridFaction::Enemy),
                                                      FirstCell(GridCellType::Buildable, GridFaction::Player)};
    for (const game::GridCell* cell : refused) {
        SCOPED_TRACE(std::to_string(cell->x()) + "," + std::to_string(cell->y()));
        engine::Vector3 guide;
        EXPECT_FALSE(prop->TryGetDragGuideTarget(Screen(CellCentre(cell)), guide));
        prop->TriggerDragEnd(Screen(CellCentre(cell)));
        EXPECT_TRUE(Mines().empty());
        // A cooldown begun here would make the later cells in the list fail for the wrong reason.
        EXPECT_FALSE(prop->IsCoolingDown());
    }
    const auto preview = prop->GetDragPreviewPositions();
    // Preview pairs hold y first, then x. The hero's cell is the only one left out, so a road of
    // 12 cells would preview 11.
    EXPECT_EQ(std::count(preview.begin(), preview.end(), std::pair<int, int>{heroCell->y(), heroCell->x()}), 0);
    EXPECT_EQ(preview.size(), engine::FindObjectOfType<game::GirdRoadPath>()->CellPath().size() - 1);

    // The target below is an own road cell away from the hero, so the missing template alone stops
    // the drop, with a warning and no cooldown.
    prop->landMineTemplate.clear();
    prop->TriggerDragEnd(Screen(CellCentre(RoadCell(1))));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[地雷] 没有配置地雷预制体。"));
    EXPECT_TRUE(Mines().empty());
    EXPECT_FALSE(prop->IsCoolingDown());
}

TEST_F(ActiveItem_DiLeiTest, TheAILaysItsMineOnARandomCellOfItsRoadButNeverOnItsHerosCell) {
    auto enemy = EnemyCopy<game::ActiveItem_DiLei>("地雷");
    ScriptRandom({0.0});
    EXPECT_TRUE(enemy->AIUse());
    ASSERT_EQ(Mines().size(), 1u);
    EXPECT_EQ(Mines()[0]->OwnerFaction(), GridFaction::Enemy);
    const game::GridCell* cell = board->GetCellAtWorldPosition(Mines()[0]->transform()->position());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CellData(), game::GridCellData(GridCellType::Road, GridFaction::Enemy));
    EXPECT_NE(cell, manager->EnemyADou()->CurrentGridCell());
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{"敌方使用：地雷"}));

    // Only the hero's own cell is left of the AI's road.
    const game::GridCell* heroCell = manager->EnemyADou()->CurrentGridCell();
    for (game::GridCell* road : Cells(GridCellType::Road, GridFaction::Enemy)) {
        if (road != heroCell) road->SetCellData(game::GridCellData(GridCellType::Grass, GridFaction::Enemy));
    }
    // Rules out a cooldown from the first mine as the reason for the refusal below.
    enemy->ResetCooldown();
    EXPECT_FALSE(enemy->CanAIUse());
    EXPECT_EQ(Mines().size(), 1u);
}

}  // namespace

#include "game/props/PassiveItem_Farmer.h"

#include "game/match/Farmer.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include <algorithm>
#include <vector>

using game::GridFaction;

namespace {

class PassiveItem_FarmerTest : public proptest::PassivePropTest {
protected:
    void SetUp() override {
        PassivePropTest::SetUp();
        LoadBattleScene();
        StopWaves();
    }
};

// The player's farmers fill the grass from the top row down, each row from its first column; the
// AI's from row 0 up, each row from its last column.
TEST_F(PassiveItem_FarmerTest, FarmersFillTheFreeGrassInTheSidesOrder) {
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        SCOPED_TRACE(game::GridFactionName(side));
        const auto free = FreeGrass(side);   // rows up, columns right
        ASSERT_GE(free.size(), 3u);
        // The expected order, written out per side over the cells that are free now.
        const int width = board->GetGridMapData()->Width();
        const int height = board->GetGridMapData()->Height();
        const auto isFree = [&free](const game::GridCell* cell) { return std::count(free.begin(), free.end(), cell) > 0; };
        std::vector<game::GridCell*> expected;
        for (int i = 0; i < height; ++i) {
            const int row = side == GridFaction::Player ? height - 1 - i : i;
            for (int j = 0; j < width; ++j) {
                const int column = side == GridFaction::Player ? j : width - 1 - j;
                game::GridCell* cell = board->GetCellView(column, row);
                if (isFree(cell)) expected.push_back(cell);
            }
        }
        auto prop = Copy<game::PassiveItem_Farmer>("农民", side, false);
        prop->cooldownDuration = 0.0f;
        for (int i = 0; i < 3; ++i) {
            prop->TriggerPassiveUpdate();
            const auto* farmer = dynamic_cast<const game::Farmer*>(expected[static_cast<size_t>(i)]->CurrentItem());
            ASSERT_NE(farmer, nullptr) << "spawn " << i;
            EXPECT_EQ(farmer->Faction, side);
            EXPECT_TRUE(farmer->gameObject()->activeInHierarchy());
        }
        EXPECT_EQ(OnBoard<game::Farmer>(side).size(), 3u);
    }
}

TEST_F(PassiveItem_FarmerTest, WithoutATemplateTheFarmerPropWarnsAndKeepsTrying) {
    auto prop = Copy<game::PassiveItem_Farmer>("农民", GridFaction::Player);
    prop->farmerTemplate.clear();
    StepTicking(25.2f, 0.2f);
    EXPECT_EQ(logs().CountContaining("[农民] 没有配置农民预制体。"), 1);
    StepTicking(25.0f, 0.2f);
    EXPECT_EQ(logs().CountContaining("[农民] 没有配置农民预制体。"), 2);
    EXPECT_TRUE(OnBoard<game::Farmer>(GridFaction::Player).empty());
}

}  // namespace

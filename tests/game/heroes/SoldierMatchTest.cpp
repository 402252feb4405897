// The battle scene as shipped, with soldiers that the test puts on both halves: they hold the first
// three waves on both roads.

#include "game/GameContent.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/match/ADouController.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/scenes/KORMScene.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

#include <string>

using engine::LogLevel;
using game::GridFaction;
namespace templates = game::SoldierTemplates;

namespace {

// Frames of 1/20 s keep the run short; the match's timings are all a few frames or longer.
constexpr float FRAME = 0.05f;
// Long enough for the heroes' walk, the start wait and three waves with their pauses.
constexpr float TIME_LIMIT_SECONDS = 120.0f;

struct Post {
    const char* soldier;
    int x;
    int y;
};
// Player cells beside the road; the enemy's are their mirror through the board's centre.
constexpr Post POSTS[] = {
    {templates::DaoSoldier, 2, 2},   {templates::QiSoldier, 4, 3},    {templates::GongSoldier, 4, 2},
    {templates::QiangSoldier, 2, 3}, {templates::DaoSoldier, 6, 2},   {templates::QiSoldier, 7, 2},
    {templates::GongSoldier, 2, 4},  {templates::QiangSoldier, 4, 1},
};

class SoldierMatchTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        game::KORMScene::Build();
        StepFrames(1, FRAME);
    }

    // A level-2 soldier on a cell of the given side.
    void Post(const char* soldier, game::GridCell* cell, GridFaction side) {
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->CellData().Faction, side);
        auto* unit = engine::Templates::Instantiate(soldier)->GetComponent<game::CommonCharacter>();
        unit->Faction = side;
        unit->SetLevel(2);
        ASSERT_TRUE(cell->CanReceive(unit));
        cell->PutItem(unit);
    }
};

TEST_F(SoldierMatchTest, SoldiersOnBothHalvesClearTheFirstThreeWaves) {
    auto* board = engine::FindObjectOfType<game::GridMap>();
    auto* spawner = engine::FindObjectOfType<game::MonsterSpawner>();
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(manager, nullptr);
    const int width = board->GetGridMapData()->Width();
    const int height = board->GetGridMapData()->Height();
    for (const auto& post : POSTS) {
        Post(post.soldier, board->GetCellView(post.x, post.y), GridFaction::Player);
        Post(post.soldier, board->GetCellView(width - 1 - post.x, height - 1 - post.y), GridFaction::Enemy);
    }

    float elapsed = 0.0f;
    while (elapsed < TIME_LIMIT_SECONDS && spawner->CurrentWave() < 4 && !manager->IsGameOver()) {
        StepFrames(1, FRAME);
        elapsed += FRAME;
    }
    EXPECT_EQ(spawner->CurrentWave(), 4) << "after " << elapsed << " s";
    EXPECT_FALSE(manager->IsGameOver());
    ASSERT_NE(manager->ADou(), nullptr);
    ASSERT_NE(manager->EnemyADou(), nullptr);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), manager->ADou()->MaxHealth());
    EXPECT_EQ(manager->EnemyADou()->CurrentHealth(), manager->EnemyADou()->MaxHealth());
    for (const char* attack : {"攻击怪物", "刺中", "后发射箭"}) {
        EXPECT_TRUE(logs().Contains(LogLevel::Info, attack)) << attack;
    }
}

}  // namespace

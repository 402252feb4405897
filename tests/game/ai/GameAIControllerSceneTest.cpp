#include "game/ai/GameAIController.h"

#include "game/GameContent.h"
#include "game/ai/AIAttrSO.h"
#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/match/ADouController.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/props/ActiveItemBase.h"
#include "game/scenes/KORMScene.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using engine::LogLevel;
using game::GridFaction;

namespace {

constexpr float FRAME = 1.0f / 30.0f;
constexpr int MATCH_FRAME_LIMIT = 30 * 60 * 15;   // fifteen game minutes
constexpr int PICTURE_FRAME = 30 * 60;              // a minute into the battle
constexpr int DEFENDERS = 6;                        // level-2 soldiers on the player's half
// Hearts added to both escorted heroes, so the match lasts long enough for refreshes and merges.
constexpr int EXTRA_HEARTS = 12;

// A shipped preset and the active prop it can use early in a match.
struct PresetRow {
    const char* preset;
    const char* earlyProp;
};

class AIMatchTest : public testsupport::EngineTest, public ::testing::WithParamInterface<PresetRow> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }

    // Level-2 soldiers on the player's first buildable cells, so the match lasts a while.
    static void DefendThePlayersHalf(game::GridMap& board) {
        const game::GridMapData* map = board.GetGridMapData();
        int placed = 0;
        for (int x = 0; x < map->Width() && placed < DEFENDERS; ++x) {
            for (int y = 0; y < map->Height() && placed < DEFENDERS; ++y) {
                game::GridCell* cell = board.GetCellView(x, y);
                if (cell == nullptr || cell->CurrentItem() != nullptr ||
                    cell->CellData() != game::GridCellData(game::GridCellType::Buildable, GridFaction::Player)) {
                    continue;
                }
                auto* soldier =
                    engine::Templates::Instantiate(game::SoldierTemplates::DaoSoldier)->GetComponent<game::CommonCharacter>();
                soldier->SetLevel(2);
                cell->PutItem(soldier);
                ++placed;
            }
        }
    }

    // The AI's units on the board and the highest level among them.
    static int EnemyUnits(const game::GridMap& board, int& topLevel) {
        const game::GridMapData* map = board.GetGridMapData();
        int units = 0;
        topLevel = 0;
        for (int x = 0; x < map->Width(); ++x) {
            for (int y = 0; y < map->Height(); ++y) {
                const game::GridCell* cell = board.GetCellView(x, y);
                auto* unit = cell != nullptr ? dynamic_cast<game::CommonAndHeChengBase*>(cell->CurrentItem()) : nullptr;
                if (unit == nullptr || unit->Faction != GridFaction::Enemy) continue;
                ++units;
                topLevel = std::max(topLevel, unit->level);
            }
        }
        return units;
    }
};

// Every preset of the shipped library plays a whole match: placing, refreshing and merging on its
// half, and using its props once the prop library has them.
TEST_P(AIMatchTest, ThePresetPlaysTheEnemyHalfFromTheWalkToOneResult) {
    const std::string path = std::string(game::AIAttrSO::PresetFolder) + GetParam().preset;
    const auto library = engine::Assets::Load<game::AIDifficultyPresetLibrarySO>(game::AIDifficultyPresetLibrarySO::ResourcePath);
    ASSERT_NE(library, nullptr);
    bool listed = false;
    for (const auto& group : library->groups) {
        for (const std::string& preset : group.presets) listed = listed || preset == path;
    }
    EXPECT_TRUE(listed) << "the shipped library lists " << path;

    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    auto* ai = engine::FindObjectOfType<game::GameAIController>();
    ASSERT_NE(ai, nullptr);
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_EQ(manager->gameAIController.get(), ai);
    ai->selectPresetByPlayerScore = false;
    ai->aiAttrSO = engine::Assets::Load<game::AIAttrSO>(path);
    ASSERT_NE(ai->aiAttrSO, nullptr);

    StepFrames(1, FRAME);
    EXPECT_EQ(ai->AIBag().size(), 5u);
    EXPECT_TRUE(logs().Contains("[AI] 槽位 1 生成：")) << "the first generation sees the built board";
    auto* board = engine::FindObjectOfType<game::GridMap>();
    int frames = 0;
    while (!manager->IsBattleStarted() && frames++ < 3000) StepFrames(1, FRAME);
    ASSERT_TRUE(manager->IsBattleStarted());
    DefendThePlayersHalf(*board);
    manager->ADou()->IncreaseMaxHealth(EXTRA_HEARTS, true);
    manager->EnemyADou()->IncreaseMaxHealth(EXTRA_HEARTS, true);

    for (frames = 0; !manager->IsGameOver() && frames < MATCH_FRAME_LIMIT; ++frames) {
        StepFrames(1, FRAME);
        // A picture of the board a minute into the battle, on request.
        if (frames == PICTURE_FRAME) {
            if (const char* out = std::getenv("KORM_AI_PICTURE_OUT")) {
                world().Service<engine::RenderService>().RenderToTexture()->SavePNG(std::string(out) + "-" +
                                                                                   GetParam().preset + ".png");
            }
        }
    }
    EXPECT_TRUE(manager->IsGameOver());
    int topLevel = 0;
    EXPECT_GT(EnemyUnits(*board, topLevel), 0);
    EXPECT_GE(topLevel, 2) << "some unit merged";
    EXPECT_GT(logs().CountContaining("[AI] 成功放置："), 3);
    EXPECT_GT(logs().CountContaining("[AI] 槽位 1 生成："), 1) << "the bag was refreshed";
    // The early prop, once the prop library has it, was used (a use starts its cooldown).
    for (const auto& prop : ai->AIActiveItems()) {
        if (prop->ItemId() == GetParam().earlyProp) {
            EXPECT_GT(prop->cooldownEndTime, 0.0f) << prop->ItemId();
        }
    }
    // The one error of a battle loaded without the login scene: no service to record the result.
    EXPECT_EQ(logs().Count(LogLevel::Error) - logs().CountContaining("NetManager.Instance 为空"), 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedPresets, AIMatchTest,
                         ::testing::Values(PresetRow{"极简A", "地雷"}, PresetRow{"极简B", "砚台"},
                                           PresetRow{"简单A", "练兵符"}, PresetRow{"简单B", "地雷"},
                                           PresetRow{"中等A", "神兵符"}, PresetRow{"中等B", "砚台"},
                                           PresetRow{"困难A", "地雷"}, PresetRow{"困难B", "练兵符"},
                                           PresetRow{"极难A", "神兵符"}, PresetRow{"极难B", "砚台"}));

}  // namespace

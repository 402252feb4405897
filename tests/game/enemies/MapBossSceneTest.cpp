// The map bosses in the battle scene: with the boss test on, the first map's first boss joins
// wave 1 on both roads, blesses the monsters around it, and its wave closes only after it.

#include "game/GameContent.h"
#include "game/enemies/MapBossAutoSpawner.h"
#include "game/enemies/MapBossController.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/match/ADouController.h"
#include "game/match/GameManager.h"
#include "game/scenes/KORMScene.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using game::GridFaction;
using game::Monster;

constexpr float FRAME = 1.0f / 30.0f;

class MapBossSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }

    static std::vector<Monster*> Live(const game::GameManager& manager, bool bosses) {
        std::vector<Monster*> out;
        for (const auto& monster : manager.currentWaveMonsters) {
            if (monster && (monster->GetComponent<game::MapBossController>() != nullptr) == bosses) {
                out.push_back(monster.get());
            }
        }
        return out;
    }
};

TEST_F(MapBossSceneTest, TheBossTestBringsTheFirstBossWhoseWaveEndsAfterIt) {
    engine::Settings::Set(game::MapBossAutoSpawner::BossTestSetting, "true");
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    StepFrames(2, FRAME);
    game::GameManager* manager = game::GameManager::Instance();
    auto* spawner = engine::FindObjectOfType<game::MonsterSpawner>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(spawner, nullptr);
    EXPECT_TRUE(manager->bossTest);
    for (int frames = 0; !manager->IsBattleStarted() && frames < 1000; ++frames) StepFrames(1, FRAME);
    StepFrames(1, FRAME);

    std::vector<Monster*> bosses = Live(*manager, true);
    ASSERT_EQ(bosses.size(), 2u);
    EXPECT_EQ(bosses[0]->gameObject()->name(), "高继能_Player");
    EXPECT_EQ(bosses[1]->gameObject()->name(), "高继能_Enemy");
    EXPECT_EQ(spawner->CurrentWave(), 1);
    const int hearts = manager->ADou()->CurrentHealth();

    // The wave's monsters walk past the slower boss and are blessed on the way; the units that
    // would stand on the board kill them further down the road.
    bool blessedSeen = false;
    bool pictureTaken = false;
    const engine::Ref<game::MapBossController> playerBoss(bosses[0]->GetComponent<game::MapBossController>());
    int frames = 0;
    for (; spawner->CurrentWave() == 1 && frames < 3000; ++frames) {
        StepFrames(1, FRAME);
        const char* out = std::getenv("KORM_BOSS_PICTURE_OUT");
        if (out != nullptr && !pictureTaken && playerBoss && playerBoss->BlessingAuraTransform() != nullptr &&
            playerBoss->BlessingAuraTransform()->gameObject()->activeSelf()) {
            world().Service<engine::RenderService>().RenderToTexture()->SavePNG(out);
            pictureTaken = true;
        }
        for (Monster* monster : Live(*manager, false)) {
            if (monster->MaxHP() > 10.0f) blessedSeen = true;
            const auto& road = monster->Faction == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace
                                                                       : manager->roadPathWorldSpace;
            const int index = Monster::FindNearestPathIndex(road, monster->transform()->position());
            if (index >= static_cast<int>(road.size()) / 2) monster->TakeDamage(1000000);
        }
        if (spawner->PendingMonsterCount() == 0 && Live(*manager, false).empty()) {
            EXPECT_FALSE(Live(*manager, true).empty()) << "the wave ended only after its bosses";
        }
    }
    EXPECT_TRUE(blessedSeen);
    ASSERT_EQ(spawner->CurrentWave(), 2);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), hearts - 1) << "the boss reached the road's end";
    EXPECT_FALSE(manager->IsGameOver());
}

}  // namespace

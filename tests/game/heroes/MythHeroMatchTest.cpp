// The battle scene as shipped with the seven heroes' own templates on both halves: against
// the spawned waves every hero attacks and every skill shows (the dragon, the strike effect, the
// lightning visual, the stun shot, the black wind, the bracelets).

#include "game/GameContent.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/AoBingDragon.h"
#include "game/heroes/DiamondBracelet.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/MythHeroTemplates.h"
#include "game/heroes/ShenGongBaoBlackWind.h"
#include "game/heroes/YingLing_AoBing.h"
#include "game/heroes/YingLing_JiangZiYa.h"
#include "game/heroes/YingLing_LeiZhenZi.h"
#include "game/heroes/YingLing_NuWa.h"
#include "game/heroes/YingLing_ShenGongBao.h"
#include "game/heroes/YingLing_TaiShangLaoJun.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/scenes/KORMScene.h"
#include "tests/game/heroes/MatchBoardTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;
using herotest::CellsByTheRoad;
namespace kinds = game::MythHeroTemplates;

namespace {

// At this step the time limit allows about 3000 frames.
constexpr float FRAME = 0.05f;
constexpr float TIME_LIMIT_SECONDS = 150.0f;
// The order matters for placement: the hero at index i gets the i-th nearest free cell to the
// road, on both halves.
const char* const KINDS[] = {kinds::AoBing,      kinds::JiangZiYa,      kinds::LeiZhenZi, kinds::NuWa,
                             kinds::ShenGongBao, kinds::TaiShangLaoJun, kinds::WenZhong};

class MythHeroMatchTest : public testsupport::EngineTest {
protected:
    // The game's content is registered before the scene is built, and one frame is stepped so the
    // test starts from a running scene.
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        game::KORMScene::Build();
        StepFrames(1, FRAME);
    }
};

TEST_F(MythHeroMatchTest, EverySkillRunsAgainstTheWaves) {
    auto* board = engine::FindObjectOfType<game::GridMap>();
    auto* spawner = engine::FindObjectOfType<game::MonsterSpawner>();
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(manager, nullptr);
    // The roads are not there at once, so up to ten frames are allowed for them. With an empty
    // road CellsByTheRoad would give every cell the same distance and fall back to column order,
    // and the heroes could end up far from the waves.
    for (int i = 0; i < 10 && manager->roadPathWorldSpace.empty(); ++i) StepFrames(1, FRAME);
    ASSERT_FALSE(manager->roadPathWorldSpace.empty());
    // The same seven hold the enemy's half, so the match lasts.
    std::map<std::string, engine::Ref<game::YingLing>> heroes;
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        // Each half is measured against its own road, so both sides place their heroes in
        // comparable spots.
        const std::vector<game::GridCell*> cells = CellsByTheRoad(
            *board, side, side == GridFaction::Player ? manager->roadPathWorldSpace : manager->enemyRoadPathWorldSpace);
        ASSERT_GE(cells.size(), std::size(KINDS));
        for (size_t i = 0; i < std::size(KINDS); ++i) {
            engine::GameObject* object = engine::Templates::Instantiate(game::HeroTemplates::TemplatePath(KINDS[i]));
            ASSERT_NE(object, nullptr) << KINDS[i];
            auto* placed = object->GetComponent<game::YingLing>();
            // The faction is set before the cell is asked, since cells belong to a side.
            placed->Faction = side;
            ASSERT_TRUE(cells[i]->CanReceive(placed)) << KINDS[i];
            cells[i]->PutItem(placed);
            // Only the player's heroes are kept. The enemy's half uses the same kinds, so storing
            // them too would overwrite these entries.
            if (side == GridFaction::Player) heroes[KINDS[i]] = placed;
        }
    }
    const auto hero = [&heroes](const char* kind) { return heroes[kind].get(); };
    auto* nuWa = dynamic_cast<game::YingLing_NuWa*>(hero(kinds::NuWa));
    auto* jiangZiYa = dynamic_cast<game::YingLing_JiangZiYa*>(hero(kinds::JiangZiYa));
    auto* leiZhenZi = dynamic_cast<game::YingLing_LeiZhenZi*>(hero(kinds::LeiZhenZi));
    ASSERT_TRUE(nuWa && jiangZiYa && leiZhenZi);

    // Entries are added only once an effect has been seen, so the map's size is the number of
    // effects shown so far.
    std::map<std::string, bool> shown;
    int lastNuWaCount = 0;
    float elapsed = 0.0f;
    const auto allShown = [&shown] { return shown.size() == 6; };
    while (elapsed < TIME_LIMIT_SECONDS && !allShown() && !manager->IsGameOver()) {
        StepFrames(1, FRAME);
        elapsed += FRAME;
        // The first three effects are searched for in the whole scene, so either side's hero can
        // provide them. The other three are read from the player's own heroes.
        if (!engine::FindObjectsOfType<game::AoBingDragon>().empty()) shown["dragon"] = true;
        if (!engine::FindObjectsOfType<game::ShenGongBaoBlackWind>().empty()) shown["black wind"] = true;
        if (!engine::FindObjectsOfType<game::DiamondBracelet>().empty()) shown["bracelets"] = true;
        if (jiangZiYa->skillEffect && jiangZiYa->skillEffect->gameObject()->activeSelf()) shown["strike effect"] = true;
        if (leiZhenZi->IsSkillVisualDetached()) shown["lightning visual"] = true;
        // The stun shot is recognised by its counter: a count above zero on the previous frame and
        // zero on this one means the series of attacks was completed and started over.
        if (lastNuWaCount > 0 && nuWa->NormalAttackCount() == 0) shown["stun shot"] = true;
        lastNuWaCount = nuWa->NormalAttackCount();
    }
    // Indexing adds a false entry for an effect that was not seen, which makes it fail by name. It
    // also grows the map, so allShown must not be asked after this loop.
    for (const char* effect : {"dragon", "black wind", "bracelets", "strike effect", "lightning visual", "stun shot"}) {
        EXPECT_TRUE(shown[effect]) << effect << " after " << elapsed << " s";
    }
    EXPECT_FALSE(manager->IsGameOver());
    // The references turn empty when a hero is destroyed, so this checks that all seven outlived
    // the fight.
    for (const auto& [kind, ref] : heroes) EXPECT_TRUE(ref) << kind;
    EXPECT_GT(spawner->CurrentWave(), 0);
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace

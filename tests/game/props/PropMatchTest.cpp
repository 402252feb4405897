#include "game/enemies/Monster.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/match/ADouController.h"
#include "game/match/LandMine.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ActiveItem_BaoZi.h"
#include "tests/game/props/PropTestSupport.h"

#include <string>
#include <vector>

using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;

namespace {

const std::vector<std::string> ACTIVE_PROPS = {"神兵符", "练兵符", "毛笔", "御敌千里", "风火轮",
                                               "包子", "地雷", "砚台", "垃圾桶"};

class PropMatchTest : public proptest::PropSceneTest {};

// Every shipped active prop comes into the match from the loadout as the player's, and the
// energy pill, which is neither kind, is left out.
TEST_F(PropMatchTest, EveryShippedPropLoadsFromTheLoadoutAsThePlayers) {
    std::vector<std::string> carried = ACTIVE_PROPS;
    carried.push_back("行军丸");
    LoadBattleScene(carried);
    ASSERT_EQ(manager->ActiveItems().size(), ACTIVE_PROPS.size());
    for (size_t i = 0; i < ACTIVE_PROPS.size(); ++i) {
        const auto& copy = manager->ActiveItems()[i];
        SCOPED_TRACE(ACTIVE_PROPS[i]);
        EXPECT_EQ(copy->ItemId(), ACTIVE_PROPS[i]);
        EXPECT_TRUE(copy->IsObtained());
        EXPECT_EQ(copy->OwnerFaction(), GridFaction::Player);
    }
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "道具 行军丸 不是主动或被动道具，已跳过。"));
    EXPECT_TRUE(logs().Contains("[Player] 道具加载完成：主动 9 个，被动 0 个。"));
}

// On a field where each has a target, every Enemy copy but the bin is used by the AI, and the
// player is told each time.
TEST_F(PropMatchTest, EveryEnemyCopyTakesEffectForTheAIAndShowsItsTip) {
    LoadBattleScene();
    WalkHeroesToTheirEnds();
    MakeAI();
    const auto plots = Cells(GridCellType::Buildable, GridFaction::Enemy);
    UnitOnCell(game::SoldierTemplates::GongSoldier, plots[0], 2);
    UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[1], 1);
    UnitInAIBag(game::SoldierTemplates::QiSoldier, 0, 1);
    manager->EnemyADou()->TakeDamage(1);
    auto* monster = engine::Templates::Instantiate("Monsters/XiaoBing", manager->enemyRoadPathWorldSpace[3],
                                                   engine::Quaternion::identity())
                        ->GetComponent<game::Monster>();
    monster->Faction = GridFaction::Enemy;
    monster->SetUseCustomMovement(true);
    StepFrames(1);
    std::vector<std::string> expectedTips;
    for (const std::string& id : ACTIVE_PROPS) {
        SCOPED_TRACE(id);
        auto copy = CopyOf<game::ActiveItemBase>(id);
        ASSERT_NE(copy, nullptr);
        // The bun's first minute is tested on its own.
        if (auto* bun = dynamic_cast<game::ActiveItem_BaoZi*>(copy.get())) bun->initialCooldownDuration = 0.0f;
        copy->OnInit(GridFaction::Enemy);
        ScriptRandom({10.0, 0.0});
        const bool used = copy->AIUse();
        EXPECT_EQ(used, id != "垃圾桶");
        if (used) expectedTips.push_back("敌方使用：" + id);
        StepFrames(1);
    }
    EXPECT_EQ(ShownTips().size(), expectedTips.size());
    StepSeconds(1.0f);
    EXPECT_FALSE(engine::FindObjectsOfType<game::LandMine>().empty());
    EXPECT_NE(engine::GameObject::Find("砚台_墨水减速区域"), nullptr);
    EXPECT_EQ(UnexpectedWarnings(), 0) << logs().Dump();
}

}  // namespace

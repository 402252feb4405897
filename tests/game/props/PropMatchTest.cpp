/*
 * Plays the nine active props through whole matches on the real battle scene, first from the
 * player's loadout and then as the AI's copies. In the player test the battle is started, a target
 * is laid out for each prop, the props are dropped in list order, and the results are read back
 * from units, purse, health, log and scene objects. The AI test builds its own copies from the
 * item library, gives them the Enemy side and lets each choose its target. Position in the id list
 * ties a prop to its manager slot and its drop point, so these orders must stay in step.
 */
#include "game/enemies/Monster.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/match/ADouController.h"
#include "game/match/GirdRoadPath.h"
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

// The order matters: index i here is also index i in the manager's active items and in the drop
// points below, and the bun is fetched by its index 5.
const std::vector<std::string> ACTIVE_PROPS = {"神兵符", "练兵符", "毛笔", "御敌千里", "风火轮",
                                               "包子", "地雷", "砚台", "垃圾桶"};

class PropMatchTest : public proptest::PropSceneTest {};

// Every shipped active prop comes into the match from the loadout as the player's, and the
// energy pill, which is neither kind, is left out.
TEST_F(PropMatchTest, EveryShippedPropLoadsFromTheLoadoutAsThePlayers) {
    // The pill goes last, so skipping it leaves the indices of the nine props unshifted.
    std::vector<std::string> carried = ACTIVE_PROPS;
    carried.push_back("行军丸");
    LoadBattleScene(carried);
    // Fatal on purpose: the loop indexes the manager's list by this size and would run past a
    // shorter one.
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

// Every player's copy from the loadout, dropped on its target in one match, takes effect and
// cools down (the bun alone counts its uses instead).
TEST_F(PropMatchTest, EveryPlayerCopyTakesEffectWhenDroppedOnItsTarget) {
    LoadBattleScene(ACTIVE_PROPS);
    WalkHeroesToTheirEnds();
    const auto* bun = PlayerProp<game::ActiveItem_BaoZi>(5);
    ASSERT_NE(bun, nullptr);
    // The bun starts the match on an initial cooldown and could not be used before it ends. The
    // loop runs at most 700 frames of 0.1 s, about 70 s, and stops as soon as the cooldown is
    // over.
    for (int i = 0; i < 700 && bun->IsInitialCoolingDown(); ++i) StepFrames(1, 0.1f);
    ASSERT_FALSE(bun->IsInitialCoolingDown());

    const auto plots = Cells(GridCellType::Buildable, GridFaction::Player);
    ASSERT_GE(plots.size(), 5u);
    auto* upgraded = UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[0], 1);
    auto* gambled = UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[1], 2);
    // Held by Ref because the brush replaces this unit: the handle turns false once the object is
    // gone, where a raw pointer would dangle. The unit sold from the bag is held the same way.
    const engine::Ref<game::CommonAndHeChengBase> redrawn = UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[2], 1);
    auto* bow = UnitOnCell(game::SoldierTemplates::GongSoldier, plots[3], 1);
    auto* wheeled = UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[4], 1);
    const engine::Ref<game::CommonAndHeChengBase> sold = UnitInBag(game::SoldierTemplates::QiSoldier, 0, 1);
    const auto& road = engine::FindObjectOfType<game::GirdRoadPath>()->CellPath();
    const game::GridCell* mineCell = board->GetCellView(road.at(2).x, road.at(2).y);
    const game::GridCell* inkCell = board->GetCellView(road.at(4).x, road.at(4).y);
    // Coin and health are read before the first drop, since the later checks expect exactly one
    // more of each.
    const int coin = manager->Coin();
    const int hearts = manager->ADou()->CurrentHealth();

    // One screen point per prop, in list order: five unit plots, the escorted hero for the bun,
    // road cell 2 for the mine, road cell 4 for the ink, and bag slot 0 for the bin.
    const std::vector<engine::Vector2> drops = {
        Screen(CellCentre(plots[0])), Screen(CellCentre(plots[1])), Screen(CellCentre(plots[2])),
        Screen(CellCentre(plots[3])), Screen(CellCentre(plots[4])), Screen(manager->ADou()->transform()->position()),
        Screen(CellCentre(mineCell)), Screen(CellCentre(inkCell)), BagSlotScreen(0)};
    for (size_t i = 0; i < ACTIVE_PROPS.size(); ++i) {
        SCOPED_TRACE(ACTIVE_PROPS[i]);
        game::ActiveItemBase* prop = manager->ActiveItems()[i].get();
        // Scripted draws keep the gamble repeatable: its unit starts at level 2 and must end at 3.
        ScriptRandom({10.0, 0.0});
        prop->TriggerDragEnd(drops[i]);
        EXPECT_EQ(prop->IsCoolingDown(), ACTIVE_PROPS[i] != "包子");
    }
    EXPECT_EQ(upgraded->level, 2);
    EXPECT_EQ(gambled->level, 3);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "升级成功，当前等级 3"));
    EXPECT_NE(plots[2]->CurrentItem(), redrawn.get());
    EXPECT_NE(dynamic_cast<game::CommonAndHeChengBase*>(plots[2]->CurrentItem()), nullptr);
    EXPECT_TRUE(bow->IsAttackRangeDoubled());
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "攻击范围翻倍。"));
    EXPECT_TRUE(wheeled->HasReceivedWindFireWheel());
    EXPECT_EQ(manager->ADou()->CurrentHealth(), hearts + 1);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[包子] 成功：阿斗恢复 1 点生命，剩余次数 9/10。"));
    EXPECT_EQ(engine::FindObjectsOfType<game::LandMine>().size(), 1u);
    EXPECT_EQ(manager->Coin(), coin + 1);
    EXPECT_EQ(bag->Slots()[0]->CurrentItem(), nullptr);
    // A second of match time passes before the replaced and sold units are expected to be gone and
    // the ink zone is looked up by name.
    StepSeconds(1.0f);
    EXPECT_FALSE(redrawn);
    EXPECT_FALSE(sold);
    EXPECT_NE(engine::GameObject::Find("砚台_墨水减速区域"), nullptr);
    EXPECT_EQ(UnexpectedWarnings(), 0) << logs().Dump();
}

// On a field where each has a target, every Enemy copy but the bin is used by the AI, and the
// player is told each time.
TEST_F(PropMatchTest, EveryEnemyCopyTakesEffectForTheAIAndShowsItsTip) {
    LoadBattleScene();
    WalkHeroesToTheirEnds();
    // Must come after the scene load, which sets the manager, and before UnitInAIBag, which writes
    // into this controller's bag.
    MakeAI();
    const auto plots = Cells(GridCellType::Buildable, GridFaction::Enemy);
    UnitOnCell(game::SoldierTemplates::GongSoldier, plots[0], 2);
    UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[1], 1);
    UnitInAIBag(game::SoldierTemplates::QiSoldier, 0, 1);
    // Takes one health off the enemy's escorted hero so that the bun has something to restore.
    manager->EnemyADou()->TakeDamage(1);
    auto* monster = engine::Templates::Instantiate("Monsters/XiaoBing", manager->enemyRoadPathWorldSpace[3],
                                                   engine::Quaternion::identity())
                        ->GetComponent<game::Monster>();
    monster->Faction = GridFaction::Enemy;
    // Keeps the monster standing at its road point, where the props can find it, while frames run.
    monster->SetUseCustomMovement(true);
    StepFrames(1);
    std::vector<std::string> expectedTips;
    for (const std::string& id : ACTIVE_PROPS) {
        SCOPED_TRACE(id);
        auto copy = CopyOf<game::ActiveItemBase>(id);
        ASSERT_NE(copy, nullptr);
        // The bun's first minute is tested on its own.
        if (auto* bun = dynamic_cast<game::ActiveItem_BaoZi*>(copy.get())) bun->initialCooldownDuration = 0.0f;
        // CopyOf hands back an uninitialised copy, so the side is set here, after the bun's
        // initial cooldown has been zeroed.
        copy->OnInit(GridFaction::Enemy);
        ScriptRandom({10.0, 0.0});
        const bool used = copy->AIUse();
        EXPECT_EQ(used, id != "垃圾桶");
        if (used) expectedTips.push_back("敌方使用：" + id);
        StepFrames(1);
    }
    // The bin declines, so nine props leave eight tips.
    EXPECT_EQ(ShownTips().size(), expectedTips.size());
    StepSeconds(1.0f);
    EXPECT_FALSE(engine::FindObjectsOfType<game::LandMine>().empty());
    EXPECT_NE(engine::GameObject::Find("砚台_墨水减速区域"), nullptr);
    EXPECT_EQ(UnexpectedWarnings(), 0) << logs().Dump();
}

}  // namespace

/*
 * Tests the props that act on a single unit, both when the player drags them and when the AI uses
 * them. For a drag, a screen point is resolved to a unit, the prop accepts or refuses it, and the
 * drop, guide, cooldown and preview must agree with that verdict. For the AI, Enemy copies search
 * the AI bag and the field in an order that depends on the prop. The fixture's props belong to the
 * loaded match and keep their cooldown between drops, so tests reset it or wait before using one
 * again.
 */
#include "game/props/UnitTargetingPropBase.h"

#include "game/heroes/SoldierTemplates.h"
#include "game/props/ActiveItem_GongSuFu.h"
#include "game/props/ActiveItem_LianBingFu.h"
#include "game/props/ActiveItem_MaoBi.h"
#include "game/props/ActiveItem_ShenBingFu.h"
#include "game/props/ActiveItem_YuDiQianLi.h"
#include "tests/game/props/PropTestSupport.h"

#include <functional>
#include <string>
#include <vector>

using game::CommonAndHeChengBase;
using game::GridCellType;
using game::GridFaction;

namespace {

class UnitTargetingPropBaseTest : public proptest::PropSceneTest {
protected:
    void SetUp() override {
        PropSceneTest::SetUp();
        // These five ids are the ones Prop can find; a test needing another prop must have it
        // added here.
        LoadBattleScene({"神兵符", "练兵符", "毛笔", "御敌千里", "风火轮"});
    }
    // Looks up by id, so the loadout order does not matter here. Gives null when the id was not
    // carried or the item is not a unit-targeting prop.
    game::UnitTargetingPropBase* Prop(const std::string& id) const {
        for (const auto& item : manager->ActiveItems()) {
            if (item->ItemId() == id) return dynamic_cast<game::UnitTargetingPropBase*>(item.get());
        }
        return nullptr;
    }
    // The first buildable cell in column-then-row order, and the same cell on each call, so a test
    // can place a unit and later find its cell again without storing it.
    game::GridCell* PlayerPlot() const { return FirstCell(GridCellType::Buildable, GridFaction::Player); }
    game::GridCell* EnemyPlot() const { return FirstCell(GridCellType::Buildable, GridFaction::Enemy); }
};

// Where the unit stands, what it is, and whether the prop takes it: the drop acts and cools the
// prop down exactly when the drag target is accepted.
TEST_F(UnitTargetingPropBaseTest, FindersAndValidityDecideTheTargetAndTheDropFollowsThem) {
    enum class Where { PlayerBoard, EnemyBoard, Bag, EmptyPlayerCell };
    struct Row {
        const char* name;
        const char* prop;
        const char* unitTemplate;
        Where where;
        int level;
        std::function<void(CommonAndHeChengBase&)> prepare;
        // Found and accepted differ on purpose: a finder may return a unit that the prop then
        // refuses. An enemy unit under the upgrade charm is found but not accepted, while an empty
        // cell is neither.
        bool found;
        bool accepted;
    };
    // These two put the unit into its already-used state directly, without dropping the prop
    // first, so the row's own drop is the first one and meets a refusal.
    const auto doubled = [](CommonAndHeChengBase& unit) { unit.DoubleAttackRange(); };
    const auto wheeled = [](CommonAndHeChengBase& unit) { unit.TryApplyWindFireWheel(10.0f); };
    // Rows that differ in one thing show which rule decides. At level 5 the upgrade refuses but
    // the gamble accepts; the throwing hero passes the range check and the sword hero does not;
    // the speed charm finds a unit on the board but not in the bag.
    const Row rows[] = {
        {"board unit", "神兵符", game::SoldierTemplates::DaoSoldier, Where::PlayerBoard, 1, {}, true, true},
        {"bag unit before the board", "神兵符", game::SoldierTemplates::DaoSoldier, Where::Bag, 2, {}, true, true},
        {"no unit", "神兵符", nullptr, Where::EmptyPlayerCell, 1, {}, false, false},
        {"other side", "神兵符", game::SoldierTemplates::DaoSoldier, Where::EnemyBoard, 1, {}, true, false},
        {"at maximum", "神兵符", game::SoldierTemplates::DaoSoldier, Where::PlayerBoard, 5, {}, true, false},
        {"gamble at maximum", "练兵符", game::SoldierTemplates::DaoSoldier, Where::PlayerBoard, 5, {}, true, true},
        {"gamble other side", "练兵符", game::SoldierTemplates::QiSoldier, Where::EnemyBoard, 2, {}, true, false},
        {"brush in the bag", "毛笔", game::SoldierTemplates::QiangSoldier, Where::Bag, 1, {}, true, true},
        {"range bow", "御敌千里", game::SoldierTemplates::GongSoldier, Where::PlayerBoard, 1, {}, true, true},
        {"range not ranged", "御敌千里", game::SoldierTemplates::QiangSoldier, Where::PlayerBoard, 1, {}, true, false},
        {"range throwing hero", "御敌千里", proptest::ThrowingHero, Where::PlayerBoard, 1, {}, true, true},
        {"range sword hero", "御敌千里", proptest::SwordHero, Where::PlayerBoard, 1, {}, true, false},
        {"range already doubled", "御敌千里", game::SoldierTemplates::GongSoldier, Where::PlayerBoard, 1, doubled, true, false},
        {"speed on the board", "风火轮", game::SoldierTemplates::DaoSoldier, Where::PlayerBoard, 1, {}, true, true},
        {"speed not in the bag", "风火轮", game::SoldierTemplates::DaoSoldier, Where::Bag, 1, {}, false, false},
        {"speed already given", "风火轮", game::SoldierTemplates::DaoSoldier, Where::PlayerBoard, 1, wheeled, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game::UnitTargetingPropBase* prop = Prop(row.prop);
        ASSERT_NE(prop, nullptr);
        // The prop objects are shared by the rows, so a cooldown left by an earlier accepted drop
        // would spoil this row's result.
        prop->ResetCooldown();
        CommonAndHeChengBase* unit = nullptr;
        engine::Vector2 screen;
        switch (row.where) {
            case Where::PlayerBoard: unit = UnitOnCell(row.unitTemplate, PlayerPlot(), row.level); break;
            case Where::EnemyBoard: unit = UnitOnCell(row.unitTemplate, EnemyPlot(), row.level); break;
            case Where::Bag: unit = UnitInBag(row.unitTemplate, 2, row.level); break;
            case Where::EmptyPlayerCell: break;
        }
        // The empty-cell row has no branch of its own and falls through to the player plot, which
        // the previous row left cleared.
        screen = row.where == Where::Bag          ? BagSlotScreen(2)
                 : row.where == Where::EnemyBoard ? Screen(CellCentre(EnemyPlot()))
                                                  : Screen(CellCentre(PlayerPlot()));
        if (unit != nullptr && row.prepare) row.prepare(*unit);
        CommonAndHeChengBase* target = nullptr;
        // The out parameter is filled even when the answer is false, which is why the found check
        // below is separate from the accepted one.
        EXPECT_EQ(prop->TryGetDragTargetCharacter(screen, target), row.accepted);
        EXPECT_EQ(target != nullptr, row.found);
        if (row.found) {
            EXPECT_EQ(target, unit);
        }
        engine::Vector3 guide;
        EXPECT_EQ(prop->TryGetDragGuideTarget(screen, guide), row.accepted);
        ScriptRandom({10.0, 0.0});
        // Counted right before the drop with no frame in between, so an older tip cannot expire
        // and upset the difference. Of the refusals, just the speed charm's repeat adds a tip.
        const size_t tipsBefore = ShownTips().size();
        prop->TriggerDragEnd(screen);
        EXPECT_EQ(prop->IsCoolingDown(), row.accepted);
        EXPECT_EQ(ShownTips().size() - tipsBefore, std::string(row.name) == "speed already given" ? 1u : 0u);
        StepFrames(1);
        // Clear the stage for the next row (the brush may have put a new unit in the slot).
        for (game::GridCell* cell : {PlayerPlot(), EnemyPlot()}) {
            // The item is taken out of its cell before being destroyed, so the next row finds the
            // cell free. Both plots are emptied whichever one the row used.
            if (game::PlacedItemBase* item = cell->TakeItem()) engine::Object::Destroy(item->gameObject());
        }
        if (game::PlacedItemBase* item = bag->Slots()[2]->TakeItem()) engine::Object::Destroy(item->gameObject());
        // Destroy is not immediate, so a frame runs before the next row reuses the same cells.
        StepFrames(1);
    }
}

TEST_F(UnitTargetingPropBaseTest, TheSpeedCharmTellsThePlayerWhenTheUnitAlreadyHasIt) {
    game::UnitTargetingPropBase* prop = Prop("风火轮");
    CommonAndHeChengBase* unit = UnitOnCell(game::SoldierTemplates::DaoSoldier, PlayerPlot());
    const engine::Vector2 screen = Screen(CellCentre(PlayerPlot()));
    prop->TriggerDragEnd(screen);
    EXPECT_FLOAT_EQ(unit->personalAttackSpeedMultiplier, 1.4f);
    // Without the reset the second drop could be refused for the cooldown rather than for the
    // unit. Since it is cleared here, the later check also shows that a refused drop starts no new
    // cooldown.
    prop->ResetCooldown();
    prop->TriggerDragEnd(screen);
    EXPECT_FLOAT_EQ(unit->personalAttackSpeedMultiplier, 1.4f);
    EXPECT_FALSE(prop->IsCoolingDown());
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{"同一个角色只能使用一次风火轮"}));
}

TEST_F(UnitTargetingPropBaseTest, TheUpgradeCharmStillOnCooldownDoesNothing) {
    game::UnitTargetingPropBase* prop = Prop("神兵符");
    // Shortened before the first drop so the wait stays brief: the first drop takes the unit from
    // level 1 to 2, the second falls within the 2 s and changes nothing, and the third, 2.1 s
    // later, reaches 3.
    prop->cooldownDuration = 2.0f;
    CommonAndHeChengBase* unit = UnitOnCell(game::SoldierTemplates::DaoSoldier, PlayerPlot());
    const engine::Vector2 screen = Screen(CellCentre(PlayerPlot()));
    prop->TriggerDragEnd(screen);
    EXPECT_EQ(unit->level, 2);
    prop->TriggerDragEnd(screen);
    EXPECT_EQ(unit->level, 2);
    StepSeconds(2.1f);
    prop->TriggerDragEnd(screen);
    EXPECT_EQ(unit->level, 3);
}

// The HUD marks the board cells of the units the prop would take; bag units and refused units
// are left out.
TEST_F(UnitTargetingPropBaseTest, ThePreviewListsTheCellsOfTheAcceptedBoardUnits) {
    const auto plots = Cells(GridCellType::Buildable, GridFaction::Player);
    ASSERT_GE(plots.size(), 3u);
    UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[0], 2);
    UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[1], 5);
    UnitOnCell(game::SoldierTemplates::GongSoldier, plots[2], 1);
    UnitOnCell(game::SoldierTemplates::GongSoldier, EnemyPlot(), 1);
    UnitInBag(game::SoldierTemplates::DaoSoldier, 0, 1);
    // Preview pairs are row first, then column, so y comes before x.
    const auto rowColumn = [](const game::GridCell* cell) { return std::pair<int, int>{cell->y(), cell->x()}; };
    // The unit on the second plot is at level 5 and cannot be upgraded, so its cell is missing.
    // The range charm keeps just the archer's cell, and the gamble, which takes a unit at maximum
    // level, lists all three player plots.
    EXPECT_EQ(Prop("神兵符")->GetDragPreviewPositions(), (std::vector<std::pair<int, int>>{rowColumn(plots[0]), rowColumn(plots[2])}));
    EXPECT_EQ(Prop("御敌千里")->GetDragPreviewPositions(), (std::vector<std::pair<int, int>>{rowColumn(plots[2])}));
    EXPECT_EQ(Prop("练兵符")->GetDragPreviewPositions().size(), 3u);
}

// ---- the AI's uses ----

TEST_F(UnitTargetingPropBaseTest, TheAIsUpgradeAndSpeedCharmsTakeItsBagFirstThenTheField) {
    // The AI must exist first, because UnitInAIBag writes into its bag. Slot 0 holds a unit at
    // maximum level and slot 2 one at level 1, so the upgrade has to pass over the first and still
    // prefer the bag to the field.
    MakeAI();
    auto upgrade = EnemyCopy<game::ActiveItem_ShenBingFu>("神兵符");
    auto speed = EnemyCopy<game::ActiveItem_GongSuFu>("风火轮");
    ASSERT_TRUE(upgrade && speed);
    EXPECT_FALSE(upgrade->CanAIUse()) << "no Enemy unit yet";
    UnitOnCell(game::SoldierTemplates::DaoSoldier, PlayerPlot(), 1);
    EXPECT_FALSE(upgrade->CanAIUse()) << "the player's units are not the AI's";
    auto* onField = UnitOnCell(game::SoldierTemplates::DaoSoldier, EnemyPlot(), 1);
    auto* full = UnitInAIBag(game::SoldierTemplates::DaoSoldier, 0, 5);   // refused by the upgrade
    auto* inBag = UnitInAIBag(game::SoldierTemplates::QiSoldier, 2, 1);
    EXPECT_TRUE(upgrade->AIUse());
    EXPECT_EQ(inBag->level, 2);
    EXPECT_EQ(onField->level, 1);
    EXPECT_EQ(full->level, 5);
    // The speed charm does not mind level 5, so its order is slot 0, slot 2, then the field. Each
    // use starts a cooldown, which is reset so that the next choice depends on the units alone.
    for (game::CommonAndHeChengBase* next : {full, inBag, onField}) {
        speed->ResetCooldown();
        EXPECT_TRUE(speed->AIUse());
        EXPECT_TRUE(next->HasReceivedWindFireWheel());
    }
    speed->ResetCooldown();
    EXPECT_FALSE(speed->AIUse()) << "every Enemy unit has it";
    // One upgrade and three speed uses make four tips; the refused attempt adds none.
    EXPECT_EQ(ShownTips().size(), 4u);
}

TEST_F(UnitTargetingPropBaseTest, TheAIsRangeCharmPrefersARangedBoardUnitThatReachesSomething) {
    MakeAI();
    auto range = EnemyCopy<game::ActiveItem_YuDiQianLi>("御敌千里");
    const auto plots = Cells(GridCellType::Buildable, GridFaction::Enemy);
    auto* blind = UnitOnCell(game::SoldierTemplates::GongSoldier, plots[0]);
    // With a radius of 0 this archer reaches nothing. It stands on the first plot, so a search
    // that merely took the first ranged unit would pick it and fail the test.
    blind->attackRadius = {0.0f};
    UnitOnCell(game::SoldierTemplates::QiangSoldier, plots[1]);
    auto* archer = UnitOnCell(game::SoldierTemplates::GongSoldier, plots[2]);
    UnitInAIBag(game::SoldierTemplates::GongSoldier, 0);   // the bag is not searched
    // Read before the charm is used, as the baseline for the doubled value.
    const float radius = archer->GetAttackRadius();
    ASSERT_GT(radius, 0.0f);
    EXPECT_TRUE(range->AIUse());
    EXPECT_FLOAT_EQ(archer->GetAttackRadius(), 2.0f * radius);
    EXPECT_FALSE(blind->IsAttackRangeDoubled());
    range->ResetCooldown();
    // The reaching archer is already doubled, so the choice falls back to the ranged unit with no
    // reach. After that the remaining field unit is not ranged and the archer in the bag does not
    // count, so the charm has no target left.
    EXPECT_TRUE(range->AIUse());
    EXPECT_TRUE(blind->IsAttackRangeDoubled());
    range->ResetCooldown();
    EXPECT_FALSE(range->CanAIUse());
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Info, "[御敌千里] 弓兵 攻击范围翻倍。")) << logs().Dump();
}

}  // namespace

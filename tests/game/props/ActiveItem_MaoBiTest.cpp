/*
 * Drops a brush prop on units, as the player and as the AI, and checks that the unit in the slot
 * is replaced by a hero drawn from the character library. The fixture loads a battle scene with
 * the prop and narrows the roster to one template, so the random draw has a known result. The
 * tests then read the slot, the level, the cooldown and the effect object. A frame is stepped
 * before asking whether a replaced unit is gone, since its removal shows after the swap itself.
 */
#include "game/props/ActiveItem_MaoBi.h"

#include "game/heroes/SoldierTemplates.h"
#include "game/heroes/YingLing.h"
#include "game/match/CharacterLibrarySO.h"
#include "tests/game/props/PropTestSupport.h"

#include <memory>
#include <string>

using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;

namespace {

class ActiveItem_MaoBiTest : public proptest::PropSceneTest {
protected:
    void SetUp() override {
        PropSceneTest::SetUp();
        LoadBattleScene({"毛笔"});
        prop = PlayerProp<game::ActiveItem_MaoBi>();
        ASSERT_NE(prop, nullptr);
        // One hero and no soldiers leave a single candidate, so the draw cannot vary between runs.
        UseLibrary({proptest::ThrowingHero}, {});
    }
    // The match's roster becomes these heroes and brush soldiers.
    void UseLibrary(std::vector<std::string> heroes, std::vector<std::string> soldiers) {
        auto library = std::make_shared<game::CharacterLibrarySO>();
        library->characters = std::move(heroes);
        library->maoBiCommonCharacters = std::move(soldiers);
        manager->characterLibrary = library;
    }
    // The cast yields null for an empty slot and for another kind of unit alike, so a non-null
    // result proves that the swap took place. Cells and bag slots both pass through here.
    static game::YingLing* HeroIn(game::IItemSlot* slot) { return dynamic_cast<game::YingLing*>(slot->CurrentItem()); }
    game::ActiveItem_MaoBi* prop = nullptr;
};

// The new unit keeps the old level as far as its own maximum (3 here) allows, in either slot.
TEST_F(ActiveItem_MaoBiTest, ThePlayersBrushReplacesTheUnitInItsSlotCappedAtTheNewMaximum) {
    game::GridCell* plot = FirstCell(GridCellType::Buildable, GridFaction::Player);
    // Level 4 lies above the hero's maximum of 3, so the cap must act: 4 becomes 3. The Ref can
    // still be tested once the unit is destroyed, when a raw pointer would dangle.
    engine::Ref<game::CommonAndHeChengBase> old = UnitOnCell(game::SoldierTemplates::DaoSoldier, plot, 4);
    prop->TriggerDragEnd(Screen(CellCentre(plot)));
    game::YingLing* hero = HeroIn(plot);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->level, 3);
    EXPECT_EQ(hero->Faction, GridFaction::Player);
    EXPECT_TRUE(hero->IsPlacedOnMap());
    EXPECT_NE(engine::GameObject::Find("抽签统一特效"), nullptr);
    EXPECT_TRUE(prop->IsCoolingDown());
    StepFrames(1);
    EXPECT_FALSE(old) << "the old unit is gone";

    // The first drop started the cooldown, so it is cleared before the prop is used again. The bag
    // unit has level 2, below the cap, and keeps it.
    prop->ResetCooldown();
    UnitInBag(game::SoldierTemplates::QiSoldier, 1, 2);
    prop->TriggerDragEnd(BagSlotScreen(1));
    game::YingLing* inBag = HeroIn(bag->Slots()[1].get());
    ASSERT_NE(inBag, nullptr);
    EXPECT_EQ(inBag->level, 2);
}

TEST_F(ActiveItem_MaoBiTest, WithoutCandidatesOrWithATemplateThatMakesNoUnitTheOldUnitStays) {
    game::GridCell* plot = FirstCell(GridCellType::Buildable, GridFaction::Player);
    auto* unit = UnitOnCell(game::SoldierTemplates::DaoSoldier, plot, 2);
    UseLibrary({}, {});
    prop->TriggerDragEnd(Screen(CellCentre(plot)));
    EXPECT_EQ(plot->CurrentItem(), unit);
    EXPECT_FALSE(prop->IsCoolingDown());
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[CharacterLibrarySO] 毛笔角色配置为空。"));

    // The roster knew the template, but it no longer makes a unit.
    UseLibrary({proptest::ThrowingHero}, {});
    // Shows that the library still offers the candidate, so the failure below comes from building
    // the unit and not from an empty roster.
    ASSERT_NE(manager->CharacterLibrary()->GetRandomMaoBiCharacter(), nullptr);
    // This builder adds nothing to the object, so the instantiated template carries no hero
    // component.
    engine::Templates::Register(proptest::ThrowingHero, [](engine::GameObject&) {});
    prop->TriggerDragEnd(Screen(CellCentre(plot)));
    EXPECT_EQ(plot->CurrentItem(), unit);
    EXPECT_EQ(unit->level, 2);
    EXPECT_FALSE(prop->IsCoolingDown());
    StepFrames(1);
    EXPECT_TRUE(engine::FindObjectsOfType<game::YingLing>().empty()) << "nothing half-made is left";
}

// The AI replaces a bag unit in place, hidden and without an effect; else a board unit.
TEST_F(ActiveItem_MaoBiTest, TheAIsBrushReplacesABagUnitFirstThenABoardUnit) {
    MakeAI();
    auto enemy = EnemyCopy<game::ActiveItem_MaoBi>("毛笔");
    game::GridCell* plot = FirstCell(GridCellType::Buildable, GridFaction::Enemy);
    // Both a board unit and a bag unit are present, which makes the AI's preference visible.
    UnitOnCell(game::SoldierTemplates::DaoSoldier, plot, 1);
    engine::Ref<game::CommonAndHeChengBase> old = UnitInAIBag(game::SoldierTemplates::DaoSoldier, 3, 4);
    EXPECT_TRUE(enemy->AIUse());
    auto* replaced = dynamic_cast<game::YingLing*>(ai->AIBag()[3].get());
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->level, 3);
    EXPECT_EQ(replaced->Faction, GridFaction::Enemy);
    EXPECT_FALSE(replaced->gameObject()->activeSelf());
    EXPECT_EQ(engine::GameObject::Find("抽签统一特效"), nullptr);
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{"敌方使用：毛笔"}));
    StepFrames(1);
    EXPECT_FALSE(old);

    enemy->ResetCooldown();
    // Clearing the bag entry and destroying its hero leaves the board unit as the one remaining
    // target for the second use.
    ai->AIBag()[3] = nullptr;
    engine::Object::Destroy(replaced->gameObject());
    EXPECT_TRUE(enemy->AIUse());
    game::YingLing* onBoard = HeroIn(plot);
    ASSERT_NE(onBoard, nullptr);
    EXPECT_EQ(onBoard->Faction, GridFaction::Enemy);
    EXPECT_EQ(onBoard->level, 1);
}

TEST_F(ActiveItem_MaoBiTest, TheAILeavesTheBrushAloneWhileTheRosterIsEmpty) {
    MakeAI();
    auto enemy = EnemyCopy<game::ActiveItem_MaoBi>("毛笔");
    UnitInAIBag(game::SoldierTemplates::DaoSoldier, 0, 1);
    // The bag unit stays, so a target exists and the empty roster alone accounts for the refusal.
    UseLibrary({}, {});
    EXPECT_FALSE(enemy->CanAIUse());
    EXPECT_FALSE(logs().Contains("[CharacterLibrarySO] 毛笔角色配置为空。")) << "it never tries";
}

}  // namespace

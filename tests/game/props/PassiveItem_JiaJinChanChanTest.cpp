/*
 * Checks the prop that swaps its owner's plain shovels for golden ones through the manager's hook
 * on items about to be added. Items reach the hook through the player's bag refresh, through the
 * AI's bag, or by a direct call to TransformItemBeforeAdd, where getting the same pointer back
 * means the item was left alone. A replaced shovel is destroyed with a delay, so the tests step
 * one frame before they check that it is gone.
 */
#include "game/props/PassiveItem_JiaJinChanChan.h"

#include "game/match/ChanZi.h"
#include "game/match/JinChanChan.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include <string>

using engine::LogLevel;
using game::GridFaction;

namespace {

class PassiveItem_JiaJinChanChanTest : public proptest::PassivePropTest {
protected:
    // The shovel comes straight from its template and not through a bag, so no hook has handled it
    // yet. Its side is set by hand for the same reason.
    game::ChanZi* PlainShovel(GridFaction side) {
        auto* shovel = engine::Templates::Instantiate("Items/ChanZi")->GetComponent<game::ChanZi>();
        shovel->Faction = side;
        return shovel;
    }
};

TEST_F(PassiveItem_JiaJinChanChanTest, WithoutAMatchTheHookIsNotSetAndSaysSo) {
    const auto library = engine::Assets::Load<game::ItemLibrarySO>(game::ItemLibrarySO::PropLibraryPath);
    std::shared_ptr<game::ItemBase> prop = engine::Assets::Copy(*library->GetItemById("加金铲铲"));
    // No scene has been loaded, so there is no manager to hook into, and initialising the copy
    // must end in a warning.
    prop->OnInit(GridFaction::Player);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[加金铲铲] GameManager 不存在，无法监听铲子生成。"));
    game::ItemBase::DestroyCopy(prop);
}

// The player's first refresh deals a shovel into the first slot: it arrives golden, and the plain
// one it replaced is gone.
TEST_F(PassiveItem_JiaJinChanChanTest, TheOwnersRefreshedShovelArrivesGolden) {
    LoadBattleScene({}, {"加金铲铲"});
    StopWaves();
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[加金铲铲] Player 效果已启用，开始监听铲子生成。"));
    bag->RefreshItems();
    auto* first = bag->Slots().at(0)->CurrentItem();
    // A golden shovel is a ChanZi too, so this cast only shows that a shovel was dealt; the next
    // one tells golden from plain.
    ASSERT_NE(dynamic_cast<game::ChanZi*>(first), nullptr) << logs().Dump();
    EXPECT_NE(dynamic_cast<game::JinChanChan*>(first), nullptr);
    EXPECT_EQ(first->Faction, GridFaction::Player);
    StepFrames(1);
    for (const game::ChanZi* shovel : engine::FindObjectsOfType<game::ChanZi>(true)) {
        EXPECT_NE(dynamic_cast<const game::JinChanChan*>(shovel), nullptr) << "no plain shovel is left anywhere";
    }
}

TEST_F(PassiveItem_JiaJinChanChanTest, TheHookReplacesOnlyTheOwnersPlainShovels) {
    LoadBattleScene();
    StopWaves();
    auto prop = Copy<game::PassiveItem_JiaJinChanChan>("加金铲铲", GridFaction::Enemy, false);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[加金铲铲] Enemy 效果已启用，开始监听铲子生成。"));

    // Three items must come back unchanged: a shovel of the other side, one that is already
    // golden, and a unit that is no shovel.
    game::ChanZi* theirs = PlainShovel(GridFaction::Player);
    EXPECT_EQ(manager->TransformItemBeforeAdd(theirs, GridFaction::Player), theirs);
    auto* golden = engine::Templates::Instantiate("Items/JinChanChan")->GetComponent<game::JinChanChan>();
    EXPECT_EQ(manager->TransformItemBeforeAdd(golden, GridFaction::Enemy), golden);
    auto* soldier = MakeUnit("Characters/Dao", GridFaction::Enemy);
    EXPECT_EQ(manager->TransformItemBeforeAdd(soldier, GridFaction::Enemy), soldier);

    MakeAI();
    game::ChanZi* plain = PlainShovel(GridFaction::Enemy);
    // The Ref turns false once its object is destroyed, so the end of the plain shovel can be
    // checked without using a dangling pointer.
    const engine::Ref<game::ChanZi> plainRef(plain);
    // The plain shovel goes in inactive, and the golden one that takes its place must be inactive
    // as well.
    plain->gameObject()->SetActive(false);
    ASSERT_TRUE(ai->TryAddItemToFirstEmptySlot(plain));
    auto* added = dynamic_cast<game::JinChanChan*>(ai->aiBag.at(0).get());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Faction, GridFaction::Enemy);
    EXPECT_FALSE(added->gameObject()->activeSelf()) << "the AI's bag items wait hidden";
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[加金铲铲] Enemy 生成的普通铲子已替换为金铲铲。"));
    StepFrames(1);
    EXPECT_FALSE(plainRef);

    // Teardown has to remove the hook; after it even a plain shovel of the owner's side comes back
    // as the same object.
    Release(prop);
    game::ChanZi* afterTeardown = PlainShovel(GridFaction::Enemy);
    EXPECT_EQ(manager->TransformItemBeforeAdd(afterTeardown, GridFaction::Enemy), afterTeardown);
}

TEST_F(PassiveItem_JiaJinChanChanTest, WithoutTheGoldenTemplateEveryShovelStaysPlainWithAWarning) {
    LoadBattleScene();
    StopWaves();
    // CopyOf leaves the OnInit call to the test, so the template can be cleared before the hook is
    // set.
    auto prop = CopyOf<game::PassiveItem_JiaJinChanChan>("加金铲铲");
    prop->goldenShovelTemplate.clear();
    Keep(prop, false);
    prop->OnInit(GridFaction::Player);
    // The warning is given per shovel and not once per copy: two shovels, two lines.
    for (int i = 0; i < 2; ++i) {
        game::ChanZi* shovel = PlainShovel(GridFaction::Player);
        EXPECT_EQ(manager->TransformItemBeforeAdd(shovel, GridFaction::Player), shovel);
    }
    EXPECT_EQ(logs().CountContaining("[加金铲铲] 没有配置金铲铲预制体。"), 2);
}

}  // namespace

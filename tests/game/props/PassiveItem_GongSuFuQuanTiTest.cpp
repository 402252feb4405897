/*
 * Checks that the prop adds 0.2 to both sides' attack speed multipliers while a copy lives,
 * whichever side owns it, and that teardown takes the same amount off again. The multipliers are
 * running sums on the game manager, so an old and a new copy that overlap during a reload are both
 * counted until the frame ends. The last test initialises its copy before any battle scene is
 * loaded, then tears it down inside one.
 */
#include "game/props/PassiveItem_GongSuFuQuanTi.h"

#include "tests/game/props/PassivePropTestSupport.h"
#include "tests/support/CallOnce.h"

#include "engine/core/Component.h"

#include <functional>

using game::GridFaction;

namespace {

using testsupport::CallOnce;

class PassiveItem_GongSuFuQuanTiTest : public proptest::PassivePropTest {};

TEST_F(PassiveItem_GongSuFuQuanTiTest, BothSidesAreFasterWhileTheCopyLives) {
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        SCOPED_TRACE(game::GridFactionName(side));
        LoadBattleScene();
        auto prop = Copy<game::PassiveItem_GongSuFuQuanTi>("全体攻速符", side);
        EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.2f);
        EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.2f);
        Release(prop);
        EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.0f);
        EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.0f);
    }
}

// A reload makes the new copies first and tears the old ones down at the end of the frame.
TEST_F(PassiveItem_GongSuFuQuanTiTest, AReloadInOneFrameNeitherDoublesNorLosesTheBonus) {
    struct Row {
        const char* itemId;
        float player;          // with one copy
        float enemy;
        // Bonuses are added, not multiplied: two copies of 0.2 give 1 + 0.2 + 0.2 = 1.4, and two
        // of 0.4 give 1.8.
        float playerInFrame;   // with the old and the new copy
    };
    const Row rows[] = {
        {"全体攻速符", 1.2f, 1.2f, 1.4f},
        {"齐头并进", 1.4f, 1.2f, 1.8f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.itemId);
        LoadBattleScene({}, {row.itemId});
        EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, row.player);
        float duringFrame = 0.0f;
        // The reload has to run inside a frame step, because the overlap is gone once the frame
        // has ended. If the call never ran, duringFrame would stay 0 and the check would fail.
        auto* caller = engine::GameObject::Create("Reload")->AddComponent<CallOnce>();
        caller->call = [this, &duringFrame] {
            manager->LoadPlayerItems();
            duringFrame = manager->PlayerAttackSpeedMultiplier;
        };
        StepFrames(1);
        EXPECT_FLOAT_EQ(duringFrame, row.playerInFrame) << "the old copy still holds its bonus in the frame";
        EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, row.player);
        EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, row.enemy);

        // With no ids left the reload makes no new copies, so only the teardown of the old ones
        // acts on the multipliers.
        game::PlayerGameInDataSO::Instance()->passiveItemIds.clear();
        manager->LoadPlayerItems();
        StepFrames(1);
        EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.0f);
        EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.0f);
    }
}

// A copy initialised without a match adds nothing, so its teardown in a match takes nothing.
TEST_F(PassiveItem_GongSuFuQuanTiTest, ACopyMadeWithoutAMatchTakesNothingBack) {
    const auto library = engine::Assets::Load<game::ItemLibrarySO>(game::ItemLibrarySO::PropLibraryPath);
    ASSERT_TRUE(library);
    // The order matters: the copy must be initialised while there is no manager, so that its later
    // teardown meets multipliers it never raised.
    ASSERT_EQ(game::GameManager::Instance(), nullptr);
    std::shared_ptr<game::ItemBase> prop = engine::Assets::Copy(*library->GetItemById("全体攻速符"));
    prop->OnInit(GridFaction::Player);
    LoadBattleScene();
    game::ItemBase::DestroyCopy(prop);
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.0f);
}

}  // namespace

/*
 * Checks the prop that raises its owner's attack speed multiplier by 0.4 and the opponent's by
 * 0.2. Copies of both sides add to the same two sums on the manager, and each teardown must take
 * off what that copy put on, so both sums end at 1 again.
 */
#include "game/props/PassiveItem_QiTouBingJin.h"

#include "tests/game/props/PassivePropTestSupport.h"

using game::GridFaction;

namespace {

class PassiveItem_QiTouBingJinTest : public proptest::PassivePropTest {};

TEST_F(PassiveItem_QiTouBingJinTest, TheOwnerGainsMoreThanTheOpponentAndCopiesAddUp) {
    struct Row {
        const char* name;
        std::vector<GridFaction> owners;
        float player;
        float enemy;
    };
    // For one copy each, a side gets 0.4 from its own and 0.2 from the other's: 1 + 0.4 + 0.2 =
    // 1.6. Two of the player's give 1 + 0.4 + 0.4 = 1.8 and 1 + 0.2 + 0.2 = 1.4.
    const Row rows[] = {
        {"the player's copy", {GridFaction::Player}, 1.4f, 1.2f},
        {"the AI's copy", {GridFaction::Enemy}, 1.2f, 1.4f},
        {"two of the player's", {GridFaction::Player, GridFaction::Player}, 1.8f, 1.4f},
        {"one each", {GridFaction::Player, GridFaction::Enemy}, 1.6f, 1.6f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadBattleScene();
        std::vector<std::shared_ptr<game::PassiveItem_QiTouBingJin>> copies;
        for (const GridFaction owner : row.owners) copies.push_back(Copy<game::PassiveItem_QiTouBingJin>("齐头并进", owner));
        EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, row.player);
        EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, row.enemy);
        StepFrames(1);
        for (const auto& copy : copies) Release(copy);
        EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.0f);
        EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.0f);
    }
}

// Taken back are the amounts that were added, whatever the fields say by then.
TEST_F(PassiveItem_QiTouBingJinTest, TheTeardownTakesBackWhatWasAdded) {
    LoadBattleScene({}, {"齐头并进"});
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.4f);
    auto* prop = dynamic_cast<game::PassiveItem_QiTouBingJin*>(manager->PassiveItems().at(0).get());
    ASSERT_NE(prop, nullptr);
    // Changed after 0.4 was already added: a teardown that read the field again would leave 1.4 -
    // 0.9 = 0.5.
    prop->ownerSpeedBonusPercent = 90.0f;
    game::PlayerGameInDataSO::Instance()->passiveItemIds.clear();
    // Called between frames, the reload has torn the old copy down when it returns, so the checks
    // need no frame step.
    manager->LoadPlayerItems();
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.0f);
}

}  // namespace
